// Round trips of ModuleRequest through RavelE over UDP loopback and through RavelA over a
// pseudo-terminal, each beside the floor of a bare echo on the same kind of line, and the
// time a request without a reply takes against its time-out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

constexpr size_t FrameBytes = 12;

// A child process that runs the echo until the benchmark ends.
class EchoChild {
  public:
    explicit EchoChild(const std::function<void()>& echo) {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            echo();
            _exit(0);
        }
    }
    ~EchoChild() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_;
};

void ReadFully(int fd, uint8_t* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 1000);
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n > 0) got += size_t(n);
    }
}

void RequestLoop(benchmark::State& state, uint8_t kind, const SimProcess& sim) {
    ModuleLink link(kind, sim);
    if (!link.Open()) {
        state.SkipWithError("link not open");
        return;
    }
    for (auto _ : state) {
        const ModuleReply r = link.Request(CmdReadIoRegister, RegCounterRun);
        if (r.err != 0) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(r);
    }
}

void BM_RavelE_ModuleRequest(benchmark::State& state) {
    SimProcess sim({"--udp", "127.0.0.1:0", "--rates", "0"});
    RequestLoop(state, ikLanConverter, sim);
}

void BM_RavelA_ModuleRequest(benchmark::State& state) {
    SimProcess sim({"--pty", "--rates", "0"});
    RequestLoop(state, ikComNorlink, sim);
}

void BM_UdpEchoFloor(benchmark::State& state) {
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(server, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    EchoChild child([server] {
        uint8_t datagram[64];
        sockaddr_storage peer{};
        for (;;) {
            socklen_t peerLength = sizeof peer;
            const ssize_t n = recvfrom(server, datagram, sizeof datagram, 0,
                                       reinterpret_cast<sockaddr*>(&peer), &peerLength);
            if (n > 0)
                sendto(server, datagram, size_t(n), 0, reinterpret_cast<sockaddr*>(&peer),
                       peerLength);
        }
    });
    close(server);
    const int client = socket(AF_INET, SOCK_DGRAM, 0);
    connect(client, reinterpret_cast<sockaddr*>(&address), length);
    uint8_t frame[FrameBytes] = {0xA5};
    for (auto _ : state) {
        send(client, frame, sizeof frame, 0);
        pollfd p{client, POLLIN, 0};
        poll(&p, 1, 1000);
        recv(client, frame, sizeof frame, 0);
    }
    close(client);
}

void BM_PtyEchoFloor(benchmark::State& state) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    EchoChild child([master] {
        uint8_t frame[FrameBytes];
        for (;;) {
            ReadFully(master, frame, sizeof frame);
            if (write(master, frame, sizeof frame) < 0) return;
        }
    });
    uint8_t frame[FrameBytes] = {0xA5};
    for (auto _ : state) {
        if (write(slave, frame, sizeof frame) < 0) state.SkipWithError("write failed");
        ReadFully(slave, frame, sizeof frame);
    }
    close(slave);
    close(master);
}

// Wall time of a request that gets no reply, as a share of its time-out.
void BM_NoReplyAgainstTimeout(benchmark::State& state) {
    const auto timeoutMs = static_cast<uint32_t>(state.range(0));
    SimProcess sim({"--pty", "--fault", "silent"});
    ModuleLink link(ikComNorlink, sim, timeoutMs);
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ModuleReply r = link.Request(CmdIdentify, 0);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (r.err != 2) state.SkipWithError("expected a time-out");
        worst = std::max(worst, took.count() / timeoutMs);
    }
    state.counters["worst_of_timeout"] = worst;
}

BENCHMARK(BM_UdpEchoFloor)->UseRealTime();
BENCHMARK(BM_RavelE_ModuleRequest)->UseRealTime();
BENCHMARK(BM_PtyEchoFloor)->UseRealTime();
BENCHMARK(BM_RavelA_ModuleRequest)->UseRealTime();
BENCHMARK(BM_NoReplyAgainstTimeout)->Arg(100)->Arg(500)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
