#include "Exchange.h"

#include "Codes.h"

namespace ravel {
namespace {

struct Seen {
    bool other = false;
    bool partial = false;
};

// Consumes the complete frames at the start of the buffer; Ok means more bytes are needed.
uint32_t Sift(std::vector<uint8_t>& buffer, const ReplyJudge& judge, Seen& seen, bool& done) {
    for (;;) {
        if (buffer.empty()) return Ok;
        const Judgement j = judge(buffer);
        switch (j.verdict) {
        case Verdict::NeedMore:
            return Ok;
        case Verdict::Reply:
            buffer.resize(j.length);
            done = true;
            return Ok;
        case Verdict::Damaged:
            return ErrChecksum;
        case Verdict::Noise:
        case Verdict::Other:
            seen.other = true;
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(j.length));
            break;
        }
    }
}

uint32_t Unanswered(const std::vector<uint8_t>& buffer, const Seen& seen) {
    if (!buffer.empty() || seen.partial) return ErrIncomplete;
    return seen.other ? ErrMismatch : ErrTimeout;
}

} // namespace

uint32_t Exchange(Line& line, std::span<const uint8_t> request, const ReplyJudge& judge,
                  Clock::time_point deadline, std::vector<uint8_t>& frame) {
    line.Discard();
    frame.clear();
    const Io written = line.Write(request, deadline);
    if (written == Io::Lost) return ErrLineLost;
    if (written == Io::Timeout) return ErrTimeout;
    Seen seen;
    for (;;) {
        const Io read = line.Read(frame, deadline);
        if (read == Io::Lost) return ErrLineLost;
        if (read == Io::Timeout) return Unanswered(frame, seen);
        bool done = false;
        if (const uint32_t code = Sift(frame, judge, seen, done); code != Ok) return code;
        if (done) return Ok;
        // A datagram is a frame of its own: what is left of it never completes.
        if (line.Datagrams() && !frame.empty()) {
            seen.partial = true;
            frame.clear();
        }
    }
}

} // namespace ravel
