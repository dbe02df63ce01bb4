// Every fault of the line or the module gives its own code and text, and the next request
// gets its own reply again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

constexpr uint32_t FaultTimeoutMs = 200;

struct FaultCase {
    const char* name;
    std::vector<std::string> sim;
    uint32_t code;         // on a serial line
    uint32_t datagramCode; // over UDP, where a datagram is one whole frame or nothing
    uint32_t value = 0;    // D1..D4 of the spoiled request
    int holdMs = 0;        // the requesting thread is held this long inside or after a split reply
    uint32_t speed = 9600; // of the serial line
};

// The stray 0x5A and the echo whose restart guard holds 0x5A are taken for the start of a
// reply; 01 45 FF FF, 00 45 7F FF and 33 45 for the start of Modbus frames that would be
// 65545, 32777 and (with the reply's first two bytes as their count) 335 bytes long.
constexpr uint32_t GuardBytes = 0x5A3CC3A5; // A5 C3 3C 5A

const FaultCase Faults[] = {
    {"silent", {"--fault", "silent"}, 2, 2},
    {"late", {"--fault", "late:1000"}, 2, 2},
    {"checksum", {"--fault", "checksum"}, 3, 3},
    {"address", {"--fault", "address"}, 4, 4},
    {"truncate", {"--fault", "truncate"}, 11, 11},
    {"refuse", {"--refuse", "200:0"}, 5, 5},
    {"noise", {"--fault", "noise"}, 2, 2},
    {"stray_5a", {"--fault", "stray:5A"}, 0, 0},
    {"stray_00", {"--fault", "stray:00"}, 0, 0},
    {"stray_header", {"--fault", "stray:0145FFFF"}, 0, 0},
    {"echo", {"--fault", "echo"}, 0, 0, GuardBytes},
    {"bad_then_good", {"--fault", "bad-then-good"}, 0, 0},
    {"noise_before", {"--fault", "before:00"}, 0, 2},
    {"garbage_after", {"--fault", "after:00"}, 0, 2},
    {"babble_zeros", {"--babble", "zeros"}, 0, 0},
    {"babble_frames", {"--babble", "frames"}, 0, 0},
    {"babble_noise", {"--babble", "noise"}, 0, 0},
    {"babble_zeros_silent", {"--babble", "zeros", "--fault", "silent"}, 2, 2},
    {"babble_frames_silent", {"--babble", "frames", "--fault", "silent"}, 4, 4},
    {"babble_noise_silent", {"--babble", "noise", "--fault", "silent"}, 2, 2},
    // An empty datagram (nothing on a pseudo-terminal) on a fresh link and after a reply.
    {"empty_datagram", {"--fault", "stray:"}, 0, 0},
    {"empty_datagram_between", {"--fault", "stray:", "--fault-skip", "1"}, 0, 0},
    // Noise that opens long Modbus frames before the reply; then the line falls silent, or
    // keeps talking.
    {"header_noise", {"--fault", "before:00457FFF"}, 0, 2},
    {"header_noise_talking", {"--fault", "before:00457FFF", "--babble", "noise"}, 0, 2},
    {"short_header_noise", {"--fault", "before:3345"}, 0, 2},
    {"short_header_noise_talking", {"--fault", "before:3345", "--babble", "noise"}, 0, 2},
    {"wild_noise", {"--fault", "wild"}, 0, 2},
    {"wild_noise_talking", {"--fault", "wild", "--babble", "noise"}, 0, 2},
    // The reply in two parts with no silence between, also while the thread that reads them
    // is held in between. Over UDP the first half names the request: a reply begun, not ended.
    {"split", {"--fault", "split"}, 0, 11},
    {"split_held_8ms", {"--fault", "split"}, 0, 11, 0, 8},
    {"split_held_30ms", {"--fault", "split"}, 0, 11, 0, 30},
    // The thread held from when the reply's last part is there until well past the deadline:
    // the bytes came in time and are taken, however they were split. At the lowest speed a
    // pause of the simulator between the parts is no Modbus silence.
    {"split_held_past_deadline", {"--fault", "split", "--hold-after-reply"}, 0, 11, 0, 250, 600},
};

