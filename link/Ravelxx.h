// Binding of the driver library of one interface kind, and the one request routine.
#pragma once

#include <cstdint>

#include "Cells.h"
#include "Dekl.h"

// Result codes of the program itself; every other code is the driver library's own.
constexpr uint32_t ErrNone = 0;
constexpr uint32_t ErrRequest = 9;          // building the request frame failed
constexpr uint32_t ErrNoDriver = 10;        // entry not bound, or kind above 6
constexpr uint32_t ErrLibraryLoad = 100;    // + kind
constexpr uint32_t ErrLibraryExports = 110; // + kind

constexpr uint8_t ModbusFunction = 0x45;
constexpr int RequestFrameCells = 8;
constexpr int ModbusFrameCells = 12;
constexpr int ModbusReplyDataMax = RavelCellCount - 8;

// The bare library file of a kind 0..6 ("RavelA.DLL" .. "RavelG.DLL"); empty above 6.
const char* DriverLibraryName(uint8_t kind);

// Loads and binds the library of the kind and calls its _Init. The block is copied first.
uint32_t DriverInit(uint8_t kind, uint32_t& handle, const TInitParams& params);
uint32_t DriverSetConfig(uint8_t kind, uint32_t handle, uint32_t baud, uint32_t timeoutMs,
                         uint32_t fourth, uint32_t parity);
uint32_t DriverSend(uint8_t kind, uint32_t handle, const TCellBuffer& frame, TCellBuffer& reply,
                    uint32_t& status, uint32_t& error);
uint32_t DriverDone(uint8_t kind, uint32_t& handle);
uint32_t DriverErrorText(uint8_t kind, uint32_t code, TCellBuffer& text);

// One request to the module. Everything comes back in Err, D0..D4 and Reply.
void ModuleRequest(uint8_t kind, uint32_t handle, uint8_t address, uint8_t Command, uint8_t Index,
                   uint8_t& D0, uint8_t& D1, uint8_t& D2, uint8_t& D3, uint8_t& D4, uint8_t& Err,
                   TCellBuffer& Reply);

// True when a library is bound (for tests and diagnostics).
bool DriverBound();
