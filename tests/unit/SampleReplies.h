// One request of each framing, its reply and the judge of its replies, for the tests of the
// judges and of the exchange.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Judges.h"
#include "Modbus.h"
#include "Norlink.h"

namespace samples {

inline const ravel::norlink::Frame SentNorlink{7, 1, 0x10, 2, 0, {1, 2, 3, 4}};
inline const std::vector<uint8_t> SentModbus{
    1, ravel::modbus::Function, 0, 8, 1, 0x10, 2, 0, 1, 2, 3, 4};
inline const uint8_t ReplyData[] = {9, 8, 7, 6};

inline std::vector<uint8_t> NorlinkReply() {
    const auto bytes =
        ravel::norlink::Encode(ravel::norlink::ReplyStart, {7, 1, 0x10, 2, 0, {9, 8, 7, 6}});
    return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> ModbusReply() {
    return ravel::modbus::EncodeReply(1, 0x10, 2, 0, ReplyData, 4);
}

inline ravel::Judgement JudgeNorlink(std::span<const uint8_t> bytes) {
    return ravel::JudgeNorlink(bytes, SentNorlink);
}

inline ravel::Judgement JudgeModbus(std::span<const uint8_t> bytes) {
    return ravel::JudgeModbus(bytes, SentModbus);
}

} // namespace samples
