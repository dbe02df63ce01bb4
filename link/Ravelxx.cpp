/*
 * Loads the driver library of one interface kind with dlopen, looks up its entries into one global
 * binding, and routes _Init, _SetConfig, _Send, _Done and _Error calls to them. DriverInit must
 * come first: it clears the entries, closes any library still open, loads and binds the new one,
 * then calls _Init in the form the kind needs. DriverDone calls _Done and releases the library.
 * ModuleRequest builds the frame, sends it through DriverSend, folds the result into one byte and
 * spreads the reply over D0..D4. The Modbus kind uses the parity and raw-reply entries and wraps
 * the frame in a header.
 */
#include "Ravelxx.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>

#include "Cp1250.h"
#include "ExecutableFolder.h"

namespace {

// The entries of the library bound last; at most one library is bound at a time.
struct DriverBindingState {
    void* library = nullptr;
    RavelVersionFn version = nullptr;
    RavelInitAFn initA = nullptr;
    RavelInitBFn initB = nullptr;
    RavelInitCFn initC = nullptr;
    RavelSetConfigFn setConfig = nullptr;
    RavelSetConfigParityFn setConfigParity = nullptr;
    RavelGetConfigFn getConfig = nullptr;
    RavelGetConfigParityFn getConfigModbus = nullptr;
    RavelSendFn send = nullptr;
    RavelSendModbusFn sendModbus = nullptr;
    RavelDoneFn done = nullptr;
    RavelErrorFn error = nullptr;

