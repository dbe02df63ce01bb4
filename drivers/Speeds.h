// The line speeds the drivers take, with their termios codes; velkor-sim reads them back.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>

namespace ravel {

struct Speed {
    uint32_t baud;
    speed_t code;
};

inline constexpr std::array<Speed, 9> Speeds{{{600, B600},
                                              {1200, B1200},
                                              {2400, B2400},
                                              {4800, B4800},
                                              {9600, B9600},
                                              {19200, B19200},
                                              {38400, B38400},
                                              {57600, B57600},
                                              {115200, B115200}}};

// B0 for a speed that is not taken.
inline speed_t SpeedCodeOf(uint32_t baud) {
    for (const Speed& s : Speeds)
        if (s.baud == baud) return s.code;
    return B0;
}

// 0 for a code that is none of ours.
inline uint32_t BaudOf(speed_t code) {
    for (const Speed& s : Speeds)
        if (s.code == code) return s.baud;
    return 0;
}

} // namespace ravel
