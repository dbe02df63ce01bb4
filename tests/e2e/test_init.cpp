// Opening and configuring links: unusable parameters, missing lines, IPv6, handles.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Commands.h"
#include "Cp1250.h"
#include "ExecutableFolder.h"
#include "ModuleLink.h"

namespace {

// Asks the driver of the kind for the code's text in cells and converts it from Windows-1250 to
// UTF-8. It needs no open link.
std::string Text(uint8_t kind, uint32_t code) {
    TCellBuffer text{};
    DriverErrorText(kind, code, text);
    return platform::Cp1250ToUtf8(CellsToText(text));
}

// One DriverInit call that must fail before any link is made. Element 0 of the init block gets the
// IP text's address when ip is set, otherwise the number in first.
struct InitCase {
    const char* name;
    uint8_t kind;
    std::vector<uintptr_t> params; // elements 1.. of the block; element 0 below
    const char* ip;                // element 0 for the LAN converter
    uintptr_t first;               // element 0 for the others
    const char* envName;
    const char* envValue; // "" removes the variable; "FILE" a regular file
    uint32_t code;
    const char* text;
};

// Code 8 is expected where a parameter is rejected and code 1 where the line itself cannot be
// opened. A null text means the expected text names the temporary file.
const InitCase InitCases[] = {
    {"lan_empty_ip",
     ikLanConverter,
     {5000, 1000, 4},
     "",
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: IP adresa"},
    {"lan_malformed_ip",
     ikLanConverter,
     {5000, 1000, 4},
     "300.1.2.3",
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: IP adresa"},
    {"lan_ipv6_text_as_v4",
     ikLanConverter,
     {5000, 1000, 4},
     "::1",
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: IP adresa"},
    {"lan_unknown_version",
     ikLanConverter,
     {5000, 1000, 5},
     "127.0.0.1",
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: verze IP"},
    {"lan_port_zero",
     ikLanConverter,
     {0, 1000, 4},
     "127.0.0.1",
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: UDP port"},
    {"com_zero", ikComNorlink, {}, nullptr, 0, "", "", 8, "Neplatný parametr připojení: COM0"},
    {"com_missing_path",
     ikComNorlink,
     {},
     nullptr,
     9,
     "RAVEL_COM9",
     "/nonexistent/ttyX",
     1,
     "Nelze otevřít komunikační linku: /nonexistent/ttyX"},
    {"com_not_a_tty", ikComModbus, {}, nullptr, 9, "RAVEL_COM9", "FILE", 1, nullptr},
    {"isa_no_such_base",
     ikIsaCard,
     {},
     nullptr,
     0x123,
     "RAVEL_ISA",
     "",
     1,
     "Nelze otevřít komunikační linku: ISA 123h"},
    {"pci_not_set",
     ikPciCard,
     {},
     nullptr,
     0,
     "RAVEL_PCI",
     "",
     1,
     "Nelze otevřít komunikační linku: Ostra-C (RAVEL_PCI)"},
    {"euart_not_set",
     ikPciEuartCard,
     {0, 0, 1},
     nullptr,
     0,
     "RAVEL_EUART2",
     "",
     1,
     "Nelze otevřít komunikační linku: EUART2 (RAVEL_EUART2)"},
    {"euart_index_4",
     ikPciEuartCard,
     {0, 0, 4},
     nullptr,
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: EUART"},
    {"euart_no_selection",
     ikPciEuartCard,
     {0, 0, 65535},
     nullptr,
     0,
     "",
     "",
     8,
     "Neplatný parametr připojení: EUART"},
};

class InitFailure : public testing::TestWithParam<InitCase> {};

TEST_P(InitFailure, GivesItsCodeAndText) {
    const InitCase& c = GetParam();
    // The file name carries the process id so that parallel test runs do not share it. The name is
    // built for every case, but the file is only made for the "FILE" case.
    const std::string file = testing::TempDir() + "velkor-not-a-tty-" + std::to_string(getpid());
    // An empty value removes the variable, so a value set by an earlier case or by the environment
    // cannot open a line. An empty name leaves the environment alone.
    if (*c.envName && !*c.envValue) unsetenv(c.envName);
    if (*c.envName && *c.envValue) {
        const bool regular = std::string(c.envValue) == "FILE";
        // Opening for writing and closing at once leaves an empty regular file, which exists but
        // is no terminal.
        if (regular) std::fclose(std::fopen(file.c_str(), "w"));
        setenv(c.envName, regular ? file.c_str() : c.envValue, 1);
    }
    TInitParams params{};
    // The IP strings are literals, so the pointer stored in the block stays valid through
    // DriverInit.
    params[0] = c.ip ? reinterpret_cast<uintptr_t>(c.ip) : c.first;
    for (size_t i = 0; i < c.params.size(); ++i)
        params[i + 1] = c.params[i];
    uint32_t handle = 0;
    EXPECT_EQ(DriverInit(c.kind, handle, params), c.code);
    // A failed init must leave the handle at 0, so no caller can use or close a link that was
    // never made.
    EXPECT_EQ(handle, 0u);
    if (c.text)
        EXPECT_EQ(Text(c.kind, c.code), c.text);
    else
        EXPECT_EQ(Text(c.kind, c.code), "Nelze otevřít komunikační linku: " + file);
    // This runs for every case. Where no file was made, remove just fails.
    std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drivers, InitFailure, testing::ValuesIn(InitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConfigCase {
    const char* name;
    uint8_t kind;
    uint32_t baud, timeoutMs, parity;
    const char* text;
};

const ConfigCase ConfigCases[] = {
    {"baud_1234", ikComNorlink, 1234, 500, 0, "Neplatný parametr připojení: rychlost 1234"},
    {"timeout_zero", ikComNorlink, 9600, 0, 0, "Neplatný parametr připojení: časový limit"},
    {"modbus_parity_3", ikComModbus, 9600, 500, 3, "Neplatný parametr připojení: parita"},
};

class ConfigFailure : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFailure, IsAnInvalidParameterAndTheLinkStaysUsable) {
    const ConfigCase& c = GetParam();
    // The simulator speaks the protocol of the kind under test, so the request after the rejected
    // config can only succeed if the link kept its earlier settings.
    SimProcess sim({"--pty", "--protocol", c.kind == ikComModbus ? "modbus" : "norlink"});
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(c.kind, sim);
    ASSERT_TRUE(link.Open());
    // Every config case expects code 8. The 2 stays the same in all of them, while baud, time-out
    // and parity are what the cases vary.
    EXPECT_EQ(DriverSetConfig(c.kind, link.handle, c.baud, c.timeoutMs, 2, c.parity), 8u);
    EXPECT_EQ(link.Text(8), c.text);
    EXPECT_EQ(link.Request(CmdIdentify, 0).err, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConfigFailure, testing::ValuesIn(ConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanConverter, ReachesTheModuleOverIpv6) {
    SimProcess sim({"--udp", "[::1]:0"});
    ASSERT_TRUE(sim.Ready());
    const std::string ip = "::1";
    // The block is the IP text, the UDP port the simulator reported, a 1000 ms time-out and IP
    // version 6. ip must live until DriverInit has read it.
    TInitParams params{reinterpret_cast<uintptr_t>(ip.c_str()), sim.UdpPort(), 1000, 6};
    uint32_t handle = 0;
    ASSERT_EQ(DriverInit(ikLanConverter, handle, params), 0u);
    uint8_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, err = 1;
    TCellBuffer reply{};
    // Module address 1, identification part 2, which the test expects to hold the version text
    // "1.00" in D1..D4.
    ModuleRequest(ikLanConverter, handle, 1, CmdIdentify, 2, d0, d1, d2, d3, d4, err, reply);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string({char(d1), char(d2), char(d3), char(d4)}), "1.00");
    DriverDone(ikLanConverter, handle);
}

// One library serves several links at once; a closed handle is refused. The program binds
// one link at a time, so this goes to the library directly.
TEST(Handles, SeveralLinksAtOnceAndClosedHandlesRefused) {
    SimProcess first({"--pty", "--model", "VLKAC30A"});
    SimProcess second({"--pty", "--model", "VLKBC30A"});
    ASSERT_TRUE(first.Ready() && second.Ready());
    // The second argument of init is the COM number, so links 1 and 2 reach the two simulators
    // through these variables.
    setenv("RAVEL_COM1", first.PtyPath().c_str(), 1);
    setenv("RAVEL_COM2", second.PtyPath().c_str(), 1);
    void* lib =
        dlopen((platform::ExecutableFolder() + "RavelA.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto init = reinterpret_cast<RavelInitAFn>(dlsym(lib, "RavelA_Init"));
    auto send = reinterpret_cast<RavelSendFn>(dlsym(lib, "RavelA_Send"));
    auto done = reinterpret_cast<RavelDoneFn>(dlsym(lib, "RavelA_Done"));
    uint32_t h1 = 0, h2 = 0;
    ASSERT_EQ(init(&h1, 1), 0u);
    ASSERT_EQ(init(&h2, 2), 0u);
    EXPECT_NE(h1, 0u);
    EXPECT_NE(h1, h2);

    // The request cells are address 1, the command and index 0. Cell 3 of the reply is the model's
    // fourth character: "VLKAC30A" gives 'A' and "VLKBC30A" gives 'B', so the letter shows which
    // simulator answered. A nonzero result gives '?'.
    const auto identify = [&](uint32_t handle, uint32_t& error) {
        TCellBuffer request{1, CmdIdentify, 0}, reply{};
        uint32_t status = 0;
        const uint32_t r = send(handle, request.data(), reply.data(), &status, &error);
        return r == 0 ? char(reply[3]) : '?';
    };
    // error starts at 99 so that the check after the three calls shows send wrote 0 into it.
    uint32_t error = 99;
    EXPECT_EQ(identify(h1, error), 'A');
    EXPECT_EQ(identify(h2, error), 'B');
    EXPECT_EQ(identify(h1, error), 'A');
    EXPECT_EQ(error, 0u);

    // done zeroes h1, so the old value is kept to try the closed handle again.
    const uint32_t closed = h1;
    EXPECT_EQ(done(&h1), 0u);
    EXPECT_EQ(h1, 0u);
    EXPECT_EQ(identify(closed, error), '?');
    // A closed handle gives 7, both for a request and for a second close.
    EXPECT_EQ(error, 7u);
    uint32_t again = closed;
    EXPECT_EQ(done(&again), 7u);
    EXPECT_EQ(identify(h2, error), 'B');
    EXPECT_EQ(done(&h2), 0u);
    dlclose(lib);
}

// A library holds at most 256 links at once: the next one is refused and the text says why;
// closing one makes room again.
TEST(Handles, TheLinkBeyondTheCapIsRefused) {
    constexpr size_t Cap = 256;
    void* lib =
        dlopen((platform::ExecutableFolder() + "RavelE.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto init = reinterpret_cast<RavelInitCFn>(dlsym(lib, "RavelE_Init"));
    auto done = reinterpret_cast<RavelDoneFn>(dlsym(lib, "RavelE_Done"));
    auto error = reinterpret_cast<RavelErrorFn>(dlsym(lib, "RavelE_Error"));
    const std::string ip = "127.0.0.1";
    // The block names the IP text, port 5000, a 1000 ms time-out and version 4. No simulator is
    // started, and each of the 256 inits is still expected to succeed.
    TInitParams params{reinterpret_cast<uintptr_t>(ip.c_str()), 5000, 1000, 4};
    std::vector<uint32_t> handles(Cap);
    for (uint32_t& h : handles)
        ASSERT_EQ(init(&h, params.data()), 0u);

    uint32_t beyond = 0;
    // The link past the cap gives code 1 and must leave the handle at 0.
    const uint32_t refused = init(&beyond, params.data());
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(beyond, 0u);
    TCellBuffer text{};
    error(refused, text.data());
    EXPECT_EQ(platform::Cp1250ToUtf8(CellsToText(text)),
              "Nelze otevřít komunikační linku: příliš mnoho linek");

    // Closing the last link frees a slot that the next init takes again, into the same element, so
    // the final loop closes exactly 256 live handles.
    ASSERT_EQ(done(&handles.back()), 0u);
    EXPECT_EQ(init(&handles.back(), params.data()), 0u);
    for (uint32_t& h : handles)
        EXPECT_EQ(done(&h), 0u);
    dlclose(lib);
}

} // namespace
