/*
 * Turns velkor-sim's command line into SimOptions. ParseOptions walks argv: four flags stand
 * alone, and every other option takes the next argument and passes it to Apply. Apply dispatches
 * on the name to small parsers: Number, Pair, Rates, FixedClock, ParseFault with HexBytes, and
 * ParseBabble. An unknown name, a missing value or a value that fails to parse stops parsing with
 * an error naming the option. Repeating an option overwrites its earlier value, except --refuse,
 * --stuck-byte and --stuck-word, which append to lists.
 */
#include "SimOptions.h"

#include <charconv>
#include <ctime>
#include <sstream>
#include <string_view>
#include <vector>

namespace sim {

const char* const Usage =
    "usage: velkor-sim [--pty] [--link PATH] [--protocol norlink|modbus] [--udp HOST:PORT]\n"
    "                  [--address N] [--model TEXT] [--version TEXT] [--rates R0,...,R7]\n"
    "                  [--clock \"YYYY-MM-DD HH:MM:SS\"] [--latency MS]\n"
    "                  [--fault none|silent|checksum|address|truncate|late:MS|stray:HEX|\n"
    "                           echo|noise|before:HEX|after:HEX|bad-then-good|wild|split]\n"
    "                  [--fault-skip N] [--fault-count N] [--hold-signal PID]\n"
    "                  [--hold-after-reply]\n"
    "                  [--refuse CMD[:INDEX]]...\n"
    "                  [--stuck-byte ADDR]... [--stuck-word SELECTOR:ADDR]...\n"
    "                  [--modbus-count N] [--babble zeros|frames|noise[:flood]] [--verbose]\n"
    "                  [--help]\n";

namespace {

// Accepts decimal, or hexadecimal after 0x/0X. The text must be non-empty, fully consumed and no
// greater than max. It is parsed into uint64_t first, so the max check catches values too big for
// T. "0x1F" with a max of 255 gives 31. "256" fails. "0x" alone is not treated as a prefix and
// fails at the 'x'. "-1" fails because from_chars on an unsigned type rejects the sign.
template <typename T> bool Number(std::string_view text, T& value, T max) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        v > static_cast<uint64_t>(max))
        return false;
    value = static_cast<T>(v);
    return true;
}

// Splits at the first colon, and both halves must pass Number. "16:2" gives 16 and 2. "16" fails.
// "16:2:1" fails because "2:1" is not fully consumed.
bool Pair(std::string_view text, uint32_t& a, uint32_t& b, uint32_t maxA, uint32_t maxB) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    return Number(text.substr(0, colon), a, maxA) && Number(text.substr(colon + 1), b, maxB);
}

// Reads comma-separated values, at most rates.size() of them, each parsed in full and between 0
// and 1e6. "2.5" sets every input to 2.5. "1,2" sets the first two and leaves the rest unchanged.
// An empty text yields no items and fails.
bool Rates(const std::string& text, std::array<double, Inputs>& rates) {
    std::stringstream in(text);
    std::string item;
    size_t k = 0;
    while (std::getline(in, item, ',')) {
        if (k >= rates.size()) return false;
        try {
            size_t used = 0;
            rates[k] = std::stod(item, &used);
            // used must cover the whole item, so "1.5x" fails. stod throws on "" or an
            // out-of-range value, and the catch turns that into false.
            if (used != item.size() || rates[k] < 0 || rates[k] > 1e6) return false;
        } catch (...) {
            return false;
        }
        ++k;
    }
    // A single rate stands for every input.
    if (k == 1) rates.fill(rates[0]);
    return k > 0;
}

// The %c catches any character after the seconds: such input makes sscanf return 7, so trailing
// text is rejected. The range check only makes sure each field fits its ClockFields type;
// SecondsOf decides whether the date itself exists.
bool FixedClock(const std::string& text, int64_t& seconds) {
    ClockFields f;
    unsigned y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%u-%u-%u %u:%u:%u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    f = ClockFields{uint8_t(s), uint8_t(mi), uint8_t(h), uint8_t(d), uint8_t(mo), uint16_t(y)};
    if (y > 9999 || mo > 255 || d > 255 || h > 255 || mi > 255 || s > 255) return false;
    const auto at = SecondsOf(f);
    if (!at) return false;
    seconds = *at;
    return true;
}

// Exact, case-sensitive match; on a miss kind is left unchanged.
template <typename Kind, size_t N>
bool Named(std::string_view text, const std::pair<std::string_view, Kind> (&names)[N], Kind& kind) {
    for (const auto& [name, value] : names)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// "5A", "0145FFFF", "" (no bytes): two hexadecimal digits a byte.
bool HexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    // An odd length fails. An empty text gives no bytes and succeeds, so "stray:" means a stray
    // burst with no bytes in it.
    if (text.size() % 2 != 0) return false;
    // Cleared first, so a repeated --fault replaces the earlier bytes instead of adding to them.
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        uint8_t b = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
        // Both characters must be hex digits: "5G" consumes only "5" and fails.
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        bytes.push_back(b);
    }
    return true;
}

