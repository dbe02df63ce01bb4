// CRC-16/MODBUS (polynomial 0xA001 reflected, initial 0xFFFF); both framings end in it,
// low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ravel {

uint16_t Crc16(std::span<const uint8_t> bytes);

// True when the last two bytes are the CRC of the bytes before them.
bool CrcMatches(std::span<const uint8_t> frame);

// Appends the CRC of everything in the frame so far, low byte first.
template <typename Bytes> void AppendCrc(Bytes& frame) {
    const uint16_t crc = Crc16(std::span<const uint8_t>(frame.data(), frame.size()));
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

} // namespace ravel
