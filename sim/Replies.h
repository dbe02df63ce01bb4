// Turns the module's answer into the bytes on the wire, spoiled as a fault asks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "SimOptions.h"
#include "VirtualModule.h"

namespace sim {

// What a reply must echo of its request.
struct RequestHead {
    uint8_t seq = 0; // Norlink-2 only
    uint8_t address = 0;
    uint8_t command = 0;
    uint8_t index = 0;
};

// Empty when the fault keeps the module silent. `modbusCount` sets the count field and the
// number of data bytes of a Modbus reply.
std::vector<uint8_t> BuildReply(Protocol protocol, const RequestHead& head,
                                const ModuleReply& reply, std::optional<uint16_t> modbusCount,
                                Fault fault);

} // namespace sim
