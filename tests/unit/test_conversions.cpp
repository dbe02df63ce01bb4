/*
 * Table tests of the text-to-number and formatting helpers. TryStrToInt allows leading spaces, a
 * sign only before decimals, and hex after $, x, X, 0x or 0X, read as two's complement. The 64-bit
 * variant also allows a sign before hex but refuses the bare x prefix. Every failing case must
 * leave the output untouched, which the sentinel start values check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Conversions.h"

namespace {

template <typename T> struct IntCase {
    std::string text;
    bool valid;
    T value;
};

// Start values that no valid case produces, so a parse that fails but still writes its output is
// caught.
constexpr int32_t Untouched32 = 12345;
constexpr int64_t Untouched64 = 12345;
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();

} // namespace

// Hex takes up to 32 bits and is reinterpreted, so $FFFFFFFF is -1 and $80000000 is Min32, while a
// decimal must fit the signed range, so 4294967295 fails. Only spaces may lead; tabs, trailing
// spaces and any sign before a hex prefix fail. Only the value is bounded, not the digit count, so
// $000000001 is 1.
TEST(IntegerText, ThirtyTwoBitRule) {
    const IntCase<int32_t> cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"007", true, 7},
        {"+5", true, 5},
        {"-0", true, 0},
        {"-17", true, -17},
        {"2147483647", true, Max32},
        {"-2147483648", true, Min32},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967295", false, 0},
        {"99999999999999999999", false, 0},
        {"   12", true, 12},
        {" -12", true, -12},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"- 5", false, 0},
        {"\t5", false, 0},
        {"5\n", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"x", false, 0},
        {"X", false, 0},
        {"0x", false, 0},
        {"0X", false, 0},
        {" $", false, 0},
        {"$1F", true, 31},
        {"x1F", true, 31},
        {"X1f", true, 31},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {" $FF", true, 255},
        {"$FFFFFFFF", true, -1},
        {"$ffffffff", true, -1},
        {"$7FFFFFFF", true, Max32},
        {"$80000000", true, Min32},
        {"$000000001", true, 1},
        {"$100000000", false, 0},
        {"-$1F", false, 0},
        {"+$1F", false, 0},
        {"-0x1F", false, 0},
        {"-x1F", false, 0},
        {"$-1", false, 0},
        {"$+1", false, 0},
        {"0x 1", false, 0},
        {"$1G", false, 0},
        {"1F", false, 0},
        {"00x1", false, 0},
        {"0x0x1", false, 0},
        {"$$1", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = Untouched32;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value, c.valid ? c.value : Untouched32) << '"' << c.text << '"';
    }
}

// Unlike the 32-bit rule, a sign may come before $, 0x or 0X, and the bare x or X prefix is
// refused. -$8000000000000000 still yields Min64.
TEST(IntegerText, SixtyFourBitVariant) {
    const IntCase<int64_t> cases[] = {
        {"0", true, 0},
        {"4294967296", true, 4294967296},
        {"9999999999", true, 9999999999},
        {"9223372036854775807", true, Max64},
        {"-9223372036854775808", true, Min64},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999", false, 0},
        {"  -5", true, -5},
        {"+5", true, 5},
        {"5 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$10", true, 16},
        {"0x10", true, 16},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"+0x10", true, 16},
        {"-0X10", true, -16},
        {"$FFFFFFFF", true, 4294967295},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$7FFFFFFFFFFFFFFF", true, Max64},
        {"-$8000000000000000", true, Min64},
        {"$10000000000000000", false, 0},
        {"x10", false, 0},
        {"X10", false, 0},
        {"-x10", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"0x", false, 0},
        {"$-10", false, 0},
        {"- 5", false, 0},
        {"12a", false, 0},
    };
    for (const auto& c : cases) {
        int64_t value = Untouched64;
        EXPECT_EQ(TryStrToInt64(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value, c.valid ? c.value : Untouched64) << '"' << c.text << '"';
    }
}

namespace {

template <typename T> struct RangeCase {
    std::string text;
    T min;
    T max;
    bool valid;
    T value;
};

// Runs a table through one range conversion; Value must stay untouched on failure.
template <typename T, typename F>
void CheckRange(const std::vector<RangeCase<T>>& cases, F convert) {
    // 77 fits every tested type, uint8_t included, and is no expected value in any table.
    const T untouched = 77;
    for (const auto& c : cases) {
        T value = untouched;
        EXPECT_EQ(convert(c.text, c.min, c.max, value), c.valid)
            << '"' << c.text << "\" in " << +c.min << ".." << +c.max;
        EXPECT_EQ(value, c.valid ? c.value : untouched) << '"' << c.text << '"';
    }
}

} // namespace

// Hex is range-checked like decimal: $802 is 2050. 67586 is 65536 + 2050 and fails instead of
// wrapping into the range.
TEST(RangeConversion, Word) {
    CheckRange<uint16_t>(
        {
            {" 2050", 2000, 2099, true, 2050},
            {"2050 ", 2000, 2099, false, 0},
            {"$802", 2000, 2099, true, 2050},
            {"$7D0", 2000, 2099, true, 2000},
            {"0x7D0", 2000, 2099, true, 2000},
            {"2000", 2000, 2099, true, 2000},
            {"2099", 2000, 2099, true, 2099},
            {"1999", 2000, 2099, false, 0},
            {"2100", 2000, 2099, false, 0},
            {"-2000", 2000, 2099, false, 0},
            {"67586", 2000, 2099, false, 0}, // 65536 + 2050
            {"", 2000, 2099, false, 0},
            {"65535", 0, 65535, true, 65535},
            {"65536", 0, 65535, false, 0},
            {"-1", 0, 65535, false, 0},
        },
        StrToWordRange);
}

// The text is read by the signed 32-bit rule and then taken as unsigned: -1 becomes 4294967295 and
// -2147483648 becomes 2147483648, while decimal 4294967295 fails before the range is checked.
// $80000000 is 2147483648, one above the bound of 2147483647.
TEST(RangeConversion, Cardinal) {
    CheckRange<uint32_t>(
        {
            {"600", 1, 600, true, 600},
            {"1", 1, 600, true, 1},
            {"601", 1, 600, false, 0},
            {"0", 1, 600, false, 0},
            {"-1", 1, 600, false, 0},
            {"-1", 0, 4294967295, true, 4294967295},
            {"$FFFFFFFF", 0, 4294967295, true, 4294967295},
            {"$80000000", 0, 2147483647, false, 0},
            {"-2147483648", 2147483648, 2147483648, true, 2147483648},
            {"4294967295", 0, 4294967295, false, 0}, // beyond the decimal range
            {" 8", 1, 600, true, 8},
            {"8 ", 1, 600, false, 0},
        },
        StrToCardinalRange);
}

// $FFFFFFFF fails instead of being cut to its low byte, 255.
TEST(RangeConversion, Byte) {
    CheckRange<uint8_t>(
        {
            {"255", 0, 255, true, 255},
            {"256", 0, 255, false, 0},
            {"0", 0, 255, true, 0},
            {"x10", 0, 255, true, 16},
            {"$FF", 0, 255, true, 255},
            {"-1", 0, 255, false, 0},
            {"$FFFFFFFF", 0, 255, false, 0},
            {"60", 0, 59, false, 0},
            {"59", 0, 59, true, 59},
            {"", 0, 255, false, 0},
        },
        StrToByteRange);
}

// Each field is capped: seconds and minutes at 59, hours at 23. The fourth byte never shows in the
// text, and only the hour is unpadded.
TEST(ClockText, Time) {
    struct Case {
        uint8_t second, minute, hour, fourth;
        const char* text;
    };
    const Case cases[] = {
        {5, 7, 9, 0, "9:07:05"},          {60, 75, 24, 0, "23:59:59"}, {0, 0, 0, 0, "0:00:00"},
        {1, 2, 7, 99, "7:02:01"},         {59, 59, 23, 0, "23:59:59"}, {10, 10, 10, 0, "10:10:10"},
        {255, 255, 255, 255, "23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeToText(c.second, c.minute, c.hour, c.fourth), c.text);
}

// The year is yearLow + 256 * yearHigh, so 0xE8, 0x07 gives 2024. The day is capped at 31 whatever
// the month, and the month at 12. Zero fields stay zero.
TEST(ClockText, Date) {
    struct Case {
        uint8_t day, month, yearLow, yearHigh;
        const char* text;
    };
    const Case cases[] = {
        {1, 2, 0xE8, 0x07, "1.2.2024"},
        {45, 13, 0xE8, 0x07, "31.12.2024"},
        {0, 0, 0, 0, "0.0.0"},
        {31, 12, 0xFF, 0xFF, "31.12.65535"},
        {32, 1, 0xD0, 0x07, "31.1.2000"},
        {9, 9, 0x33, 0x08, "9.9.2099"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateToText(c.day, c.month, c.yearLow, c.yearHigh), c.text);
}

// b0 is the lowest byte: 0x78, 0x56, 0x34, 0x12 pack to 0x12345678.
TEST(PackBytes, LowByteFirst) {
    struct Case {
        uint8_t b0, b1, b2, b3;
        uint32_t value;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1},
        {0, 1, 0, 0, 256},
        {0, 0, 1, 0, 65536},
        {0, 0, 0, 1, 16777216},
        {0x78, 0x56, 0x34, 0x12, 0x12345678},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackBytes(c.b0, c.b1, c.b2, c.b3), c.value);
}
