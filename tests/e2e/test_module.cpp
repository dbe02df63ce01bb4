// What the virtual module does behind the command set, seen through a real link.
#include <gtest/gtest.h>

#include <thread>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

// StuckNegation is the configuration byte address given to --stuck-byte. StuckUnlockedWord is the
// word after the colon in the --stuck-word option below.
constexpr uint8_t StuckNegation = 0x24;
constexpr uint16_t StuckUnlockedWord = 4;

// A Norlink-2 module whose pulse generators stand still, unless a test says otherwise.
class Module : public testing::Test {
  protected:
    // The test's own options come after the defaults. A test that passes --rates therefore gives
    // it after the default "0".
    void Start(std::vector<std::string> options) {
        options.insert(options.begin(), {"--pty", "--rates", "0"});
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->Ready());
        link_ = std::make_unique<ModuleLink>(ikComNorlink, *sim_);
        ASSERT_TRUE(link_->Open());
    }
    ModuleReply Read(uint8_t index) { return link_->Request(CmdReadIoRegister, index); }
    uint8_t Write(uint8_t index, uint32_t value) {
        return link_->Request(CmdWriteIoRegister, index, value).err;
    }
    uint8_t Special(uint8_t index, uint32_t value) {
        return link_->Request(CmdWriteSpecialRegister, index, value).err;
    }
    // The word address goes in D1..D2 and the selector in D3..D4. Address 0x0010 with selector 2
    // gives 0x00020010.
    ModuleReply AreaRead(uint16_t address, uint16_t selector) {
        return link_->Request(CmdReadConfig, CfgAreaRead, address | uint32_t(selector) << 16);
    }
    uint8_t AreaWrite(uint16_t address, uint16_t word) {
        return link_->Request(CmdWriteConfig, CfgAreaWrite, address | uint32_t(word) << 16).err;
    }
    // The address is sent twice and the value comes back in D3. A write sends the address twice
    // and the value twice, and mismatched twins are refused.
    uint8_t ConfigByte(uint8_t address) {
        return link_->Bytes(CmdReadConfig, CfgByte, address, address, 0, 0).D3;
    }
    uint8_t WriteConfigByte(uint8_t address, uint8_t value) {
        return link_->Bytes(CmdWriteConfig, CfgByte, address, address, value, value).err;
    }

    std::unique_ptr<SimProcess> sim_;
    std::unique_ptr<ModuleLink> link_;
};

// The refusal code, whose text is "Modul příkaz odmítl: neznámý příkaz".
constexpr uint8_t Refused = 5;

TEST_F(Module, AreaWritesReachBothCopiesOnlyThroughTheirStores) {
    Start({});
    // The calculation interval of the counter record with index 3.
    const uint16_t interval = 3 * AreaCountersRecord + CntCalcInterval;
    ASSERT_EQ(Special(RegAreaBegin, AreaCounters), 0);
    ASSERT_EQ(AreaWrite(AreaCountersLockFlag, 0), 0);
    ASSERT_EQ(AreaWrite(interval, 120), 0);
    // The written 120 is not seen before the store, and the read still gives 60.
    EXPECT_EQ(AreaRead(interval, AreaCounters).Value() & 0xFFFF, 60u) << "pending until stored";
    ASSERT_EQ(Special(RegAreaStore, AreaCounters), 0);
    EXPECT_EQ(AreaRead(interval, AreaCounters).Value() & 0xFFFF, 120u);
    // Storing one copy leaves the unlocked copy at 60 until its own store.
    EXPECT_EQ(AreaRead(interval, AreaCountersUnlocked).Value() & 0xFFFF, 60u);
    ASSERT_EQ(Special(RegAreaStore, AreaCountersUnlocked), 0);
    EXPECT_EQ(AreaRead(interval, AreaCountersUnlocked).Value() & 0xFFFF, 120u);
    EXPECT_EQ(AreaRead(AreaCountersLockFlag, AreaCounters).D1, 0);
    // A word is read with the word after it.
    const ModuleReply edge = AreaRead(3 * AreaCountersRecord + CntEdgeFilter, AreaCounters);
    // Value joins D1..D4 with D1 lowest, so 0x02000001 means D1 is 1 and D4 is 2.
    EXPECT_EQ(edge.Value(), 0x02000001u) << "rising edge, no filter, keep, run as before";
}

