// Turns the module's answer into the bytes on the wire, spoiled as a fault asks.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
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

class NoiseSource {
  public:
    // Pseudo-random bytes in which no frame of the module can begin: never its address, never
    // a Modbus function code of ours.
    std::vector<uint8_t> Next(size_t count, uint8_t address);
    // Pseudo-random bytes in which frames seem to begin everywhere: about half of them are the
    // module's address or a Modbus function code of ours.
    std::vector<uint8_t> Wild(size_t count, uint8_t address);

  private:
    uint32_t Step();

    uint32_t state_ = 0x2545F491;
};

// One part of what goes out for a request: `bytes`, `after` the part before it. The rest of a
// split reply follows its first part so closely that the line is never silent between them.
struct Burst {
    std::chrono::milliseconds after{};
    std::vector<uint8_t> bytes;
    bool rest = false;
};

// What goes out for one request (nothing from a silent module), spoiled as `fault` asks;
// `request` is the request as it came.
std::vector<Burst> ReplyBursts(Protocol protocol, const RequestHead& head, const ModuleReply& reply,
                               std::optional<uint16_t> modbusCount, Fault fault,
                               const FaultPlan& plan, std::span<const uint8_t> request,
                               NoiseSource& noise);

// One burst of a babbling line: zero bytes, a frame for another module, or noise.
std::vector<uint8_t> BabbleBurst(Babble babble, Protocol protocol, uint8_t address, uint8_t seq,
                                 NoiseSource& noise);

} // namespace sim
