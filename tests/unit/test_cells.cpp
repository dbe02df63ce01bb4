/*
 * Checks the conversions between text and cell buffers. CellsToText reads from cell 0, or from
 * cell 1 when cell 0 is 0, up to the first zero cell and through cell 99 at most, taking each
 * cell's low byte. TextToCells writes from cell 1, zeroes every other cell and keeps 99
 * characters.
 */
#include <gtest/gtest.h>

#include "Cells.h"

namespace {

// Cells beyond the list stay 0, so a short list is already a terminated text.
TCellBuffer Buffer(std::initializer_list<uint32_t> cells) {
    TCellBuffer b{};
    std::copy(cells.begin(), cells.end(), b.begin());
    return b;
}

TEST(CellsToText, WhereTheTextStartsAndEnds) {
    struct Case {
        TCellBuffer cells;
        std::string text;
    } cases[] = {
        {Buffer({0, 'O', 'K', 0}), "OK"},   {Buffer({'A', 0, 'B'}), "A"},
        {Buffer({0, 0, 'B'}), ""},          {Buffer({}), ""},
        {Buffer({0x141, 'b'}), "Ab"}, // only the low byte of a cell counts
        {Buffer({0xE8, 0x9A}), "\xE8\x9A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellsToText(c.cells), c.text);
}

TEST(CellsToText, AtMostHundredCharacters) {
    TCellBuffer b{};
    for (int i = 0; i < 150; ++i)
        b[i] = 'a' + i % 26;
    const std::string text = CellsToText(b);
    ASSERT_EQ(text.size(), 100u);
    // Cells 0..99 are read, so the last character is cell 99's: 'a' + 99 % 26, which is 'v'.
    EXPECT_EQ(text.back(), char('a' + 99 % 26));
    b[0] = 0; // starting at cell 1 still stops at cell 99
    EXPECT_EQ(CellsToText(b).size(), 99u);
}

TEST(TextToCells, StartsAtCellOneAndKeepsNinetyNine) {
    TCellBuffer b;
    // Filling with 7 first shows that TextToCells clears cell 0 and the whole tail, not just the
    // cell after the text.
    b.fill(7);
    const std::string text(120, 'x');
    EXPECT_EQ(TextToCells(text, b), 0u);
    EXPECT_EQ(b[0], 0u);
    for (int i = 1; i <= 99; ++i)
        ASSERT_EQ(b[i], uint32_t('x'));
    for (int i = 100; i < 1024; ++i)
        ASSERT_EQ(b[i], 0u);
    EXPECT_EQ(CellsToText(b), std::string(99, 'x'));
}

TEST(TextToCells, BytesAreZeroExtended) {
    TCellBuffer b;
    TextToCells("\xE1\xFF", b);
    EXPECT_EQ(b[1], 0xE1u);
    EXPECT_EQ(b[2], 0xFFu);
    EXPECT_EQ(CellsToText(b), "\xE1\xFF");
}

} // namespace
