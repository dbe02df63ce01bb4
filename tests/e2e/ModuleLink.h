// A link to a velkor-sim through the program's own driver binding (the real dlopen path):
// DriverInit, DriverSetConfig, ModuleRequest, DriverErrorText, DriverDone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ravelxx.h"
#include "SimProcess.h"

// The COM port, card base and EUART controller the tests use for their kinds.
constexpr uint32_t TestComPort = 7;
constexpr uint32_t TestIsaBase = 0x2E8;
constexpr uint32_t TestEuart = 2;

// The three ways a request reaches velkor-sim: Norlink-2 and Modbus RTU over a pseudo-terminal,
// Norlink-2 over UDP loopback; `sim` holds the simulator's options for that line.
struct SimLine {
    const char* name;
    uint8_t kind;
    std::vector<std::string> sim;
};
extern const SimLine SimLines[3];

// Points the kind's line at the simulator (an environment variable, or the UDP port) and
// fills the init block as the connection dialog does. `ip` must outlive the link.
TInitParams PrepareKind(uint8_t kind, const SimProcess& sim, std::string& ip);

struct ModuleReply {
    uint8_t err = 0;
    uint8_t D0 = 0, D1 = 0, D2 = 0, D3 = 0, D4 = 0;
    uint32_t Value() const { return uint32_t(D1) | D2 << 8 | D3 << 16 | uint32_t(D4) << 24; }
};

class ModuleLink {
  public:
    ModuleLink(uint8_t kind, const SimProcess& sim, uint32_t timeoutMs = 1000,
               uint32_t speed = 9600);
    ~ModuleLink();
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;

    uint32_t initResult = 0;
    uint32_t configResult = 0;
    uint32_t handle = 0;
    uint8_t address = 1;
    TCellBuffer reply{};

    bool Open() const { return initResult == 0 && configResult == 0; }
    ModuleReply Request(uint8_t command, uint8_t index, uint32_t value = 0, uint8_t d0 = 0);
    ModuleReply Bytes(uint8_t command, uint8_t index, uint8_t d1, uint8_t d2, uint8_t d3,
                      uint8_t d4);
    // The fifteen characters that the connection dialog builds.
    std::string Identity();
    uint32_t Done();
    // The text of a code as a window shows it, in UTF-8.
    std::string Text(uint32_t code) const;

  private:
    uint8_t kind_;
    std::string ip_;
    bool done_ = false;
};
