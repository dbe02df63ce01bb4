/*
 * Holds the one script and record that the scripted driver libraries answer from. The setters fill
 * a Script kept in a function-local static, and the driver entries append to its calls and frames.
 * Each _Send answer comes from the queue, then the responder, else Ok(). Reset replaces the whole
 * Script, so a test calls it before scripting to drop earlier replies, texts and records. The
 * accessors return references into the same Script, so they reflect every later call, and Reset
 * empties them.
 */
#include "ScriptedDriver.h"

#include <deque>

namespace scripted {
namespace {

// The defaults make an unscripted Init succeed with handle 1, and make SetConfig and Done return
// 0, with Done leaving 0 in the handle.
struct Script {
    uint32_t initResult = 0;
    uint32_t initHandle = 1;
    uint32_t configResult = 0;
    uint32_t doneResult = 0;
    uint32_t doneHandle = 0;
    std::deque<SendReply> queue;
    Responder responder;
    std::vector<std::pair<uint32_t, std::string>> texts;
    // The cell Error starts its text in; above 0, cell 0 is zeroed first.
    int textStart = 0;
    std::vector<Call> calls;
    std::vector<Frame> frames;
    // The sixteen parameters of the last Init that was given a block. ipText is the string that
    // element 0 pointed to, kept only for library 'E'.
    std::vector<uintptr_t> initBlock;
    std::string ipText;
};

// Built on first use by whichever caller comes first, the test or a driver entry, and shared by
// all of them afterwards.
Script& State() {
    static Script script;
    return script;
}

// A queued reply is used once and removed. The responder is consulted only once the queue is
// empty, and it stays in place for every later frame.
SendReply NextReply(const Frame& frame) {
    Script& s = State();
    if (!s.queue.empty()) {
        SendReply r = s.queue.front();
        s.queue.pop_front();
        return r;
    }
    if (s.responder) return s.responder(frame);
    return Ok();
}

// SetErrorText inserts at the front, so the latest text set for a code wins. For an unset code, 0
// reads "OK" and 7 reads "Error 7".
std::string TextOf(uint32_t code) {
    for (const auto& [c, text] : State().texts)
        if (c == code) return text;
    return code == 0 ? "OK" : "Error " + std::to_string(code);
}

} // namespace

// result and error stay 0, so _Send reports success; cells holds D1..D4 in that order.
SendReply Ok(uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4, uint32_t status) {
    SendReply r;
    r.status = status;
    r.cells = {d1, d2, d3, d4};
    return r;
}

// Splits the value low byte first: 0x12345678 gives the cells 0x78, 0x56, 0x34, 0x12.
SendReply OkValue(uint32_t value) {
    return Ok(uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24));
}

// cells stays empty, so a plain _Send writes no reply cells and a Modbus one frames a data count
// of 0.
SendReply Fail(uint32_t code) {
    SendReply r;
    r.result = code;
    r.error = code;
    return r;
}

// Assigning a default Script drops the queue, the responder, the texts and all records in one
// step.
void Reset() {
    State() = Script{};
}
void SetInit(uint32_t result, uint32_t handle) {
    State().initResult = result;
    State().initHandle = handle;
}
void SetConfigResult(uint32_t result) {
    State().configResult = result;
}
void SetDone(uint32_t result, uint32_t handleAfter) {
    State().doneResult = result;
    State().doneHandle = handleAfter;
}
void QueueReply(const SendReply& reply) {
    State().queue.push_back(reply);
}
void SetResponder(Responder responder) {
    State().responder = std::move(responder);
}
void SetErrorText(uint32_t code, const std::string& text) {
    State().texts.insert(State().texts.begin(), {code, text});
}
void SetErrorTextStart(int firstCell) {
    State().textStart = firstCell;
}

const std::vector<Call>& Calls() {
    return State().calls;
}
// Returns a copy in recorded order, so calls made later do not change it.
std::vector<Call> CallsOf(const std::string& entry) {
    std::vector<Call> out;
    for (const Call& c : State().calls)
        if (c.entry == entry) out.push_back(c);
    return out;
}
const std::vector<Frame>& Frames() {
    return State().frames;
}
const std::vector<uintptr_t>& LastInitBlock() {
    return State().initBlock;
}
const std::string& LastInitIpText() {
    return State().ipText;
}

