#include "Cells.h"

#include <algorithm>

std::string CellsToText(const TCellBuffer& cells) {
    std::string text;
    for (int i = 0; i < CellTextMax; ++i) {
        if (cells[i] != 0) text += static_cast<char>(cells[i] & 0xFF);
        // A zero cell 0 is skipped; the first zero cell after it ends the text.
        if (i + 1 >= CellTextMax || cells[i + 1] == 0) break;
    }
    return text;
}

uint32_t TextToCells(const std::string& text, TCellBuffer& cells) {
    TCellBuffer buffer{};
    const size_t count = std::min<size_t>(text.size(), CellTextMax - 1);
    for (size_t i = 0; i < count; ++i)
        buffer[i + 1] = static_cast<unsigned char>(text[i]);
    cells = buffer;
    return 0;
}
