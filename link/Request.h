// What every window that talks to the module shares: one request with its bytes, the text
// of a result code, and the not-connected text.
#pragma once

#include <cstdint>
#include <string>

#include "Cells.h"
#include "Dekl.h"

struct TModuleRequest {
    uint8_t Command = 0;
    uint8_t Index = 0;
    uint8_t D0 = 0, D1 = 0, D2 = 0, D3 = 0, D4 = 0;
    uint8_t Err = 0;
    TCellBuffer Reply{};
};

// A request with D0..D4 as given (D0 is 0 unless a caller says otherwise).
TModuleRequest MakeRequest(uint8_t Command, uint8_t Index, uint8_t D1 = 0, uint8_t D2 = 0,
                           uint8_t D3 = 0, uint8_t D4 = 0);

// ModuleRequest with the record's interface kind (read now), the given handle and address.
void SendRequest(const TData& data, uint32_t handle, uint8_t address, TModuleRequest& request);

// The text of a result code: DriverErrorText, then CellsToText (Windows-1250).
std::string ResultText(uint8_t kind, uint32_t code);

// Status panel 0 of every settings, clock, restart and live window without a link (UTF-8).
inline constexpr const char* NotConnectedText = " Připojení k modulu není inicializováno.";
