// Every fault of the line or the module gives its own code and text, and the next request
// gets its own reply again.
#include <gtest/gtest.h>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

constexpr uint32_t FaultTimeoutMs = 200;

struct Transport {
    const char* name;
    uint8_t kind;
    std::vector<std::string> sim;
};

const Transport Transports[] = {
    {"norlink_pty", ikComNorlink, {"--pty"}},
    {"modbus_pty", ikComModbus, {"--pty", "--protocol", "modbus"}},
    {"norlink_udp", ikLanConverter, {"--udp", "127.0.0.1:0"}},
};

struct FaultCase {
    const char* name;
    std::vector<std::string> sim;
    uint32_t code;
    const char* text;
};

const FaultCase Faults[] = {
    {"silent", {"--fault", "silent"}, 2, "Modul neodpověděl v nastaveném čase"},
    {"late", {"--fault", "late:1000"}, 2, "Modul neodpověděl v nastaveném čase"},
    {"checksum", {"--fault", "checksum"}, 3, "Chybný kontrolní součet odpovědi"},
    {"address", {"--fault", "address"}, 4, "Odpověď nepatří k odeslanému požadavku"},
    {"truncate", {"--fault", "truncate"}, 11, "Neúplná odpověď modulu"},
    {"refuse", {"--refuse", "200:0"}, 5, "Modul příkaz odmítl: neznámý příkaz"},
};

using FaultParam = std::tuple<Transport, FaultCase>;

class EveryFault : public testing::TestWithParam<FaultParam> {};

TEST_P(EveryFault, GivesItsCodeAndTextThenRecovers) {
    const auto& [transport, fault] = GetParam();
    std::vector<std::string> options = transport.sim;
    options.insert(options.end(), fault.sim.begin(), fault.sim.end());
    options.insert(options.end(), {"--fault-count", "1"});
    SimProcess sim(options);
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(transport.kind, sim, FaultTimeoutMs);
    ASSERT_TRUE(link.Open());

    const ModuleReply failed = link.Request(CmdIdentify, 0);
    EXPECT_EQ(failed.err, fault.code);
    EXPECT_EQ(link.Text(failed.err), fault.text);
    EXPECT_EQ(failed.D1 | failed.D2 | failed.D3 | failed.D4, 0);

    // The identification part 1 is refused by nobody and spoiled by no fault.
    const ModuleReply next = link.Request(CmdIdentify, 1);
    EXPECT_EQ(next.err, 0) << link.Text(next.err);
    EXPECT_EQ(next.D1, 'C');
}

std::string FaultName(const testing::TestParamInfo<FaultParam>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Lines, EveryFault,
                         testing::Combine(testing::ValuesIn(Transports), testing::ValuesIn(Faults)),
                         FaultName);

class LateReply : public testing::TestWithParam<Transport> {};

// The first reply comes after its time-out, in the middle of the second request, and is
// never taken for the second one's reply. Both requests have the same command and index;
// only their data differ (configuration bytes 63 and 62).
TEST_P(LateReply, IsNotTakenForTheNextRequestsReply) {
    // Reply 1 at 500 ms (time-out at 400), reply 2 at about 700 ms (deadline 800).
    std::vector<std::string> options = GetParam().sim;
    options.insert(options.end(),
                   {"--latency", "300", "--fault", "late:500", "--fault-count", "1"});
    SimProcess sim(options);
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(GetParam().kind, sim, 400);
    ASSERT_TRUE(link.Open());

    const bool modbus = GetParam().kind == ikComModbus;
    // Modbus replies name no request but by command and index: there the two must differ.
    const ModuleReply first =
        modbus ? link.Request(CmdIdentify, 0) : link.Bytes(CmdReadConfig, CfgByte, 63, 63, 0, 0);
    EXPECT_EQ(first.err, 2);
    const ModuleReply second =
        modbus ? link.Request(CmdIdentify, 1) : link.Bytes(CmdReadConfig, CfgByte, 62, 62, 0, 0);
    ASSERT_EQ(second.err, 0) << link.Text(second.err);
    if (modbus)
        EXPECT_EQ(second.D1, 'C');
    else
        EXPECT_EQ(second.D3, 4) << "speed code, not the address of the late reply";
}

INSTANTIATE_TEST_SUITE_P(Lines, LateReply, testing::ValuesIn(Transports),
                         [](const auto& info) { return std::string(info.param.name); });

class LostLine : public testing::TestWithParam<Transport> {};

TEST_P(LostLine, IsReportedWhenTheOtherEndGoes) {
    SimProcess sim(GetParam().sim);
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(GetParam().kind, sim, FaultTimeoutMs);
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(link.Request(CmdIdentify, 0).err, 0);
    sim.Kill();
    const ModuleReply r = link.Request(CmdIdentify, 0);
    EXPECT_EQ(r.err, 6);
    EXPECT_EQ(link.Text(r.err), "Spojení s modulem bylo přerušeno");
}

INSTANTIATE_TEST_SUITE_P(Lines, LostLine, testing::ValuesIn(Transports),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own codes and unknown ones are worded by the library too.
TEST(ErrorTexts, WordTheProgramsCodesAndUnknownOnes) {
    SimProcess sim({"--pty"});
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(ikComNorlink, sim);
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.Text(9), "Chyba sestavení požadavku");
    EXPECT_EQ(link.Text(10), "Chybí vstupní bod ovladače nebo neznámý typ rozhraní");
    EXPECT_EQ(link.Text(99), "Neznámý chybový kód ovladače 99");
}

} // namespace
