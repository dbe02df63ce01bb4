/*
 * Wraps a tty file descriptor as a Line. OpenSerialLine checks that the path is a terminal and
 * applies default settings through Configure, which can be called again later with other settings.
 * The descriptor is non-blocking, so Write and Read never stall in the system call; they wait
 * through WaitFor up to the caller's deadline instead. Discard drops input queued before a
 * request. Each SerialLine owns its descriptor and closes it when destroyed.
 */
#include "SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Speeds.h"

namespace ravel {
namespace {

// Unix 98 pseudo-terminal slaves have the majors 136 to 143.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

class SerialLine final : public Line {
  public:
    explicit SerialLine(int fd) : fd_(fd) {}
    ~SerialLine() override { close(fd_); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Reads off exactly the bytes waiting now; one look costs a single call when none wait.
    void Discard() override {
        int waiting = 0;
        if (ioctl(fd_, FIONREAD, &waiting) != 0) return;
        uint8_t scratch[4096];
        // Only the bytes counted by FIONREAD are read, so bytes that arrive meanwhile stay for the
        // next Read. A negative count reads nothing.
        for (size_t left = static_cast<size_t>(std::max(waiting, 0)); left > 0;) {
            const ssize_t n = read(fd_, scratch, std::min(left, sizeof scratch));
            if (n <= 0) return;
            left -= static_cast<size_t>(n);
        }
    }

    Io Write(std::span<const uint8_t> bytes, Clock::time_point deadline) override {
        while (!bytes.empty()) {
            const ssize_t n = write(fd_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes = bytes.subspan(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Any error other than EINTR or EAGAIN ends the write. A full output queue waits for
            // POLLOUT until the deadline.
            if (n < 0 && errno != EAGAIN) return Io::Lost;
            if (Expired(deadline)) return Io::Timeout;
            const Io waited = WaitFor(fd_, POLLOUT, deadline);
            if (waited != Io::Ok) return waited;
        }
        return Io::Ok;
    }

    Io Read(std::vector<uint8_t>& buffer, Clock::time_point deadline) override {
        for (;;) {
            const Io waited = WaitFor(fd_, POLLIN, deadline);
            if (waited != Io::Ok) return waited;
            uint8_t chunk[4096];
            // Returns after the first non-empty read, with at most 4096 bytes appended; the caller
            // keeps calling until its frame is complete.
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                buffer.insert(buffer.end(), chunk, chunk + n);
                return Io::Ok;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                if (Expired(deadline)) return Io::Timeout;
                continue;
            }
            // End of file or an I/O error: the other end of the line is gone.
            return Io::Lost;
        }
    }

    bool Configure(const LineSettings& settings) override {
        const speed_t speed = SpeedCodeOf(settings.baud);
        // An unlisted baud rate maps to B0 and is refused before the line is touched.
        if (speed == B0) return false;
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        // cfmakeraw leaves 8 data bits with no echo or line editing. CLOCAL makes the port ignore
        // modem control lines.
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~(PARENB | PARODD | CSTOPB);
        if (settings.parity != Parity::None) t.c_cflag |= PARENB;
        if (settings.parity == Parity::Odd) t.c_cflag |= PARODD;
        if (settings.twoStopBits) t.c_cflag |= CSTOPB;
        // With VMIN and VTIME at zero, a read returns at once, and all waiting happens in WaitFor.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        // A pseudo-terminal has no speed of its own but keeps the one set.
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        if (tcsetattr(fd_, TCSANOW, &t) == 0) return true;
        // A pseudo-terminal carries no parity bit; the rest of the settings still apply.
        if (!IsPseudoTerminal(fd_) || !(t.c_cflag & PARENB)) return false;
        // The retry drops only parity, so a pseudo-terminal asked for parity still takes the speed
        // and stop bits.
        t.c_cflag &= ~(PARENB | PARODD);
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }

    bool Datagrams() const override { return false; }

  private:
    int fd_;
};

} // namespace

std::unique_ptr<Line> OpenSerialLine(const std::string& path) {
    // O_NONBLOCK makes later reads and writes return EAGAIN instead of blocking.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (!isatty(fd)) {
        close(fd);
        return nullptr;
    }
    auto line = std::make_unique<SerialLine>(fd);
    // On failure the unique_ptr destroys the line, and that closes the descriptor.
    if (!line->Configure(LineSettings{})) return nullptr;
    return line;
}

} // namespace ravel
