// The module's real-time clock: host local time plus an offset that writes set, or a fixed
// time that only writes change. Times are local wall-clock seconds counted like UTC.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace sim {

struct ClockFields {
    uint8_t second = 0, minute = 0, hour = 0;
    uint8_t day = 1, month = 1;
    uint16_t year = 2000;
};

ClockFields FieldsOf(int64_t localSeconds);
// Nullopt for fields that name no real date and time of 2000 to 2099.
std::optional<int64_t> SecondsOf(const ClockFields& fields);

class ModuleClock {
  public:
    // `fixed`: the local seconds at which the clock stands still.
    explicit ModuleClock(std::optional<int64_t> fixed) : fixed_(fixed) {}

    // The clock reading, in local milliseconds, for a host local time in milliseconds.
    int64_t NowMs(int64_t hostLocalMs) const;
    // Sets the clock to the given local seconds at the given host time.
    void Set(int64_t localSeconds, int64_t hostLocalMs);

  private:
    std::optional<int64_t> fixed_;
    int64_t offsetMs_ = 0;
};

// The host's local time in milliseconds, counted like UTC.
int64_t HostLocalMs();

} // namespace sim
