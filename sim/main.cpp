// velkor-sim: one virtual Velkor module on a pseudo-terminal and/or UDP on loopback.
#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <string>

#include "Ports.h"
#include "SimOptions.h"
#include "SimServer.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = sim::ParseOptions(argc, argv, error);
    // Bad options print the error and then the usage on stderr and exit with 2, while a failing
    // port or link exits with 1.
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), sim::Usage);
        return 2;
    }
    if (options->help) {
        std::fputs(sim::Usage, stdout);
        return 0;
    }
    // The signals arrive as events of the loop, so the link is always removed.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocking both signals is what lets signalfd receive them instead of the default action
    // ending the process.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    // With SIGPIPE ignored, a write to a closed peer fails with an error rather than killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalfd(-1, &stop, SFD_CLOEXEC);

    std::optional<sim::PtyPort> pty;
    std::optional<sim::UdpPort> udp;
    if (options->pty && !(pty = sim::OpenPty())) {
        std::fprintf(stderr, "velkor-sim: no pseudo-terminal\n");
        return 1;
    }
    if (options->udp && !(udp = sim::OpenUdp(*options->udp, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The link is made only for a pseudo-terminal; a UDP-only run ignores it.
    if (pty && !options->link.empty() && !sim::MakeLink(options->link, pty->path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (pty) std::printf("pty %s\n", pty->path.c_str());
    if (udp) std::printf("udp %s\n", udp->where.c_str());
    std::printf("ready\n");
    // The paths and "ready" are flushed before serving, so a process reading this output can
    // connect as soon as it sees them.
    std::fflush(stdout);

    sim::SimServer server(*options, pty, udp, signalFd);
    server.Run();
    if (pty && !options->link.empty()) sim::RemoveLink(options->link, pty->path);
    return 0;
}