TEST_F(Module, AreaRequestsOutOfOrderOrRangeAreRefused) {
    Start({});
    EXPECT_EQ(AreaWrite(0, 1), Refused) << "no area begun";
    EXPECT_EQ(Special(RegAreaStore, AreaCounters), Refused);
    // 7 is not an area selector, and selector 0x0999 is refused for a read.
    EXPECT_EQ(Special(RegAreaBegin, 7), Refused);
    EXPECT_EQ(AreaRead(0, 0x0999).err, Refused);
    ASSERT_EQ(Special(RegAreaBegin, AreaCapture), 0);
    // Inside the capture area, word 0x40 is out of range.
    EXPECT_EQ(AreaWrite(0x40, 1), Refused);
    EXPECT_EQ(Special(RegAreaStore, AreaCountersUnlocked), Refused) << "selector of another area";
}

TEST_F(Module, StuckWordDiffersOnlyInItsCopy) {
    Start({"--stuck-word", "0x0102:4"});
    ASSERT_EQ(Special(RegAreaBegin, AreaCapture), 0);
    // JoinWord(0, 30) reads back as D1 0 and D2 30 in the locked copy.
    ASSERT_EQ(AreaWrite(CapReservedSecond, JoinWord(0, 30)), 0);
    ASSERT_EQ(Special(RegAreaStore, AreaCapture), 0);
    ASSERT_EQ(Special(RegAreaStore, AreaCaptureUnlocked), 0);
    EXPECT_EQ(AreaRead(StuckUnlockedWord, AreaCapture).D1, 0);
    EXPECT_EQ(AreaRead(StuckUnlockedWord, AreaCapture).D2, 30);
    // The stuck word is at the same address in the unlocked copy, where the value written does not
    // hold.
    EXPECT_NE(AreaRead(StuckUnlockedWord, AreaCaptureUnlocked).D1, 0);
}

TEST_F(Module, ConfigurationBytesKeepWhatIsWrittenUnlessStuck) {
    Start({"--stuck-byte", std::to_string(StuckNegation)});
    EXPECT_EQ(ConfigByte(RegCfgAddress), 1);
    EXPECT_EQ(ConfigByte(RegCfgSpeed), 4);
    ASSERT_EQ(WriteConfigByte(DinNegationAddress(0), 0x0F), 0);
    EXPECT_EQ(ConfigByte(DinNegationAddress(0)), 0x0F);
    ASSERT_EQ(WriteConfigByte(StuckNegation, 0x0F), 0);
    EXPECT_NE(ConfigByte(StuckNegation), 0x0F);
    // D1 and D2 must give the same address and D3 and D4 the same value, or the write is refused.
    EXPECT_EQ(link_->Bytes(CmdWriteConfig, CfgByte, 33, 34, 1, 1).err, Refused) << "twin address";
    EXPECT_EQ(link_->Bytes(CmdWriteConfig, CfgByte, 33, 33, 1, 2).err, Refused) << "twin value";
}

TEST_F(Module, RestartNeedsTheGuardAndTakesTheNewAddress) {
    Start({});
    // Flipping the lowest bit of the guard makes the restart be refused.
    EXPECT_EQ(Write(RegRestart, RestartGuard ^ 1), Refused);
    ASSERT_EQ(WriteConfigByte(RegCfgAddress, 5), 0);
    // A new address takes effect only at restart.
    EXPECT_EQ(link_->Request(CmdIdentify, 0).err, 0) << "the old address until the restart";
    ASSERT_EQ(Write(RegRestart, RestartGuard), 0);
    // The time-out drops to 200 ms so that the request to the old address fails quickly with code
    // 2.
    ASSERT_EQ(DriverSetConfig(ikComNorlink, link_->handle, 9600, 200, 2, 0), 0u);
    EXPECT_EQ(link_->Request(CmdIdentify, 0).err, 2) << "nobody answers at address 1 now";
    link_->address = 5;
    const ModuleReply status = link_->Request(CmdReadSpecialRegister, RegStatus);
    ASSERT_EQ(status.err, 0);
    EXPECT_TRUE(status.D1 & 1 << StatusBitRST);
    EXPECT_TRUE(status.D1 & 1 << StatusBitPWR);
    // Writing 0 to the status register clears the latched restart and power bits.
    ASSERT_EQ(Special(RegStatus, 0), 0);
    EXPECT_EQ(link_->Request(CmdReadSpecialRegister, RegStatus).D1, 1 << StatusBitFN)
        << "latched bits cleared; FN stays while counters run";
}

