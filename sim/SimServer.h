// The event loop of velkor-sim: requests from the pseudo-terminal and from UDP go to one
// VirtualModule; replies leave when their (possibly delayed) time has come.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "Ports.h"
#include "Replies.h"
#include "SimOptions.h"
#include "VirtualModule.h"

namespace sim {

class SimServer {
  public:
    SimServer(const SimOptions& options, std::optional<PtyPort> pty, std::optional<UdpPort> udp,
              int signalFd);
    // Serves until SIGINT or SIGTERM arrives on the signal descriptor.
    void Run();

  private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point due;
        bool udp = false;
        sockaddr_storage peer{};
        socklen_t peerLength = 0;
        std::vector<uint8_t> bytes;
    };

    Instant Now();
    void ReadPty();
    void SiftPty();
    bool SiftNorlink();
    bool SiftModbus();
    void ReadUdp();
    void Serve(Protocol protocol, const RequestHead& head, const ModuleRequest& request,
               Outgoing out);
    void SendDue();
    void WritePty();
    int PollTimeoutMs() const;

    SimOptions options_;
    std::optional<PtyPort> pty_;
    std::optional<UdpPort> udp_;
    int signalFd_;
    Clock::time_point start_;
    Clock::time_point offsetAt_{};
    int64_t localOffsetMs_ = 0;
    VirtualModule module_;
    uint64_t requests_ = 0;
    std::vector<uint8_t> input_;
    Clock::time_point lastInput_;
    std::vector<Outgoing> pending_;
    std::deque<uint8_t> ptyOut_;
};

} // namespace sim
