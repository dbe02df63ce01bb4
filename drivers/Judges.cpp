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

// `header` is how many bytes name the request; fewer may be there yet.
Judgement Unfinished(std::span<const uint8_t> bytes, size_t header, bool ours) {
    return {ours && bytes.size() >= header ? Verdict::Begun : Verdict::NeedMore, 0};
}

} // namespace

Judgement JudgeNorlink(std::span<const uint8_t> bytes, const norlink::Frame& sent) {
    using namespace norlink;
    if (bytes[0] != ReplyStart) {
        const auto next = std::find(bytes.begin() + 1, bytes.end(), ReplyStart);
        return {Verdict::NoFrame, static_cast<size_t>(next - bytes.begin())};
    }
    const uint8_t header[] = {ReplyStart, sent.seq, sent.address, sent.command, sent.index};
    const size_t seen = std::min(bytes.size(), std::size(header));
    const bool ours = std::equal(header, header + seen, bytes.begin());
    if (bytes.size() < FrameSize) return Unfinished(bytes, std::size(header), ours);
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
    bool ours = bytes[0] == sent[0];
    for (size_t i = RequestHeader; i < names && i < bytes.size(); ++i)
        ours = ours && bytes[i] == sent[i];
    if (length == 0 || bytes.size() < length) return Unfinished(bytes, names, ours);
    return Complete(bytes.first(length), ours);
}

} // namespace ravel
