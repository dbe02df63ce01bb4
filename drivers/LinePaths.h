// Where each interface kind finds its serial line on this machine. Each may be set by an
// environment variable, read here and nowhere else.
#pragma once

#include <cstdint>
#include <string>

namespace ravel {

// `code` is Ok with a path, ErrOpen when no line is there, ErrParam for an unusable
// argument; `what` names the line for the error text.
struct LinePath {
    uint32_t code = 0;
    std::string path;
    std::string what;
};

LinePath ComPortLine(uint32_t port); // RAVEL_COM<n>, else /dev/ttyS<n-1>
LinePath IsaCardLine(uint32_t base); // RAVEL_ISA, else the ttyS at that I/O base
LinePath PciCardLine();              // RAVEL_PCI
LinePath UsbConverterLine();         // RAVEL_USB, else the first /dev/ttyUSB*
LinePath EuartLine(uintptr_t index); // RAVEL_EUART<i+1>, i = 0..3

} // namespace ravel
