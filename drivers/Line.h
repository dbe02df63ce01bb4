// A transport that carries frames to the module and back: a serial line or a UDP socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace ravel {

using Clock = std::chrono::steady_clock;

enum class Io { Ok, Timeout, Lost };
enum class Parity { None, Even, Odd };

struct LineSettings {
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    bool twoStopBits = false;
};

class Line {
  public:
    virtual ~Line() = default;
    // Drops the input that waits when a request is about to go out, and no more: a line
    // that keeps talking cannot hold the request here.
    virtual void Discard() = 0;
    virtual Io Write(std::span<const uint8_t> bytes, Clock::time_point deadline) = 0;
    // Blocks until bytes arrive and appends them (one datagram on a UDP line, which may be
    // empty and then appends nothing).
    virtual Io Read(std::vector<uint8_t>& buffer, Clock::time_point deadline) = 0;
    virtual bool Configure(const LineSettings& settings) = 0;
    // True when every read brings one whole datagram.
    virtual bool Datagrams() const = 0;
};

// Waits in ppoll() for the events on the descriptor until the deadline; with no time left it
// only looks whether they are there.
Io WaitFor(int fd, short events, Clock::time_point deadline);
// True once the deadline has passed: a retry after a spurious wake-up ends there.
inline bool Expired(Clock::time_point deadline) {
    return Clock::now() >= deadline;
}
// Sleeps until the time point without spinning.
void SleepUntil(Clock::time_point at);

} // namespace ravel
