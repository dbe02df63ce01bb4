/*
 * Splits a typed decimal into a whole text and a nine-digit fraction text, and formats
 * whole/fraction pairs back into text. Both formatters share JoinedText and differ only in whether
 * a fraction of a whole or more carries.
 */
#include "FixedPoint.h"

namespace {

bool IsSeparator(char c) {
    return c == '.' || c == ',';
}

} // namespace

TFixedPointTexts SplitFixedPoint(std::string_view text) {
    TFixedPointTexts parts;
    bool inFraction = false;
    for (char c : text) {
        if (IsSeparator(c))
            inFraction = true;
        else
            (inFraction ? parts.Fraction : parts.Whole) += c;
    }
    // "12,5" gives "12" and "500000000"; "1.2.3" gives fraction "23", padded to "230000000".
    parts.Fraction = (parts.Fraction + std::string(FractionDigits, '0')).substr(0, FractionDigits);
    if (parts.Whole.empty()) parts.Whole = "0";
    return parts;
}

namespace {

std::string JoinedText(uint64_t whole, uint32_t fraction, std::string_view separator) {
    // Nine zeros before the digits, then the last nine characters: fraction 5 shows "000000005",
    // and 1234567890 shows "234567890".
    const std::string digits = std::string(FractionDigits, '0') + std::to_string(fraction);
    return std::to_string(whole) + std::string(separator) +
           digits.substr(digits.size() - FractionDigits);
}

} // namespace

std::string FixedPointText(uint32_t whole, uint32_t fraction, std::string_view separator) {
    return JoinedText(whole, fraction, separator);
}

std::string FixedPointValueText(uint32_t whole, uint32_t fraction, std::string_view separator) {
    // Summing in 64 bits keeps whole 4294967295 plus a carry of 4 from wrapping.
    return JoinedText(uint64_t(whole) + fraction / FractionUnits, fraction % FractionUnits,
                      separator);
}
