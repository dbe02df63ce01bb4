// Round trips of ModuleRequest through RavelA over a pseudo-terminal and through RavelE over
// UDP loopback, each against the floor of a bare echo on the same kind of line, measured in
// alternating rounds; and the time a request without a reply takes against its time-out,
// also on a line that keeps talking.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

constexpr size_t FrameBytes = 12;
constexpr int Rounds = 41;
constexpr int RequestsPerRound = 200;

// A child process that runs the echo until the bench is done with it.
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
    EchoChild(const EchoChild&) = delete;
    EchoChild& operator=(const EchoChild&) = delete;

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

// The least a request can cost on a line: twelve bytes out, twelve back, nothing else.
class EchoFloor {
  public:
    virtual ~EchoFloor() = default;
    virtual void RoundTrip() = 0;
};

class PtyEcho final : public EchoFloor {
  public:
    PtyEcho() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        const int master = master_;
        child_ = std::make_unique<EchoChild>([master] {
            uint8_t frame[FrameBytes];
            for (;;) {
                ReadFully(master, frame, sizeof frame);
                if (write(master, frame, sizeof frame) < 0) return;
            }
        });
    }
    ~PtyEcho() override {
        child_.reset();
        close(slave_);
        close(master_);
    }
    void RoundTrip() override {
        uint8_t frame[FrameBytes] = {0xA5};
        if (write(slave_, frame, sizeof frame) < 0) return;
        ReadFully(slave_, frame, sizeof frame);
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<EchoChild> child_;
};

class UdpEcho final : public EchoFloor {
  public:
    UdpEcho() {
        const int server = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(server, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
        child_ = std::make_unique<EchoChild>([server] {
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
        client_ = socket(AF_INET, SOCK_DGRAM, 0);
        connect(client_, reinterpret_cast<sockaddr*>(&address), length);
    }
    ~UdpEcho() override {
        child_.reset();
        close(client_);
    }
    void RoundTrip() override {
        uint8_t frame[FrameBytes] = {0xA5};
        send(client_, frame, sizeof frame, 0);
        pollfd p{client_, POLLIN, 0};
        poll(&p, 1, 1000);
        recv(client_, frame, sizeof frame, 0);
    }

  private:
    int client_ = -1;
    std::unique_ptr<EchoChild> child_;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct PerRequest {
    double wallUs = 0;
    double cpuUs = 0;
};

// One round: `count` requests, with the wall and CPU time each took on average.
PerRequest Round(const std::function<bool()>& request, int count) {
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    for (int i = 0; i < count; ++i)
        if (!request()) return {};
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - wall;
    return {took.count() / count, (ThreadCpuSeconds() - cpu) * 1e6 / count};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Floor and driver take turns round by round, each going first in every other round, so that
// both see the same load. Each driver round is set against the floor round beside it, and
// the median of those ratios is the figure.
void AlternatingRounds(benchmark::State& state, EchoFloor& floor, uint8_t kind,
                       const SimProcess& sim) {
    ModuleLink link(kind, sim);
    if (!link.Open()) {
        state.SkipWithError("link not open");
        return;
    }
    const auto driver = [&] { return link.Request(CmdReadIoRegister, RegCounterRun).err == 0; };
    const auto echo = [&] {
        floor.RoundTrip();
        return true;
    };
    std::vector<double> floorWall, floorCpu, driverWall, driverCpu, wallRatio, cpuRatio;
    for (auto _ : state) {
        for (int r = 0; r < Rounds; ++r) {
            PerRequest f, d;
            if (r % 2 == 0) {
                f = Round(echo, RequestsPerRound);
                d = Round(driver, RequestsPerRound);
            } else {
                d = Round(driver, RequestsPerRound);
                f = Round(echo, RequestsPerRound);
            }
            if (d.wallUs == 0) {
                state.SkipWithError("request failed");
                return;
            }
            floorWall.push_back(f.wallUs);
            floorCpu.push_back(f.cpuUs);
            driverWall.push_back(d.wallUs);
            driverCpu.push_back(d.cpuUs);
            wallRatio.push_back(d.wallUs / f.wallUs);
            cpuRatio.push_back(d.cpuUs / f.cpuUs);
        }
    }
    state.counters["floor_wall_us"] = Median(floorWall);
    state.counters["driver_wall_us"] = Median(driverWall);
    state.counters["wall_ratio"] = Median(wallRatio);
    state.counters["floor_cpu_us"] = Median(floorCpu);
    state.counters["driver_cpu_us"] = Median(driverCpu);
    state.counters["cpu_ratio"] = Median(cpuRatio);
}

void PinTo(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The peers (echo and simulator) run on the second CPU, the requester on the first: where
// the scheduler would put them otherwise moves floor and driver apart from run to run.
template <typename Floor>
void RoundTripsOn(benchmark::State& state, uint8_t kind, std::vector<std::string> simOptions) {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    if (CPU_COUNT(&all) >= 2) PinTo(1);
    Floor floor;
    SimProcess sim(std::move(simOptions));
    if (CPU_COUNT(&all) >= 2) PinTo(0);
    AlternatingRounds(state, floor, kind, sim);
    sched_setaffinity(0, sizeof all, &all);
}

void BM_PtyRoundTrip(benchmark::State& state) {
    RoundTripsOn<PtyEcho>(state, ikComNorlink, {"--pty", "--rates", "0"});
}

void BM_UdpRoundTrip(benchmark::State& state) {
    RoundTripsOn<UdpEcho>(state, ikLanConverter, {"--udp", "127.0.0.1:0", "--rates", "0"});
}

struct NoReplyCase {
    const char* name;
    std::vector<std::string> sim;
    uint8_t code;
};

// A silent module, alone and on a line that never stops talking.
const NoReplyCase NoReplyCases[] = {
    {"silent", {}, 2},
    {"babble_zeros", {"--babble", "zeros:flood"}, 2},
    {"babble_frames", {"--babble", "frames:flood"}, 4},
    {"babble_noise", {"--babble", "noise:flood"}, 2},
};

// Wall time of a request that gets no reply, as a share of its time-out.
void NoReplyAgainstTimeout(benchmark::State& state, const SimLine& line, const NoReplyCase& c,
                           uint32_t timeoutMs) {
    std::vector<std::string> options = line.sim;
    options.insert(options.end(), c.sim.begin(), c.sim.end());
    options.insert(options.end(), {"--fault", "silent"});
    SimProcess sim(options);
    ModuleLink link(line.kind, sim, timeoutMs);
    double worst = 0;
    int wrong = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ModuleReply r = link.Request(CmdIdentify, 0);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        wrong += r.err != c.code;
        worst = std::max(worst, took.count() / timeoutMs);
    }
    state.counters["worst_of_timeout"] = worst;
    // Requests that did not end with the case's code (0 expected).
    state.counters["wrong_codes"] = wrong;
}

void Register() {
    benchmark::RegisterBenchmark("BM_PtyRoundTrip", BM_PtyRoundTrip)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UdpRoundTrip", BM_UdpRoundTrip)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const SimLine& line : SimLines)
        for (const NoReplyCase& c : NoReplyCases)
            for (uint32_t timeoutMs : {100u, 500u}) {
                const std::string name = std::string("BM_NoReplyAgainstTimeout/") + line.name +
                                         "/" + c.name + "/" + std::to_string(timeoutMs);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [&line, &c, timeoutMs](auto& state) {
                                                 NoReplyAgainstTimeout(state, line, c, timeoutMs);
                                             })
                    ->Iterations(5)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
