/*
 * Deadline-bounded waiting on the steady clock: a ppoll on one descriptor and a sleep to a time
 * point. Both recompute the remaining time and retry when a signal interrupts them.
 */
#include "Line.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace ravel {
namespace {

timespec Remaining(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    // A past deadline gives a zero timeout, so ppoll only checks for ready events.
    if (left <= Clock::duration::zero()) return timespec{0, 0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

Io WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const timespec left = Remaining(deadline);
        const int n = ppoll(&p, 1, &left, nullptr);
        if (n < 0) {
            // Retrying recomputes the time left from the fixed deadline, so signals never extend
            // the wait.
            if (errno == EINTR) continue;
            return Io::Lost;
        }
        if (n == 0) return Io::Timeout;
        // Readable data goes first even when the other side has hung up behind it.
        if (p.revents & events) return Io::Ok;
        // The descriptor reported only error, hang-up or invalid-descriptor conditions.
        return Io::Lost;
    }
}

void SleepUntil(Clock::time_point at) {
    for (;;) {
        const timespec left = Remaining(at);
        if (left.tv_sec == 0 && left.tv_nsec == 0) return;
        // An interrupted sleep loops and sleeps the rest of the way to `at`.
        if (nanosleep(&left, nullptr) == 0) return;
    }
}

} // namespace ravel
