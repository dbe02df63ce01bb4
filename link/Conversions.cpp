/*
 * Parses integers from text in decimal or hexadecimal, with range checks, and formats time and
 * date bytes as text. TryStrToInt and TryStrToInt64 share helpers for blank skipping, sign, prefix
 * and digit scanning. The range conversions parse through TryStrToInt and then compare against
 * their bounds. Every parser rejects trailing characters, because the digit scan must consume the
 * whole rest of the text.
 */
#include "Conversions.h"

#include <limits>

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above every base used, so ScanDigits rejects any other character.
    return 99;
}

// The whole rest of the text as digits of the base, at most limit. At least one digit.
bool ScanDigits(std::string_view digits, unsigned base, uint64_t limit, uint64_t& magnitude) {
    if (digits.empty()) return false;
    uint64_t result = 0;
    for (char c : digits) {
        const auto digit = static_cast<unsigned>(DigitValue(c));
        // The check runs before multiplying, so result*base+digit never exceeds the limit. With
        // base 10 and limit 2147483647, result 214748364 and digit 8 fail, since (2147483647-8)/10
        // = 214748363.
        if (digit >= base || result > (limit - digit) / base) return false;
        result = result * base + digit;
    }
    magnitude = result;
    return true;
}

std::string_view SkipBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // Only leading spaces are skipped.
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Drops a leading sign; true for "-".
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text.front() != '-' && text.front() != '+')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// Drops a hexadecimal prefix: "$", "0x", "0X", and with bareX also "x" and "X".
bool TakeHexPrefix(std::string_view& text, bool bareX) {
    size_t length = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        length = 2;
    else if (text.starts_with('$') || (bareX && (text.starts_with('x') || text.starts_with('X'))))
        length = 1;
    text.remove_prefix(length);
    return length > 0;
}

std::string TwoDigits(unsigned value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The range conversions share one procedure; asPattern compares the number's 32-bit
// pattern as unsigned instead of the signed number.
template <typename T>
bool StrToRange(std::string_view text, T Min, T Max, bool asPattern, T& Value) {
    int32_t number = 0;
    if (!TryStrToInt(text, number)) return false;
    // Cardinal ranges compare the unsigned pattern, so "$FFFFFFFF" (-1) fits 0..4294967295. Word
    // and byte ranges compare -1 itself, which falls below any unsigned Min.
    const int64_t compared = asPattern ? int64_t{static_cast<uint32_t>(number)} : number;
    if (compared < int64_t{Min} || compared > int64_t{Max}) return false;
    Value = static_cast<T>(number);
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
    std::string_view rest = SkipBlanks(text);
    uint64_t magnitude = 0;
    // The hex prefix is looked for before any sign, so hex text gives a 32-bit pattern:
    // "$FFFFFFFF" yields -1.
    if (TakeHexPrefix(rest, true)) {
        if (!ScanDigits(rest, 16, std::numeric_limits<uint32_t>::max(), magnitude)) return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        return true;
    }
    const bool negative = TakeSign(rest);
    // A negative number may reach 2^31, so "-2147483648" is accepted while "2147483648" is not.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (!ScanDigits(rest, 10, limit, magnitude)) return false;
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                          : static_cast<int64_t>(magnitude));
    return true;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    std::string_view rest = SkipBlanks(text);
    const bool negative = TakeSign(rest);
    uint64_t magnitude = 0;
    // Here the sign is taken first: "-$10" gives -16, and "$FFFFFFFFFFFFFFFF" gives -1.
    if (TakeHexPrefix(rest, false)) {
        // As with 32 bits, the digits give the bit pattern; the sign negates it.
        if (!ScanDigits(rest, 16, std::numeric_limits<uint64_t>::max(), magnitude)) return false;
    } else {
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (!ScanDigits(rest, 10, limit, magnitude)) return false;
    }
    // Unsigned subtraction wraps, so magnitude 2^63 with a minus sign gives the smallest int64_t
    // without signed overflow.
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

std::string TimeToText(uint8_t second, uint8_t minute, uint8_t hour, uint8_t /*ignored*/) {
    // Fields out of range are clamped. For example, hour 5, minute 7, second 70 gives "5:07:59".
    const unsigned h = hour > 23 ? 23 : hour;
    const unsigned m = minute > 59 ? 59 : minute;
    const unsigned s = second > 59 ? 59 : second;
    return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string DateToText(uint8_t day, uint8_t month, uint8_t yearLow, uint8_t yearHigh) {
    const unsigned d = day > 31 ? 31 : day;
    const unsigned m = month > 12 ? 12 : month;
    // The year comes from two bytes: yearHigh 3 and yearLow 4 give 772. Day and month are not
    // padded.
    const unsigned year = yearHigh * 256u + yearLow;
    return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(year);
}

bool StrToWordRange(std::string_view text, uint16_t Min, uint16_t Max, uint16_t& Value) {
    return StrToRange<uint16_t>(text, Min, Max, false, Value);
}

bool StrToCardinalRange(std::string_view text, uint32_t Min, uint32_t Max, uint32_t& Value) {
    return StrToRange<uint32_t>(text, Min, Max, true, Value);
}

bool StrToByteRange(std::string_view text, uint8_t Min, uint8_t Max, uint8_t& Value) {
    return StrToRange<uint8_t>(text, Min, Max, false, Value);
}

uint32_t PackBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // b0 is the least significant byte.
    return uint32_t{b0} | uint32_t{b1} << 8 | uint32_t{b2} << 16 | uint32_t{b3} << 24;
}
