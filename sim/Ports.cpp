/*
 * Builds the simulator's host-side endpoints. It opens a pseudo-terminal with a raw slave, reads
 * the speed a client sets on it, creates and removes a symbolic link to that terminal, and opens a
 * non-blocking UDP socket on a numeric loopback address. Failures return nullopt or false, and
 * most of them fill the error text.
 */
#include "Ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Speeds.h"

namespace sim {
namespace {

bool MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    // CLOCAL ignores modem-control lines and CREAD enables the receiver; the line starts at 9600
    // until a client changes it.
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool SplitEndpoint(const std::string& text, std::string& host, std::string& port) {
    const size_t colon = text.rfind(':');
    // rfind keeps IPv6 colons in the host, and a leading colon means an empty host, which is
    // refused.
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // Brackets are stripped, so "[::1]:5000" gives host "::1" and port "5000".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !port.empty();
}

} // namespace

std::optional<PtyPort> OpenPty() {
    PtyPort pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0)
        return std::nullopt;
    char name[PATH_MAX];
    if (ptsname_r(pty.master, name, sizeof name) != 0) return std::nullopt;
    pty.path = name;
    pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The simulator keeps the slave open itself, so LineBaud can read the settings a client makes.
    if (pty.slave < 0 || !MakeRaw(pty.slave)) return std::nullopt;
    // The master is non-blocking, so reads with no data return at once.
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    return pty;
}

uint32_t LineBaud(const PtyPort& pty) {
    termios t{};
    if (tcgetattr(pty.slave, &t) != 0) return 0;
    // Reports 0 if the settings cannot be read.
    return ravel::BaudOf(cfgetispeed(&t));
}

bool MakeLink(const std::string& link, const std::string& target, std::string& error) {
    struct stat st {};
    // A missing path or an existing symbolic link is replaced; any other file is refused.
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = "velkor-sim: " + link + " exists and is no symbolic link";
        return false;
    }
    // A new link replaces an old one in one step.
    const std::string temporary = link + ".velkor-sim." + std::to_string(getpid());
    if (symlink(target.c_str(), temporary.c_str()) != 0 ||
        rename(temporary.c_str(), link.c_str()) != 0) {
        unlink(temporary.c_str());
        error = "velkor-sim: cannot create " + link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
    char points[PATH_MAX];
    // One byte is held back for the terminator, which readlink does not write.
    const ssize_t n = readlink(link.c_str(), points, sizeof points - 1);
    if (n < 0) return;
    points[n] = 0;
    // The link is removed only if it still points at this target, so a link another process has
    // replaced is kept.
    if (target == points) unlink(link.c_str());
}

std::optional<UdpPort> OpenUdp(const std::string& endpoint, std::string& error) {
    std::string host, portText;
    char* end = nullptr;
    if (!SplitEndpoint(endpoint, host, portText)) {
        error = "velkor-sim: bad UDP endpoint " + endpoint;
        return std::nullopt;
    }
    const unsigned long port = std::strtoul(portText.c_str(), &end, 10);
    // Trailing characters after the number are refused. Port 0 passes, and the port then chosen is
    // read back after bind.
    if (*end || port > 65535) {
        error = "velkor-sim: bad UDP port " + portText;
        return std::nullopt;
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        // Clearing the host marks the address as refused: for IPv4 only 127.x.x.x passes, and for
        // IPv6 only ::1.
        if ((ntohl(v4->sin_addr.s_addr) >> 24) != 127) host.clear();
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        if (!IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) host.clear();
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else
        host.clear();
    if (host.empty()) {
        error = "velkor-sim: UDP is served on a numeric loopback address only";
        return std::nullopt;
    }
    UdpPort udp;
    udp.fd = socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (udp.fd < 0 || bind(udp.fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        error = "velkor-sim: cannot bind " + endpoint + ": " + std::strerror(errno);
        return std::nullopt;
    }
    getsockname(udp.fd, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t bound = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    udp.where =
        (address.ss_family == AF_INET ? host : "[" + host + "]") + ":" + std::to_string(bound);
    return udp;
}

} // namespace sim
