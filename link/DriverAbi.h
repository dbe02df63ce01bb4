// The calling forms of the seven driver libraries' entries ("RavelA_Init", "RavelF_Send", ...).
// Shared by the program's binding code and by every library that implements a driver.
#pragma once

#include <cstdint>

extern "C" {

// Every result is a 32-bit code: 0 success, otherwise the library's own code.
typedef uint32_t (*RavelVersionFn)(void);

// _Init form A: handle, one 32-bit parameter (COM port number or card base address).
typedef uint32_t (*RavelInitAFn)(uint32_t* handle, uint32_t param);
// _Init form B: handle only.
typedef uint32_t (*RavelInitBFn)(uint32_t* handle);
// _Init form C: handle, block of sixteen pointer-sized parameters. For the LAN converter
// element 0 is the address of a zero-terminated IP address text, 1 the UDP port, 2 the UDP
// time-out in ms, 3 the IP version; for the EUART card element 3 is the controller index.
typedef uint32_t (*RavelInitCFn)(uint32_t* handle, const uintptr_t* params);

// _SetConfig plain: handle, baud rate, time-out in ms, a fourth value (callers pass 2).
typedef uint32_t (*RavelSetConfigFn)(uint32_t handle, uint32_t baud, uint32_t timeoutMs,
                                     uint32_t fourth);
// _SetConfig with parity (Modbus): the plain four, then the parity code 0 none, 1 even, 2 odd.
typedef uint32_t (*RavelSetConfigParityFn)(uint32_t handle, uint32_t baud, uint32_t timeoutMs,
                                           uint32_t fourth, uint32_t parity);

// _GetConfig: never called by the program; it only has to be present.
typedef uint32_t (*RavelGetConfigFn)(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs,
                                     uint32_t* fourth);
typedef uint32_t (*RavelGetConfigParityFn)(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs,
                                           uint32_t* fourth, uint32_t* parity);

// _Send plain: eight request cells in, reply cells (data bytes in cells 0..3), status, error.
typedef uint32_t (*RavelSendFn)(uint32_t handle, const uint32_t* request, uint32_t* reply,
                                uint32_t* status, uint32_t* error);
// _Send Modbus: request cells and their count (12), raw reply cells, raw cell count, error.
// Raw reply: 0 address, 1 0x45, 2..3 data count n (high first), 4 address, 5 command,
// 6 index, 7 status, 8.. the n data bytes.
typedef uint32_t (*RavelSendModbusFn)(uint32_t handle, const uint32_t* request, uint32_t count,
                                      uint32_t* rawReply, uint32_t* rawCount, uint32_t* error);

// _Done: closes the link; may change the handle (our libraries set it to 0).
typedef uint32_t (*RavelDoneFn)(uint32_t* handle);

// _Error: writes the text of a code into a buffer of 1024 cells, one 8-bit Windows-1250
// character per cell, at most 100 cells, zero-terminated.
typedef uint32_t (*RavelErrorFn)(uint32_t code, uint32_t* cells);

} // extern "C"

constexpr int RavelCellCount = 1024;
