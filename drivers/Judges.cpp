#include "Judges.h"

#include <algorithm>

#include "Crc16.h"
#include "Modbus.h"

namespace ravel {
namespace {

// `ours`: the header names this request, which noise that merely holds a start byte never
// does. A frame with a bad CRC may hide the start of the next one after its first byte.
Judgement Complete(std::span<const uint8_t> frame, bool ours) {
    if (!CrcMatches(frame))
        return ours ? Judgement{Verdict::Damaged, frame.size()} : Judgement{Verdict::NoFrame, 1};
    return {ours ? Verdict::Reply : Verdict::Other, frame.size()};
}

// `header` is how many bytes name the request; fewer may be there yet. `length` is the whole
// frame's, 0 while the bytes do not tell it.
Judgement Unfinished(std::span<const uint8_t> bytes, size_t header, bool ours, size_t length) {
    return {ours && bytes.size() >= header ? Verdict::Begun : Verdict::NeedMore, length};
}

// Whether the bytes that are there of [from, to) are those of `sent`.
bool Echoes(std::span<const uint8_t> bytes, std::span<const uint8_t> sent, size_t from, size_t to) {
    for (size_t i = from; i < to && i < bytes.size(); ++i)
        if (i >= sent.size() || bytes[i] != sent[i]) return false;
    return true;
}

} // namespace

Judgement JudgeNorlink(std::span<const uint8_t> bytes, const norlink::Frame& sent) {
    using namespace norlink;
    if (bytes.empty()) return {Verdict::NeedMore, 0};
    if (bytes[0] != ReplyStart) {
        const auto next = std::find(bytes.begin() + 1, bytes.end(), ReplyStart);
        return {Verdict::NoFrame, static_cast<size_t>(next - bytes.begin())};
    }
    const uint8_t header[] = {ReplyStart, sent.seq, sent.address, sent.command, sent.index};
    const bool ours = Echoes(bytes, header, 0, std::size(header));
    if (bytes.size() < FrameSize) return Unfinished(bytes, std::size(header), ours, FrameSize);
    return Complete(bytes.first(FrameSize), ours);
}

Judgement JudgeModbus(std::span<const uint8_t> bytes, std::span<const uint8_t> sent) {
    using namespace modbus;
    // Address, function, count (two bytes), address, command, index.
    constexpr size_t ReplyNames = 7;
    constexpr size_t ExceptionNames = 2;
    if (bytes.size() < 2) return {Verdict::NeedMore, 0};
    const size_t length = FrameLength(bytes, Direction::Reply);
    if (length == UnknownLength) return {Verdict::NoFrame, 1};
    const bool exception = bytes[1] == ExceptionFunction;
    const size_t names = exception ? ExceptionNames : ReplyNames;
    const bool ours = Echoes(bytes, sent, 0, 1) && Echoes(bytes, sent, RequestHeader, names);
    if (length == 0 || bytes.size() < length) return Unfinished(bytes, names, ours, length);
    return Complete(bytes.first(length), ours);
}

} // namespace ravel
