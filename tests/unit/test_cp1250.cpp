/*
 * Checks the platform module's Windows-1250 conversions and case rules against independent
 * references. Each byte's UTF-8 form is compared with the C library's iconv table. Fixed texts are
 * converted in both directions, and malformed or unmappable UTF-8 must become question marks.
 * Upper case is compared with towupper in a UTF-8 locale. The bytes that IsUnassigned names are
 * left out of the reference checks, because Cp1250ToUtf8 must give them ReplacementUtf8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <iconv.h>
#include <string>

#include "Cp1250.h"

using platform::Cp1250EqualNoCase;
using platform::Cp1250ToUpper;
using platform::Cp1250ToUtf8;
using platform::Utf8ToCp1250;

namespace {

// Cp1250ToUtf8 must produce this for a byte with no character in the page, and Utf8ToCp1250 must
// turn it into a single '?'.
const std::string ReplacementUtf8 = "\xEF\xBF\xBD";

// These are the five bytes the tests treat as unassigned, and each byte loop below skips them or
// special-cases them.
bool IsUnassigned(int byte) {
    return byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// The C library's own Windows-1250 table, as an independent reference; empty when the
// byte has no character there.
std::string ReferenceUtf8(char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    // A converter that cannot be opened yields a text that no byte maps to, so every comparison
    // fails and shows that text instead of passing on an empty string.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "no iconv";
    char in[1] = {byte};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // outPtr has moved past the bytes written, so the range holds exactly the converted character,
    // and a failed conversion gives the empty text.
    return done == static_cast<size_t>(-1) ? std::string() : std::string(out, outPtr);
}

} // namespace

TEST(Cp1250Table, EveryByteMatchesTheCLibraryTable) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string expected =
            IsUnassigned(byte) ? ReplacementUtf8 : ReferenceUtf8(static_cast<char>(byte));
        EXPECT_EQ(Cp1250ToUtf8(one), expected) << "byte " << byte;
    }
}

TEST(Cp1250Table, EveryAssignedByteSurvivesTheRoundTrip) {
    for (int byte = 0; byte < 256; ++byte) {
        if (IsUnassigned(byte)) continue;
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(one)), one) << "byte " << byte;
    }
}

TEST(Cp1250Conversion, Texts) {
    struct Case {
        std::string utf8;
        std::string cp1250;
    };
    // Literals are split where the next letter is a hex digit, because a hex escape takes every
    // hex digit after it: "\xD8adi" would be one escape, not 0xD8 followed by "adi".
    const Case cases[] = {
        {"", ""},
        {"COMx", "COMx"},
        {"Připojení", "P\xF8ipojen\xED"},
        {"Rozhraní", "Rozhran\xED"},
        {"Bázová adresa", "B\xE1zov\xE1 adresa"},
        {"Číslo portu", "\xC8\xEDslo portu"},
        {"Řadič EUART", "\xD8"
                        "adi\xE8 EUART"},
        {"Přetečení impulsů vynulováno", "P\xF8"
                                         "ete\xE8"
                                         "en\xED impuls\xF9 vynulov\xE1no"},
        {"€ „“ – ˙", "\x80 \x84\x93 \x96 \xFF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // Each case runs both ways, including the embedded NUL that only a length-given string can
    // carry.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
        EXPECT_EQ(Cp1250ToUtf8(c.cp1250), c.utf8) << c.utf8;
    }
    EXPECT_EQ(W1250("Připojení"), "P\xF8ipojen\xED");
}

// Each byte that starts no valid sequence becomes its own '?', so an overlong, surrogate or
// out-of-range form gives two, three or four marks. A well-formed character outside the page gives
// one mark, even when it takes four bytes.
TEST(Cp1250Conversion, CharactersWithoutAFormBecomeQuestionMarks) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp1250;
    };
    const Case cases[] = {
        {"CJK", "日本", "??"},
        {"four-byte character",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"Latin-1 letter missing from the page", "ñ", "?"},
        {"replacement character", ReplacementUtf8, "?"},
        {"truncated sequence", "a\xC3", "a?"},
        {"lead byte without continuation", "\xC3(", "?("},
        {"stray continuation byte", "\x80x", "?x"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250) << c.what;
}

namespace {

// The C library's upper case of one UTF-8 character (needs a UTF-8 locale).
std::string UnicodeUpper(const std::string& utf8) {
    wchar_t wide = 0;
    std::mbstate_t state{};
    // The input must be exactly one character; anything else returns "bad", which converts to
    // three bytes and fails the size check in the caller.
    if (std::mbrtowc(&wide, utf8.data(), utf8.size(), &state) != utf8.size()) return "bad";
    std::string out(MB_LEN_MAX, '\0');
    state = {};
    out.resize(std::wcrtomb(out.data(), static_cast<wchar_t>(std::towupper(wide)), &state));
    return out;
}

} // namespace

// Upper case agrees with Unicode's: a byte maps to the page's form of its Unicode capital,
// and stays when the capital has no form in the page.
TEST(Cp1250Case, UpperFollowsUnicodeForEveryByte) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Byte 0 is skipped because mbrtowc reports a NUL character as length 0, which UnicodeUpper
    // would reject.
    for (int byte = 1; byte < 256; ++byte) {
        if (IsUnassigned(byte)) continue;
        const char c = static_cast<char>(byte);
        const std::string upper = Utf8ToCp1250(UnicodeUpper(Cp1250ToUtf8(std::string(1, c))));
        ASSERT_EQ(upper.size(), 1u) << "byte " << byte;
        // A '?' from Utf8ToCp1250 means the capital has no form in the page, so the byte must stay
        // as it is; the real '?' byte is exempt.
        const char expected = (upper == "?" && c != '?') ? c : upper[0];
        EXPECT_EQ(Cp1250ToUpper(c), expected) << "byte " << byte;
    }
}

// The comparison does not fold accents and does not expand ß to SS, and signs without case never
// match each other.
TEST(Cp1250Case, EqualNoCase) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"COMx", "comX", true},
        {"Připojení", "PŘIPOJENÍ", true},
        {"Řadič EUART", "řADIČ euart", true},
        {"ŠŤŽŹĽŁĄŞŻŚ", "šťžźľłąşżś", true},
        {"Rozhraní", "Rozhrani", false},
        {"abc", "abcd", false},
        {"ß", "SS", false},
        {"×", "÷", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1250EqualNoCase(W1250(c.a), W1250(c.b)), c.equal) << c.a << " / " << c.b;
}