TEST_F(Module, CountersCountSetClearAndStop) {
    Start({"--rates", "500,0,0,0,0,0,0,0"});
    // With only input 0 pulsing, at 500 per second, 50 ms is enough to see counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint32_t counted = Read(RegPulseCount).Value();
    EXPECT_GT(counted, 0u);
    EXPECT_GT(Read(InputRegister(RegTotalWhole, 0)).Value(), 0u) << "impulse number 1";
    // Bit 0 cleared stops input 0, the only input with pulses, so the count must not move after
    // this.
    ASSERT_EQ(Write(RegCounterRun, 0xFE), 0);
    const uint32_t stopped = Read(RegPulseCount).Value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Read(RegPulseCount).Value(), stopped);
    ASSERT_EQ(Write(RegPulseCount, 1000), 0);
    EXPECT_EQ(Read(RegPulseCount).Value(), 1000u);
    // The mask clears both the pulse count and the total of input 0, and both read 0 afterwards.
    ASSERT_EQ(Write(RegClearMask, 0x0101), 0);
    EXPECT_EQ(Read(RegPulseCount).Value(), 0u);
    EXPECT_EQ(Read(InputRegister(RegTotalWhole, 0)).Value(), 0u);
}

TEST_F(Module, TotalsTakeFractionAndWholePart) {
    Start({});
    // The fraction is written before the whole part. A fraction of 1000000000 is refused, so the
    // fraction stays below it.
    ASSERT_EQ(Write(InputRegister(RegTotalFraction, 2), 500000000), 0);
    ASSERT_EQ(Write(InputRegister(RegTotalWhole, 2), 12), 0);
    EXPECT_EQ(Read(InputRegister(RegTotalWhole, 2)).Value(), 12u);
    EXPECT_EQ(Read(InputRegister(RegTotalFraction, 2)).Value(), 500000000u);
    EXPECT_EQ(Write(InputRegister(RegTotalFraction, 2), 1000000000), Refused);
    EXPECT_EQ(Write(InputRegister(RegRateWhole, 2), 1), Refused) << "read-only";
    // The step 2 is refused and step 1 is accepted.
    EXPECT_EQ(Write(RegClearAllStep, 2), Refused);
    EXPECT_EQ(Write(RegClearAllStep, 1), 0);
}

TEST_F(Module, FixedClockIsReadAndSet) {
    Start({"--clock", "2024-03-03 14:05:09"});
    const ModuleReply time = link_->Request(CmdReadSpecialRegister, RegClockTime);
    // Seconds, minutes, hours: 14:05:09. The date is day 3, month 3 and year 0x07E8, which is
    // 2024, split into bytes.
    EXPECT_EQ(time.Value(), JoinValue(9, 5, 14, 0));
    const ModuleReply date = link_->Request(CmdReadSpecialRegister, RegClockDate);
    EXPECT_EQ(date.Value(), JoinValue(3, 3, 0xE8, 0x07));
    ASSERT_EQ(Special(RegClockTime, JoinValue(3, 2, 1, 0)), 0);
    // 29 February of 0x07D0, the year 2000, is accepted. Hour 25 and 31 April are refused.
    ASSERT_EQ(Special(RegClockDate, JoinValue(29, 2, 0xD0, 0x07)), 0);
    EXPECT_EQ(link_->Request(CmdReadSpecialRegister, RegClockTime).Value(), JoinValue(3, 2, 1, 0));
    EXPECT_EQ(link_->Request(CmdReadSpecialRegister, RegClockDate).Value(),
              JoinValue(29, 2, 0xD0, 0x07));
    EXPECT_EQ(Special(RegClockTime, JoinValue(0, 0, 25, 0)), Refused);
    EXPECT_EQ(Special(RegClockDate, JoinValue(31, 4, 0xE8, 0x07)), Refused);
    const ModuleReply outageEnd = link_->Request(CmdReadSpecialRegister, RegOutageEndDate);
    // The outage end date equals the start date of the fixed clock.
    EXPECT_EQ(outageEnd.Value(), JoinValue(3, 3, 0xE8, 0x07)) << "power came back at start";
}

