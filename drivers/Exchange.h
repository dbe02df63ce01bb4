// One request on a line and the wait for its reply: stale input is dropped first, frames
// that answer another request are skipped, a damaged one ends the wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Line.h"

namespace ravel {

enum class Verdict {
    NeedMore, // the frame at the start is not complete yet
    Noise,    // `length` bytes are no frame at all
    Other,    // a good frame of `length` bytes that answers another request
    Damaged,  // a frame of `length` bytes whose CRC does not match
    Reply,    // the reply, `length` bytes at the start of the buffer
};

struct Judgement {
    Verdict verdict = Verdict::NeedMore;
    size_t length = 0;
};

using ReplyJudge = std::function<Judgement(std::span<const uint8_t>)>;

// Sends the request and collects its reply into `frame` (the reply then starts it).
// Returns Ok, ErrTimeout, ErrChecksum, ErrMismatch, ErrIncomplete or ErrLineLost.
uint32_t Exchange(Line& line, std::span<const uint8_t> request, const ReplyJudge& judge,
                  Clock::time_point deadline, std::vector<uint8_t>& frame);

} // namespace ravel
