// Fixed-point decimals: a whole part and a fraction in units of 10^-9 (impulse numbers and
// consumption values).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int FractionDigits = 9;
constexpr uint32_t FractionUnits = 1000000000; // fraction units in one whole
constexpr uint32_t MaxFraction = FractionUnits - 1;

// The two integer texts of a typed entry. Whole: every character before the first "." or ","
// ("0" when there is none). Fraction: every later character except further separators, padded
// with zeros on the right and cut to nine characters, so it reads as units of 10^-9 without
// rounding. Neither text is checked here; the caller converts both by its integer rule.
struct TFixedPointTexts {
    std::string Whole;
    std::string Fraction;
};
TFixedPointTexts SplitFixedPoint(std::string_view text);

// The whole part in decimal, the separator, then the fraction as nine digits with leading
// zeros (a fraction above 999999999 shows its last nine digits). The separator is copied as
// given, so the text carries its encoding (the digits are ASCII).
std::string FixedPointText(uint32_t whole, uint32_t fraction, std::string_view separator);

// The value whole + fraction / 10^9 itself in the same form: a fraction of 10^9 or more carries
// into the whole part (whole 1 with fraction 4294967295 shows as 5, the separator, 294967295).
std::string FixedPointValueText(uint32_t whole, uint32_t fraction, std::string_view separator);
