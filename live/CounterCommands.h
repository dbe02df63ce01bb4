// The counter commands of the live counters window as the requests they send, and the check
// of the value typed for "Nastavit".
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "Request.h"

// Sends one request; false when it failed, which ends the command there.
using TSendRequest = std::function<bool(TModuleRequest&)>;

bool ClearPulseCount(const TSendRequest& send);
bool ClearPulseOverflow(const TSendRequest& send);
bool ClearTotal(const TSendRequest& send);
bool ClearTotalOverflow(const TSendRequest& send);
bool ClearCapture(const TSendRequest& send);
bool ClearAll(const TSendRequest& send);

// One input k, its pulse count or (pulseCount false) its total consumption.
bool SetCounter(const TSendRequest& send, int k, bool pulseCount, int64_t value, uint32_t fraction);
bool ClearCounter(const TSendRequest& send, int k, bool pulseCount);
// Reads RegCounterRun and writes its low byte back with input k's bit set or cleared.
bool SetCounterRun(const TSendRequest& send, int k, bool run);

// The entry of "Nastavit": nullptr when it passes, with value and fraction stored; else the
// status text of the rejection (UTF-8), with value and fraction untouched.
const char* CheckSetEntry(std::string_view text, bool countersOnly, int64_t& value,
                          uint32_t& fraction);
