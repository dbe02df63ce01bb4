// A serial line over termios: any tty or pseudo-terminal path, raw mode, non-blocking.
#pragma once

#include <memory>
#include <string>

#include "Line.h"

namespace ravel {

// Opens the path as a serial line only (no controlling terminal, must be a tty) with 8 data
// bits, no parity, one stop bit at 9600 Bd. Null when it cannot be opened.
std::unique_ptr<Line> OpenSerialLine(const std::string& path);

} // namespace ravel
