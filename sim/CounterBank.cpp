/*
 * Simulates the counter inputs. Step turns the elapsed time into whole pulses through each input's
 * rate and carried fraction, adds them to the pulse count and to the consumption total, and closes
 * rate intervals. StartQuarter and Capture take snapshots that later reads subtract from or
 * return. Totals wrap at ConsumptionModulus, so every span is measured with the modular
 * Difference.
 */
#include "CounterBank.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {
namespace {

uint64_t Difference(uint64_t later, uint64_t earlier) {
    // Adding the modulus first keeps the result non-negative across a wrap: with M the modulus,
    // earlier = M-5 and later = 3 give 8. Both inputs lie below M, so the sum fits in 64 bits.
    return (later + ConsumptionModulus - earlier) % ConsumptionModulus;
}

} // namespace

CounterBank::CounterBank(int inputs, const std::array<double, Inputs>& rates, int64_t nowMs)
    : inputs_(inputs), lastMs_(nowMs) {
    for (int k = 0; k < Inputs; ++k) {
        // Unused inputs and negative rates get rate 0.
        in_[k].rate = k < inputs ? std::max(0.0, rates[k]) : 0.0;
        in_[k].lastPulseMs = nowMs;
        in_[k].intervalStartMs = nowMs;
    }
}

uint8_t CounterBank::Step(int64_t nowMs, const std::array<MeterSettings, Inputs>& settings) {
    const int64_t elapsed = nowMs - lastMs_;
    // If time stands still or runs back, lastMs_ is left alone, so the next step covers the whole
    // span.
    if (elapsed <= 0) return 0;
    lastMs_ = nowMs;
    uint8_t pulsed = 0;
    for (int k = 0; k < inputs_; ++k) {
        CounterInput& in = in_[k];
        // A rate of 2.5 per second over 300 ms adds 0.75. After two steps due is 1.5, which gives
        // one pulse and carries 0.5.
        in.due += in.rate * double(elapsed) / 1000.0;
        const double whole = std::floor(in.due);
        in.due -= whole;
        const auto pulses = static_cast<uint32_t>(std::min(whole, 4294967295.0));
        if (pulses > 0) {
            pulsed |= uint8_t(1u << k);
            // A stopped input still reports the pulse bit, but its pulses are dropped, since the
            // fraction is already used up.
            if (in.running) Pulse(in, pulses, settings[k], nowMs);
        }
        // The interval closes once its set length has passed, whether or not pulses came.
        if (nowMs - in.intervalStartMs >= int64_t(settings[k].intervalSeconds) * 1000)
            EndInterval(in, settings[k], nowMs);
    }
    return pulsed;
}

void CounterBank::Pulse(CounterInput& in, uint32_t pulses, const MeterSettings& s, int64_t nowMs) {
    // The flag stays set until ClearDerived, and the count itself wraps modulo 2^32.
    if (uint64_t(in.count) + pulses > std::numeric_limits<uint32_t>::max()) in.countOverflow = true;
    in.count += pulses;
    // The 128-bit product and sum cannot overflow, even with an impulse number near the modulus.
    const unsigned __int128 added = (unsigned __int128)s.impulseNano * pulses;
    const unsigned __int128 sum = (unsigned __int128)in.total + added;
    if (sum >= ConsumptionModulus) in.totalOverflow = true;
    in.total = static_cast<uint64_t>(sum % ConsumptionModulus);
    in.lastPulseMs = nowMs;
}

void CounterBank::EndInterval(CounterInput& in, const MeterSettings& s, int64_t nowMs) {
    const unsigned __int128 perHour =
        (unsigned __int128)Difference(in.total, in.intervalStartTotal) * 3600 / s.intervalSeconds;
    in.ratePerHour =
        static_cast<uint64_t>(std::min<unsigned __int128>(perHour, ConsumptionModulus - 1));
    in.intervalStartTotal = in.total;
    in.intervalStartMs = nowMs;
}

void CounterBank::StartQuarter() {
    for (auto& in : in_)
        in.quarterStart = in.total;
}

void CounterBank::Capture() {
    for (int k = 0; k < inputs_; ++k) {
        // Each used input takes its quarter-hour value and total. The flags get one bit per used
        // input, so 8 inputs give 255 and 3 give 7.
        in_[k].quarterCaptured = QuarterCurrent(k);
        in_[k].totalCaptured = in_[k].total;
    }
    captureFlags = static_cast<uint8_t>((1u << inputs_) - 1);
}

template <typename Flag> uint8_t CounterBank::Bits(Flag flag) const {
    uint8_t bits = 0;
    for (int k = 0; k < inputs_; ++k)
        if (flag(in_[k])) bits |= uint8_t(1u << k);
    return bits;
}

uint8_t CounterBank::RunBits() const {
    return Bits([](const CounterInput& in) { return in.running; });
}

void CounterBank::SetRunBits(uint8_t bits) {
    for (int k = 0; k < inputs_; ++k)
        in_[k].running = (bits >> k) & 1;
}

uint8_t CounterBank::CountOverflowBits() const {
    return Bits([](const CounterInput& in) { return in.countOverflow; });
}

uint8_t CounterBank::TotalOverflowBits() const {
    return Bits([](const CounterInput& in) { return in.totalOverflow; });
}

uint64_t CounterBank::QuarterCurrent(int k) const {
    return Difference(in_[k].total, in_[k].quarterStart);
}

uint32_t CounterBank::PulseAge(int k, int64_t nowMs) const {
    const int64_t age = nowMs - in_[k].lastPulseMs;
    // A negative age, after the clock is set back, reads as 0.
    return static_cast<uint32_t>(std::clamp<int64_t>(age, 0, 4294967295LL));
}

void CounterBank::ClearCount(int k) {
    in_[k].count = 0;
    // The carried fraction is cleared too, so a partial pulse does not land in the fresh count;
    // the total stays.
    in_[k].due = 0;
}

void CounterBank::SetTotal(int k, uint64_t value) {
    CounterInput& in = in_[k];
    // The interval and the quarter-hour go on from the new value, never through a wrap.
    const uint64_t intervalPart = Difference(in.total, in.intervalStartTotal);
    const uint64_t quarterPart = Difference(in.total, in.quarterStart);
    in.total = value % ConsumptionModulus;
    // Each open span is capped at the new total. With an interval part of 5 units, a new total of
    // 3 gives a start of 0, and a new total of 10 gives a start of 5.
    in.intervalStartTotal = Difference(in.total, std::min(intervalPart, in.total));
    in.quarterStart = Difference(in.total, std::min(quarterPart, in.total));
}

void CounterBank::ClearDerived(int64_t nowMs) {
    // The counts and totals survive; only the values derived from them restart, with the interval
    // and quarter-hour starting at the current total.
    for (auto& in : in_) {
        in.countOverflow = false;
        in.totalOverflow = false;
        in.ratePerHour = 0;
        in.intervalStartTotal = in.total;
        in.intervalStartMs = nowMs;
        in.quarterStart = in.total;
        in.quarterCaptured = 0;
        in.totalCaptured = 0;
        in.lastPulseMs = nowMs;
    }
    captureFlags = 0;
}

} // namespace sim
