// Windows-1250, the 8-bit code page of every text that the link layer, the cells and the
// INI file carry. The conversion to and from Unicode lives here and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to Windows-1250; a character without a Windows-1250 form becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8);
// Windows-1250 to UTF-8; the five unassigned bytes become U+FFFD.
std::string Cp1250ToUtf8(std::string_view bytes);

// Upper case of one Windows-1250 byte (ASCII and the code page's accented letters).
char Cp1250ToUpper(char c);
// Case-insensitive comparison of two Windows-1250 texts, as the profile functions compare
// section and key names.
bool Cp1250EqualNoCase(std::string_view a, std::string_view b);

} // namespace platform

// A Windows-1250 text from a UTF-8 literal in the source.
inline std::string W1250(std::string_view utf8) { return platform::Utf8ToCp1250(utf8); }
