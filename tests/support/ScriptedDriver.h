// The scripted test driver: seven real shared libraries ("RavelA.DLL".."RavelG.DLL" in the
// test programs' directory) that record every entry call and every request frame and answer
// from the script a test sets here. The state lives in one shared library that both the test
// program and the driver libraries link, so the test scripts what the program loads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scripted {

// One answer of _Send.
struct SendReply {
    uint32_t result = 0;         // what _Send returns
    uint32_t error = 0;          // what it writes into the error code
    uint32_t status = 0;         // plain: the status; Modbus: raw cell 7
    std::vector<uint32_t> cells; // reply data cells from cell 0 (Modbus: from raw cell 8)
    std::vector<uint32_t> raw;   // Modbus only: the raw reply cells as given, overriding cells
};

// A good reply carrying D1..D4 (and the status that lands in D0).
SendReply Ok(uint8_t d1 = 0, uint8_t d2 = 0, uint8_t d3 = 0, uint8_t d4 = 0, uint32_t status = 0);
// A good reply carrying a 32-bit value, low byte first.
SendReply OkValue(uint32_t value);
// A failed request: _Send returns the code and writes it into the error code.
SendReply Fail(uint32_t code);

struct Call {
    char library = 0;  // 'A'..'G'
    std::string entry; // "Init", "SetConfig", "Send", "Done", "Error", ...
    std::vector<uintptr_t> args;
};

struct Frame {
    char library = 0;
    std::vector<uint32_t> cells; // 8 cells, or 12 for the Modbus library

    // The request as the module sees it, whatever the framing.
    uint8_t Address() const { return uint8_t(cells[Base()]); }
    uint8_t Command() const { return uint8_t(cells[Base() + 1]); }
    uint8_t Index() const { return uint8_t(cells[Base() + 2]); }
    uint8_t D(int i) const { return uint8_t(cells[Base() + 3 + i]); } // D0..D4
    size_t Base() const { return cells.size() == 12 ? 4 : 0; }
};

using Responder = std::function<SendReply(const Frame&)>;

// Clears the script and everything recorded.
void Reset();

void SetInit(uint32_t result, uint32_t handle = 1);
void SetConfigResult(uint32_t result);
// _Done returns result and leaves handleAfter in the caller's handle.
void SetDone(uint32_t result, uint32_t handleAfter = 0);

// Replies are taken from the queue first, then from the responder, else Ok().
void QueueReply(const SendReply& reply);
void SetResponder(Responder responder);

// The text that _Error writes for a code (Windows-1250 bytes); unset codes read "OK" for 0
// and "Error <code>" otherwise. firstCell: the cell the text starts in (0 or 1).
void SetErrorText(uint32_t code, const std::string& text);
void SetErrorTextStart(int firstCell);

const std::vector<Call>& Calls();
std::vector<Call> CallsOf(const std::string& entry);
const std::vector<Frame>& Frames();
// The 16 init parameters of the last form-C _Init and the IP text that element 0 pointed to.
const std::vector<uintptr_t>& LastInitBlock();
const std::string& LastInitIpText();

// Used by the driver libraries themselves.
namespace driver {
void Record(char library, const std::string& entry, std::vector<uintptr_t> args);
uint32_t Init(char library, uint32_t* handle, std::vector<uintptr_t> args, const uintptr_t* block);
uint32_t SetConfig(char library, std::vector<uintptr_t> args);
uint32_t SendPlain(char library, uint32_t handle, const uint32_t* request, uint32_t* reply,
                   uint32_t* status, uint32_t* error);
uint32_t SendModbus(char library, uint32_t handle, const uint32_t* request, uint32_t count,
                    uint32_t* raw, uint32_t* rawCount, uint32_t* error);
uint32_t Done(char library, uint32_t* handle);
uint32_t Error(char library, uint32_t code, uint32_t* cells);
} // namespace driver

} // namespace scripted
