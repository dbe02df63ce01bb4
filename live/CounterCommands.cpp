/*
 * Builds the live counters window's commands as sequences of register requests handed to the
 * caller's send function, and checks the value typed for a counter. Each command sends its
 * requests in a fixed order and returns false at the first failed send, so the requests after it
 * never go out. The clear commands write zero to each input's register, found by InputRegister
 * from a register base and the input number. SetCounterRun reads the run register and writes it
 * back changed. CheckSetEntry turns the typed text into the whole part and fraction that
 * SetCounter later writes.
 */
#include "CounterCommands.h"

#include <algorithm>

#include "Commands.h"
#include "Conversions.h"
#include "FixedPoint.h"

namespace {

// The bit of input k in a mask byte: input 3 is 8.
constexpr uint8_t InputMask[MaxInputs] = {1, 2, 4, 8, 16, 32, 64, 128};
constexpr uint8_t AllBits = 0xFF;
// The largest value a 32-bit register holds, the limit for a pulse count.
constexpr int64_t MaxCount = 4294967295;
// Nine whole digits, the limit for the whole part of a consumption value.
constexpr int64_t MaxWhole = 999999999;

// The texts carry a leading space, like the window's other status texts.
const char* const Invalid = " Chyba zadané hodnoty";
const char* const AboveMaxCount = " Chyba zadané hodnoty (max. 4 294 967 295)";
const char* const AboveMaxWhole = " Chyba zadané hodnoty (max. 999 999 999.999 999 999)";

// Data bytes that are not given go out as zero, so Write(send, index) clears the register.
bool Write(const TSendRequest& send, uint8_t index, uint8_t D1 = 0, uint8_t D2 = 0, uint8_t D3 = 0,
           uint8_t D4 = 0) {
    TModuleRequest request = MakeRequest(CmdWriteIoRegister, index, D1, D2, D3, D4);
    return send(request);
}

// The register gets the four data bytes that SplitValue makes of the value.
bool WriteValue(const TSendRequest& send, uint8_t index, uint32_t value) {
    const TDataBytes d = SplitValue(value);
    return Write(send, index, d.D1, d.D2, d.D3, d.D4);
}

// Zero into the register of each of the eight inputs, whatever the model.
bool ClearEach(const TSendRequest& send, uint8_t base) {
    for (int i = 0; i < MaxInputs; ++i)
        if (!Write(send, InputRegister(base, i))) return false;
    return true;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool ClearPulseCount(const TSendRequest& send) {
    return ClearEach(send, RegPulseCount);
}

bool ClearPulseOverflow(const TSendRequest& send) {
    return ClearEach(send, RegPulseOverflow);
}

// Fraction first, then the whole part, input by input.
bool ClearTotal(const TSendRequest& send) {
    for (int i = 0; i < MaxInputs; ++i)
        if (!Write(send, InputRegister(RegTotalFraction, i)) ||
            !Write(send, InputRegister(RegTotalWhole, i)))
            return false;
    return true;
}

bool ClearTotalOverflow(const TSendRequest& send) {
    return ClearEach(send, RegTotalOverflow);
}

bool ClearCapture(const TSendRequest& send) {
    // D1 has all bits set; D2..D4 are zero.
    return Write(send, RegCaptureFlags, AllBits);
}

bool ClearAll(const TSendRequest& send) {
    // Four writes in this order, joined by && so that a failed write ends the sequence: the mask,
    // the step register, the mask again, then the capture flags.
    return Write(send, RegClearMask, AllBits, AllBits, AllBits, AllBits) &&
           Write(send, RegClearAllStep, 1) &&
           Write(send, RegClearMask, AllBits, AllBits, AllBits, AllBits) &&
           Write(send, RegCaptureFlags, AllBits);
}

bool SetCounter(const TSendRequest& send, int k, bool pulseCount, int64_t value,
                uint32_t fraction) {
    // CheckSetEntry caps the value at 4 294 967 295 or 999 999 999, so the cast keeps every bit of
    // it.
    const auto whole = static_cast<uint32_t>(value);
    // A pulse count has no fraction, so only the whole value is written.
    if (pulseCount) return WriteValue(send, InputRegister(RegPulseCount, k), whole);
    return WriteValue(send, InputRegister(RegTotalFraction, k), fraction) &&
           WriteValue(send, InputRegister(RegTotalWhole, k), whole);
}

bool ClearCounter(const TSendRequest& send, int k, bool pulseCount) {
    // For a pulse count the input's bit goes in D1 of the clear mask, for a total in D2. Input 2's
    // total: D1 = 0, D2 = 4.
    const uint8_t m = InputMask[k];
    return pulseCount ? Write(send, RegClearMask, m) : Write(send, RegClearMask, 0, m);
}

bool SetCounterRun(const TSendRequest& send, int k, bool run) {
    TModuleRequest read = MakeRequest(CmdReadIoRegister, RegCounterRun);
    // send fills read in place, so read.D1 then holds the module's current run bits.
    if (!send(read)) return false;
    const uint8_t m = InputMask[k];
    // Only input k's bit changes. With D1 = 0x05 and k = 1, start writes 0x07 and stop writes
    // 0x05. D2..D4 are written as zero.
    return Write(send, RegCounterRun, run ? read.D1 | m : read.D1 & ~m);
}

const char* CheckSetEntry(std::string_view text, bool countersOnly, int64_t& value,
                          uint32_t& fraction) {
    if (text.empty()) return Invalid;
    const TFixedPointTexts parts = SplitFixedPoint(text);
    int32_t f = 0;
    int64_t whole = 0;
    // The registers hold unsigned values: no sign, prefix or blank in the fraction, and no
    // negative whole part, which would reach the module as a large number.
    if (!AllDigits(parts.Fraction) || !TryStrToInt(parts.Fraction, f)) return Invalid;
    if (!TryStrToInt64(parts.Whole, whole) || whole < 0) return Invalid;
    // The limit depends on the model: a module with only counters allows a full 32-bit count.
    if (countersOnly && whole > MaxCount) return AboveMaxCount;
    if (!countersOnly && whole > MaxWhole) return AboveMaxWhole;
    // The outputs are written only after every check passes.
    value = whole;
    fraction = static_cast<uint32_t>(f);
    return nullptr;
}
