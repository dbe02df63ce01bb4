// Every interface kind reaches the virtual module through its own library.
#include <gtest/gtest.h>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

// Each interface kind paired with the simulator options it needs: a pseudo-terminal for the serial
// and card kinds, UDP loopback for the LAN converter, and the Modbus protocol for the Modbus kind.
struct KindCase {
    uint8_t kind;
    std::vector<std::string> sim;
};

// Lets the test framework print a case as its kind number instead of raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "kind " << int(c.kind);
}

// Gives names such as "kind4", built from the kind's number.
std::string Name(const testing::TestParamInfo<KindCase>& info) {
    return "kind" + std::to_string(info.param.kind);
}

class EveryKind : public testing::TestWithParam<KindCase> {};

TEST_P(EveryKind, IdentifiesReadsWritesAndCloses) {
    SimProcess sim(GetParam().sim);
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(GetParam().kind, sim);
    // Init and config are checked apart, so that a failure shows which of them failed and with
    // what text.
    ASSERT_EQ(link.initResult, 0u) << link.Text(link.initResult);
    ASSERT_EQ(link.configResult, 0u) << link.Text(link.configResult);
    EXPECT_NE(link.handle, 0u);

    // Model text and version, fifteen characters together, as the connection dialog builds them.
    EXPECT_EQ(link.Identity(), "VLK8C30A v.1.00");

    // At start all eight counters run, so the register reads 0xFF. Writing 0x05 and reading it
    // back checks that writes reach the module.
    const ModuleReply running = link.Request(CmdReadIoRegister, RegCounterRun);
    ASSERT_EQ(running.err, 0) << link.Text(running.err);
    EXPECT_EQ(running.D1, 0xFF);
    ASSERT_EQ(link.Request(CmdWriteIoRegister, RegCounterRun, 0x05).err, 0);
    EXPECT_EQ(link.Request(CmdReadIoRegister, RegCounterRun).D1, 0x05);

    EXPECT_EQ(link.Text(0), "V pořádku") << "the text every polling window shows";
    // Done must succeed and zero the handle, so a second close is not attempted.
    EXPECT_EQ(link.Done(), 0u);
    EXPECT_EQ(link.handle, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EveryKind,
                         testing::Values(KindCase{ikComNorlink, {"--pty"}},
                                         KindCase{ikIsaCard, {"--pty"}},
                                         KindCase{ikPciCard, {"--pty"}},
                                         KindCase{ikUsbConverter, {"--pty"}},
                                         KindCase{ikLanConverter, {"--udp", "127.0.0.1:0"}},
                                         KindCase{ikComModbus, {"--pty", "--protocol", "modbus"}},
                                         KindCase{ikPciEuartCard, {"--pty"}}),
                         Name);

// The main job's set-up: the program's defaults (kind 0, COM1, address 1, 9600 Bd) reach a
// simulator whose pseudo-terminal is seen through a symbolic link.
TEST(Defaults, ReachTheSimulatorThroughItsLink) {
    // The per-process name keeps parallel runs from sharing one link path.
    const std::string link = testing::TempDir() + "velkor-com1-" + std::to_string(getpid());
    {
        // The scope ends the simulator before the final check, which looks for the symbolic link
        // after the simulator is gone.
        SimProcess sim({"--pty", "--link", link, "--udp", "127.0.0.1:0"});
        ASSERT_TRUE(sim.Ready());
        setenv("RAVEL_COM1", link.c_str(), 1);
        TInitParams params{};
        // Element 0 is the COM number. COM1 is found through RAVEL_COM1, which points at the
        // symbolic link, not at the pseudo-terminal itself.
        params[0] = 1;
        uint32_t handle = 0;
        ASSERT_EQ(DriverInit(ikComNorlink, handle, params), 0u);
        ASSERT_EQ(DriverSetConfig(ikComNorlink, handle, 9600, 500, 2, 1), 0u);
        uint8_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, err = 1;
        TCellBuffer reply{};
        ModuleRequest(ikComNorlink, handle, 1, CmdIdentify, 0, d0, d1, d2, d3, d4, err, reply);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(d1, 'V');
        DriverDone(ikComNorlink, handle);
        // Stop is true only if the simulator exited with status 0 after SIGTERM.
        EXPECT_TRUE(sim.Stop());
    }
    EXPECT_NE(access(link.c_str(), F_OK), 0) << "the simulator removes its link on SIGTERM";
}

} // namespace
