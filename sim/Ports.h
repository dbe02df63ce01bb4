// Where velkor-sim listens: a raw pseudo-terminal and a UDP socket on a loopback address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct PtyPort {
    int master = -1;
    int slave = -1; // kept open, so the master never reads end-of-file between clients
    std::string path;
};

// Nullopt when no pseudo-terminal can be had.
std::optional<PtyPort> OpenPty();

// The speed in baud that the client set on the line (0 for none of the drivers' speeds).
uint32_t LineBaud(const PtyPort& pty);

// Points the link at the slave; an existing file that is not a symbolic link stays untouched.
bool MakeLink(const std::string& link, const std::string& target, std::string& error);
// Removes the link when it still points at the target.
void RemoveLink(const std::string& link, const std::string& target);

struct UdpPort {
    int fd = -1;
    std::string where; // "127.0.0.1:5000", "[::1]:5000"
};

// "HOST:PORT" or "[HOST]:PORT"; only loopback addresses are served.
std::optional<UdpPort> OpenUdp(const std::string& endpoint, std::string& error);

} // namespace sim
