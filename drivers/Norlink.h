// Our Norlink-2 framing (drivers/PROTOCOL.md): twelve bytes each way, a start byte per
// direction, a sequence byte echoed by the module, the eight request values, CRC-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ravel::norlink {

constexpr uint8_t RequestStart = 0xA5;
constexpr uint8_t ReplyStart = 0x5A;
constexpr size_t FrameSize = 12;
// Status bit of a refusal; the low bits then hold the Refusal reason.
constexpr uint8_t StatusRefused = 0x80;

// `x` is D0 in a request and the status byte in a reply.
struct Frame {
    uint8_t seq = 0;
    uint8_t address = 0;
    uint8_t command = 0;
    uint8_t index = 0;
    uint8_t x = 0;
    std::array<uint8_t, 4> data{};
};

using Bytes = std::array<uint8_t, FrameSize>;

Bytes Encode(uint8_t start, const Frame& frame);

enum class ScanKind {
    NeedMore,    // a frame has begun but is not complete yet
    Skip,        // `length` bytes before the next start byte are noise
    Complete,    // `frame` holds a frame of `length` bytes with a good CRC
    BadChecksum, // a frame of `length` bytes whose CRC does not match
};

struct Scan {
    ScanKind kind = ScanKind::NeedMore;
    size_t length = 0;
    Frame frame;
};

// The fields of a whole frame, its CRC unchecked.
Frame Decode(std::span<const uint8_t, FrameSize> bytes);

// Looks at the bytes from the start of the buffer for one frame of the given direction.
Scan ScanFrame(std::span<const uint8_t> buffer, uint8_t start);

} // namespace ravel::norlink
