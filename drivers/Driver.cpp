/*
 * Keeps a table of open links keyed by handle and carries the driver's entry points. InitSerial
 * and InitLan open a line and register a link. SetConfig and GetConfig change and report its
 * settings. Send and SendModbus each run one request and reply exchange under the link's deadline.
 * Done removes a link, and Error words a code. Most entries run their body in Guarded, so failures
 * come back as codes, with a detail text stored through Fail. Every exchange goes through
 * Transact, which leaves the reply in the link's frame buffer and stamps when the line went quiet;
 * SendModbus waits out a silence from that stamp before its next request.
 */
#include "Driver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Codes.h"
#include "Cp1250.h"
#include "Crc16.h"
#include "ErrorText.h"
#include "Exchange.h"
#include "Judges.h"
#include "Modbus.h"
#include "Norlink.h"
#include "Refusal.h"
#include "SerialLine.h"
#include "Speeds.h"
#include "UdpLine.h"

namespace ravel {
namespace {

constexpr uint32_t DriverVersion = 0x0100;
// Serial time-out until SetConfig changes it; LAN links take theirs from the init block.
constexpr uint32_t DefaultTimeoutMs = 1000;
constexpr uint32_t MaxTimeoutMs = 600000;
constexpr size_t MaxIpText = 256;
constexpr size_t RawCells = 1024;
constexpr size_t PlainRequestCells = 8;
// Handles run from 1 to this value and then wrap, so 0 is never handed out.
constexpr uint32_t MaxHandle = 0xFFFF;
// Both init entries refuse a new link at this count, which also leaves Register a free handle to
// find.
constexpr size_t MaxLinks = 256;
constexpr auto QuietFloor = std::chrono::milliseconds(50);
// Twelve characters of eleven bits each make up the frame time that TimingOf derives for serial
// links.
constexpr uint32_t FrameCharacters = 12;
constexpr uint32_t CharacterBits = 11;

// One open line and the settings last applied to it; frame holds the reply of the latest exchange,
// and quietSince holds the moment that exchange ended.
struct Link {
    std::unique_ptr<Line> line;
    Framing framing = Framing::Norlink;
    bool lan = false;
    uint32_t baud = 9600;
    uint32_t timeoutMs = DefaultTimeoutMs;
    // Only stored by SetConfig and reported by GetConfig.
    uint32_t fourth = 2;
    // Parity code: 0 none, 1 even, any other value odd.
    uint32_t parityCode = 1;
    uint8_t seq = 0;
    // The default epoch lies far in the past, so its silence has long passed before the first
    // Modbus request.
    Clock::time_point quietSince{};
    std::vector<uint8_t> frame;
};

std::map<uint32_t, Link>& Links() {
    static std::map<uint32_t, Link> links;
    return links;
}

Link* Find(uint32_t handle) {
    auto found = Links().find(handle);
    return found == Links().end() ? nullptr : &found->second;
}

// Handles count up and skip those in use, so a closed handle is not soon given again.
uint32_t Register(Link link) {
    // The counter wraps back to the start: from 65535 the next handle is 65535 % 65535 + 1 = 1.
    static uint32_t last = 0;
    do
        last = last % MaxHandle + 1;
    while (Find(last));
    Links().emplace(last, std::move(link));
    return last;
}

// Stores the detail text for the code and returns the code, so a failure is reported in one return
// statement.
uint32_t Fail(uint32_t code, std::string detail) {
    SetDetail(code, std::move(detail));
    return code;
}

const char* RefusalText(uint8_t reason) {
    switch (static_cast<Refusal>(reason)) {
    case Refusal::UnknownCommand:
        return "neznámý příkaz";
    case Refusal::UnknownRegister:
        return "neznámý registr nebo adresa";
    case Refusal::BadValue:
        return "nepřípustná hodnota";
    default:
        return "kód ";
    }
}

uint32_t Refused(uint8_t reason) {
    std::string detail = W1250(RefusalText(reason));
    // The default text ends in a space; then the raw reason number is appended to it.
    if (detail.back() == ' ') detail += std::to_string(reason);
    return Fail(ErrRefused, detail);
}

Parity ParityOf(uint32_t code) {
    // Any code above 1 maps to odd, and SetConfig lets only 0, 1 and 2 through.
    return code == 0 ? Parity::None : code == 1 ? Parity::Even : Parity::Odd;
}

LineSettings SettingsOf(Framing framing, uint32_t baud, uint32_t parityCode) {
    LineSettings s;
    s.baud = baud;
    // Norlink lines keep the settings' default parity and stop bits.
    if (framing == Framing::Modbus) {
        s.parity = ParityOf(parityCode);
        // Modbus RTU keeps eleven bits per character: no parity takes a second stop bit.
        s.twoStopBits = s.parity == Parity::None;
    }
    return s;
}

bool SupportedBaud(uint32_t baud) {
    return SpeedCodeOf(baud) != B0;
}

// An exception must never cross a C entry.
template <typename Body> uint32_t Guarded(Body body) {
    try {
        return body();
    } catch (...) {
        // Every exception becomes ErrParam with an empty detail, whatever its cause.
        return Fail(ErrParam, "");
    }
}

Clock::time_point DeadlineOf(const Link& link) {
    // The time-out counts from the moment this is called, which is why SendModbus calls it before
    // its silence wait.
    return Clock::now() + std::chrono::milliseconds(link.timeoutMs);
}

// How long the input of a link may pause: a silence ends a Modbus frame; after a damaged
// reply, the time of one frame (at least QuietFloor) without input ends the wait.
LineTiming TimingOf(const Link& link) {
    LineTiming timing;
    timing.quiet = QuietFloor;
    // LAN links skip the serial timing and keep the floor as their quiet time.
    if (link.lan) return timing;
    // At 9600 baud this is 12 × 11 × 1000000 / 9600 = 13750 µs, which is below the floor, so quiet
    // stays 50 ms; at 1200 baud it is 110000 µs, which wins. The max with 1 keeps a zero baud from
    // dividing by zero.
    const auto frameTime = std::chrono::microseconds(FrameCharacters * CharacterBits * 1000000ull /
                                                     std::max<uint32_t>(link.baud, 1));
    timing.quiet = std::max<Clock::duration>(QuietFloor, frameTime);
    if (link.framing == Framing::Modbus)
        timing.silence = std::chrono::microseconds(modbus::SilenceMicros(link.baud));
    return timing;
}

uint32_t Transact(Link& link, std::span<const uint8_t> request, const ReplyJudge& judge,
                  Clock::time_point deadline) {
    const uint32_t code =
        Exchange(*link.line, request, judge, TimingOf(link), deadline, link.frame);
    // Stamped after every exchange, failed or not, as the start of the silence the next Modbus
    // request waits out.
    link.quietSince = Clock::now();
    return code;
}

bool CellsToBytes(const uint32_t* cells, std::span<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Any cell above 0xFF rejects the whole request; the bytes before it may already be
        // written.
        if (cells[i] > 0xFF) return false;
        bytes[i] = static_cast<uint8_t>(cells[i]);
    }
    return true;
}

uint32_t SendNorlink(Link& link, const uint32_t* request, uint32_t* reply, uint32_t* status) {
    std::array<uint8_t, PlainRequestCells> cells;
    if (!CellsToBytes(request, cells)) return Fail(ErrParam, "");
    // The sequence number rises before each request and wraps at 256 in its uint8_t; the judge
    // matches replies against this sent frame.
    norlink::Frame sent{++link.seq, cells[0], cells[1],
                        cells[2],   cells[3], {cells[4], cells[5], cells[6], cells[7]}};
    const auto bytes = norlink::Encode(norlink::RequestStart, sent);
    const uint32_t code = Transact(
        link, bytes, [&](std::span<const uint8_t> b) { return JudgeNorlink(b, sent); },
        DeadlineOf(link));
    if (code != Ok) return code;
    const norlink::Frame got =
        norlink::Decode(std::span<const uint8_t>(link.frame).first<norlink::FrameSize>());
    // The refused bit marks a refusal, and the remaining bits of x are its reason.
    if (got.x & norlink::StatusRefused) return Refused(got.x & ~norlink::StatusRefused);
    // The four data bytes fill reply cells 0 to 3, and the status word is the reply's x byte.
    for (size_t i = 0; i < got.data.size(); ++i)
        reply[i] = got.data[i];
    *status = got.x;
    return Ok;
}

// Whether the cells form one function-0x45 request whose count matches its length.
bool WellFormedModbus(const std::vector<uint8_t>& cells) {
    // The request needs at least the header and three more cells, with the function byte second,
    // and the length computed from the cells themselves must equal their count plus the CRC.
    if (cells.size() < modbus::RequestHeader + 3 || cells[1] != modbus::Function) return false;
    return modbus::FrameLength(cells, modbus::Direction::Request) == cells.size() + modbus::CrcSize;
}

} // namespace