    // Keeping the handle lets DriverInit still close a library bound earlier; cleared entries make
    // every call return ErrNoDriver until the next bind.
    void EmptyEntries() {
        void* keep = library;
        *this = DriverBindingState{};
        library = keep;
    }
};

DriverBindingState DriverBinding;

enum class InitForm { A, B, C };

constexpr const char* LibraryNames[InterfaceKinds] = {"RavelA.DLL", "RavelB.DLL", "RavelC.DLL",
                                                      "RavelD.DLL", "RavelE.DLL", "RavelF.DLL",
                                                      "RavelG.DLL"};

// Kinds 0, 1 and 5 take form A.
InitForm InitFormOf(uint8_t kind) {
    switch (kind) {
    case ikPciCard:
    case ikUsbConverter:
        return InitForm::B;
    case ikLanConverter:
    case ikPciEuartCard:
        return InitForm::C;
    default:
        return InitForm::A;
    }
}

template <typename Fn> Fn Entry(void* library, const std::string& prefix, const char* suffix) {
    return reinterpret_cast<Fn>(dlsym(library, (prefix + suffix).c_str()));
}

// Looks up the seven entries in their order; false when one is missing.
bool BindEntries(uint8_t kind) {
    DriverBindingState& b = DriverBinding;
    std::string prefix = LibraryNames[kind];
    // "RavelA.DLL" gives the prefix "RavelA", so the entries are looked up as "RavelA_Init" and so
    // on.
    prefix.resize(prefix.size() - 4); // without ".DLL"
    const bool modbus = kind == ikComModbus;
    void* lib = b.library;
    b.version = Entry<RavelVersionFn>(lib, prefix, "_Version");
    bool initBound = false;
    // Only the form the kind needs is set; the other two stay null from EmptyEntries.
    switch (InitFormOf(kind)) {
    case InitForm::A:
        initBound = (b.initA = Entry<RavelInitAFn>(lib, prefix, "_Init")) != nullptr;
        break;
    case InitForm::B:
        initBound = (b.initB = Entry<RavelInitBFn>(lib, prefix, "_Init")) != nullptr;
        break;
    case InitForm::C:
        initBound = (b.initC = Entry<RavelInitCFn>(lib, prefix, "_Init")) != nullptr;
        break;
    }
    bool rest;
    // Modbus uses the same symbol names but binds them to the signatures with parity and raw
    // reply.
    if (modbus) {
        b.setConfigParity = Entry<RavelSetConfigParityFn>(lib, prefix, "_SetConfig");
        b.getConfigModbus = Entry<RavelGetConfigParityFn>(lib, prefix, "_GetConfig");
        b.sendModbus = Entry<RavelSendModbusFn>(lib, prefix, "_Send");
        rest = b.setConfigParity && b.getConfigModbus && b.sendModbus;
    } else {
        b.setConfig = Entry<RavelSetConfigFn>(lib, prefix, "_SetConfig");
        b.getConfig = Entry<RavelGetConfigFn>(lib, prefix, "_GetConfig");
        b.send = Entry<RavelSendFn>(lib, prefix, "_Send");
        rest = b.setConfig && b.getConfig && b.send;
    }
    b.done = Entry<RavelDoneFn>(lib, prefix, "_Done");
    b.error = Entry<RavelErrorFn>(lib, prefix, "_Error");
    // Every lookup is tried even after one fails; any missing entry fails the whole bind.
    return b.version && initBound && rest && b.done && b.error;
}

uint32_t CallInit(uint8_t kind, uint32_t& handle, const TInitParams& copy) {
    switch (InitFormOf(kind)) {
    case InitForm::A:
        // Form A gets element 0 cut to 32 bits, the COM port number or the card base address.
        return DriverBinding.initA(&handle, static_cast<uint32_t>(copy[0]));
    case InitForm::B:
        return DriverBinding.initB(&handle);
    case InitForm::C:
        return DriverBinding.initC(&handle, copy.data());
    }
    return ErrNoDriver;
}

// The library beside the program; only when none lies there, the system's search order.
// The current directory is never searched.
void* LoadDriverLibrary(uint8_t kind) {
    const std::string folder = platform::ExecutableFolder();
    const std::string beside = folder + LibraryNames[kind];
    struct stat info {};
    // stat only tests that the file exists; an empty folder falls back to the bare name.
    const bool there = !folder.empty() && stat(beside.c_str(), &info) == 0;
    return dlopen(there ? beside.c_str() : LibraryNames[kind], RTLD_NOW | RTLD_LOCAL);
}

void ReleaseLibrary() {
    if (DriverBinding.library) dlclose(DriverBinding.library);
    // Resetting every entry makes DriverBound false after a release.
    DriverBinding = DriverBindingState{};
}

uint32_t SendModbus(uint32_t handle, const TCellBuffer& frame, TCellBuffer& reply, uint32_t& status,
                    uint32_t& error) {
    TCellBuffer request{};
    // Only the first 12 frame cells go out; the request and raw buffers start zeroed.
    std::copy_n(frame.begin(), ModbusFrameCells, request.begin());
    TCellBuffer raw{};
    uint32_t count = 0;
    uint32_t e = 0;
    const uint32_t r =
        DriverBinding.sendModbus(handle, request.data(), ModbusFrameCells, raw.data(), &count, &e);
    status = 0;
    error = e;
    // On a driver error the status is 0 and the reply stays untouched.
    if (e != 0) return r;
    status = raw[7];
    // n := cell 2 x 256 + cell 3 in signed 32-bit arithmetic that wraps (worked unsigned, then
    // read as signed); a count of at most 0 copies nothing.
    int32_t n = static_cast<int32_t>(raw[2] * 256u + raw[3]);
    // Cells 2 and 3 of 1 and 2 give 258, so raw[8..265] land in reply[0..257]. The cap of 1016
    // keeps raw[8 + i] inside the 1024 cells: 4 and 0 would give 1024, cut to 1016.
    if (n > ModbusReplyDataMax) n = ModbusReplyDataMax;
    for (int32_t i = 0; i < n; ++i)
        reply[i] = raw[8 + i];
    return r;
}

void BuildFrame(uint8_t kind, uint8_t address, uint8_t Command, uint8_t Index,
                const uint8_t (&data)[5], TCellBuffer& frame) {
    // Plain kinds get address, command, index, D0..D4 in 8 cells. Modbus first gets address, 0x45,
    // 0 and 8, which makes 12 cells. The cells after the frame stay zero.
    int c = 0;
    if (kind == ikComModbus) {
        frame[c++] = address;
        frame[c++] = ModbusFunction;
        frame[c++] = 0;
        frame[c++] = RequestFrameCells;
    }
    frame[c++] = address;
    frame[c++] = Command;
    frame[c++] = Index;
    for (uint8_t d : data)
        frame[c++] = d;
}

// The code as one byte. A code that does not fit would lose its high bits and could read as
// success (256) or as another code's text, so it travels as 255, "unknown error code".
uint8_t ErrByte(uint32_t error) {
    // 300 becomes 255.
    return error <= 0xFF ? static_cast<uint8_t>(error) : 0xFF;
}

} // namespace

const char* DriverLibraryName(uint8_t kind) {
    return kind < InterfaceKinds ? LibraryNames[kind] : "";
}

bool DriverBound() {
    // done is set only by a bind and cleared by EmptyEntries and ReleaseLibrary, so it marks a
    // bound library.
    return DriverBinding.done != nullptr;
}

