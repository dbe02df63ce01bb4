// The texts of the live counters grid's cells, from the values that the module reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Milliseconds since the last pulse as minutes and seconds: "0:00", "1:01", "71582:47".
std::string PulseAgeText(uint32_t milliseconds);

// whole + fraction / 10^9 in extended precision, taken to 18 significant digits and written
// with exactly nine decimals after the separator: "3,250000000".
std::string RateText(uint32_t whole, uint32_t fraction, std::string_view separator);