// While it lives, SIGUSR1 holds the thread that gets it for a while, as a busy machine may
// hold a thread between two reads.
class ThreadHold {
  public:
    explicit ThreadHold(int ms) {
        holdMs_ = ms;
        held_ = 0;
        struct sigaction hold {};
        hold.sa_handler = Hold;
        sigemptyset(&hold.sa_mask);
        sigaction(SIGUSR1, &hold, &old_);
    }
    ~ThreadHold() { sigaction(SIGUSR1, &old_, nullptr); }
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;

    // Waits for the hold (a few seconds at most): it may come only after the request it was
    // meant for has ended, and must hold no later one.
    bool Happened() const {
        const timespec tick{0, 1000000};
        for (int i = 0; i < 5000 && !held_; ++i)
            nanosleep(&tick, nullptr);
        return held_ != 0;
    }

  private:
    static void Hold(int) {
        const timespec pause{0, holdMs_ * 1000000L};
        nanosleep(&pause, nullptr);
        held_ = 1;
    }

    static inline volatile sig_atomic_t holdMs_ = 0;
    static inline volatile sig_atomic_t held_ = 0;
    struct sigaction old_ {};
};

std::string TextOf(uint32_t code) {
    switch (code) {
    case 0:
        return "V pořádku";
    case 2:
        return "Modul neodpověděl v nastaveném čase";
    case 3:
        return "Chybný kontrolní součet odpovědi";
    case 4:
        return "Odpověď nepatří k odeslanému požadavku";
    case 5:
        return "Modul příkaz odmítl: neznámý příkaz";
    case 11:
        return "Neúplná odpověď modulu";
    default:
        return "?";
    }
}

using FaultParam = std::tuple<SimLine, FaultCase>;

class EveryFault : public testing::TestWithParam<FaultParam> {};

TEST_P(EveryFault, GivesItsCodeAndTextThenRecovers) {
    const auto& [transport, fault] = GetParam();
    std::vector<std::string> options = transport.sim;
    options.insert(options.end(), fault.sim.begin(), fault.sim.end());
    options.insert(options.end(), {"--fault-count", "1"});
    std::optional<ThreadHold> hold;
    if (fault.holdMs > 0) {
        // The sim signals this process's main thread, the one that makes the requests.
        hold.emplace(fault.holdMs);
        options.insert(options.end(), {"--hold-signal", std::to_string(getpid())});
    }
    SimProcess sim(options);
    ASSERT_TRUE(sim.Ready());
    ModuleLink link(transport.kind, sim, FaultTimeoutMs, fault.speed);
    ASSERT_TRUE(link.Open());

    const uint32_t code = transport.kind == ikLanConverter ? fault.datagramCode : fault.code;
    const ModuleReply first = link.Request(CmdIdentify, 0, fault.value);
    EXPECT_EQ(first.err, code);
    if (hold) {
        EXPECT_TRUE(hold->Happened());
    }
    EXPECT_EQ(link.Text(first.err), TextOf(code));
    // Identification part 0 is the start of the model text; a failed request leaves nothing.
    const std::string data{char(first.D1), char(first.D2), char(first.D3), char(first.D4)};
    EXPECT_EQ(data, code == 0 ? "VLK8" : std::string(4, '\0'));

    // The identification part 1 is refused by nobody and spoiled by no fault.
    const ModuleReply next = link.Request(CmdIdentify, 1);
    EXPECT_EQ(next.err, 0) << link.Text(next.err);
    EXPECT_EQ(next.D1, 'C');
}

std::string FaultName(const testing::TestParamInfo<FaultParam>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Lines, EveryFault,
                         testing::Combine(testing::ValuesIn(SimLines), testing::ValuesIn(Faults)),
                         FaultName);

class LateReply : public testing::TestWithParam<SimLine> {};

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

INSTANTIATE_TEST_SUITE_P(Lines, LateReply, testing::ValuesIn(SimLines),
                         [](const auto& info) { return std::string(info.param.name); });

class LostLine : public testing::TestWithParam<SimLine> {};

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

INSTANTIATE_TEST_SUITE_P(Lines, LostLine, testing::ValuesIn(SimLines),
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