uint32_t DriverInit(uint8_t kind, uint32_t& handle, const TInitParams& params) {
    const TInitParams copy = params;
    // Entries are cleared before any early return, so a failed call leaves none bound.
    DriverBinding.EmptyEntries();
    if (kind >= InterfaceKinds) return ErrNoDriver;
    // A library bound earlier and never released (a failed _Init) is released now.
    if (DriverBinding.library) dlclose(DriverBinding.library);
    DriverBinding.library = LoadDriverLibrary(kind);
    // A kind-4 load failure returns 104; a failed bind returns 114.
    if (!DriverBinding.library) return ErrLibraryLoad + kind;
    if (!BindEntries(kind)) {
        ReleaseLibrary();
        return ErrLibraryExports + kind;
    }
    // A failing _Init leaves the library bound; the next DriverInit closes it.
    return CallInit(kind, handle, copy);
}

uint32_t DriverSetConfig(uint8_t kind, uint32_t handle, uint32_t baud, uint32_t timeoutMs,
                         uint32_t fourth, uint32_t parity) {
    if (kind >= InterfaceKinds) return ErrNoDriver;
    if (kind == ikComModbus) {
        if (!DriverBinding.setConfigParity) return ErrNoDriver;
        // Parity is passed only to the Modbus form; the plain form ignores it.
        return DriverBinding.setConfigParity(handle, baud, timeoutMs, fourth, parity);
    }
    if (!DriverBinding.setConfig) return ErrNoDriver;
    return DriverBinding.setConfig(handle, baud, timeoutMs, fourth);
}

uint32_t DriverSend(uint8_t kind, uint32_t handle, const TCellBuffer& frame, TCellBuffer& reply,
                    uint32_t& status, uint32_t& error) {
    if (kind >= InterfaceKinds) return ErrNoDriver;
    if (kind == ikComModbus) {
        if (!DriverBinding.sendModbus) return ErrNoDriver;
        return SendModbus(handle, frame, reply, status, error);
    }
    if (!DriverBinding.send) return ErrNoDriver;
    return DriverBinding.send(handle, frame.data(), reply.data(), &status, &error);
}

uint32_t DriverDone(uint8_t kind, uint32_t& handle) {
    if (kind >= InterfaceKinds || !DriverBinding.done) return ErrNoDriver;
    const uint32_t r = DriverBinding.done(&handle);
    // The library is released whatever _Done returns.
    ReleaseLibrary();
    return r;
}

uint32_t DriverErrorText(uint8_t kind, uint32_t code, TCellBuffer& text) {
    // Codes below 100 go to the library's _Error, ErrNoDriver among them. The program's own texts
    // cover 100..106 and 110..116, so 104 names "RavelE.DLL". Codes 107..109 and 117 upward get
    // the unknown-code text.
    if (code < ErrLibraryLoad) {
        if (kind >= InterfaceKinds || !DriverBinding.error) return ErrNoDriver;
        return DriverBinding.error(code, text.data());
    }
    if (code < ErrLibraryLoad + InterfaceKinds)
        TextToCells(W1250("chyba inicializace knihovny ") + LibraryNames[code - ErrLibraryLoad],
                    text);
    else if (code >= ErrLibraryExports && code < ErrLibraryExports + InterfaceKinds)
        TextToCells(W1250("chybná knihovna ") + LibraryNames[code - ErrLibraryExports], text);
    else
        TextToCells(W1250("neznámý chybový kód"), text);
    return 0;
}

void ModuleRequest(uint8_t kind, uint32_t handle, uint8_t address, uint8_t Command, uint8_t Index,
                   uint8_t& D0, uint8_t& D1, uint8_t& D2, uint8_t& D3, uint8_t& D4, uint8_t& Err,
                   TCellBuffer& Reply) {
    // With no handle nothing is sent, and Err, D0..D4 and Reply keep their values.
    if (handle == 0) return;
    TCellBuffer frame{};
    BuildFrame(kind, address, Command, Index, {D0, D1, D2, D3, D4}, frame);
    uint32_t status = 0;
    uint32_t error = 0;
    const uint32_t r = DriverSend(kind, handle, frame, Reply, status, error);
    // A nonzero call result replaces the error the driver reported.
    if (r != 0) error = r;
    Err = ErrByte(error);
    // On success D0 carries the status and D1..D4 the low bytes of reply cells 0..3; on failure
    // all five are zeroed.
    if (error == 0) {
        D0 = static_cast<uint8_t>(status);
        D1 = static_cast<uint8_t>(Reply[0]);
        D2 = static_cast<uint8_t>(Reply[1]);
        D3 = static_cast<uint8_t>(Reply[2]);
        D4 = static_cast<uint8_t>(Reply[3]);
    } else {
        D0 = D1 = D2 = D3 = D4 = 0;
    }
}
