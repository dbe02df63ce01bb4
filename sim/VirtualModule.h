// The module's side of the command set: identification, configuration bytes and areas,
// I/O registers with the counters, special registers with the clock and the status register.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConfigAreas.h"
#include "CounterBank.h"
#include "ModuleClock.h"

namespace sim {

struct ModuleSettings {
    std::string model = "VLK8C30A"; // identification replies 0 and 1
    std::string version = "1.00";   // identification part 2
    uint8_t address = 1;
    uint8_t protocol = 0; // configuration byte 59: 0 Norlink-2, 1 Modbus RTU
    std::array<double, Inputs> rates{1, 2, 5, 10, 0.5, 0.2, 0.1, 0.05};
    std::optional<int64_t> fixedClock; // local seconds
    std::vector<uint8_t> stuckBytes;
    std::vector<std::pair<uint16_t, uint16_t>> stuckWords; // selector, address
    std::vector<std::pair<int, int>> refusals;             // command, index (-1: every index)
};

struct ModuleRequest {
    uint8_t command = 0;
    uint8_t index = 0;
    std::array<uint8_t, 5> d{}; // D0..D4
};

struct ModuleReply {
    Refusal refusal = Refusal::None;
    uint8_t status = 0;
    std::array<uint8_t, 4> data{}; // D1..D4
};

// A moment as the module sees it: the host's monotonic and local wall-clock milliseconds.
struct Instant {
    int64_t monoMs = 0;
    int64_t hostLocalMs = 0;
};

class VirtualModule {
  public:
    VirtualModule(ModuleSettings settings, Instant start);

    uint8_t Address() const { return address_; }
    // Lets the module's time run up to `now`: pulses, intervals, quarter-hours, captures.
    void Advance(Instant now);
    ModuleReply Handle(const ModuleRequest& request, Instant now);

  private:
    bool Refuses(const ModuleRequest& r) const;
    ModuleReply Identify(uint8_t part) const;
    ModuleReply ReadIo(uint8_t index, Instant now) const;
    Refusal WriteIo(uint8_t index, uint32_t value, Instant now);
    ModuleReply ReadSpecial(uint8_t index, Instant now) const;
    Refusal WriteSpecial(const ModuleRequest& r, Instant now);
    ModuleReply ReadConfig(const ModuleRequest& r) const;
    Refusal WriteConfig(const ModuleRequest& r);

    std::optional<uint32_t> ReadInput(uint8_t base, int k, Instant now) const;
    Refusal WriteInput(uint8_t base, int k, uint32_t value);
    bool IsMeteringBlock(uint8_t base) const;
    Refusal SetClock(const ClockFields& fields, Instant now);
    void Restart();
    void ApplyPowerOn(bool reset);

    std::array<MeterSettings, Inputs> Meters() const;
    void CheckTimedCapture(int64_t second);
    uint8_t DigitalInputs(Instant now) const;
    uint32_t Status() const;
    int64_t ClockSeconds(Instant now) const;

    ModuleSettings settings_;
    int inputs_;
    bool countersOnly_;
    bool noClock_;
    uint8_t address_;
    int64_t startMonoMs_;
    std::array<uint8_t, 64> configBytes_{};
    ConfigAreas areas_;
    CounterBank counters_;
    ModuleClock clock_;
    int64_t lastMonoMs_;
    int64_t lastSecond_;
    uint64_t captureStores_ = 0;
    bool captureOnceDone_ = false;
    uint32_t latchedStatus_ = 0;
    uint32_t outputs_ = 0;
    int64_t outageStart_ = 0;
    int64_t outageEnd_ = 0;
};

} // namespace sim
