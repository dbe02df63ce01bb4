// The drivers' own result codes. All lie below 100 and avoid 9 and 10, which are the
// program's own; ErrorText words those two as well.
#pragma once

#include <cstdint>

namespace ravel {

enum Code : uint32_t {
    Ok = 0,
    ErrOpen = 1,       // the line cannot be opened or is not there
    ErrTimeout = 2,    // no reply before the deadline
    ErrChecksum = 3,   // a reply arrived with a bad CRC
    ErrMismatch = 4,   // only replies to another request (address, command, index, sequence)
    ErrRefused = 5,    // the module refused the request
    ErrLineLost = 6,   // the line went away during the request
    ErrHandle = 7,     // no open link has this handle
    ErrParam = 8,      // an argument that cannot be used
    ErrIncomplete = 11 // a reply began but did not end before the deadline
};

constexpr uint32_t ProgramErrRequest = 9;
constexpr uint32_t ProgramErrNoDriver = 10;

} // namespace ravel
