// The command line of velkor-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VirtualModule.h"

namespace sim {

enum class Protocol { Norlink, Modbus };
enum class Fault {
    None,
    Silent,
    Checksum,
    Address,
    Truncate,
    Late,
    Stray,       // `bytes`, a short silence, then the reply
    Echo,        // the request comes back, a short silence, then the reply
    Noise,       // noise in place of the reply
    Before,      // `bytes` glued before the reply
    After,       // `bytes` glued after the reply
    BadThenGood, // the reply with a bad CRC, a short silence, then the reply
    Wild,        // noise that looks like the start of frames, glued before the reply
    Split,       // the reply in two parts with no silence between them
};

// What the line carries besides the replies, all the time: a burst every few milliseconds.
enum class Babble { None, Zeros, Frames, Noise };

// Which replies a fault spoils: after `skip` good ones, `count` of them (0: all the rest).
struct FaultPlan {
    Fault kind = Fault::None;
    int lateMs = 0;
    uint32_t skip = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;

    bool Applies(uint64_t requestNumber) const {
        if (kind == Fault::None || requestNumber <= skip) return false;
        return count == 0 || requestNumber <= uint64_t(skip) + count;
    }
};

struct SimOptions {
    ModuleSettings module;
    bool pty = false;
    std::string link;
    Protocol protocol = Protocol::Norlink;
    std::optional<std::string> udp; // "host:port" on a loopback address
    int latencyMs = 0;
    FaultPlan fault;
    std::optional<uint16_t> modbusCount;
    Babble babble = Babble::None;
    bool babbleFlood = false;    // a burst wherever the line has room, never a pause
    int holdPid = 0;             // gets SIGUSR1 between the two parts of a split reply
    bool holdAfterReply = false; // ... or, when set, once its last part is written
    bool verbose = false;
    bool help = false;
};

// Nullopt with `error` set for a command line that cannot be used.
std::optional<SimOptions> ParseOptions(int argc, char** argv, std::string& error);

extern const char* const Usage;

} // namespace sim
