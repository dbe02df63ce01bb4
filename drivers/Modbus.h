// Modbus RTU with the user-defined function 0x45 that carries one module request.
// Request: address, 0x45, count n (high, low), n bytes, CRC.
// Reply:   address, 0x45, count n (high, low), address, command, index, status, n bytes, CRC.
// Exception reply: address, 0xC5, exception code, CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ravel::modbus {

constexpr uint8_t Function = 0x45;
constexpr uint8_t ExceptionFunction = Function | 0x80;
constexpr size_t RequestHeader = 4;
constexpr size_t ReplyHeader = 8;
constexpr size_t ExceptionSize = 5;
constexpr size_t CrcSize = 2;

enum class Direction { Request, Reply };

// The length of the frame that begins the buffer: 0 while too few bytes tell it, and
// UnknownLength when its function code is none of ours.
constexpr size_t UnknownLength = SIZE_MAX;
size_t FrameLength(std::span<const uint8_t> buffer, Direction direction);

std::vector<uint8_t> EncodeRequest(std::span<const uint8_t> cells);
// `count` is the value of the count field; `data` holds the bytes that follow the status.
std::vector<uint8_t> EncodeReply(uint8_t address, uint8_t command, uint8_t index, uint8_t status,
                                 std::span<const uint8_t> data, uint16_t count);
std::vector<uint8_t> EncodeException(uint8_t address, uint8_t code);

// The silence that separates frames: 3.5 characters of 11 bits, 1750 us above 19200 Bd.
uint32_t SilenceMicros(uint32_t baud);

} // namespace ravel::modbus
