// The integer-text rule and the small conversions that the windows share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Leading blanks, then an optional sign and decimal digits (-2147483648..2147483647), or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" without sign, whose 32-bit pattern is
// the value. Nothing may follow. False for an invalid text; value is then untouched.
bool TryStrToInt(std::string_view text, int32_t& value);

// The 64-bit variant: any signed 64-bit value; hexadecimal only after "$", "0x" or "0X",
// which may follow the sign.
bool TryStrToInt64(std::string_view text, int64_t& value);

std::string TimeToText(uint8_t second, uint8_t minute, uint8_t hour, uint8_t ignored);
std::string DateToText(uint8_t day, uint8_t month, uint8_t yearLow, uint8_t yearHigh);

bool StrToWordRange(std::string_view text, uint16_t Min, uint16_t Max, uint16_t& Value);
bool StrToCardinalRange(std::string_view text, uint32_t Min, uint32_t Max, uint32_t& Value);
bool StrToByteRange(std::string_view text, uint8_t Min, uint8_t Max, uint8_t& Value);

uint32_t PackBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
