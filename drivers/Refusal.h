// Why a module refuses a request; the same numbers travel in the Norlink-2 status byte and as
// the Modbus exception code.
#pragma once

#include <cstdint>

namespace ravel {

enum class Refusal : uint8_t {
    None = 0,
    UnknownCommand = 1,  // command code not known, or not served by this model
    UnknownRegister = 2, // register, address or selector that the model lacks
    BadValue = 3,        // data that the register does not take (guard, range, twin bytes)
};

} // namespace ravel