TEST_F(Module, CountersOnlyFourInputModelLacksMeteringAndClock) {
    // A four-input model runs four counters, so the run register reads 0x0F.
    Start({"--model", "VLK4C10A"});
    EXPECT_EQ(link_->Identity(), "VLK4C10A v.1.00");
    EXPECT_EQ(Read(RegCounterRun).D1, 0x0F);
    EXPECT_EQ(Write(InputRegister(RegPulseCount, 6), 7), 0) << "the clear loops cover 8 inputs";
    EXPECT_EQ(Read(InputRegister(RegPulseCount, 6)).Value(), 0u);
    EXPECT_EQ(Read(InputRegister(RegTotalWhole, 0)).err, Refused);
    EXPECT_EQ(link_->Request(CmdReadSpecialRegister, RegClockTime).err, Refused);
    EXPECT_EQ(Special(RegAreaBegin, AreaCapture), Refused);
    EXPECT_EQ(Write(RegCaptureFlags, 0xFF), 0) << "part of clearing everything";
}

TEST_F(Module, DigitalInputsFollowTheNegation) {
    Start({});
    // The inputs change slowly: when two plain reads agree, the negated one between them
    // saw the same inputs.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(WriteConfigByte(DinNegationAddress(0), 0x00), 0);
        const uint8_t before = Read(RegDigitalIo).D1;
        ASSERT_EQ(WriteConfigByte(DinNegationAddress(0), 0xFF), 0);
        const uint8_t negated = Read(RegDigitalIo).D1;
        ASSERT_EQ(WriteConfigByte(DinNegationAddress(0), 0x00), 0);
        if (Read(RegDigitalIo).D1 != before) continue;
        EXPECT_EQ(negated, uint8_t(~before));
        return;
    }
    FAIL() << "the inputs never held still";
}

// The Modbus count rules of the program, through counts set in the module.
struct CountCase {
    // count is the value passed to --modbus-count, and copied is how many reply cells the program
    // is expected to fill.
    const char* count;
    int copied;
};

class ModbusCount : public testing::TestWithParam<CountCase> {};

TEST_P(ModbusCount, CopiesOnlyTheCountedCells) {
    SimProcess sim({"--pty", "--protocol", "modbus", "--modbus-count", GetParam().count});
    ASSERT_TRUE(sim.Ready());
    // A long reply crosses the pseudo-terminal in many writes; at the lowest speed a pause of
    // the simulator between two of them stays far below the silence that ends a frame.
    ModuleLink link(ikComModbus, sim, 1000, 600);
    ASSERT_TRUE(link.Open());
    // 0xAA marks cells the request did not write.
    link.reply.fill(0xAA);
    const ModuleReply r = link.Request(CmdIdentify, 0);
    ASSERT_EQ(r.err, 0) << link.Text(r.err);
    const int copied = GetParam().copied;
    EXPECT_EQ(r.D1, 'V');
    EXPECT_EQ(r.D2, 'L');
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(link.reply[i], copied > i ? "VLK8"[i] : 0xAAu) << "cell " << i;
    if (copied > 4) {
        // Past the model text, the test expects each cell to hold the low byte of its index: with
        // 1016 copied, cell 1015 holds 0xF7.
        EXPECT_EQ(link.reply[copied - 1], uint32_t(copied - 1) & 0xFF);
    }
    // The first cell after the copied ones must still hold the 0xAA mark.
    if (copied < RavelCellCount) {
        EXPECT_EQ(link.reply[copied], 0xAAu);
    }
}

// A count of 2 copies 2 cells, and a count of 65535 is expected to copy only 1016.
INSTANTIATE_TEST_SUITE_P(Counts, ModbusCount,
                         testing::Values(CountCase{"2", 2}, CountCase{"65535", 1016}),
                         [](const auto& info) { return std::string("n") + info.param.count; });

} // namespace
