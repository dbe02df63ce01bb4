#include "UdpLine.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ravel {
namespace {

class UdpLine final : public Line {
  public:
    explicit UdpLine(int fd) : fd_(fd) {}
    ~UdpLine() override { close(fd_); }
    UdpLine(const UdpLine&) = delete;
    UdpLine& operator=(const UdpLine&) = delete;

    void Discard() override {
        uint8_t scratch[2048];
        // Late datagrams and pending ICMP errors alike are dropped here.
        for (;;) {
            const ssize_t n = recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n < 0 && errno != ECONNREFUSED && errno != EINTR) return;
        }
    }

    Io Write(std::span<const uint8_t> bytes, Clock::time_point deadline) override {
        for (;;) {
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
            if (n >= 0) return Io::Ok;
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return Io::Lost;
            const Io waited = WaitFor(fd_, POLLOUT, deadline);
            if (waited != Io::Ok) return waited;
        }
    }

    Io Read(std::vector<uint8_t>& buffer, Clock::time_point deadline) override {
        for (;;) {
            const Io waited = WaitFor(fd_, POLLIN, deadline);
            // An ICMP error shows as POLLERR; recv() below reports it.
            if (waited == Io::Timeout) return waited;
            uint8_t datagram[65536];
            const ssize_t n = recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
            if (n >= 0) {
                buffer.insert(buffer.end(), datagram, datagram + n);
                return Io::Ok;
            }
            if (errno == EINTR || errno == EAGAIN) continue;
            return Io::Lost;
        }
    }

    bool Configure(const LineSettings&) override { return true; }
    bool Datagrams() const override { return true; }

  private:
    int fd_;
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
    if (fd < 0 || connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        if (fd >= 0) close(fd);
        freeaddrinfo(found);
        return nullptr;
    }
    freeaddrinfo(found);
    return std::make_unique<UdpLine>(fd);
}

} // namespace ravel
