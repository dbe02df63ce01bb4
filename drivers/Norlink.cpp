/*
 * Builds and parses the fixed twelve-byte Norlink-2 frames. Encode lays out the start byte, five
 * header bytes and four data bytes, then the CRC. ScanFrame classifies the head of a receive
 * buffer so the caller can drop noise, wait for more bytes, or take a CRC-checked frame through
 * Decode.
 */
#include "Norlink.h"

#include <algorithm>

#include "Crc16.h"

namespace ravel::norlink {

Bytes Encode(uint8_t start, const Frame& frame) {
    Bytes bytes{start,         frame.seq,     frame.address, frame.command, frame.index, frame.x,
                frame.data[0], frame.data[1], frame.data[2], frame.data[3], 0,           0};
    const uint16_t crc = Crc16(std::span<const uint8_t>(bytes.data(), FrameSize - 2));
    bytes[FrameSize - 2] = static_cast<uint8_t>(crc);
    // The CRC covers bytes 0 to 9, start byte included, and is stored low byte first.
    bytes[FrameSize - 1] = static_cast<uint8_t>(crc >> 8);
    return bytes;
}

Scan ScanFrame(std::span<const uint8_t> buffer, uint8_t start) {
    Scan scan;
    if (buffer.empty()) return scan;
    if (buffer[0] != start) {
        scan.kind = ScanKind::Skip;
        // When the buffer holds no start byte at all, find returns end and the whole buffer counts
        // as noise.
        scan.length =
            static_cast<size_t>(std::find(buffer.begin(), buffer.end(), start) - buffer.begin());
        return scan;
    }
    if (buffer.size() < FrameSize) return scan;
    scan.length = FrameSize;
    const auto bytes = buffer.first(FrameSize);
    if (!CrcMatches(bytes)) {
        scan.kind = ScanKind::BadChecksum;
        return scan;
    }
    scan.kind = ScanKind::Complete;
    scan.frame = Decode(bytes.first<FrameSize>());
    return scan;
}

Frame Decode(std::span<const uint8_t, FrameSize> bytes) {
    // Byte 0 (start) and bytes 10 and 11 (CRC) are left out of the fields.
    return Frame{bytes[1], bytes[2], bytes[3],
                 bytes[4], bytes[5], {bytes[6], bytes[7], bytes[8], bytes[9]}};
}

} // namespace ravel::norlink