namespace driver {

void Record(char library, const std::string& entry, std::vector<uintptr_t> args) {
    State().calls.push_back({library, entry, std::move(args)});
}

// block is non-null only for form C, and the IP text is copied into a string right away; without
// library 'E' or with element 0 zero, it reads empty. The handle is written only when the scripted
// result is 0, so a failing Init leaves the caller's handle as it was.
uint32_t Init(char library, uint32_t* handle, std::vector<uintptr_t> args, const uintptr_t* block) {
    Script& s = State();
    if (block) {
        s.initBlock.assign(block, block + 16);
        s.ipText = library == 'E' && block[0] ? reinterpret_cast<const char*>(block[0]) : "";
    }
    Record(library, "Init", std::move(args));
    if (s.initResult == 0) *handle = s.initHandle;
    return s.initResult;
}

uint32_t SetConfig(char library, std::vector<uintptr_t> args) {
    Record(library, "SetConfig", std::move(args));
    return State().configResult;
}

// Reads exactly 8 request cells and writes as many reply cells as the reply carries, from cell 0.
// The frame is recorded before the reply is chosen, so a responder already finds it in Frames().
uint32_t SendPlain(char library, uint32_t handle, const uint32_t* request, uint32_t* reply,
                   uint32_t* status, uint32_t* error) {
    Frame frame{library, std::vector<uint32_t>(request, request + 8)};
    Record(library, "Send", {handle});
    State().frames.push_back(frame);
    const SendReply r = NextReply(frame);
    for (size_t i = 0; i < r.cells.size(); ++i)
        reply[i] = r.cells[i];
    *status = r.status;
    *error = r.error;
    return r.result;
}

// Without a raw override, the reply is framed as address, 0x45, data count high and low, then
// address, command and index echoed from the request, the status, and the data. Ok(9,8,7,6) to
// address 1, command 0x10, index 2 gives 1, 0x45, 0, 4, 1, 0x10, 2, 0, 9, 8, 7, 6.
uint32_t SendModbus(char library, uint32_t handle, const uint32_t* request, uint32_t count,
                    uint32_t* raw, uint32_t* rawCount, uint32_t* error) {
    Frame frame{library, std::vector<uint32_t>(request, request + count)};
    Record(library, "Send", {handle, count});
    State().frames.push_back(frame);
    const SendReply r = NextReply(frame);
    std::vector<uint32_t> cells = r.raw;
    if (cells.empty()) {
        const uint32_t n = static_cast<uint32_t>(r.cells.size());
        cells = {frame.Address(), 0x45,          n >> 8,  n & 0xFF, frame.Address(),
                 frame.Command(), frame.Index(), r.status};
        cells.insert(cells.end(), r.cells.begin(), r.cells.end());
    }
    // At most 1024 cells are copied, but rawCount reports the full size.
    for (size_t i = 0; i < cells.size() && i < 1024; ++i)
        raw[i] = cells[i];
    *rawCount = static_cast<uint32_t>(cells.size());
    *error = r.error;
    return r.result;
}

// Records the handle as passed in, then overwrites it with the scripted value whatever the result.
uint32_t Done(char library, uint32_t* handle) {
    Record(library, "Done", {*handle});
    *handle = State().doneHandle;
    return State().doneResult;
}

// With textStart 1, cell 0 is zeroed and the text begins in cell 1. Characters stop before cell
// 99, and a terminating 0 always follows, so cell 99 is the last one written. Bytes are taken as
// unsigned, so 0xE1 becomes cell 0xE1.
uint32_t Error(char library, uint32_t code, uint32_t* cells) {
    Record(library, "Error", {code});
    const std::string text = TextOf(code);
    int c = State().textStart;
    if (c > 0) cells[0] = 0;
    for (size_t i = 0; i < text.size() && c < 99; ++i)
        cells[c++] = static_cast<unsigned char>(text[i]);
    cells[c] = 0;
    return 0;
}

} // namespace driver
} // namespace scripted
