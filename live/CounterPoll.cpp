/*
 * Maps each step of the counters poll cycle, 0 to 58, to the register it reads and the grid cell
 * it fills. Steps 0, 25 and 58 read flag registers whose bits fill whole columns. The seven groups
 * of Groups cover the other steps, eight steps each starting at First, one step per input. When a
 * step does not apply, it comes back as skipped, carrying the last step of its group. The caller
 * stores that step and calls NextPollStep, which jumps the cycle past the rest of the group.
 */
#include "CounterPoll.h"

#include "Commands.h"

namespace {

// Eight steps, one per input, each reading the register of its input.
struct TInputGroup {
    // The step of input 0; input k is read at step First + k.
    uint8_t First;
    uint8_t Base;
    // True when the value is a whole part with a fraction read after it.
    bool Consumption;
    // How the cell text is made from the value read.
    TCellText Text;
    // The grid column that gets the value.
    int Column;
    bool Metering; // skipped on a module without consumption metering
};

const TInputGroup Groups[] = {
    {1, RegPulseAge, false, TCellText::PulseAge, 2, true},
    {9, RegPulseCount, false, TCellText::Count, 3, false},
    {17, RegTotalWhole, true, TCellText::FixedPoint, 5, true},
    {26, RegRateWhole, true, TCellText::Rate, 7, true},
    {34, RegQuarterWhole, true, TCellText::FixedPoint, 8, true},
    {42, RegQuarterCapturedWhole, true, TCellText::FixedPoint, 9, true},
    {50, RegTotalCapturedWhole, true, TCellText::FixedPoint, 10, true},
};

// A step that reads nothing; the cycle resumes after step last.
TPollStep Skip(uint8_t last) {
    TPollStep step;
    step.Skipped = true;
    step.Last = last;
    return step;
}

// A bits step: the column that D1's bits fill, and the column for D2's bits, or -1 for none.
TPollStep Flags(uint8_t index, int column, int secondColumn = -1) {
    TPollStep step;
    step.Index = index;
    step.Column = column;
    step.SecondColumn = secondColumn;
    return step;
}

} // namespace

TPollStep CounterPollStep(uint8_t step, int inputCount, bool countersOnly) {
    if (step == 0) return Flags(RegDigitalIo, 1);
    // The overflow flags: D1's bits go to column 4, and D2's bits go to column 6 unless the module
    // has only counters.
    if (step == 25) return Flags(RegOverflowFlags, 4, countersOnly ? -1 : 6);
    // On a module with only counters the capture column stays empty, so its step is skipped.
    if (step == LastPollStep) return countersOnly ? Skip(step) : Flags(RegCaptureFlags, 11);
    for (const TInputGroup& group : Groups) {
        const int k = step - group.First;
        if (k < 0 || k >= MaxInputs) continue;
        // The whole rest of the group is skipped at once. With four inputs, step 13 (k = 4)
        // returns Last 16, and the next step is 17.
        if ((group.Metering && countersOnly) || k >= inputCount)
            return Skip(uint8_t(group.First + MaxInputs - 1));
        TPollStep read;
        read.Index = InputRegister(group.Base, k);
        read.Consumption = group.Consumption;
        read.Text = group.Text;
        read.Column = group.Column;
        read.Input = k;
        return read;
    }
    // Step numbers above 58 land here.
    return Skip(step); // beyond the cycle: nothing to read
}

uint8_t NextPollStep(uint8_t step) {
    // After step 58 the cycle starts again at step 0.
    return step >= LastPollStep ? 0 : uint8_t(step + 1);
}
