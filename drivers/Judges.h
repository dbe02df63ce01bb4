// How each framing tells the reply to one request from noise, damage and other frames.
#pragma once

#include <cstdint>
#include <span>

#include "Exchange.h"
#include "Norlink.h"

namespace ravel {

// Judges the bytes from the start of `bytes` against the Norlink-2 request `sent`.
Judgement JudgeNorlink(std::span<const uint8_t> bytes, const norlink::Frame& sent);

// Judges the bytes from the start of `bytes` against the Modbus request cells `sent`
// (address, 0x45, count, address, command, index, ...).
Judgement JudgeModbus(std::span<const uint8_t> bytes, std::span<const uint8_t> sent);

} // namespace ravel
