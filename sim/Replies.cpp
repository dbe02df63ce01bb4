/*
 * Turns a module's reply into the bytes a request gets back, for Norlink or Modbus, and spoils or
 * reshapes them as the chosen fault asks. BuildReply makes one frame and can give it a wrong
 * address, a changed last byte or a cut-off tail. ReplyBursts calls it, then wraps the frame in
 * Burst records: extra bytes glued on, a second burst after StrayGap, or the frame halved.
 * NoiseSource keeps one xorshift32 state shared by Next, Wild and BabbleBurst, so what each
 * returns depends on every earlier call on the same source.
 */
#include "Replies.h"

#include <iterator>

#include "Commands.h"
#include "Modbus.h"
#include "Norlink.h"

namespace sim {
namespace {

// Bytes cut from the end of the frame for Fault::Truncate.
constexpr size_t TruncatedBy = 3;
// Longer than the silence that ends a Modbus frame at 9600 Bd.
constexpr auto StrayGap = std::chrono::milliseconds(5);
// Length of a noise or zero burst, and of the prefix that Fault::Wild glues on.
constexpr size_t NoiseBytes = 16;

// Echoes the request's sequence, address, command and index. A refusal replaces the status byte
// with StatusRefused ORed with the refusal code, so the kind of refusal travels in that byte.
std::vector<uint8_t> NorlinkReply(const RequestHead& head, const ModuleReply& reply) {
    ravel::norlink::Frame frame{head.seq,   head.address, head.command,
                                head.index, reply.status, reply.data};
    if (reply.refusal != Refusal::None)
        frame.x = ravel::norlink::StatusRefused | static_cast<uint8_t>(reply.refusal);
    const auto bytes = ravel::norlink::Encode(ravel::norlink::ReplyStart, frame);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A refusal becomes a Modbus exception carrying the refusal code. Otherwise the data is sized to
// n. With a count of 6 and four data bytes d0..d3 it is d0 d1 d2 d3 04 05; with a count of 2 it is
// just d0 d1. The same n goes into the reply's count field.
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

// The first burst at once, the second (if any) a short silence after it.
std::vector<Burst> Bursts(std::vector<uint8_t> first, std::vector<uint8_t> second = {}) {
    std::vector<Burst> bursts;
    bursts.reserve(2);
    // The first burst has no delay, so it goes out as soon as the reply is due.
    bursts.push_back({{}, std::move(first)});
    // An empty second part adds no burst, so a plain reply is a single burst.
    if (!second.empty()) bursts.push_back({StrayGap, std::move(second)});
    return bursts;
}

// The first half of the frame, and its rest.
std::vector<Burst> Split(std::vector<uint8_t> frame) {
    // For an odd length the second part gets the extra byte: a 9-byte frame splits into 4 and 5.
    const auto half = frame.begin() + static_cast<ptrdiff_t>(frame.size() / 2);
    std::vector<Burst> bursts(2);
    bursts[0].bytes.assign(frame.begin(), half);
    bursts[1].bytes.assign(half, frame.end());
    // The server acts on this flag around the second part: it flushes the first part, waits and
    // may send a hold signal.
    bursts[1].rest = true;
    return bursts;
}

} // namespace

std::vector<uint8_t> BuildReply(Protocol protocol, const RequestHead& head,
                                const ModuleReply& reply, std::optional<uint16_t> modbusCount,
                                Fault fault) {
    // Callers take an empty vector to mean nothing is sent.
    if (fault == Fault::Silent) return {};
    RequestHead sent = head;
    // The reply carries an address one higher than the request's; 255 wraps to 0.
    if (fault == Fault::Address) sent.address = static_cast<uint8_t>(head.address + 1);
    std::vector<uint8_t> frame = protocol == Protocol::Norlink
                                     ? NorlinkReply(sent, reply)
                                     : ModbusReply(sent, reply, modbusCount);
    // XOR with a nonzero constant always changes the last byte, so the frame's trailing check no
    // longer matches.
    if (fault == Fault::Checksum) frame.back() ^= 0x5A;
    if (fault == Fault::Truncate) frame.resize(frame.size() - TruncatedBy);
    return frame;
}

// xorshift32
uint32_t NoiseSource::Step() {
    // Shifts 13, 17 and 5; a nonzero state never becomes zero, so the sequence never stalls.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Draws until count bytes pass the filter, so about 3 values in 256 are skipped (fewer when the
// address equals a function code). A count of 0 returns an empty vector.
std::vector<uint8_t> NoiseSource::Next(size_t count, uint8_t address) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        const auto b = static_cast<uint8_t>(Step());
        if (b != address && b != ravel::modbus::Function && b != ravel::modbus::ExceptionFunction)
            bytes.push_back(b);
    }
    return bytes;
}

std::vector<uint8_t> NoiseSource::Wild(size_t count, uint8_t address) {
    const uint8_t starts[] = {address, ravel::modbus::Function, ravel::modbus::ExceptionFunction};
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        const uint32_t r = Step();
        // Bit 8 decides each byte. When it is set (about half the time), bits 9 and up pick one of
        // the three start bytes; otherwise the low byte is used. For example, r = 0x300 has bit 8
        // set and (r >> 9) % 3 = 1, so the byte is the Modbus function code.
        b = r & 0x100 ? starts[(r >> 9) % std::size(starts)] : static_cast<uint8_t>(r);
    }
    return bytes;
}

