/*
 * Connects an end-to-end test to a running simulator through the driver under test. PrepareKind
 * turns a driver kind into init parameters, either pointing that kind's environment variable at
 * the simulator's pseudo-terminal or giving the UDP address and port. ModuleLink then initialises
 * and configures the driver, sends module requests through it and shuts it down at most once.
 * SimLines pairs the three simulator setups with the driver kind that talks to each.
 */
#include "ModuleLink.h"

#include <cstdlib>

#include "Commands.h"
#include "Cp1250.h"

const SimLine SimLines[3] = {
    {"norlink_pty", ikComNorlink, {"--pty"}},
    {"modbus_pty", ikComModbus, {"--pty", "--protocol", "modbus"}},
    {"norlink_udp", ikLanConverter, {"--udp", "127.0.0.1:0"}},
};

namespace {

void Point(const std::string& variable, const SimProcess& sim) {
    setenv(variable.c_str(), sim.PtyPath().c_str(), 1);
}

} // namespace

// For the LAN kind params[0] points into ip, so ip must outlive every use of the parameters; the
// other kinds get the pseudo-terminal path through the environment variable set here.
TInitParams PrepareKind(uint8_t kind, const SimProcess& sim, std::string& ip) {
    TInitParams params{};
    switch (kind) {
    case ikComNorlink:
    case ikComModbus:
        Point("RAVEL_COM" + std::to_string(TestComPort), sim);
        params[0] = TestComPort;
        break;
    case ikIsaCard:
        Point("RAVEL_ISA", sim);
        params[0] = TestIsaBase;
        break;
    case ikPciCard:
        Point("RAVEL_PCI", sim);
        break;
    case ikUsbConverter:
        Point("RAVEL_USB", sim);
        break;
    case ikLanConverter:
        ip = "127.0.0.1";
        params[0] = reinterpret_cast<uintptr_t>(ip.c_str());
        params[1] = sim.UdpPort();
        params[3] = 4;
        break;
    case ikPciEuartCard:
        Point("RAVEL_EUART" + std::to_string(TestEuart + 1), sim);
        params[3] = TestEuart;
        break;
    }
    return params;
}

ModuleLink::ModuleLink(uint8_t kind, const SimProcess& sim, uint32_t timeoutMs, uint32_t speed)
    : kind_(kind) {
    TInitParams params = PrepareKind(kind, sim, ip_);
    if (kind == ikLanConverter) params[2] = timeoutMs;
    initResult = DriverInit(kind, handle, params);
    // A failed init marks the link done, so neither Done nor the destructor calls DriverDone for
    // it.
    if (initResult != 0) {
        done_ = true;
        return;
    }
    configResult = DriverSetConfig(kind, handle, speed, timeoutMs, 2, 1);
}

ModuleLink::~ModuleLink() {
    Done();
}

uint32_t ModuleLink::Done() {
    // A second call returns 0 without touching the driver.
    if (done_) return 0;
    done_ = true;
    return DriverDone(kind_, handle);
}

// Sends D1..D4 exactly as given with D0 zero, while Request builds them from a 32-bit value and
// takes D0 from the caller.
ModuleReply ModuleLink::Bytes(uint8_t command, uint8_t index, uint8_t d1, uint8_t d2, uint8_t d3,
                              uint8_t d4) {
    ModuleReply r{0, 0, d1, d2, d3, d4};
    ModuleRequest(kind_, handle, address, command, index, r.D0, r.D1, r.D2, r.D3, r.D4, r.err,
                  reply);
    return r;
}

ModuleReply ModuleLink::Request(uint8_t command, uint8_t index, uint32_t value, uint8_t d0) {
    const TDataBytes b = SplitValue(value);
    ModuleReply r{0, d0, b.D1, b.D2, b.D3, b.D4};
    ModuleRequest(kind_, handle, address, command, index, r.D0, r.D1, r.D2, r.D3, r.D4, r.err,
                  reply);
    return r;
}

// Joins the identity parts, putting " v." before part 2; the first failing part ends the loop with
// "error" and its code instead.
std::string ModuleLink::Identity() {
    std::string id;
    for (uint8_t part = 0; part < IdentifyParts; ++part) {
        const ModuleReply r = Request(CmdIdentify, part);
        if (r.err != 0) return "error " + std::to_string(r.err);
        if (part == 2) id += " v.";
        id += {char(r.D1), char(r.D2), char(r.D3), char(r.D4)};
    }
    return id;
}

// Driver error texts come in code page 1250 and are converted to UTF-8.
std::string ModuleLink::Text(uint32_t code) const {
    TCellBuffer text{};
    DriverErrorText(kind_, code, text);
    return platform::Cp1250ToUtf8(CellsToText(text));
}
