#include "Exchange.h"

#include <algorithm>
#include <optional>

#include "Codes.h"

namespace ravel {
namespace {

// The frames that have begun but are not complete yet, by where they begin and where they
// will end. Positions count every byte a request has read.
class OpenFrames {
  public:
    struct Frame {
        size_t start;
        size_t end;
    };

    bool Empty() const { return due_.empty(); }

    void Add(size_t start, size_t end) {
        byStart_.push_back({start, end});
        due_.push_back({start, end});
        std::push_heap(due_.begin(), due_.end(), EndsLater);
    }

    // The frame that ends first, once the input reaches `end`; it is open no more.
    std::optional<Frame> TakeComplete(size_t end) {
        if (due_.empty() || due_.front().end > end) return std::nullopt;
        std::pop_heap(due_.begin(), due_.end(), EndsLater);
        const Frame frame = due_.back();
        due_.pop_back();
        Forget(frame.start);
        return frame;
    }

    // Where the first open frame begins.
    std::optional<size_t> FirstStart() const {
        if (due_.empty()) return std::nullopt;
        return byStart_[first_].start;
    }

    template <typename Test> bool Any(Test test) const {
        return std::any_of(due_.begin(), due_.end(), test);
    }

    void Clear() {
        byStart_.clear();
        due_.clear();
        first_ = 0;
    }

  private:
    static bool EndsLater(const Frame& a, const Frame& b) { return a.end > b.end; }

    // Frames begin in the order of their starts, so the first one still open is found by
    // skipping those that are complete.
    void Forget(size_t start) {
        const auto found =
            std::lower_bound(byStart_.begin() + static_cast<ptrdiff_t>(first_), byStart_.end(),
                             start, [](const Frame& f, size_t at) { return f.start < at; });
        found->end = Settled;
        while (first_ < byStart_.size() && byStart_[first_].end == Settled)
            ++first_;
        if (first_ * 2 < byStart_.size()) return;
        byStart_.erase(byStart_.begin(), byStart_.begin() + static_cast<ptrdiff_t>(first_));
        first_ = 0;
    }

    static constexpr size_t Settled = 0; // no open frame ends at 0

    std::vector<Frame> byStart_; // the open ones and, before `first_`, some complete ones
    size_t first_ = 0;
    std::vector<Frame> due_; // a heap, the frame that ends first on top
};

// The wait for one reply. The input is judged from every byte on until a frame is found, so
// a reply behind noise, a stray start byte or a damaged frame is still taken. On a serial
// line the bytes form runs that a silence ends (where the framing has one); a frame never
// reaches past the end of its run. On a UDP line every datagram is one frame or nothing.
//
// Every byte is judged once as the start of a frame. A frame that has begun but is not
// complete stays open, and the bytes after it are judged on at once, so that an open frame
// (noise that looks like a header with a huge count, too) never hides a reply behind it; an
// open frame is judged again when its last byte has come. Positions count every byte the
// request has read, so that dropping judged bytes moves nothing.
class ReplyWait {
  public:
    ReplyWait(Line& line, const ReplyJudge& judge, const LineTiming& timing,
              Clock::time_point deadline, std::vector<uint8_t>& buffer)
        : line_(line), judge_(judge), timing_(timing), deadline_(deadline), buffer_(buffer) {}

    // The deadline ends the wait, not the reading of what came before it, also when this
    // thread gets to that only after the deadline: a read that begins past it only looks at
    // what is there, and is the last, so input that keeps coming holds the request no longer.
    uint32_t Run() {
        lastInput_ = Clock::now();
        for (;;) {
            const bool last = Expired(deadline_);
            const Clock::time_point until = WaitUntil();
            Compact();
            const size_t before = buffer_.size();
            const Io read = line_.Read(buffer_, until);
            if (read == Io::Lost) return ErrLineLost;
            if (const std::optional<uint32_t> code = Take(read, before)) return *code;
            if (last) return Unanswered();
        }
    }

  private:
    // Judges what the read brought from `before` on; a code when the request ends there.
    std::optional<uint32_t> Take(Io read, size_t before) {
        const Clock::time_point now = Clock::now();
        if (read == Io::Timeout) return Quiet(now);
        // An empty datagram brings nothing: it is no frame and no input.
        if (buffer_.size() == before) return std::nullopt;
        lastInput_ = now;
        if (line_.Datagrams()) return Found(TakeDatagram());
        return Found(Sift());
    }

    // A wait ran out with nothing arriving. Only that shows the line silent: a pause of this
    // thread between two reads does not, as bytes that came meanwhile are waiting.
    std::optional<uint32_t> Quiet(Clock::time_point now) {
        if (damaged_ && now >= lastInput_ + timing_.quiet) return ErrChecksum;
        if (now < lastInput_ + timing_.silence) return std::nullopt;
        EndRun();
        return Found(Sift());
    }

