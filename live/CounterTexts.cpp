/*
 * Formats two cell texts of the counters grid: the time since the last pulse as minutes and
 * seconds, and a rate as a fixed-point number with a fixed count of decimals and the user's
 * separator in place of the point.
 */
#include "CounterTexts.h"

#include <algorithm>
#include <charconv>

#include "FixedPoint.h"

namespace {
constexpr int SignificantDigits = 18;
} // namespace

std::string PulseAgeText(uint32_t milliseconds) {
    // Integer division drops the leftover milliseconds, and the minutes have no upper bound: 61
    // 999 ms gives "1:01".
    const uint32_t seconds = milliseconds / 1000;
    const uint32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string RateText(uint32_t whole, uint32_t fraction, std::string_view separator) {
    const long double value =
        static_cast<long double>(whole) + static_cast<long double>(fraction) / FractionUnits;
    // With ten whole digits the eighteenth digit is the eighth decimal; the rest read 0.
    const int wholeDigits = static_cast<int>(std::to_string(static_cast<uint64_t>(value)).size());
    // The decimals are limited to 18 significant digits. A whole part of 3 has one digit, so it
    // keeps every one of the FractionDigits decimals.
    const int decimals = std::min(FractionDigits, SignificantDigits - wholeDigits);
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    std::string out(text, end);
    // When decimals were cut, zeros fill the text back up to FractionDigits places.
    out.append(size_t(FractionDigits - decimals), '0');
    // to_chars always writes '.', which the given separator replaces.
    out.replace(out.find('.'), 1, separator);
    return out;
}
