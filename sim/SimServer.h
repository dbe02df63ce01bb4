// The event loop of velkor-sim: requests from the pseudo-terminal and from UDP go to one
// VirtualModule; replies leave when their (possibly delayed) time has come.
#pragma once

#include <sys/socket.h>

#include <ctime>

#include <chrono>
#include <deque>
#include <optional>
#include <span>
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
        bool rest = false; // of a split reply
    };

    Instant Now();
    void ReadPty();
    void SiftPty();
    bool SiftNorlink();
    bool SiftModbus();
    void ReadUdp();
    void Serve(Protocol protocol, const RequestHead& head, const ModuleRequest& request,
               std::span<const uint8_t> raw, Outgoing out);
    void SendDue();
    void BeforeRest();
    void AfterRest();
    void Hold(bool afterReply);
    void WritePty();
    void SendBabble();
    std::chrono::microseconds ModbusSilence() const;
    timespec PollTimeout() const;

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
    // A broken Modbus frame: the rest of its run is dropped until the line falls silent.
    bool dropRun_ = false;
    std::vector<Outgoing> pending_;
    std::deque<uint8_t> ptyOut_;
    NoiseSource noise_;
    Clock::time_point nextBabble_;
    uint8_t babbleSeq_ = 0;
    // Where UDP babble goes: the last client heard.
    std::optional<Outgoing> udpPeer_;
};

} // namespace sim