uint32_t Version() {
    return DriverVersion;
}

uint32_t InitSerial(uint32_t* handle, const LinePath& path, Framing framing) {
    return Guarded([&] {
        if (!handle) return Fail(ErrParam, "");
        // When the path carries a failure code, that code and its text are returned unchanged.
        if (path.code != Ok) return Fail(path.code, path.what);
        if (Links().size() >= MaxLinks) return Fail(ErrOpen, W1250("příliš mnoho linek"));
        Link link;
        link.line = OpenSerialLine(path.path);
        if (!link.line) return Fail(ErrOpen, path.what);
        link.framing = framing;
        // A new serial line starts at 9600 baud with parity code 1, so a Modbus line gets even
        // parity and one stop bit.
        if (!link.line->Configure(SettingsOf(framing, link.baud, link.parityCode)))
            return Fail(ErrOpen, path.what);
        *handle = Register(std::move(link));
        return static_cast<uint32_t>(Ok);
    });
}

uint32_t InitLan(uint32_t* handle, const uintptr_t* params) {
    return Guarded([&] {
        if (!handle || !params) return Fail(ErrParam, "");
        if (Links().size() >= MaxLinks) return Fail(ErrOpen, W1250("příliš mnoho linek"));
        // The params block: [0] the IP text, [1] the UDP port, [2] the time-out in ms, [3] the IP
        // version.
        const char* text = reinterpret_cast<const char*>(params[0]);
        // strnlen reads at most 257 characters, so a longer or unterminated text is refused
        // without scanning past that.
        if (!text || strnlen(text, MaxIpText + 1) > MaxIpText)
            return Fail(ErrParam, W1250("IP adresa"));
        if (params[1] == 0 || params[1] > 0xFFFF) return Fail(ErrParam, "UDP port");
        if (params[2] == 0 || params[2] > MaxTimeoutMs) return Fail(ErrParam, "UDP timeout");
        if (params[3] != 4 && params[3] != 6) return Fail(ErrParam, "verze IP");
        bool badAddress = false;
        Link link;
        link.line = OpenUdpLine(text, static_cast<uint32_t>(params[3]),
                                static_cast<uint16_t>(params[1]), badAddress);
        // A set badAddress is reported as a parameter error before the returned line is looked at.
        if (badAddress) return Fail(ErrParam, W1250("IP adresa"));
        if (!link.line) return Fail(ErrOpen, std::string("UDP ") + text);
        link.lan = true;
        link.timeoutMs = static_cast<uint32_t>(params[2]);
        *handle = Register(std::move(link));
        return static_cast<uint32_t>(Ok);
    });
}

