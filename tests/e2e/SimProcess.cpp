/*
 * Starts the simulator as a child process with its standard output on a pipe, reads its start-up
 * banner to learn the pseudo-terminal path and UDP port, and ends it on request or when the object
 * goes. The constructor forks, and the parent reads the banner once, so Ready, PtyPath and UdpPort
 * are fixed after construction. Stop asks with SIGTERM and falls back to Kill after a grace
 * period. Both set pid_ to -1, so a second call, or the destructor after either, does nothing.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int BannerTimeoutMs = 10000;
constexpr auto StopGrace = std::chrono::seconds(5);

} // namespace

SimProcess::SimProcess(std::vector<std::string> options) {
    int out[2];
    // If the pipe cannot be made, pid_ stays -1, Ready stays false, and Stop and Kill do nothing.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{VELKOR_SIM_PATH};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl ran, in which case the death signal would never
        // come, so the child leaves at once.
        if (getppid() != parent) _exit(1);
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        // A failed exec exits and closes the child's end of the pipe, so ReadBanner sees end of
        // file and Ready stays false.
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or read would never see end of file when
    // the child goes.
    close(out[1]);
    if (pid_ > 0) ReadBanner(out[0]);
    close(out[0]);
}

void SimProcess::ReadBanner(int fd) {
    std::string text;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(BannerTimeoutMs);
    while (text.find("ready\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // A time-out, a poll error or the ten-second budget running out returns without setting
        // ready_.
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return;
        char chunk[256];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return;
        text.append(chunk, size_t(n));
    }
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("pty ", 0) == 0) ptyPath_ = line.substr(4);
        if (line.rfind("udp ", 0) == 0)
            udpPort_ = uint16_t(std::atoi(line.substr(line.rfind(':') + 1).c_str()));
        at = end + 1;
    }
    ready_ = true;
}

void SimProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool SimProcess::Stop() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + StopGrace;
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child still runs, so the loop polls every 5 ms
    // until it exits or the grace period ends.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            Kill();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // Death by a signal or a nonzero exit status counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SimProcess::~SimProcess() {
    Stop();
}
