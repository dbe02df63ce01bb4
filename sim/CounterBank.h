// The module's eight counter inputs: pulse generators with set rates, pulse counts,
// consumption from the impulse numbers, rate per hour, quarter-hour and captured values.
// Consumption values are kept in units of 1e-9 below a whole part of 32 bits.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

constexpr int Inputs = 8;
constexpr uint64_t Nano = 1000000000ULL;
// A consumption value wraps here: its whole part has 32 bits.
constexpr uint64_t ConsumptionModulus = (uint64_t(1) << 32) * Nano;

constexpr uint32_t WholeOf(uint64_t value) {
    return static_cast<uint32_t>(value / Nano);
}
constexpr uint32_t FractionOf(uint64_t value) {
    return static_cast<uint32_t>(value % Nano);
}

// What the counter area gives an input.
struct MeterSettings {
    uint64_t impulseNano = Nano; // consumption per pulse
    uint32_t intervalSeconds = 1;
};

struct CounterInput {
    double rate = 0; // pulses per second
    double due = 0;  // fraction of the next pulse
    bool running = true;
    uint32_t count = 0;
    bool countOverflow = false;
    uint64_t total = 0;
    bool totalOverflow = false;
    int64_t lastPulseMs = 0;
    int64_t intervalStartMs = 0;
    uint64_t intervalStartTotal = 0;
    uint64_t ratePerHour = 0;
    uint64_t quarterStart = 0;
    uint64_t quarterCaptured = 0;
    uint64_t totalCaptured = 0;
};

class CounterBank {
  public:
    CounterBank(int inputs, const std::array<double, Inputs>& rates, int64_t nowMs);

    // Runs the generators for the time up to `nowMs`; returns the inputs that pulsed, whether
    // or not they count.
    uint8_t Step(int64_t nowMs, const std::array<MeterSettings, Inputs>& settings);
    void StartQuarter();
    void Capture();

    int Count() const { return inputs_; }
    CounterInput& operator[](int k) { return in_[k]; }
    const CounterInput& operator[](int k) const { return in_[k]; }

    uint8_t RunBits() const;
    void SetRunBits(uint8_t bits);
    uint8_t CountOverflowBits() const;
    uint8_t TotalOverflowBits() const;
    uint8_t captureFlags = 0;

    uint64_t QuarterCurrent(int k) const;
    uint32_t PulseAge(int k, int64_t nowMs) const;

    void ClearCount(int k);
    void SetTotal(int k, uint64_t value);
    // The step of "clear everything" between the two clear masks: every derived value.
    void ClearDerived(int64_t nowMs);

  private:
    template <typename Flag> uint8_t Bits(Flag flag) const;
    void Pulse(CounterInput& in, uint32_t pulses, const MeterSettings& s, int64_t nowMs);
    void EndInterval(CounterInput& in, const MeterSettings& s, int64_t nowMs);

    int inputs_;
    int64_t lastMs_;
    std::array<CounterInput, Inputs> in_{};
};

} // namespace sim