    static std::optional<uint32_t> Found(bool reply) {
        return reply ? std::optional<uint32_t>(Ok) : std::nullopt;
    }

    // The scan waits for more bytes of the run that is still open.
    bool Waiting() const { return scan_ < End() || !open_.Empty(); }

    Clock::time_point WaitUntil() const {
        Clock::time_point until = deadline_;
        if (damaged_) until = std::min(until, lastInput_ + timing_.quiet);
        if (Waiting() && timing_.silence > Clock::duration::zero())
            until = std::min(until, lastInput_ + timing_.silence);
        return until;
    }

    size_t End() const { return dropped_ + buffer_.size(); }

    Judgement JudgeAt(size_t start, size_t end) const {
        return judge_(std::span<const uint8_t>(buffer_.data() + (start - dropped_), end - start));
    }

    // Judges the bytes not judged yet, then the open frames whose last byte has come; true
    // when the reply is found.
    bool Sift() {
        while (scan_ < End()) {
            const bool open = scan_ >= closed_;
            const Judgement j = JudgeAt(scan_, open ? End() : closed_);
            if (j.verdict == Verdict::Reply) return Keep(scan_, j.length);
            if (!Step(j, open)) break;
        }
        return Settle();
    }

    // Moves the scan past one judged position; false where the bytes do not yet tell
    // whether or how long a frame begins there.
    bool Step(const Judgement& j, bool open) {
        switch (j.verdict) {
        case Verdict::Other:
            other_ = true;
            scan_ += j.length;
            return true;
        case Verdict::NoFrame:
            scan_ += std::max<size_t>(j.length, 1);
            return true;
        case Verdict::Damaged:
            damaged_ = true;
            // The reply may begin inside what looked like one.
            ++scan_;
            return true;
        default:
            break;
        }
        if (!open) {
            // A silence ended the run before the frame was complete.
            partial_ = partial_ || j.verdict == Verdict::Begun;
        } else if (j.length == 0) {
            return false;
        } else {
            open_.Add(scan_, scan_ + j.length);
        }
        ++scan_;
        return true;
    }

    // Judges the open frames that are complete now, the first to end first. Noise can
    // complete thousands of long frames at one read: past the deadline only a frame whose
    // header shows it to be the reply is judged whole; the others cost a look each.
    bool Settle() {
        while (const std::optional<OpenFrames::Frame> frame = open_.TakeComplete(End())) {
            if (Expired(deadline_) && !Begun(*frame, frame->end - 1)) continue;
            const Judgement j = JudgeAt(frame->start, frame->end);
            if (j.verdict == Verdict::Reply) return Keep(frame->start, j.length);
            other_ = other_ || j.verdict == Verdict::Other;
            damaged_ = damaged_ || j.verdict == Verdict::Damaged;
        }
        return false;
    }

    // A silence: every frame still open ends unfinished, and the scan goes on up to it.
    void EndRun() {
        closed_ = End();
        partial_ = partial_ || BegunOpen(closed_);
        open_.Clear();
    }

    // Whether the frame, which `end` leaves unfinished, is the reply begun.
    bool Begun(const OpenFrames::Frame& frame, size_t end) const {
        return frame.end > end && JudgeAt(frame.start, end).verdict == Verdict::Begun;
    }

    // Whether one of the open frames that `end` leaves unfinished is the reply begun.
    bool BegunOpen(size_t end) const {
        return open_.Any([&](const OpenFrames::Frame& frame) { return Begun(frame, end); });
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

    bool Keep(size_t start, size_t length) {
        const auto first = buffer_.begin() + static_cast<ptrdiff_t>(start - dropped_);
        buffer_.erase(buffer_.begin(), first);
        buffer_.resize(length);
        return true;
    }

    // Drops the bytes that no open frame and no judgement needs any more, once they are at
    // least half the buffer: a talking line neither grows the buffer nor moves every byte
    // again at every read.
    void Compact() {
        const size_t needed = open_.FirstStart().value_or(scan_);
        const size_t unneeded = needed - dropped_;
        if (unneeded == 0 || unneeded < buffer_.size() - unneeded) return;
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(unneeded));
        dropped_ = needed;
    }

    uint32_t Unanswered() const {
        if (damaged_) return ErrChecksum;
        if (partial_ || BegunOpen(End())) return ErrIncomplete;
        return other_ ? ErrMismatch : ErrTimeout;
    }

    Line& line_;
    const ReplyJudge& judge_;
    const LineTiming timing_;
    const Clock::time_point deadline_;
    std::vector<uint8_t>& buffer_;
    size_t dropped_ = 0; // the position of the buffer's first byte
    size_t scan_ = 0;    // the next position to judge
    size_t closed_ = 0;  // the positions before it belong to runs that a silence ended
    OpenFrames open_;
    Clock::time_point lastInput_;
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
