/*
 * Tests the fixed-point helpers. SplitFixedPoint cuts a decimal text into a whole text and a
 * nine-digit fraction text. FixedPointText prints a whole and a count of billionths with a given
 * separator. FixedPointValueText does the same after carrying whole units out of the fraction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FixedPoint.h"

namespace {

struct SplitCase {
    std::string text;
    std::string whole;
    std::string fraction;
};

struct TextCase {
    uint32_t whole;
    uint32_t fraction;
    std::string separator;
    std::string text;
};

} // namespace

TEST(FixedPoint, SplitsAtTheFirstSeparator) {
    // Either '.' or ',' splits the text, and later separators are dropped. The fraction is padded
    // with zeros or cut to nine digits, and an empty whole becomes "0": "1,2.3,4" gives "1" and
    // "234000000".
    const SplitCase cases[] = {
        {"12,5", "12", "500000000"},
        {"12.5", "12", "500000000"},
        {".25", "0", "250000000"},
        {",5", "0", "500000000"},
        {"7", "7", "000000000"},
        {"7.", "7", "000000000"},
        {"", "0", "000000000"},
        {"0.1234567891", "0", "123456789"},
        {"1.2.3", "1", "230000000"},
        {"1,2.3,4", "1", "234000000"},
        {"1..5", "1", "500000000"},
        {"9999.999999999", "9999", "999999999"},
        // Nothing but separators is dropped: the caller's integer rule judges the rest.
        {"1.5 ", "1", "5 0000000"},
        {" 3,x", " 3", "x00000000"},
        {"-1.-5", "-1", "-50000000"},
        {"$10.$1", "$10", "$10000000"},
    };
    for (const SplitCase& c : cases) {
        const TFixedPointTexts parts = SplitFixedPoint(c.text);
        EXPECT_EQ(parts.Whole, c.whole) << c.text;
        EXPECT_EQ(parts.Fraction, c.fraction) << c.text;
    }
}

TEST(FixedPoint, NineDecimalsAfterTheSeparator) {
    // The fraction is printed with leading zeros to nine digits, so 5000000 reads as 005000000.
    const TextCase cases[] = {
        {0, 0, ",", "0,000000000"},
        {1, 0, ".", "1.000000000"},
        {12, 5000000, ",", "12,005000000"},
        {0, 7, ",", "0,000000007"},
        {3, 750000000, ",", "3,750000000"},
        {9999, 999999999, ".", "9999.999999999"},
        {4294967295u, 999999999, ",", "4294967295,999999999"},
        // Above 999999999 only the last nine digits show.
        {1, 1000000000, ",", "1,000000000"},
        {1, 4294967295u, ".", "1.294967295"},
        // A separator of several bytes is copied whole (here U+066B in UTF-8).
        {2, 500000000, "\xD9\xAB",
         "2\xD9\xAB"
         "500000000"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FixedPointText(c.whole, c.fraction, c.separator), c.text)
            << c.whole << " " << c.fraction;
}

TEST(FixedPoint, TheValueCarriesAFractionOfAWholeOrMore) {
    // Whole billions carry out of the fraction: 4294967295 billionths are 4 wholes and 294967295,
    // so a whole of 1 becomes 5 and 4294967295 becomes 4294967299, beyond 32 bits.
    const TextCase cases[] = {
        {12, 5000000, ",", "12,005000000"},
        {9999, 999999999, ".", "9999.999999999"},
        {0, 1000000000, ",", "1,000000000"},
        {1, 4294967295u, ".", "5.294967295"},
        {9999, 4294967295u, ",", "10003,294967295"},
        {4294967295u, 4294967295u, ",", "4294967299,294967295"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FixedPointValueText(c.whole, c.fraction, c.separator), c.text)
            << c.whole << " " << c.fraction;
}
