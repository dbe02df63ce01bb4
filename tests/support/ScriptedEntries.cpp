// The seven entries of one scripted driver library. Built once per kind with
// RAVEL_LETTER ('A'..'G') and RAVEL_FORM (1 = A, 2 = B, 3 = C) set; RAVEL_MODBUS marks
// the parity and Modbus forms; RAVEL_NO_GETCONFIG leaves _GetConfig out.
#include <cstdint>

#include "ScriptedDriver.h"

// Two levels, so that RAVEL_PREFIX is expanded before the pasting; a single level would paste the
// macro's own name.
#define RAVEL_JOIN2(a, b) a##b
#define RAVEL_JOIN(a, b) RAVEL_JOIN2(a, b)
#define RAVEL_ENTRY(suffix) RAVEL_JOIN(RAVEL_PREFIX, suffix)
// C linkage and default visibility keep each entry name unmangled and visible to the loader, even
// when the build hides symbols by default.
#define RAVEL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace scripted;

// Records the call and returns a fixed version, whatever the script.
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Version)() {
    driver::Record(RAVEL_LETTER, "Version", {});
    return 0x0100;
}

#if RAVEL_FORM == 1
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Init)(uint32_t* handle, uint32_t param) {
    return driver::Init(RAVEL_LETTER, handle, {param}, nullptr);
}
#elif RAVEL_FORM == 2
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Init)(uint32_t* handle) {
    return driver::Init(RAVEL_LETTER, handle, {}, nullptr);
}
#else
// Form C gets a parameter block. Its address is recorded as the only argument, and the block
// itself goes to Init for copying.
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Init)(uint32_t* handle, const uintptr_t* params) {
    return driver::Init(RAVEL_LETTER, handle, {reinterpret_cast<uintptr_t>(params)}, params);
}
#endif

#ifdef RAVEL_MODBUS
// The Modbus forms take a fifth argument, parity; all five are recorded in order.
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_SetConfig)(uint32_t handle, uint32_t baud, uint32_t timeout,
                                              uint32_t fourth, uint32_t parity) {
    return driver::SetConfig(RAVEL_LETTER, {handle, baud, timeout, fourth, parity});
}
#ifndef RAVEL_NO_GETCONFIG
// Writes nothing into its out-parameters; it only records the call and reports success.
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_GetConfig)(uint32_t, uint32_t*, uint32_t*, uint32_t*,
                                              uint32_t*) {
    driver::Record(RAVEL_LETTER, "GetConfig", {});
    return 0;
}
#endif
// The caller gives the request's cell count; the reply comes back in raw, with its length in
// rawCount.
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Send)(uint32_t handle, const uint32_t* request, uint32_t count,
                                         uint32_t* raw, uint32_t* rawCount, uint32_t* error) {
    return driver::SendModbus(RAVEL_LETTER, handle, request, count, raw, rawCount, error);
}
#else
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_SetConfig)(uint32_t handle, uint32_t baud, uint32_t timeout,
                                              uint32_t fourth) {
    return driver::SetConfig(RAVEL_LETTER, {handle, baud, timeout, fourth});
}
#ifndef RAVEL_NO_GETCONFIG
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_GetConfig)(uint32_t, uint32_t*, uint32_t*, uint32_t*) {
    driver::Record(RAVEL_LETTER, "GetConfig", {});
    return 0;
}
#endif
RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Send)(uint32_t handle, const uint32_t* request, uint32_t* reply,
                                         uint32_t* status, uint32_t* error) {
    return driver::SendPlain(RAVEL_LETTER, handle, request, reply, status, error);
}
#endif

RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Done)(uint32_t* handle) {
    return driver::Done(RAVEL_LETTER, handle);
}

RAVEL_EXPORT uint32_t RAVEL_ENTRY(_Error)(uint32_t code, uint32_t* cells) {
    return driver::Error(RAVEL_LETTER, code, cells);
}
