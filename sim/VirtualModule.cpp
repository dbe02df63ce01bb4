/*
 * Simulates one module's register set on top of a counter bank, a settable clock and configuration
 * areas. Handle first lets Advance run the counters forward to the request's instant, then
 * dispatches on the command to the identify, I/O, special-register or configuration handlers; each
 * either fills data bytes or returns a refusal. Characters of the model string, read at
 * construction, decide the input count and whether the metering and clock registers exist. Each
 * area holds a locked and an unlocked copy, and the counter settings and capture modes are read
 * back from them on every step. Restart reapplies the power-on words.
 */
#include "VirtualModule.h"

#include <algorithm>

#include "Commands.h"

namespace sim {
namespace {

constexpr size_t CountersAreaSize = 0x120;
constexpr size_t CaptureAreaSize = 16;
// Advance never moves the counters more than this many milliseconds at once, so a long gap is
// replayed as many short steps.
constexpr int64_t StepMs = 100;
constexpr int64_t OutageSeconds = 3723;
// Per step, at most this many module-clock seconds past the last one checked are tested for timed
// captures; seconds beyond that are passed over.
constexpr int MaxCatchUpSeconds = 10;
constexpr uint8_t ReplyStatusMask = 0x7F;

// Capture modes of the capture area
enum CaptureMode : uint8_t { OnPulse = 0, Once, Hourly, Daily, Monthly, Yearly };

// Pads with spaces up to size, or cuts the text down to it, so fixed offsets into the identity
// always fall inside the string.
std::string Padded(std::string text, size_t size) {
    text.resize(size, ' ');
    return text;
}

// Spreads a 32-bit value over D1..D4 in the order SplitValue gives.
ModuleReply Value(uint32_t value) {
    const TDataBytes b = SplitValue(value);
    return ModuleReply{Refusal::None, 0, {b.D1, b.D2, b.D3, b.D4}};
}

ModuleReply Refused(Refusal why) {
    return ModuleReply{why, 0, {}};
}

ModuleReply Bytes(uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4) {
    return ModuleReply{Refusal::None, 0, {d1, d2, d3, d4}};
}

// Gives the input number when the index lies in the MaxInputs registers starting at base,
// otherwise nothing.
std::optional<int> InputOf(uint8_t index, uint8_t base) {
    if (index < base || index >= base + MaxInputs) return std::nullopt;
    return index - base;
}

// The per-input register blocks, fraction block first where a value has two.
constexpr uint8_t InputBlocks[] = {RegPulseCount,
                                   RegPulseOverflow,
                                   RegPulseAge,
                                   RegTotalFraction,
                                   RegTotalWhole,
                                   RegTotalOverflow,
                                   RegRateFraction,
                                   RegRateWhole,
                                   RegQuarterFraction,
                                   RegQuarterWhole,
                                   RegQuarterCapturedFraction,
                                   RegQuarterCapturedWhole,
                                   RegTotalCapturedFraction,
                                   RegTotalCapturedWhole};

// Tries the blocks in table order and takes the first whose range holds the index, returning that
// block's base and the input number; e.g. RegTotalWhole + 2 gives (RegTotalWhole, 2).
std::optional<std::pair<uint8_t, int>> SplitInputRegister(uint8_t index) {
    for (uint8_t base : InputBlocks)
        if (auto k = InputOf(index, base)) return std::make_pair(base, *k);
    return std::nullopt;
}

uint32_t Part(uint64_t value, bool whole) {
    return whole ? WholeOf(value) : FractionOf(value);
}

// Both copies get the same defaults; each input's record starts at k * AreaCountersRecord, and the
// lock flag is set so Meters reads the locked copy from the start.
ConfigArea CountersArea() {
    ConfigArea area{AreaCounters, AreaCountersUnlocked, std::vector<uint8_t>(CountersAreaSize),
                    std::vector<uint8_t>(CountersAreaSize)};
    for (uint16_t k = 0; k < MaxInputs; ++k) {
        const uint16_t at = k * AreaCountersRecord;
        area.SetBoth(at + CntImpulseWhole, 1);
        area.SetBoth(at + CntCalcInterval, 60);
        area.SetBoth(at + CntEdgeFilter, 1);           // rising edge, no filter
        area.SetBoth(at + CntPowerOn, JoinWord(0, 2)); // keep counts, run as before
    }
    area.SetBoth(AreaCountersLockFlag, 1);
    return area;
}

// Starts in pulse mode with the lock bit set in the word at CapModeLock, so no timed capture fires
// until another mode is stored.
ConfigArea CaptureArea() {
    ConfigArea area{AreaCapture, AreaCaptureUnlocked, std::vector<uint8_t>(CaptureAreaSize),
                    std::vector<uint8_t>(CaptureAreaSize)};
    area.SetBoth(CapModeLock, JoinWord(OnPulse, 1));
    area.SetBoth(CapDayMonth, JoinWord(1, 1));
    area.SetBoth(CapYear, 2000);
    return area;
}

} // namespace

// counters_ is built before the model is padded, hence the size check: a fourth character '4'
// gives four inputs and anything else eight, so the default model gives eight.
VirtualModule::VirtualModule(ModuleSettings settings, Instant start)
    : settings_(std::move(settings)), inputs_(0), countersOnly_(false), noClock_(false),
      address_(settings_.address), startMonoMs_(start.monoMs),
      counters_(settings_.model.size() > 3 && settings_.model[3] == '4' ? 4 : 8, settings_.rates,
                start.monoMs),
      clock_(settings_.fixedClock), lastMonoMs_(start.monoMs), lastSecond_(0) {
    // Padding makes model[5] and the twelve-character identity text valid for any model string
    // given.
    settings_.model = Padded(settings_.model, 8);
    settings_.version = Padded(settings_.version, 4);
    // The model code: characters 4 to 6 of the identity.
    const char third = settings_.model[5];
    inputs_ = counters_.Count();
    // A third model character of '1' or '2' removes the metering blocks, '1' or '6' removes the
    // clock registers; the default '3' keeps both.
    countersOnly_ = third == '1' || third == '2';
    noClock_ = third == '1' || third == '6';
    configBytes_[RegCfgAddress] = settings_.address;
    configBytes_[RegCfgSpeed] = 4;
    configBytes_[RegCfgParity] = 0;
    configBytes_[RegCfgProtocol] = settings_.protocol;
    areas_.Add(CountersArea());
    // Counters-only models get no capture area, which is why CheckTimedCapture returns before it
    // looks the area up.
    if (!countersOnly_) areas_.Add(CaptureArea());
    for (const auto& [selector, address] : settings_.stuckWords)
        areas_.AddStuckWord(selector, address);
    // The outage registers report a span that ends at the start second and begins OutageSeconds
    // earlier.
    lastSecond_ = ClockSeconds(start);
    outageEnd_ = lastSecond_;
    outageStart_ = lastSecond_ - OutageSeconds;
    latchedStatus_ = 1u << StatusBitPWR;
    // Without reset no count is cleared here; only the run byte of each power-on word takes
    // effect.
    ApplyPowerOn(false);
}

// Runs the counters in steps of at most StepMs; e.g. 250 ms since the last call gives steps of
// 100, 100 and 50 ms. For each step's end the module-clock second is found by taking the time
// still ahead of that step off the clock reading for now, and each new second is checked for timed
// captures. lastSecond_ only grows here, so a reading behind it replays nothing.
void VirtualModule::Advance(Instant now) {
    const int64_t clockNowMs = clock_.NowMs(now.hostLocalMs);
    while (lastMonoMs_ < now.monoMs) {
        const int64_t stepEnd = std::min(now.monoMs, lastMonoMs_ + StepMs);
        lastMonoMs_ = stepEnd;
        const uint8_t pulsed = counters_.Step(stepEnd, Meters());
        const ConfigArea* capture = areas_.Find(AreaCapture);
        const int trigger = inputs_ - 1; // CNT3 or CNT7
        // The mode comes from byte 0 of the locked copy; in pulse mode a pulse on the last input
        // during this step triggers a capture.
        if (capture && capture->locked[0] == OnPulse && (pulsed >> trigger & 1))
            counters_.Capture();
        const int64_t second = (clockNowMs - (now.monoMs - stepEnd)) / 1000;
        for (int64_t s = lastSecond_ + 1; s <= second && s <= lastSecond_ + MaxCatchUpSeconds; ++s)
            CheckTimedCapture(s);
        lastSecond_ = std::max(lastSecond_, second);
    }
}

// Runs once for each module-clock second. A second divisible by 900 starts a new quarter on every
// model. The mode always comes from the locked copy, while the target time comes from the locked
// copy only when its lock bit is set. Hourly matches minute and second, Daily adds the hour,
// Monthly the day and Yearly the month too; Once fires at the exact second, a single time.
void VirtualModule::CheckTimedCapture(int64_t second) {
    if (second % 900 == 0) counters_.StartQuarter();
    if (countersOnly_) return;
    const ConfigArea& area = *areas_.Find(AreaCapture);
    const bool locked = area.locked[1] & 1;
    const auto& copy = locked ? area.locked : area.unlocked;
    const ClockFields at{copy[5], copy[6], copy[7],
                         copy[8], copy[9], static_cast<uint16_t>(copy[10] | copy[11] << 8)};
    const ClockFields now = FieldsOf(second);
    // Any new area store re-arms Once, so storing the same target again lets it fire again.
    if (areas_.Stores() != captureStores_) {
        captureStores_ = areas_.Stores();
        captureOnceDone_ = false;
    }
    const bool ms = now.minute == at.minute && now.second == at.second;
    const bool hms = ms && now.hour == at.hour;
    bool fire = false;
    switch (area.locked[0]) {
    case Once:
        // A target that SecondsOf cannot turn into seconds never matches.
        fire = !captureOnceDone_ && SecondsOf(at) == second;
        if (fire) captureOnceDone_ = true;
        break;
    case Hourly:
        fire = ms;
        break;
    case Daily:
        fire = hms;
        break;
    case Monthly:
        fire = hms && now.day == at.day;
        break;
    case Yearly:
        fire = hms && now.day == at.day && now.month == at.month;
        break;
    default:
        break;
    }
    if (fire) counters_.Capture();
}

// Rebuilt from the counters area on every step, from the locked copy when its lock flag is set,
// else from the unlocked one. Out-of-range values are clamped rather than refused: a whole part of
// 12000 becomes 9999, and an interval of 0 becomes 1 second while 900 becomes 600.
std::array<MeterSettings, Inputs> VirtualModule::Meters() const {
    std::array<MeterSettings, Inputs> meters{};
    const ConfigArea& area = *areas_.Find(AreaCounters);
    const bool locked = area.locked[AreaCountersLockFlag] & 1;
    for (int k = 0; k < Inputs; ++k) {
        const uint16_t at = static_cast<uint16_t>(k * AreaCountersRecord);
        if (countersOnly_) continue; // a pulse counts as one unit
        const uint64_t whole = std::min<uint16_t>(area.Word(locked, at + CntImpulseWhole), 9999);
        const uint64_t fraction =
            std::min<uint32_t>(area.Long(locked, at + CntImpulseFractionLow), Nano - 1);
        meters[k].impulseNano = whole * Nano + fraction;
        meters[k].intervalSeconds =
            std::clamp<uint32_t>(area.Word(locked, at + CntCalcInterval), 1, 600);
    }
    return meters;
}

// Reads each present input's power-on word from the locked copy only. With reset, bit 0 of the low
// byte clears the count and the total; the high byte sets the run state, 0 stopped and 1 running,
// while 2 or more leaves the state as it was, as the default word does.
void VirtualModule::ApplyPowerOn(bool reset) {
    const ConfigArea& area = *areas_.Find(AreaCounters);
    for (int k = 0; k < inputs_; ++k) {
        const uint16_t power =
            area.Word(true, static_cast<uint16_t>(k * AreaCountersRecord + CntPowerOn));
        if (reset && (LowByte(power) & 1)) {
            counters_.ClearCount(k);
            counters_.SetTotal(k, 0);
        }
        const uint8_t run = HighByte(power);
        if (run < 2) counters_[k].running = run == 1;
    }
}

ModuleReply VirtualModule::Handle(const ModuleRequest& r, Instant now) {
    // Time is brought up to now before any command, so reads see current counts and a configured
    // refusal still lets the counters run.
    Advance(now);
    ModuleReply reply;
    if (Refuses(r))
        reply = Refused(Refusal::UnknownCommand);
    else {
        // D1..D4 joined into one 32-bit value, which only the I/O write uses; the other handlers
        // read the bytes themselves.
        const uint32_t value = JoinValue(r.d[1], r.d[2], r.d[3], r.d[4]);
        switch (r.command) {
        case CmdIdentify:
            reply = Identify(r.index);
            break;
        case CmdReadIoRegister:
            reply = ReadIo(r.index, now);
            break;
        case CmdWriteIoRegister:
            reply.refusal = WriteIo(r.index, value, now);
            break;
        case CmdReadSpecialRegister:
            reply = ReadSpecial(r.index, now);
            break;
        case CmdWriteSpecialRegister:
            reply.refusal = WriteSpecial(r, now);
            break;
        case CmdReadConfig:
            reply = ReadConfig(r);
            break;
        case CmdWriteConfig:
            reply.refusal = WriteConfig(r);
            break;
        default:
            reply = Refused(Refusal::UnknownCommand);
        }
    }
    // A refused reply never carries data, whatever the handler left in it.
    if (reply.refusal != Refusal::None) reply.data = {};
    // Every reply, refused or not, carries the current status cut to its low seven bits.
    reply.status = static_cast<uint8_t>(Status() & ReplyStatusMask);
    return reply;
}

// A refusal entry matches its command together with either its exact index or -1, which stands for
// any index.
bool VirtualModule::Refuses(const ModuleRequest& r) const {
    return std::any_of(settings_.refusals.begin(), settings_.refusals.end(), [&](const auto& x) {
        return x.first == r.command && (x.second < 0 || x.second == r.index);
    });
}

// The identity text is the padded model followed by the padded version; part n is characters 4n to
// 4n+3, so with the defaults part 1 gives "C30A" and part 2 "1.00".
ModuleReply VirtualModule::Identify(uint8_t part) const {
    if (part >= IdentifyParts) return Refused(Refusal::UnknownRegister);
    const std::string text = settings_.model + settings_.version;
    const auto c = [&](int i) { return static_cast<uint8_t>(text[part * 4 + i]); };
    return Bytes(c(0), c(1), c(2), c(3));
}

// With j counting from 0, bit j toggles every 700 + 300j ms after start; e.g. at 1500 ms inputs 1
// and 2 are high, giving a raw byte of 0x06 before the configured negation byte is XORed in.
uint8_t VirtualModule::DigitalInputs(Instant now) const {
    // Each input changes at its own pace, so that every bit is seen to move.
    const int64_t ms = now.monoMs - startMonoMs_;
    uint8_t raw = 0;
    for (int j = 0; j < MaxInputs; ++j)
        if ((ms / (700 + 300 * j)) & 1) raw |= uint8_t(1u << j);
    return raw ^ configBytes_[RegCfgDinNegation];
}

ModuleReply VirtualModule::ReadIo(uint8_t index, Instant now) const {
    switch (index) {
    case RegDigitalIo:
        return Bytes(DigitalInputs(now), 0, 0, 0);
    case RegCaptureFlags:
        return Bytes(counters_.captureFlags, 0, 0, 0);
    case RegOverflowFlags:
        // Byte 1 holds the count overflows and byte 2 the total overflows, which counters-only
        // models always read as 0.
        return Bytes(counters_.CountOverflowBits(),
                     countersOnly_ ? uint8_t(0) : counters_.TotalOverflowBits(), 0, 0);
    case RegCounterRun:
        return Bytes(counters_.RunBits(), 0, 0, 0);
    default:
        break;
    }
    // Any other index must fall in a per-input block; counters-only models refuse the metering
    // blocks.
    const auto input = SplitInputRegister(index);
    if (!input || (countersOnly_ && IsMeteringBlock(input->first)))
        return Refused(Refusal::UnknownRegister);
    const auto value = ReadInput(input->first, input->second, now);
    return value ? Value(*value) : Refused(Refusal::UnknownRegister);
}

// Relies on every metering block's index being at or above RegTotalFraction and the pulse blocks
// lying below it.
bool VirtualModule::IsMeteringBlock(uint8_t base) const {
    return base >= RegTotalFraction;
}

std::optional<uint32_t> VirtualModule::ReadInput(uint8_t base, int k, Instant now) const {
    // Inputs that a four-input model lacks read as 0.
    if (k >= inputs_) return 0;
    const CounterInput& in = counters_[k];
    const bool whole = base == RegTotalWhole || base == RegRateWhole || base == RegQuarterWhole ||
                       base == RegQuarterCapturedWhole || base == RegTotalCapturedWhole;
    // The fraction and whole registers of one value share a case and differ only in the part that
    // Part returns.
    switch (base) {
    case RegPulseCount:
        return in.count;
    case RegPulseOverflow:
        return in.countOverflow ? 1 : 0;
    case RegPulseAge:
        return counters_.PulseAge(k, now.monoMs);
    case RegTotalOverflow:
        return in.totalOverflow ? 1 : 0;
    case RegTotalFraction:
    case RegTotalWhole:
        return Part(in.total, whole);
    case RegRateFraction:
    case RegRateWhole:
        return Part(in.ratePerHour, whole);
    case RegQuarterFraction:
    case RegQuarterWhole:
        return Part(counters_.QuarterCurrent(k), whole);
    case RegQuarterCapturedFraction:
    case RegQuarterCapturedWhole:
        return Part(in.quarterCaptured, whole);
    case RegTotalCapturedFraction:
    case RegTotalCapturedWhole:
        return Part(in.totalCaptured, whole);
    default:
        return std::nullopt;
    }
}

Refusal VirtualModule::WriteIo(uint8_t index, uint32_t value, Instant now) {
    const uint8_t low = static_cast<uint8_t>(value);
    switch (index) {
    case RegDigitalIo:
        outputs_ = value;
        return Refusal::None;
    case RegClearAllStep:
        if (value != 1) return Refusal::BadValue;
        counters_.ClearDerived(now.monoMs);
        return Refusal::None;
    case RegCaptureFlags:
        // Writing a one clears that capture flag; e.g. flags 0b1011 written with 0b0011 leave
        // 0b1000.
        counters_.captureFlags &= static_cast<uint8_t>(~low);
        return Refusal::None;
    case RegCounterRun:
        counters_.SetRunBits(low);
        return Refusal::None;
    // Bit k of the low byte clears input k's count, and bit 8+k clears its total; e.g. 0x0201
    // clears the count of input 0 and the total of input 1. Bits for inputs the model lacks are
    // ignored.
    case RegClearMask:
        for (int k = 0; k < inputs_; ++k) {
            if (low >> k & 1) counters_.ClearCount(k);
            if (!countersOnly_ && (value >> (8 + k) & 1)) counters_.SetTotal(k, 0);
        }
        return Refusal::None;
    case RegRestart:
        // Any value other than RestartGuard is refused, so only that exact word restarts the
        // module.
        if (value != RestartGuard) return Refusal::BadValue;
        Restart();
        return Refusal::None;
    default:
        break;
    }
    const auto input = SplitInputRegister(index);
    if (!input || (countersOnly_ && IsMeteringBlock(input->first))) return Refusal::UnknownRegister;
    return WriteInput(input->first, input->second, value);
}

// Only pulse counts, totals and the two overflow flags are writable, and an overflow flag can only
// be cleared, by writing 0. A total is kept as one fixed-point value, so writing its fraction
// keeps the whole part and writing the whole part keeps the fraction.
Refusal VirtualModule::WriteInput(uint8_t base, int k, uint32_t value) {
    const bool writable = base == RegPulseCount || base == RegPulseOverflow ||
                          base == RegTotalFraction || base == RegTotalWhole ||
                          base == RegTotalOverflow;
    if (!writable) return Refusal::UnknownRegister;
    if ((base == RegPulseOverflow || base == RegTotalOverflow) && value != 0)
        return Refusal::BadValue;
    if (base == RegTotalFraction && value >= Nano) return Refusal::BadValue;
    // Writes for inputs that a four-input model lacks are taken and change nothing.
    if (k >= inputs_) return Refusal::None;
    CounterInput& in = counters_[k];
    switch (base) {
    case RegPulseCount:
        in.count = value;
        break;
    case RegPulseOverflow:
        in.countOverflow = false;
        break;
    case RegTotalOverflow:
        in.totalOverflow = false;
        break;
    case RegTotalFraction:
        counters_.SetTotal(k, uint64_t(WholeOf(in.total)) * Nano + value);
        break;
    case RegTotalWhole:
        counters_.SetTotal(k, uint64_t(value) * Nano + FractionOf(in.total));
        break;
    default:
        break;
    }
    return Refusal::None;
}

int64_t VirtualModule::ClockSeconds(Instant now) const {
    return clock_.NowMs(now.hostLocalMs) / 1000;
}

// Latched bits stay until the status is written with 0. FN is set while any counter runs, and PRF
// while any count or total overflow flag is set, so both drop by themselves.
uint32_t VirtualModule::Status() const {
    uint32_t status = latchedStatus_;
    if (counters_.RunBits()) status |= 1u << StatusBitFN;
    if (counters_.CountOverflowBits() || counters_.TotalOverflowBits())
        status |= 1u << StatusBitPRF;
    return status;
}

ModuleReply VirtualModule::ReadSpecial(uint8_t index, Instant now) const {
    if (index == RegStatus) return Value(Status());
    // The source is chosen by index order: up to RegClockDate the current clock, up to
    // RegOutageStartDate the outage start, else the outage end.
    if (noClock_ || index > RegOutageEndDate) return Refused(Refusal::UnknownRegister);
    const int64_t seconds = index <= RegClockDate         ? ClockSeconds(now)
                            : index <= RegOutageStartDate ? outageStart_
                                                          : outageEnd_;
    const ClockFields f = FieldsOf(seconds);
    // Odd registers hold a time, even ones a date.
    if (index % 2 == 1) return Bytes(f.second, f.minute, f.hour, 0);
    // The year goes out low byte first, in D3 and D4.
    return Bytes(f.day, f.month, LowByte(f.year), HighByte(f.year));
}

Refusal VirtualModule::SetClock(const ClockFields& fields, Instant now) {
    const auto seconds = SecondsOf(fields);
    if (!seconds) return Refusal::BadValue;
    clock_.Set(*seconds, now.hostLocalMs);
    // Setting lastSecond_ to the new time means seconds jumped over are never checked for timed
    // captures, and after a jump back the following seconds are checked again.
    lastSecond_ = *seconds;
    return Refusal::None;
}

Refusal VirtualModule::WriteSpecial(const ModuleRequest& r, Instant now) {
    const uint16_t low = JoinWord(r.d[1], r.d[2]);
    switch (r.index) {
    case RegStatus:
        // Clearing drops the latched bits; FN and PRF follow the counters.
        if (JoinValue(r.d[1], r.d[2], r.d[3], r.d[4]) != 0) return Refusal::BadValue;
        latchedStatus_ = 0;
        return Refusal::None;
    case RegClockTime:
    case RegClockDate: {
        if (noClock_) return Refusal::UnknownRegister;
        // A time write keeps the current date and a date write keeps the current time, both taken
        // from the clock as it reads now.
        ClockFields f = FieldsOf(ClockSeconds(now));
        if (r.index == RegClockTime) {
            f.second = r.d[1];
            f.minute = r.d[2];
            f.hour = r.d[3];
        } else {
            f.day = r.d[1];
            f.month = r.d[2];
            f.year = JoinWord(r.d[3], r.d[4]);
        }
        return SetClock(f, now);
    }
    case RegAreaBegin:
        // Area begin and store take the word joined from D1 and D2.
        return areas_.Begin(low);
    case RegAreaStore:
        return areas_.Store(low);
    default:
        return Refusal::UnknownRegister;
    }
}

ModuleReply VirtualModule::ReadConfig(const ModuleRequest& r) const {
    if (r.index == CfgByte) {
        // A byte read names its address twice, in D1 and D2; the reply echoes both and gives the
        // value twice.
        if (r.d[1] != r.d[2]) return Refused(Refusal::BadValue);
        if (r.d[1] >= configBytes_.size()) return Refused(Refusal::UnknownRegister);
        const uint8_t value = configBytes_[r.d[1]];
        return Bytes(r.d[1], r.d[2], value, value);
    }
    if (r.index != CfgAreaRead) return Refused(Refusal::UnknownRegister);
    ModuleReply reply;
    // The words from D1,D2 and D3,D4 go to the areas, which either fill the reply's data or
    // refuse.
    reply.refusal = areas_.Read(JoinWord(r.d[1], r.d[2]), JoinWord(r.d[3], r.d[4]), reply.data);
    return reply;
}

Refusal VirtualModule::WriteConfig(const ModuleRequest& r) {
    if (r.index == CfgAreaWrite)
        return areas_.WriteWord(JoinWord(r.d[1], r.d[2]), JoinWord(r.d[3], r.d[4]));
    if (r.index != CfgByte) return Refusal::UnknownRegister;
    // A byte travels with its address and its value twice.
    if (r.d[1] != r.d[2] || r.d[3] != r.d[4]) return Refusal::BadValue;
    if (r.d[1] >= configBytes_.size()) return Refusal::UnknownRegister;
    const bool stuck = std::find(settings_.stuckBytes.begin(), settings_.stuckBytes.end(),
                                 r.d[1]) != settings_.stuckBytes.end();
    // A stuck byte stores the complement of what was written; e.g. 0x05 is kept as 0xFA.
    configBytes_[r.d[1]] = stuck ? static_cast<uint8_t>(~r.d[3]) : r.d[3];
    return Refusal::None;
}

// Latches RST and takes the address from the configuration byte, so an address written there only
// applies now. It also drops what the areas hold pending, clears the outputs and reapplies the
// power-on words with reset.
void VirtualModule::Restart() {
    latchedStatus_ |= 1u << StatusBitRST;
    address_ = configBytes_[RegCfgAddress];
    areas_.DropPending();
    outputs_ = 0;
    ApplyPowerOn(true);
}

} // namespace sim