bool ParseFault(std::string_view text, FaultPlan& plan) {
    static const std::pair<std::string_view, Fault> kinds[] = {
        {"none", Fault::None},         {"silent", Fault::Silent},
        {"checksum", Fault::Checksum}, {"address", Fault::Address},
        {"truncate", Fault::Truncate}, {"echo", Fault::Echo},
        {"noise", Fault::Noise},       {"bad-then-good", Fault::BadThenGood},
        {"wild", Fault::Wild},         {"split", Fault::Split}};
    // Plain names are tried first, then the prefixed kinds that carry hex bytes, then late:MS.
    if (Named(text, kinds, plan.kind)) return true;
    static const std::pair<std::string_view, Fault> withBytes[] = {
        {"stray:", Fault::Stray}, {"before:", Fault::Before}, {"after:", Fault::After}};
    for (const auto& [prefix, kind] : withBytes)
        if (text.substr(0, prefix.size()) == prefix) {
            plan.kind = kind;
            return HexBytes(text.substr(prefix.size()), plan.bytes);
        }
    if (text.substr(0, 5) != "late:") return false;
    plan.kind = Fault::Late;
    // "late:250" gives Late with 250 ms, and the delay is capped at 600000. "late:" with nothing
    // after it fails in Number.
    return Number(text.substr(5), plan.lateMs, 600000);
}

bool ParseBabble(std::string_view text, Babble& babble) {
    static const std::pair<std::string_view, Babble> kinds[] = {
        {"zeros", Babble::Zeros}, {"frames", Babble::Frames}, {"noise", Babble::Noise}};
    return Named(text, kinds, babble);
}

// Applies one option with its value; false for a value that does not fit.
bool Apply(SimOptions& o, std::string_view name, const std::string& value) {
    uint32_t a = 0, b = 0;
    if (name == "--link")
        o.link = value;
    else if (name == "--protocol") {
        if (value != "norlink" && value != "modbus") return false;
        o.protocol = value == "modbus" ? Protocol::Modbus : Protocol::Norlink;
        // The module's own protocol field mirrors this choice as 1 for Modbus and 0 for Norlink.
        o.module.protocol = o.protocol == Protocol::Modbus ? 1 : 0;
    } else if (name == "--udp")
        o.udp = value;
    else if (name == "--address")
        return Number(value, o.module.address, uint8_t(255));
    else if (name == "--model")
        o.module.model = value;
    else if (name == "--version")
        o.module.version = value;
    else if (name == "--rates")
        return Rates(value, o.module.rates);
    else if (name == "--clock") {
        int64_t seconds = 0;
        if (!FixedClock(value, seconds)) return false;
        o.module.fixedClock = seconds;
    } else if (name == "--latency")
        return Number(value, o.latencyMs, 600000);
    else if (name == "--fault")
        return ParseFault(value, o.fault);
    else if (name == "--babble") {
        const std::string_view kind(value);
        // The 6 characters of ":flood" are stripped before the name is looked up. "noise:flood"
        // gives Noise with flooding on; "frames" gives Frames with flooding off.
        o.babbleFlood = kind.ends_with(":flood");
        return ParseBabble(o.babbleFlood ? kind.substr(0, kind.size() - 6) : kind, o.babble);
    } else if (name == "--fault-skip")
        return Number(value, o.fault.skip, UINT32_MAX);
    else if (name == "--fault-count")
        return Number(value, o.fault.count, UINT32_MAX);
    else if (name == "--hold-signal")
        return Number(value, o.holdPid, INT32_MAX) && o.holdPid > 0;
    else if (name == "--refuse") {
        // A single number refuses every index of that command (-1). CMD:INDEX refuses only that
        // index. "16:2" fails the first Number and falls through to Pair.
        if (Number(value, a, 255u))
            o.module.refusals.push_back({int(a), -1});
        else if (Pair(value, a, b, 255, 255))
            o.module.refusals.push_back({int(a), int(b)});
        else
            return false;
    } else if (name == "--stuck-byte") {
        if (!Number(value, a, 255u)) return false;
        o.module.stuckBytes.push_back(uint8_t(a));
    } else if (name == "--stuck-word") {
        if (!Pair(value, a, b, 0xFFFF, 0xFFFF)) return false;
        o.module.stuckWords.push_back({uint16_t(a), uint16_t(b)});
    } else if (name == "--modbus-count") {
        uint16_t count = 0;
        if (!Number(value, count, uint16_t(0xFFFF))) return false;
        // Stored only when the value parses, so a bad value leaves any earlier count in place.
        o.modbusCount = count;
    } else
        return false;
    return true;
}

} // namespace

// Starts at 1 to skip the program name. An option that needs a value but comes last fails, because
// i + 1 < argc is false.
std::optional<SimOptions> ParseOptions(int argc, char** argv, std::string& error) {
    SimOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--pty")
            o.pty = true;
        else if (name == "--verbose")
            o.verbose = true;
        else if (name == "--hold-after-reply")
            o.holdAfterReply = true;
        else if (name == "--help")
            o.help = true;
        else if (i + 1 < argc && Apply(o, name, argv[i + 1]))
            ++i;
        else {
            error = "velkor-sim: bad option " + std::string(name);
            return std::nullopt;
        }
    }
    // Without a UDP endpoint the pseudo-terminal is used even if --pty was not given; with --udp
    // it is used only when asked for.
    if (!o.udp) o.pty = true;
    return o;
}

} // namespace sim
