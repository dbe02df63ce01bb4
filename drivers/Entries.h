// The exported C entries of one library: each entry file names its prefix and its _Init.
#pragma once

#include <type_traits>

#include "Driver.h"
#include "DriverAbi.h"

// extern "C" keeps the entry names unmangled, so each library exports them under their plain
// prefixed names. Default visibility keeps them exported even when the rest of the library is
// built hidden.
#define RAVEL_EXPORT extern "C" __attribute__((visibility("default")))

// Token pasting names each entry after the prefix: P = X gives X_Version, X_Done and X_Error, and
// each forwards to the shared core. Both library forms below begin with this macro, so every
// library carries these three entries. Each static_assert compares an entry's address type with
// its function-pointer type from DriverAbi.h, so a signature that drifts from the ABI stops the
// build. The last assert has no semicolon; the use site adds it. The Modbus form hands the core
// the address of its by-value parity, which lives only for that call, while the plain form passes
// nullptr.
#define RAVEL_COMMON_ENTRIES(P)                                                                    \
    RAVEL_EXPORT uint32_t P##_Version(void) {                                                      \
        return ravel::Version();                                                                   \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_Done(uint32_t* handle) {                                             \
        return ravel::Done(handle);                                                                \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_Error(uint32_t code, uint32_t* cells) {                              \
        return ravel::Error(code, cells);                                                          \
    }                                                                                              \
    static_assert(std::is_same_v<decltype(&P##_Version), RavelVersionFn>);                         \
    static_assert(std::is_same_v<decltype(&P##_Done), RavelDoneFn>);                               \
    static_assert(std::is_same_v<decltype(&P##_Error), RavelErrorFn>)

// The Norlink-2 libraries: plain _SetConfig, _GetConfig and _Send.
#define RAVEL_PLAIN_ENTRIES(P)                                                                     \
    RAVEL_COMMON_ENTRIES(P);                                                                       \
    RAVEL_EXPORT uint32_t P##_SetConfig(uint32_t handle, uint32_t baud, uint32_t timeoutMs,        \
                                        uint32_t fourth) {                                         \
        return ravel::SetConfig(handle, baud, timeoutMs, fourth, nullptr);                         \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_GetConfig(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs,      \
                                        uint32_t* fourth) {                                        \
        return ravel::GetConfig(handle, baud, timeoutMs, fourth, nullptr);                         \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_Send(uint32_t handle, const uint32_t* request, uint32_t* reply,      \
                                   uint32_t* status, uint32_t* error) {                            \
        return ravel::Send(handle, request, reply, status, error);                                 \
    }                                                                                              \
    static_assert(std::is_same_v<decltype(&P##_SetConfig), RavelSetConfigFn>);                     \
    static_assert(std::is_same_v<decltype(&P##_GetConfig), RavelGetConfigFn>);                     \
    static_assert(std::is_same_v<decltype(&P##_Send), RavelSendFn>)

// The Modbus RTU library: _SetConfig and _GetConfig with parity, the raw _Send.
#define RAVEL_MODBUS_ENTRIES(P)                                                                    \
    RAVEL_COMMON_ENTRIES(P);                                                                       \
    RAVEL_EXPORT uint32_t P##_SetConfig(uint32_t handle, uint32_t baud, uint32_t timeoutMs,        \
                                        uint32_t fourth, uint32_t parity) {                        \
        return ravel::SetConfig(handle, baud, timeoutMs, fourth, &parity);                         \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_GetConfig(uint32_t handle, uint32_t* baud, uint32_t* timeoutMs,      \
                                        uint32_t* fourth, uint32_t* parity) {                      \
        return ravel::GetConfig(handle, baud, timeoutMs, fourth, parity);                          \
    }                                                                                              \
    RAVEL_EXPORT uint32_t P##_Send(uint32_t handle, const uint32_t* request, uint32_t count,       \
                                   uint32_t* rawReply, uint32_t* rawCount, uint32_t* error) {      \
        return ravel::SendModbus(handle, request, count, rawReply, rawCount, error);               \
    }                                                                                              \
    static_assert(std::is_same_v<decltype(&P##_SetConfig), RavelSetConfigParityFn>);               \
    static_assert(std::is_same_v<decltype(&P##_GetConfig), RavelGetConfigParityFn>);               \
    static_assert(std::is_same_v<decltype(&P##_Send), RavelSendModbusFn>)

// _Init differs between libraries: a serial line with a framing, or the LAN parameter block. So
// each entry file writes its own _Init and checks it here against the Form type it names. _Init
// must already be declared where this macro is used.
#define RAVEL_INIT_CHECK(P, Form) static_assert(std::is_same_v<decltype(&P##_Init), Form>)
