#include "Cp1250.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// U+FFFD stands for the unassigned bytes and for malformed UTF-8 alike.
constexpr char32_t Unassigned = 0xFFFD;
constexpr char32_t Replacement = Unassigned;

// Bytes 0x80..0xFF; below 0x80 the code page is ASCII.
constexpr std::array<char32_t, 128> HighHalf = {
    0x20AC,     Unassigned, 0x201A, Unassigned, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    Unassigned, 0x2030,     0x0160, 0x2039,     0x015A, 0x0164, 0x017D, 0x0179, // 88
    Unassigned, 0x2018,     0x2019, 0x201C,     0x201D, 0x2022, 0x2013, 0x2014, // 90
    Unassigned, 0x2122,     0x0161, 0x203A,     0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0,     0x02C7,     0x02D8, 0x0141,     0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8,     0x00A9,     0x015E, 0x00AB,     0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0,     0x00B1,     0x02DB, 0x0142,     0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8,     0x0105,     0x015F, 0x00BB,     0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154,     0x00C1,     0x00C2, 0x0102,     0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C,     0x00C9,     0x0118, 0x00CB,     0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110,     0x0143,     0x0147, 0x00D3,     0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158,     0x016E,     0x00DA, 0x0170,     0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155,     0x00E1,     0x00E2, 0x0103,     0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D,     0x00E9,     0x0119, 0x00EB,     0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111,     0x0144,     0x0148, 0x00F3,     0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159,     0x016F,     0x00FA, 0x0171,     0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Lower-case letters of the high half whose capital is not 0x20 below them.
struct CasePair {
    uint8_t lower;
    uint8_t upper;
};
constexpr std::array<CasePair, 10> IrregularCase = {{
    {0x9A, 0x8A}, // š Š
    {0x9C, 0x8C}, // ś Ś
    {0x9D, 0x8D}, // ť Ť
    {0x9E, 0x8E}, // ž Ž
    {0x9F, 0x8F}, // ź Ź
    {0xB3, 0xA3}, // ł Ł
    {0xB9, 0xA5}, // ą Ą
    {0xBA, 0xAA}, // ş Ş
    {0xBE, 0xBC}, // ľ Ľ
    {0xBF, 0xAF}, // ż Ż
}};

char32_t ToUnicode(uint8_t byte) {
    return byte < 0x80 ? byte : HighHalf[byte - 0x80];
}

char FromUnicode(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp == Unassigned) return '?';
    for (size_t i = 0; i < HighHalf.size(); ++i)
        if (HighHalf[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the sequence a lead byte opens and the bits it carries; 0 for a byte that
// cannot open a sequence.
int SequenceLength(uint8_t lead, char32_t& bits) {
    if (lead < 0x80) return bits = lead, 1;
    if ((lead & 0xE0) == 0xC0) return bits = lead & 0x1F, 2;
    if ((lead & 0xF0) == 0xE0) return bits = lead & 0x0F, 3;
    if ((lead & 0xF8) == 0xF0) return bits = lead & 0x07, 4;
    return 0;
}

bool IsWellFormed(char32_t cp, int length) {
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= Least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Decodes one character at pos and advances pos; a malformed sequence yields Replacement
// and consumes one byte, so the rest of the text still converts.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    char32_t cp = 0;
    const int length = SequenceLength(static_cast<uint8_t>(text[pos]), cp);
    if (length == 0 || pos + length > text.size()) return ++pos, Replacement;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return ++pos, Replacement;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (!IsWellFormed(cp, length)) return ++pos, Replacement;
    pos += length;
    return cp;
}

} // namespace

std::string Utf8ToCp1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();)
        out += FromUnicode(DecodeUtf8(utf8, pos));
    return out;
}

std::string Cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendUtf8(out, ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

char Cp1250ToUpper(char c) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
    // 0xE0..0xFE are the lower-case twins of 0xC0..0xDE, except the division sign.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 0x20);
    for (const CasePair& pair : IrregularCase)
        if (pair.lower == byte) return static_cast<char>(pair.upper);
    return c;
}

bool Cp1250EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1250ToUpper(a[i]) != Cp1250ToUpper(b[i])) return false;
    return true;
}

} // namespace platform
