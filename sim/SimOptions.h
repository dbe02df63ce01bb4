// The command line of velkor-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VirtualModule.h"

namespace sim {

enum class Protocol { Norlink, Modbus };
enum class Fault { None, Silent, Checksum, Address, Truncate, Late };

// Which replies a fault spoils: after `skip` good ones, `count` of them (0: all the rest).
struct FaultPlan {
    Fault kind = Fault::None;
    int lateMs = 0;
    uint32_t skip = 0;
    uint32_t count = 0;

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
    bool verbose = false;
};

// Nullopt with `error` set for a command line that cannot be used.
std::optional<SimOptions> ParseOptions(int argc, char** argv, std::string& error);

extern const char* const Usage;

} // namespace sim