uint32_t SetConfig(uint32_t handle, uint32_t baud, uint32_t timeoutMs, uint32_t fourth,
                   const uint32_t* parity) {
    return Guarded([&] {
        Link* link = Find(handle);
        // No detail is stored for an unknown handle.
        if (!link) return static_cast<uint32_t>(ErrHandle);
        if (!SupportedBaud(baud)) return Fail(ErrParam, W1250("rychlost ") + std::to_string(baud));
        if (!link->lan && (timeoutMs == 0 || timeoutMs > MaxTimeoutMs))
            return Fail(ErrParam, W1250("časový limit"));
        if (parity && *parity > 2) return Fail(ErrParam, "parita");
        // A null parity keeps the link's current code.
        const uint32_t parityCode = parity ? *parity : link->parityCode;
        // On a failed Configure the link's stored settings stay as they were.
        if (!link->line->Configure(SettingsOf(link->framing, baud, parityCode)))
            return Fail(ErrLineLost, "");
        link->baud = baud;
        // The LAN converter keeps the time-out of its init block.
        if (!link->lan) link->timeoutMs = timeoutMs;
        link->fourth = fourth;
        link->parityCode = parityCode;
        return static_cast<uint32_t>(Ok);
    });
}

uint32_t GetConfig(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs, uint32_t* fourth,
                   uint32_t* parity) {
    const Link* link = Find(handle);
    if (!link) return ErrHandle;
    // Null out-pointers are skipped, so a caller may ask for any subset.
    if (baud) *baud = link->baud;
    if (timeoutMs) *timeoutMs = link->timeoutMs;
    if (fourth) *fourth = link->fourth;
    if (parity) *parity = link->parityCode;
    return Ok;
}

