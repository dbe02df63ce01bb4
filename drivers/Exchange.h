// One request on a line and the wait for its reply: stale input is dropped first; noise,
// damaged frames and frames that answer another request are passed over until the reply
// comes, the line goes quiet after a damaged reply, or the deadline passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Line.h"

namespace ravel {

// What the bytes from one position on are. A judge takes any number of bytes, none too.
enum class Verdict {
    NoFrame,  // no frame begins here; the next `length` bytes (at least one) are passed over
    NeedMore, // a frame may begin here, `length` bytes long once the bytes tell (else 0)
    Begun,    // the reply to this request has begun here, `length` bytes long, not complete
    Damaged,  // the reply to this request, complete, but its CRC does not match
    Other,    // a good frame of `length` bytes that answers another request
    Reply,    // the reply, `length` bytes
};

struct Judgement {
    Verdict verdict = Verdict::NeedMore;
    size_t length = 0;
};

using ReplyJudge = std::function<Judgement(std::span<const uint8_t>)>;

struct LineTiming {
    // A gap in the input this long ends a frame (Modbus RTU); zero where none does.
    Clock::duration silence{};
    // After a damaged reply, the line counts as quiet when nothing came for this long.
    Clock::duration quiet{};
};

// Sends the request and collects its reply into `frame` (the reply then starts it).
// Returns Ok, ErrTimeout, ErrChecksum, ErrMismatch, ErrIncomplete or ErrLineLost.
uint32_t Exchange(Line& line, std::span<const uint8_t> request, const ReplyJudge& judge,
                  const LineTiming& timing, Clock::time_point deadline,
                  std::vector<uint8_t>& frame);

} // namespace ravel
