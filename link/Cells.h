// The cell buffer in which the driver libraries take and give requests, replies and texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DriverAbi.h"

// One byte value or one 8-bit character per cell, zero-extended.
using TCellBuffer = std::array<uint32_t, RavelCellCount>;

constexpr int CellTextMax = 100;

// The text of a buffer: at most 100 characters from cells 0..99; a zero cell 0 is skipped,
// the first zero cell after it ends the text. Bytes are Windows-1250.
std::string CellsToText(const TCellBuffer& cells);

// Cell 0 stays 0, the first 99 characters go into cells 1..99, the rest of the buffer is 0.
uint32_t TextToCells(const std::string& text, TCellBuffer& cells);
