// The live counters window's poll cycle: 59 steps, each reading one register or one
// consumption value (whole part, then fraction) of one input, or being skipped when it does
// not apply to the module's model.
#pragma once

#include <cstdint>

constexpr uint8_t LastPollStep = 58;

enum class TCellText { Bits, PulseAge, Count, FixedPoint, Rate };

struct TPollStep {
    bool Skipped = false;
    // Skipped: the step that the cycle takes as done (the last of its group).
    uint8_t Last = 0;
    // The register read first; a consumption value reads its fraction after it.
    uint8_t Index = 0;
    bool Consumption = false;
    TCellText Text = TCellText::Bits;
    // Bits: the column of D1's bits and that of D2's (-1: none). Else: the cell's column.
    int Column = 0;
    int SecondColumn = -1;
    int Input = 0; // the input of a value, its row less one
};

TPollStep CounterPollStep(uint8_t step, int inputCount, bool countersOnly);

// The step after a completed one: 0 after the last.
uint8_t NextPollStep(uint8_t step);
