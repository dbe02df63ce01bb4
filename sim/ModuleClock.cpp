/*
 * Converts between local seconds and calendar fields by treating local time as if it were UTC
 * (gmtime_r and timegm), so no time zone or daylight rule applies. ModuleClock reads either host
 * local time plus an offset or a fixed time, and Set changes one or the other.
 */
#include "ModuleClock.h"

#include <chrono>

namespace sim {

ClockFields FieldsOf(int64_t localSeconds) {
    const time_t t = static_cast<time_t>(localSeconds);
    tm f{};
    gmtime_r(&t, &f);
    return ClockFields{static_cast<uint8_t>(f.tm_sec),     static_cast<uint8_t>(f.tm_min),
                       static_cast<uint8_t>(f.tm_hour),    static_cast<uint8_t>(f.tm_mday),
                       static_cast<uint8_t>(f.tm_mon + 1), static_cast<uint16_t>(f.tm_year + 1900)};
}

std::optional<int64_t> SecondsOf(const ClockFields& c) {
    // The range is checked before timegm, which would otherwise normalise out-of-range fields.
    if (c.second > 59 || c.minute > 59 || c.hour > 23 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.year < 2000 || c.year > 2099)
        return std::nullopt;
    tm f{};
    f.tm_sec = c.second;
    f.tm_min = c.minute;
    f.tm_hour = c.hour;
    f.tm_mday = c.day;
    f.tm_mon = c.month - 1;
    f.tm_year = c.year - 1900;
    const int64_t seconds = timegm(&f);
    // timegm() rolls 31 April over into May; such a day does not exist.
    if (FieldsOf(seconds).day != c.day) return std::nullopt;
    return seconds;
}

int64_t ModuleClock::NowMs(int64_t hostLocalMs) const {
    // A fixed clock reads whole seconds, with 0 milliseconds.
    if (fixed_) return *fixed_ * 1000;
    return hostLocalMs + offsetMs_;
}

void ModuleClock::Set(int64_t localSeconds, int64_t hostLocalMs) {
    if (fixed_) {
        // Setting a fixed clock moves its time, but the clock still stands still.
        fixed_ = localSeconds;
        return;
    }
    // Writes keep the running milliseconds out: the new second starts now.
    offsetMs_ = localSeconds * 1000 - hostLocalMs;
}

int64_t HostLocalMs() {
    const auto now = std::chrono::system_clock::now();
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone's offset east of UTC in seconds, so +3600 adds 3600000 ms.
    return ms + int64_t(local.tm_gmtoff) * 1000;
}

} // namespace sim
