#include "Replies.h"

#include "Modbus.h"
#include "Norlink.h"

namespace sim {
namespace {

constexpr size_t TruncatedBy = 3;

std::vector<uint8_t> NorlinkReply(const RequestHead& head, const ModuleReply& reply) {
    ravel::norlink::Frame frame{head.seq,   head.address, head.command,
                                head.index, reply.status, reply.data};
    if (reply.refusal != Refusal::None)
        frame.x = ravel::norlink::StatusRefused | static_cast<uint8_t>(reply.refusal);
    const auto bytes = ravel::norlink::Encode(ravel::norlink::ReplyStart, frame);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> ModbusReply(const RequestHead& head, const ModuleReply& reply,
                                 std::optional<uint16_t> count) {
    if (reply.refusal != Refusal::None)
        return ravel::modbus::EncodeException(head.address, static_cast<uint8_t>(reply.refusal));
    const uint16_t n = count.value_or(static_cast<uint16_t>(reply.data.size()));
    std::vector<uint8_t> data(n);
    // Bytes beyond the four data bytes count up, so that each one can be told apart.
    for (size_t i = 0; i < n; ++i)
        data[i] = i < reply.data.size() ? reply.data[i] : static_cast<uint8_t>(i);
    return ravel::modbus::EncodeReply(head.address, head.command, head.index, reply.status, data,
                                      n);
}

} // namespace

std::vector<uint8_t> BuildReply(Protocol protocol, const RequestHead& head,
                                const ModuleReply& reply, std::optional<uint16_t> modbusCount,
                                Fault fault) {
    if (fault == Fault::Silent) return {};
    RequestHead sent = head;
    if (fault == Fault::Address) sent.address = static_cast<uint8_t>(head.address + 1);
    std::vector<uint8_t> frame = protocol == Protocol::Norlink
                                     ? NorlinkReply(sent, reply)
                                     : ModbusReply(sent, reply, modbusCount);
    if (fault == Fault::Checksum) frame.back() ^= 0x5A;
    if (fault == Fault::Truncate) frame.resize(frame.size() - TruncatedBy);
    return frame;
}

} // namespace sim
