/*
 * Builds and measures frames of the Modbus RTU variant that uses function 0x45. FrameLength tells
 * a receiver how many bytes to wait for. The Encode functions lay out each frame and end it with
 * AppendCrc. SilenceMicros gives the gap between frames.
 */
#include "Modbus.h"

#include "Crc16.h"

namespace ravel::modbus {

size_t FrameLength(std::span<const uint8_t> buffer, Direction direction) {
    if (buffer.size() < 2) return 0;
    const uint8_t function = buffer[1];
    // An exception reply has a fixed size, whatever bytes follow its function byte.
    if (direction == Direction::Reply && function == ExceptionFunction) return ExceptionSize;
    if (function != Function) return UnknownLength;
    if (buffer.size() < RequestHeader) return 0;
    const size_t count = size_t(buffer[2]) << 8 | buffer[3];
    const size_t header = direction == Direction::Request ? RequestHeader : ReplyHeader;
    // The count in bytes 2 and 3 covers only the payload. For example, count 6 gives 4+6+2 = 12
    // bytes for a request and 8+6+2 = 16 bytes for a reply.
    return header + count + CrcSize;
}

std::vector<uint8_t> EncodeRequest(std::span<const uint8_t> cells) {
    std::vector<uint8_t> frame(cells.begin(), cells.end());
    AppendCrc(frame);
    return frame;
}

std::vector<uint8_t> EncodeReply(uint8_t address, uint8_t command, uint8_t index, uint8_t status,
                                 std::span<const uint8_t> data, uint16_t count) {
    std::vector<uint8_t> frame;
    frame.reserve(ReplyHeader + data.size() + CrcSize);
    for (uint8_t b : {address, Function, static_cast<uint8_t>(count >> 8),
                      static_cast<uint8_t>(count), address, command, index, status})
        frame.push_back(b);
    frame.insert(frame.end(), data.begin(), data.end());
    AppendCrc(frame);
    return frame;
}

std::vector<uint8_t> EncodeException(uint8_t address, uint8_t code) {
    std::vector<uint8_t> frame{address, ExceptionFunction, code};
    AppendCrc(frame);
    return frame;
}

uint32_t SilenceMicros(uint32_t baud) {
    if (baud == 0 || baud > 19200) return 1750;
    // Baud 0 is caught above, so there is no division by zero. At 9600 Bd this gives 38500000/9600
    // + 0.5, which truncates to 4010 us.
    return static_cast<uint32_t>(3.5 * 11 * 1000000.0 / baud + 0.5);
}

} // namespace ravel::modbus
