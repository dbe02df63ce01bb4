/*
 * Computes CRC-16/MODBUS byte by byte through a 256-entry table built at compile time, and checks
 * frames whose last two bytes carry it low byte first.
 */
#include "Crc16.h"

#include <array>

namespace ravel {
namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> Table = MakeTable();

} // namespace

uint16_t Crc16(std::span<const uint8_t> bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes)
        crc = static_cast<uint16_t>((crc >> 8) ^ Table[(crc ^ b) & 0xFF]);
    return crc;
}

bool CrcMatches(std::span<const uint8_t> frame) {
    // A frame of exactly two bytes is checked against the CRC of no data, 0xFFFF.
    if (frame.size() < 2) return false;
    const uint16_t crc = Crc16(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == static_cast<uint8_t>(crc) &&
           frame[frame.size() - 1] == static_cast<uint8_t>(crc >> 8);
}

} // namespace ravel
