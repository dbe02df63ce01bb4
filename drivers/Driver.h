// The one core behind the seven libraries: the table of open links and what every entry does.
#pragma once

#include <cstdint>

#include "LinePaths.h"

namespace ravel {

enum class Framing { Norlink, Modbus };

uint32_t Version();
uint32_t InitSerial(uint32_t* handle, const LinePath& line, Framing framing);
// The LAN converter's block: [0] address of the IP text, [1] UDP port, [2] time-out in ms,
// [3] IP version 4 or 6.
uint32_t InitLan(uint32_t* handle, const uintptr_t* params);
// `parity` is the Modbus parity code (0 none, 1 even, 2 odd); the plain form passes none.
uint32_t SetConfig(uint32_t handle, uint32_t baud, uint32_t timeoutMs, uint32_t fourth,
                   const uint32_t* parity);
uint32_t GetConfig(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs, uint32_t* fourth,
                   uint32_t* parity);
uint32_t Send(uint32_t handle, const uint32_t* request, uint32_t* reply, uint32_t* status,
              uint32_t* error);
uint32_t SendModbus(uint32_t handle, const uint32_t* request, uint32_t count, uint32_t* rawReply,
                    uint32_t* rawCount, uint32_t* error);
uint32_t Done(uint32_t* handle);
uint32_t Error(uint32_t code, uint32_t* cells);

} // namespace ravel
