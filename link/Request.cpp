/*
 * Fills a TModuleRequest, sends it through ModuleRequest with the record's interface kind, and
 * turns a result code into text.
 */
#include "Request.h"

#include "Ravelxx.h"

TModuleRequest MakeRequest(uint8_t Command, uint8_t Index, uint8_t D1, uint8_t D2, uint8_t D3,
                           uint8_t D4) {
    TModuleRequest r;
    r.Command = Command;
    r.Index = Index;
    r.D1 = D1;
    r.D2 = D2;
    r.D3 = D3;
    r.D4 = D4;
    return r;
}

void SendRequest(const TData& data, uint32_t handle, uint8_t address, TModuleRequest& r) {
    ModuleRequest(data.InterfaceType, handle, address, r.Command, r.Index, r.D0, r.D1, r.D2, r.D3,
                  r.D4, r.Err, r.Reply);
}

std::string ResultText(uint8_t kind, uint32_t code) {
    TCellBuffer text{};
    // When no _Error is bound for a driver code, the buffer stays zeroed.
    DriverErrorText(kind, code, text);
    return CellsToText(text);
}