std::vector<Burst> ReplyBursts(Protocol protocol, const RequestHead& head, const ModuleReply& reply,
                               std::optional<uint16_t> modbusCount, Fault fault,
                               const FaultPlan& plan, std::span<const uint8_t> request,
                               NoiseSource& noise) {
    if (fault == Fault::Silent) return {};
    // Noise replaces the reply entirely, so no frame is built and the module's answer is thrown
    // away.
    if (fault == Fault::Noise) return Bursts(noise.Next(NoiseBytes, head.address));
    // This applies the Checksum, Address and Truncate faults. The shaping faults below fall
    // through BuildReply's checks and get an intact frame.
    std::vector<uint8_t> frame = BuildReply(protocol, head, reply, modbusCount, fault);
    switch (fault) {
    case Fault::Split:
        return Split(std::move(frame));
    case Fault::Stray:
        // With a latency of 10 ms the stray bytes are due at +10 ms and the reply at +15 ms.
        return Bursts(plan.bytes, std::move(frame));
    case Fault::Echo:
        return Bursts({request.begin(), request.end()}, std::move(frame));
    // The spoiled copy comes first with a bad checksum; the intact frame follows after StrayGap.
    case Fault::BadThenGood:
        return Bursts(BuildReply(protocol, head, reply, modbusCount, Fault::Checksum),
                      std::move(frame));
    case Fault::Before:
        // Glued into one burst with no silence in between, so the receiver sees a single run of
        // bytes.
        frame.insert(frame.begin(), plan.bytes.begin(), plan.bytes.end());
        break;
    case Fault::Wild: {
        const std::vector<uint8_t> wild = noise.Wild(NoiseBytes, head.address);
        frame.insert(frame.begin(), wild.begin(), wild.end());
        break;
    }
    case Fault::After:
        // Appended to the same burst, right after the reply's last byte.
        frame.insert(frame.end(), plan.bytes.begin(), plan.bytes.end());
        break;
    default:
        break;
    }
    return Bursts(std::move(frame));
}

// Anything besides zeros or noise (that is, frames) builds a valid reply for address + 1. The seq
// changes with every burst, so Norlink babble frames differ from one another.
std::vector<uint8_t> BabbleBurst(Babble babble, Protocol protocol, uint8_t address, uint8_t seq,
                                 NoiseSource& noise) {
    if (babble == Babble::Zeros) return std::vector<uint8_t>(NoiseBytes, 0);
    if (babble == Babble::Noise) return noise.Next(NoiseBytes, address);
    // A counter reading that another module gives its own master.
    const RequestHead other{seq, static_cast<uint8_t>(address + 1), CmdReadIoRegister,
                            RegCounterRun};
    const ModuleReply reply{};
    return BuildReply(protocol, other, reply, std::nullopt, Fault::None);
}

} // namespace sim
