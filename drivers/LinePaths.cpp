/*
 * Finds the device path for each interface kind. A non-empty environment variable always wins.
 * Otherwise a COM port maps to /dev/ttyS numbering, an ISA card is matched by its I/O base in
 * sysfs, and the USB converter is the lowest-numbered ttyUSB device. PCI and EUART lines come only
 * from the environment. Failure gives ErrOpen, or ErrParam for an out-of-range argument, with no
 * path and a text naming what was sought.
 */
#include "LinePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Codes.h"

namespace ravel {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to an empty string counts as unset.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// On success the path also serves as the descriptive text.
LinePath Found(std::string path) {
    return LinePath{Ok, path, path};
}

LinePath Missing(std::string what) {
    return LinePath{ErrOpen, {}, std::move(what)};
}

std::string HexBase(uint32_t base) {
    char text[16];
    // Base 0x2F8 gives "2F8h" and 0x80 gives "080h".
    std::snprintf(text, sizeof text, "%03Xh", base);
    return text;
}

// The number at the end of a name such as ttyUSB12; names without one sort last.
unsigned long TrailingNumber(const std::string& name) {
    // For "ttyUSB12", the last non-digit is 'B' at index 5, so digits = 6 and the result is 12. A
    // name ending in a non-digit gives digits == size and sorts last.
    const size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits >= name.size()) return ~0UL;
    return std::stoul(name.substr(digits));
}

std::optional<uint32_t> ReadPortFile(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return std::nullopt;
    try {
        // Base 0 accepts the "0x3f8" hex form as well as decimal. Text that does not parse gives
        // nullopt, and that entry is skipped.
        return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

LinePath ComPortLine(uint32_t port) {
    // COM1 maps to /dev/ttyS0; port 0 would wrap around in port - 1.
    if (port == 0) return LinePath{ErrParam, {}, "COM0"};
    if (auto path = Env("RAVEL_COM" + std::to_string(port))) return Found(*path);
    return Found("/dev/ttyS" + std::to_string(port - 1));
}

LinePath IsaCardLine(uint32_t base) {
    if (auto path = Env("RAVEL_ISA")) return Found(*path);
    std::error_code ec;
    // The error_code form makes a missing directory end the loop instead of throwing.
    for (const auto& entry : fs::directory_iterator("/sys/class/tty", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ttyS", 0) != 0) continue;
        // A port file that is missing or unreadable gives nullopt, which never equals base.
        if (ReadPortFile(entry.path() / "port") == base) return Found("/dev/" + name);
    }
    return Missing("ISA " + HexBase(base));
}

LinePath PciCardLine() {
    if (auto path = Env("RAVEL_PCI")) return Found(*path);
    return Missing("Ostra-C (RAVEL_PCI)");
}

LinePath UsbConverterLine() {
    if (auto path = Env("RAVEL_USB")) return Found(*path);
    std::optional<std::string> first;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ttyUSB", 0) != 0) continue;
        // Comparing by number picks ttyUSB2 over ttyUSB10, which string order would not.
        if (!first || TrailingNumber(name) < TrailingNumber(*first)) first = name;
    }
    if (first) return Found("/dev/" + *first);
    return Missing("Ostra-D (/dev/ttyUSB*)");
}

LinePath EuartLine(uintptr_t index) {
    // Indexes 0 to 3 map to RAVEL_EUART1 to RAVEL_EUART4.
    if (index > 3) return LinePath{ErrParam, {}, "EUART"};
    const std::string name = "RAVEL_EUART" + std::to_string(index + 1);
    if (auto path = Env(name)) return Found(*path);
    return Missing("EUART" + std::to_string(index + 1) + " (" + name + ")");
}

} // namespace ravel
