/*
 * Runs a single-threaded loop that serves one virtual module over a pseudo-terminal, a UDP socket,
 * or both. Run polls a signal descriptor, the PTY master and the socket. Incoming bytes go through
 * ReadPty or ReadUdp, which cut requests out of the stream and hand each one to Serve. Serve asks
 * the module for a reply, picks a fault from the plan by request number, and queues the resulting
 * bursts in pending_ with due times. SendDue releases them in due order: UDP bursts go straight to
 * the peer, PTY bytes go through the ptyOut_ buffer. Babble goes out between frames, either on a
 * fixed period or, when flooding, on every pass of the loop.
 */
#include "SimServer.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "Crc16.h"
#include "Modbus.h"
#include "Norlink.h"

namespace sim {
namespace {

// A Norlink-2 frame whose rest does not follow within this time is dropped.
constexpr auto StaleInput = std::chrono::milliseconds(100);
// Longest poll() sleep when nothing is due, so the module is still advanced this often.
constexpr auto IdleTick = std::chrono::milliseconds(100);
// Gap between babble bursts when not flooding.
constexpr auto BabblePeriod = std::chrono::milliseconds(2);
// Number of bursts sent on each pass of the loop when flooding.
constexpr int FloodBursts = 64;
// Between the parts of a split reply: a quarter of the silence that ends a Modbus frame at
// 9600 Bd.
constexpr auto SplitGap = std::chrono::milliseconds(1);

// Prints the label and the bytes in hex, e.g. "velkor-sim pty < 01 03 ...", only when verbose.
void Log(bool verbose, const char* what, const std::vector<uint8_t>& bytes) {
    if (!verbose) return;
    std::fprintf(stderr, "velkor-sim %s", what);
    for (uint8_t b : bytes)
        std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
}

ModuleRequest RequestOf(const ravel::norlink::Frame& f) {
    // Norlink's x byte and its four data bytes become the five request bytes the module reads.
    return ModuleRequest{f.command, f.index, {f.x, f.data[0], f.data[1], f.data[2], f.data[3]}};
}

RequestHead HeadOf(const ravel::norlink::Frame& f) {
    return RequestHead{f.seq, f.address, f.command, f.index};
}

int64_t SystemMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The module starts at monotonic 0 with the host's local time. nextBabble_ starts at start_, so
// the first babble burst is due at once.
SimServer::SimServer(const SimOptions& options, std::optional<PtyPort> pty,
                     std::optional<UdpPort> udp, int signalFd)
    : options_(options), pty_(std::move(pty)), udp_(std::move(udp)), signalFd_(signalFd),
      start_(Clock::now()), module_(options.module, Instant{0, HostLocalMs()}),
      nextBabble_(start_) {}

// Monotonic milliseconds since construction, paired with the system time plus a cached local
// offset. On a host one hour ahead of UTC the offset is about 3600000.
Instant SimServer::Now() {
    const auto now = Clock::now();
    const auto mono = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
    // The local-time offset is looked up once a second, not for every request.
    if (now - offsetAt_ > std::chrono::seconds(1)) {
        offsetAt_ = now;
        localOffsetMs_ = HostLocalMs() - SystemMs();
    }
    return Instant{mono.count(), SystemMs() + localOffsetMs_};
}

void SimServer::Run() {
    std::vector<pollfd> fds;
    for (;;) {
        // The poll set is rebuilt on every pass. The PTY asks for POLLOUT only while bytes are
        // waiting or the line is flooding; UDP asks for it only when flooding and a peer is known.
        const bool flood = options_.babble != sim::Babble::None && options_.babbleFlood;
        fds.assign({{signalFd_, POLLIN, 0}});
        const bool ptyOut = flood || !ptyOut_.empty();
        if (pty_) fds.push_back({pty_->master, short(POLLIN | (ptyOut ? POLLOUT : 0)), 0});
        if (udp_) fds.push_back({udp_->fd, short(POLLIN | (flood && udpPeer_ ? POLLOUT : 0)), 0});
        const timespec timeout = PollTimeout();
        // An interrupted poll() still goes on to the work below; any other error ends Run.
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) return;
        // Any event on the signal descriptor ends Run.
        if (fds[0].revents) return;
        size_t i = 1;
        if (pty_) {
            if (fds[i].revents & POLLIN) ReadPty();
            if (fds[i].revents & POLLOUT) WritePty();
            ++i;
        }
        // The UDP entry sits right after the PTY entry, or at index 1 when there is no PTY.
        if (udp_ && (fds[i].revents & POLLIN)) ReadUdp();
        // The module advances on every pass, input or not, before due replies and babble go out.
        module_.Advance(Now());
        SendDue();
        SendBabble();
    }
}

// To the microsecond, so that babble keeps its period and a split reply its gap.
timespec SimServer::PollTimeout() const {
    // Starts at IdleTick and shrinks to the earliest pending due time or babble time, floored at
    // zero so anything overdue makes poll() return at once. A due time 1500.3 µs away rounds up to
    // 1501 µs, giving {0, 1501000}.
    auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(IdleTick);
    const auto until = [&](Clock::time_point due) {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(due - Clock::now());
        timeout = std::clamp(left, std::chrono::microseconds::zero(), timeout);
    };
    for (const auto& out : pending_)
        until(out.due);
    if (options_.babble != sim::Babble::None) until(nextBabble_);
    return timespec{static_cast<time_t>(timeout.count() / 1000000),
                    static_cast<long>(timeout.count() % 1000000 * 1000)};
}

// 3.5 characters at the speed the client set on the line.
std::chrono::microseconds SimServer::ModbusSilence() const {
    // Uses pty_ without checking it; it is only called from ReadPty, where the PTY exists.
    return std::chrono::microseconds(ravel::modbus::SilenceMicros(LineBaud(*pty_)));
}

void SimServer::ReadPty() {
    uint8_t chunk[4096];
    // One read of up to 4096 bytes per wake-up. Errors and end-of-file are ignored, and the next
    // poll() tries again.
    const ssize_t n = read(pty_->master, chunk, sizeof chunk);
    if (n <= 0) return;
    const auto now = Clock::now();
    const bool norlink = options_.protocol == Protocol::Norlink;
    // A silence ends every frame: what is left of the one before it is dropped.
    if (now - lastInput_ > (norlink ? StaleInput : ModbusSilence())) {
        if (!input_.empty()) Log(options_.verbose, "pty dropped", input_);
        input_.clear();
        // A silence also ends a Modbus drop run, so the next bytes are parsed afresh.
        dropRun_ = false;
    }
    // Updated after the check, so the gap is measured from the previous chunk, not the first byte
    // of a frame.
    lastInput_ = now;
    input_.insert(input_.end(), chunk, chunk + n);
    SiftPty();
}

void SimServer::SiftPty() {
    const bool norlink = options_.protocol == Protocol::Norlink;
    // Repeats while the sifter reports that it consumed something, so one chunk can carry several
    // requests.
    while (!input_.empty() && (norlink ? SiftNorlink() : SiftModbus())) {
    }
}

// Each returns false when the buffer holds no complete frame yet.
bool SimServer::SiftNorlink() {
    using namespace ravel::norlink;
    const Scan scan = ScanFrame(input_, RequestStart);
    if (scan.kind == ScanKind::NeedMore) return false;
    // On a bad checksum only one byte is dropped, so the scan can resync on a start byte inside
    // the damaged frame. Other kinds drop the whole scanned length.
    const size_t used = scan.kind == ScanKind::BadChecksum ? 1 : scan.length;
    if (scan.kind == ScanKind::Complete) {
        const Frame& f = scan.frame;
        const std::span<const uint8_t> raw(input_.data(), FrameSize);
        Log(options_.verbose, "pty <", {raw.begin(), raw.end()});
        // The empty Outgoing marks the reply for the PTY.
        Serve(Protocol::Norlink, HeadOf(f), RequestOf(f), raw, {});
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

bool SimServer::SiftModbus() {
    using namespace ravel::modbus;
    // During a drop run every byte counts as unknown until ReadPty sees a silence. A length of 0
    // means too few bytes to know yet.
    const size_t length = dropRun_ ? UnknownLength : FrameLength(input_, Direction::Request);
    if (length == 0) return false;
    // The CRC is checked as soon as enough bytes are there, before any is consumed.
    if (length == UnknownLength ||
        (input_.size() >= length && !ravel::CrcMatches(std::span(input_.data(), length)))) {
        // No frame of ours, or a damaged one: the run is lost up to the next silence.
        Log(options_.verbose, "pty dropped", input_);
        input_.clear();
        dropRun_ = true;
        return false;
    }
    if (input_.size() < length) return false;
    const std::vector<uint8_t> frame(input_.begin(),
                                     input_.begin() + static_cast<ptrdiff_t>(length));
    input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(length));
    Log(options_.verbose, "pty <", frame);
    // The address is at byte 0. Command and index come from bytes 5 and 6 only when the frame is
    // long enough, and seq is always 0 for Modbus.
    const RequestHead head{0, frame[0], length > 6 ? frame[5] : uint8_t(0),
                           length > 7 ? frame[6] : uint8_t(0)};
    ModuleRequest request{head.command, head.index, {}};
    // Only frames with eight data bytes reach the module. Any other valid frame for this address
    // gets a BadValue exception, due now and free of faults. It bypasses Serve, so it does not
    // count toward the fault plan's request numbers.
    if (length != RequestHeader + 8 + CrcSize) {
        if (head.address != module_.Address()) return true;
        ModuleReply refused;
        refused.refusal = Refusal::BadValue;
        Outgoing out;
        out.due = Clock::now();
        out.bytes = BuildReply(Protocol::Modbus, head, refused, std::nullopt, Fault::None);
        pending_.push_back(std::move(out));
        return true;
    }
    // Bytes 7 to 11 of the frame become the module's five request bytes.
    std::copy(frame.begin() + 7, frame.begin() + 12, request.d.begin());
    Serve(Protocol::Modbus, head, request, frame, {});
    return true;
}

// One datagram per wake-up: the next poll() finds the rest.
void SimServer::ReadUdp() {
    {
        Outgoing out;
        out.udp = true;
        out.peerLength = sizeof out.peer;
        uint8_t datagram[2048];
        const ssize_t n = recvfrom(udp_->fd, datagram, sizeof datagram, 0,
                                   reinterpret_cast<sockaddr*>(&out.peer), &out.peerLength);
        if (n < 0) return;
        using namespace ravel::norlink;
        const std::vector<uint8_t> bytes(datagram, datagram + n);
        Log(options_.verbose, "udp <", bytes);
        udpPeer_ = out;
        const Scan scan = ScanFrame(bytes, RequestStart);
        if (scan.kind != ScanKind::Complete || size_t(n) != FrameSize) return;
        const Frame& f = scan.frame;
        Serve(Protocol::Norlink, HeadOf(f), RequestOf(f), bytes, std::move(out));
    }
}

// Requests for another address are ignored and not counted. requests_ counts from 1, so with skip
// 2 and count 1 only the third request is spoiled.
void SimServer::Serve(Protocol protocol, const RequestHead& head, const ModuleRequest& request,
                      std::span<const uint8_t> raw, Outgoing out) {
    if (head.address != module_.Address()) return;
    ++requests_;
    const ModuleReply reply = module_.Handle(request, Now());
    const bool faulty = options_.fault.Applies(requests_);
    const Fault fault = faulty ? options_.fault.kind : Fault::None;
    // Late replaces the configured latency rather than adding to it.
    const int delayMs = fault == Fault::Late ? options_.fault.lateMs : options_.latencyMs;
    out.due = Clock::now() + std::chrono::milliseconds(delayMs);
    for (Burst& burst : ReplyBursts(protocol, head, reply, options_.modbusCount, fault,
                                    options_.fault, raw, noise_)) {
        // Delays add up along the bursts: with a latency of 10 ms, an echo fault sends the request
        // back at +10 ms and the reply at +15 ms.
        out.due += burst.after;
        Outgoing next = out;
        next.bytes = std::move(burst.bytes);
        next.rest = burst.rest;
        pending_.push_back(std::move(next));
    }
    // A reply with no delay goes out before Serve returns.
    SendDue();
}

void SimServer::SendDue() {
    const auto now = Clock::now();
    // Replies leave in the order of their due times.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
    size_t sent = 0;
    // Sends every item that is due, then erases them all at once.
    for (; sent < pending_.size() && pending_[sent].due <= now; ++sent) {
        Outgoing& out = pending_[sent];
        if (out.rest) BeforeRest();
        Log(options_.verbose, out.udp ? "udp >" : "pty >", out.bytes);
        if (out.udp)
            sendto(udp_->fd, out.bytes.data(), out.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&out.peer), out.peerLength);
        else
            ptyOut_.insert(ptyOut_.end(), out.bytes.begin(), out.bytes.end());
        if (out.rest) AfterRest();
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(sent));
    // PTY bytes that could not all be written stay in ptyOut_, and Run asks for POLLOUT until they
    // are gone.
    if (!ptyOut_.empty()) WritePty();
}

// The first part of a split reply goes out and has time to be read; the line stays far
// from a silence. A test may hold its reading thread here.
void SimServer::BeforeRest() {
    if (!ptyOut_.empty()) WritePty();
    std::this_thread::sleep_for(SplitGap);
    Hold(false);
}

// Or once the whole reply is out, so that every byte of it is there before the hold begins.
void SimServer::AfterRest() {
    if (!ptyOut_.empty()) WritePty();
    Hold(true);
}

// Passing the PID as both thread group and thread signals that process's main thread.
// holdAfterReply decides which of the two call sites sends it.
void SimServer::Hold(bool afterReply) {
    if (options_.holdPid > 0 && options_.holdAfterReply == afterReply)
        tgkill(options_.holdPid, options_.holdPid, SIGUSR1);
}

// Babble leaves only between frames, and is dropped where the line is full.
// A flooding line sends bursts wherever there is room, every time round the loop.
void SimServer::SendBabble() {
    if (options_.babble == sim::Babble::None) return;
    if (!options_.babbleFlood) {
        // nextBabble_ moves on by one period but never stays behind now, so a long stall does not
        // cause a run of catch-up bursts.
        if (Clock::now() < nextBabble_) return;
        nextBabble_ = std::max(nextBabble_ + BabblePeriod, Clock::now());
    }
    const int bursts = options_.babbleFlood ? FloodBursts : 1;
    const uint8_t address = module_.Address();
    for (int k = 0; k < bursts; ++k) {
        ++babbleSeq_;
        // PTY babble goes out only when no reply bytes are waiting, so it never cuts into a reply.
        // It is written directly, bypassing ptyOut_, and a short write simply loses the rest.
        if (pty_ && ptyOut_.empty()) {
            const auto bytes =
                BabbleBurst(options_.babble, options_.protocol, address, babbleSeq_, noise_);
            [[maybe_unused]] const ssize_t n = write(pty_->master, bytes.data(), bytes.size());
        }
        // UDP babble starts once any datagram has arrived, and is always Norlink whatever the
        // protocol option.
        if (udpPeer_) {
            const auto bytes =
                BabbleBurst(options_.babble, Protocol::Norlink, address, babbleSeq_, noise_);
            sendto(udp_->fd, bytes.data(), bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&udpPeer_->peer), udpPeer_->peerLength);
        }
    }
}

// Writes through a stack buffer. It stops on an error or a zero write, leaving the rest in ptyOut_
// for the next POLLOUT.
void SimServer::WritePty() {
    while (!ptyOut_.empty()) {
        uint8_t chunk[4096];
        const size_t n = std::min(ptyOut_.size(), sizeof chunk);
        std::copy_n(ptyOut_.begin(), n, chunk);
        const ssize_t written = write(pty_->master, chunk, n);
        if (written <= 0) return;
        // Only the bytes actually written are removed, so a partial write resumes at the right
        // byte.
        ptyOut_.erase(ptyOut_.begin(), ptyOut_.begin() + written);
    }
}

} // namespace sim