uint32_t Send(uint32_t handle, const uint32_t* request, uint32_t* reply, uint32_t* status,
              uint32_t* error) {
    uint32_t code = Guarded([&] {
        Link* link = Find(handle);
        if (!link) return static_cast<uint32_t>(ErrHandle);
        if (!request || !reply || !status) return Fail(ErrParam, "");
        // Modbus links must use SendModbus.
        if (link->framing != Framing::Norlink) return Fail(ErrParam, "");
        return SendNorlink(*link, request, reply, status);
    });
    // The error cell mirrors the return code, and on any failure the status cell is zeroed.
    if (error) *error = code;
    if (code != Ok && status) *status = 0;
    return code;
}

uint32_t SendModbus(uint32_t handle, const uint32_t* request, uint32_t count, uint32_t* rawReply,
                    uint32_t* rawCount, uint32_t* error) {
    uint32_t code = Guarded([&] {
        Link* link = Find(handle);
        if (!link) return static_cast<uint32_t>(ErrHandle);
        if (!request || !rawReply || !rawCount || link->framing != Framing::Modbus)
            return Fail(ErrParam, "");
        // More than 1024 cells is refused before any buffer is sized from the count.
        if (count > RawCells) return Fail(ErrParam, "");
        std::vector<uint8_t> cells(count);
        if (!CellsToBytes(request, cells) || !WellFormedModbus(cells)) return Fail(ErrParam, "");
        const std::vector<uint8_t> bytes = modbus::EncodeRequest(cells);
        // The silence before the request counts into its time-out.
        const Clock::time_point deadline = DeadlineOf(*link);
        // Frames on the bus stand apart by 3.5 characters of silence.
        SleepUntil(std::min(deadline, link->quietSince + TimingOf(*link).silence));
        const uint32_t sent = Transact(
            *link, bytes, [&](std::span<const uint8_t> b) { return JudgeModbus(b, cells); },
            deadline);
        if (sent != Ok) return sent;
        const std::vector<uint8_t>& frame = link->frame;
        // An exception reply carries the refusal reason in its third byte.
        if (frame[1] == modbus::ExceptionFunction) return Refused(frame[2]);
        // The CRC is dropped, and at most RawCells bytes are copied, one per cell.
        const size_t n = std::min(frame.size() - modbus::CrcSize, RawCells);
        for (size_t i = 0; i < n; ++i)
            rawReply[i] = frame[i];
        *rawCount = static_cast<uint32_t>(n);
        return static_cast<uint32_t>(Ok);
    });
    if (error) *error = code;
    return code;
}

uint32_t Done(uint32_t* handle) {
    if (!handle) return ErrParam;
    // The handle is zeroed whether or not it was open.
    const bool open = Links().erase(*handle) != 0;
    *handle = 0;
    return open ? Ok : ErrHandle;
}

uint32_t Error(uint32_t code, uint32_t* cells) {
    return Guarded([&] {
        if (!cells) return static_cast<uint32_t>(ErrParam);
        // The worded text of the code goes into the caller's cells.
        WriteTextCells(ErrorText(code), cells);
        return static_cast<uint32_t>(Ok);
    });
}

} // namespace ravel
