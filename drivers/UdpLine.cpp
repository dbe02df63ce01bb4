#include "UdpLine.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

namespace ravel {
namespace {

class UdpLine final : public Line {
  public:
    explicit UdpLine(int fd) : fd_(fd) {}
    ~UdpLine() override { close(fd_); }
    UdpLine(const UdpLine&) = delete;
    UdpLine& operator=(const UdpLine&) = delete;

    // The datagrams that had arrived when the request began are stale. They are read off
    // at the first read, after the request went out, so that looking for them costs the
    // request no time; the kernel's arrival stamp of each datagram tells them apart.
    void Discard() override {
        clock_gettime(CLOCK_REALTIME, &began_);
        stale_ = true;
    }

    Io Write(std::span<const uint8_t> bytes, Clock::time_point deadline) override {
        for (;;) {
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
            if (n >= 0) return Io::Ok;
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return Io::Lost;
            if (Expired(deadline)) return Io::Timeout;
            const Io waited = WaitFor(fd_, POLLOUT, deadline);
            if (waited != Io::Ok) return waited;
        }
    }

    Io Read(std::vector<uint8_t>& buffer, Clock::time_point deadline) override {
        if (std::exchange(stale_, false)) {
            const Io fresh = DropStale(buffer);
            if (fresh != Io::Timeout) return fresh;
        }
        for (;;) {
            const Io waited = WaitFor(fd_, POLLIN, deadline);
            // An ICMP error shows as POLLERR; the receive below reports it.
            if (waited == Io::Timeout) return waited;
            timespec arrived{};
            if (Receive(buffer, arrived) >= 0) return Io::Ok;
            if (errno != EINTR && errno != EAGAIN) return Io::Lost;
            if (Expired(deadline)) return Io::Timeout;
        }
    }

    bool Configure(const LineSettings&) override { return true; }
    bool Datagrams() const override { return true; }

  private:
    // Reads off, without waiting, the datagrams stamped before the request began. Ok with
    // the first later one in the buffer, Timeout when none waits, Lost for an error (an
    // ICMP error that waits is this request's: it comes back before the request ends).
    Io DropStale(std::vector<uint8_t>& buffer) {
        for (;;) {
            const size_t before = buffer.size();
            // A datagram without a stamp counts as a fresh one.
            timespec arrived{std::numeric_limits<time_t>::max(), 0};
            if (Receive(buffer, arrived) >= 0) {
                if (Later(arrived, began_)) return Io::Ok;
                buffer.resize(before);
                continue;
            }
            if (errno == EINTR) continue;
            return errno == EAGAIN ? Io::Timeout : Io::Lost;
        }
    }

    // One datagram, appended, with its arrival time (left as it is when the kernel gives
    // none); the datagram's length, or -1.
    ssize_t Receive(std::vector<uint8_t>& buffer, timespec& arrived) {
        uint8_t datagram[65536];
        iovec io{datagram, sizeof datagram};
        alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd_, &message, MSG_DONTWAIT);
        if (n < 0) return n;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
                std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        buffer.insert(buffer.end(), datagram, datagram + n);
        return n;
    }

    static bool Later(const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    }

    int fd_;
    timespec began_{};
    bool stale_ = false;
};

} // namespace

std::unique_ptr<Line> OpenUdpLine(const std::string& address, uint32_t version, uint16_t port,
                                  bool& badAddress) {
    badAddress = true;
    if (version != 4 && version != 6) return nullptr;
    addrinfo hints{};
    hints.ai_family = version == 4 ? AF_INET : AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (address.empty() || getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0)
        return nullptr;
    badAddress = false;
    const int fd = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
        connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        if (fd >= 0) close(fd);
        freeaddrinfo(found);
        return nullptr;
    }
    freeaddrinfo(found);
    return std::make_unique<UdpLine>(fd);
}

} // namespace ravel
