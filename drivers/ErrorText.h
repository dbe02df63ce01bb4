// The Czech texts of every code, in Windows-1250, one byte per cell.
#pragma once

#include <cstdint>
#include <string>

namespace ravel {

// What the last failure with this code was about (a path, a parameter, a refusal reason),
// shown after its text. Windows-1250 bytes.
void SetDetail(uint32_t code, std::string detail);
void ClearDetail(uint32_t code);

// The text of a code as the _Error entry gives it.
std::string ErrorText(uint32_t code);

// Writes the text from cell 0 on, at most 99 characters, then a zero cell.
void WriteTextCells(const std::string& text, uint32_t* cells);

} // namespace ravel
