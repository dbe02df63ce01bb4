#include "Exchange.h"

#include <algorithm>
#include <optional>

#include "Codes.h"

namespace ravel {
namespace {

// The wait for one reply. The input is judged from every byte on until a frame is found, so
// a reply behind noise, a stray start byte or a damaged frame is still taken. On a serial
// line the bytes form runs that a silence ends (where the framing has one); a frame never
// reaches past the end of its run. On a UDP line every datagram is one frame or nothing.
class ReplyWait {
  public:
    ReplyWait(Line& line, const ReplyJudge& judge, const LineTiming& timing,
              Clock::time_point deadline, std::vector<uint8_t>& buffer)
        : line_(line), judge_(judge), timing_(timing), deadline_(deadline), buffer_(buffer) {}

    uint32_t Run() {
        lastInput_ = Clock::now();
        for (;;) {
            // Input that keeps coming never holds the request past its deadline.
            if (Expired(deadline_)) return Unanswered();
            const Clock::time_point until = WaitUntil();
            Compact();
            const size_t before = buffer_.size();
            const Io read = line_.Read(buffer_, until);
            if (read == Io::Lost) return ErrLineLost;
            if (const std::optional<uint32_t> code = Take(read, before)) return *code;
        }
    }

  private:
    // Judges what the read brought from `before` on; a code when the request ends there.
    std::optional<uint32_t> Take(Io read, size_t before) {
        const Clock::time_point now = Clock::now();
        if (read == Io::Timeout) {
            if (damaged_ && now >= lastInput_ + timing_.quiet) return ErrChecksum;
            // The line fell silent: the run so far is over.
            closed_ = buffer_.size();
        } else {
            if (Silent(now)) closed_ = before;
            lastInput_ = now;
            if (line_.Datagrams())
                return TakeDatagram() ? std::optional<uint32_t>(Ok) : std::nullopt;
        }
        if (Sift()) return Ok;
        return std::nullopt;
    }

    bool Silent(Clock::time_point now) const {
        return timing_.silence > Clock::duration::zero() && now - lastInput_ >= timing_.silence;
    }

    // The scan waits at an unfinished frame of a run that is still open.
    bool Waiting() const { return pos_ < buffer_.size(); }

    Clock::time_point WaitUntil() const {
        Clock::time_point until = deadline_;
        if (damaged_) until = std::min(until, lastInput_ + timing_.quiet);
        if (Waiting() && timing_.silence > Clock::duration::zero())
            until = std::min(until, lastInput_ + timing_.silence);
        return until;
    }

    // Judges the bytes from `pos_` on; true when the reply is found.
    bool Sift() {
        begun_ = false;
        while (pos_ < buffer_.size()) {
            const bool open = pos_ >= closed_;
            const size_t end = open ? buffer_.size() : closed_;
            const std::span<const uint8_t> rest(buffer_.data() + pos_, end - pos_);
            const Judgement j = judge_(rest);
            switch (j.verdict) {
            case Verdict::Reply:
                Keep(j.length);
                return true;
            case Verdict::Other:
                other_ = true;
                pos_ += j.length;
                break;
            case Verdict::Damaged:
                damaged_ = true;
                // The reply may begin inside what looked like one.
                ++pos_;
                break;
            case Verdict::NoFrame:
                pos_ += std::max<size_t>(j.length, 1);
                break;
            case Verdict::NeedMore:
            case Verdict::Begun:
                if (open) {
                    begun_ = j.verdict == Verdict::Begun;
                    return false;
                }
                // A silence ended the run before the frame was complete.
                partial_ = partial_ || j.verdict == Verdict::Begun;
                ++pos_;
                break;
            }
        }
        return false;
    }

    bool TakeDatagram() {
        const Judgement j = judge_(buffer_);
        const bool whole = j.length == buffer_.size();
        if (j.verdict == Verdict::Reply && whole) return true;
        other_ = other_ || (j.verdict == Verdict::Other && whole);
        damaged_ = damaged_ || (j.verdict == Verdict::Damaged && whole);
        partial_ = partial_ || j.verdict == Verdict::Begun;
        // Anything else is no frame of one datagram, and ignored.
        buffer_.clear();
        return false;
    }

    void Keep(size_t length) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(pos_));
        buffer_.resize(length);
    }

    // Drops the bytes judged so far, so that a talking line does not grow the buffer.
    void Compact() {
        if (pos_ == 0) return;
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(pos_));
        closed_ = closed_ > pos_ ? closed_ - pos_ : 0;
        pos_ = 0;
    }

    uint32_t Unanswered() const {
        if (damaged_) return ErrChecksum;
        if (partial_ || begun_) return ErrIncomplete;
        return other_ ? ErrMismatch : ErrTimeout;
    }

    Line& line_;
    const ReplyJudge& judge_;
    const LineTiming timing_;
    const Clock::time_point deadline_;
    std::vector<uint8_t>& buffer_;
    size_t pos_ = 0;    // the bytes before it are judged
    size_t closed_ = 0; // the bytes before it belong to runs that a silence ended
    Clock::time_point lastInput_;
    bool begun_ = false; // the scan waits at a reply that has begun
    bool partial_ = false;
    bool damaged_ = false;
    bool other_ = false;
};

} // namespace

uint32_t Exchange(Line& line, std::span<const uint8_t> request, const ReplyJudge& judge,
                  const LineTiming& timing, Clock::time_point deadline,
                  std::vector<uint8_t>& frame) {
    line.Discard();
    frame.clear();
    const Io written = line.Write(request, deadline);
    if (written == Io::Lost) return ErrLineLost;
    if (written == Io::Timeout) return ErrTimeout;
    return ReplyWait(line, judge, timing, deadline, frame).Run();
}

} // namespace ravel
