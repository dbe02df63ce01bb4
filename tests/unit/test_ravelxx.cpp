// Driver binding and module requests, through the real dlopen path to the scripted driver.
#include <gtest/gtest.h>

#include "Commands.h"
#include "LibraryMapped.h"
#include "Ravelxx.h"
#include "ScriptedDriver.h"

namespace {

// The fixture shared by the binding tests: params is the init block handed to DriverInit, Open
// binds a library kind under a chosen handle, and Send issues a module request through
// ModuleRequest with a Request's five data bytes, error byte and reply buffer.
class Binding : public ::testing::Test {
  protected:
    void SetUp() override {
        uint32_t h = 0;
        DriverDone(0, h); // start unbound whatever the test before left
        scripted::Reset();
    }
    void TearDown() override {
        uint32_t h = 0;
        // This unbinds with kind 0 and a zero handle, as in SetUp; the result is ignored, because
        // the test may have left nothing bound.
        DriverDone(0, h);
    }

    // Handle 7 is the default that most tests then pass to DriverSend and DriverSetConfig; the
    // checks confirm that DriverInit returns 0 and writes back the handle scripted for it.
    uint32_t Open(uint8_t kind, uint32_t handle = 7) {
        scripted::SetInit(0, handle);
        uint32_t h = 0;
        EXPECT_EQ(DriverInit(kind, h, params), 0u);
        EXPECT_EQ(h, handle);
        return h;
    }

    struct Request {
        uint8_t D[5] = {0, 0, 0, 0, 0};
        // 0xEE is not among the codes these tests expect, so an unchanged Err shows that the
        // request never wrote it.
        uint8_t Err = 0xEE;
        TCellBuffer Reply{};
    };
    // The defaults read the digital IO register at module address 1; ModuleRequest overwrites the
    // data bytes and Err in place, which the tests read back from r.
    void Send(uint8_t kind, uint32_t handle, Request& r, uint8_t cmd = CmdReadIoRegister,
              uint8_t index = RegDigitalIo, uint8_t address = 1) {
        ModuleRequest(kind, handle, address, cmd, index, r.D[0], r.D[1], r.D[2], r.D[3], r.D[4],
                      r.Err, r.Reply);
    }

    // The block is zeroed for each test; InitFormsPassTheirParameters sets elements 0 and 3 before
    // binding.
    TInitParams params{};
};

// The seeded data bytes 0x11 to 0x55, Err 0xEE and reply cell 0x99 all surviving shows that handle
// 0 writes no output at all.
TEST_F(Binding, HandleZeroSendsNothingAndLeavesEverything) {
    Open(0);
    Request r;
    for (int i = 0; i < 5; ++i)
        r.D[i] = uint8_t(0x11 * (i + 1));
    r.Reply[0] = 0x99;
    Send(0, 0, r);
    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(r.Err, 0xEE);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.D[i], 0x11 * (i + 1));
    EXPECT_EQ(r.Reply[0], 0x99u);
}

// The failed DriverInit with kind 7 also drops the kind-0 binding made by Open(0): afterwards
// every entry of every kind from 0 to 7, DriverDone included, answers ErrNoDriver.
TEST_F(Binding, KindAboveSixLeavesEveryEntryEmpty) {
    Open(0);
    uint32_t h = 0;
    EXPECT_EQ(DriverInit(7, h, params), ErrNoDriver);
    TCellBuffer frame{}, reply{}, text{};
    uint32_t status = 0, error = 0;
    for (uint8_t kind = 0; kind <= 7; ++kind) {
        EXPECT_EQ(DriverSend(kind, 7, frame, reply, status, error), ErrNoDriver) << int(kind);
        EXPECT_EQ(DriverSetConfig(kind, 7, 9600, 500, 2, 1), ErrNoDriver) << int(kind);
        EXPECT_EQ(DriverErrorText(kind, 0, text), ErrNoDriver) << int(kind);
    }
    EXPECT_EQ(DriverDone(0, h), ErrNoDriver);
}

// Each kind from 0 to 6 binds its own library, lettered A to G. Kinds 2 and 3 pass only the
// handle, kinds 4 and 6 pass a copy of the block, and the rest pass element 0 as a plain value.
TEST_F(Binding, InitFormsPassTheirParameters) {
    static const char ip[] = "10.0.0.5";
    params[3] = 2;
    struct Case {
        uint8_t kind;
        char letter;
        size_t argCount; // arguments besides the handle
    } cases[] = {{0, 'A', 1}, {1, 'B', 1}, {2, 'C', 0}, {3, 'D', 0},
                 {4, 'E', 1}, {5, 'F', 1}, {6, 'G', 1}};
    for (const Case& c : cases) {
        scripted::Reset();
        // Element 0: a COM port whose low 8 bits differ from the value, or the IP text.
        params[0] = c.kind == ikLanConverter ? reinterpret_cast<uintptr_t>(ip) : 300;
        Open(c.kind);
        const auto inits = scripted::CallsOf("Init");
        ASSERT_EQ(inits.size(), 1u);
        EXPECT_EQ(inits[0].library, c.letter);
        EXPECT_EQ(inits[0].args.size(), c.argCount);
        if (c.kind == 4 || c.kind == 6) {
            // Form C gets a private copy of the block.
            EXPECT_NE(inits[0].args[0], reinterpret_cast<uintptr_t>(params.data()));
            // The copy holds elements 0 and 3 as set above.
            EXPECT_EQ(scripted::LastInitBlock()[0], params[0]);
            EXPECT_EQ(scripted::LastInitBlock()[3], 2u);
            if (c.kind == ikLanConverter) {
                EXPECT_EQ(scripted::LastInitIpText(), ip);
            }
        } else if (c.argCount == 1) {
            EXPECT_EQ(inits[0].args[0], 300u);
        }
        // Each case unbinds, so the next kind's Open binds its library from scratch.
        uint32_t h = 7;
        DriverDone(c.kind, h);
    }
}

// Code 42 leaves the handle at 0, yet DriverErrorText for kind 0 still reaches the library's
// wording, so the failed library stays loaded.
TEST_F(Binding, FailedInitKeepsTheLibraryToWordItsCode) {
    scripted::SetInit(42);
    scripted::SetErrorText(42, "port busy");
    uint32_t h = 0;
    EXPECT_EQ(DriverInit(0, h, params), 42u);
    EXPECT_EQ(h, 0u);
    TCellBuffer text{};
    EXPECT_EQ(DriverErrorText(0, 42, text), 0u);
    EXPECT_EQ(CellsToText(text), "port busy");
}

// Modbus and Norlink bind different entry sets: a call made with the other kind answers
// ErrNoDriver even while a library is bound.
TEST_F(Binding, PlainAndModbusEntriesAreNotInterchangeable) {
    TCellBuffer frame{}, reply{};
    uint32_t status = 0, error = 0;
    Open(ikComModbus);
    EXPECT_EQ(DriverSend(ikComNorlink, 7, frame, reply, status, error), ErrNoDriver);
    EXPECT_EQ(DriverSetConfig(ikComNorlink, 7, 9600, 500, 2, 1), ErrNoDriver);
    EXPECT_EQ(DriverSetConfig(ikComModbus, 7, 9600, 500, 2, 1), 0u);
    // Binding Norlink replaces the Modbus binding, so the Modbus entries now answer ErrNoDriver.
    Open(ikComNorlink);
    EXPECT_EQ(DriverSend(ikComModbus, 7, frame, reply, status, error), ErrNoDriver);
    EXPECT_EQ(DriverSetConfig(ikComModbus, 7, 9600, 500, 2, 1), ErrNoDriver);
}

// The Norlink library's SetConfig gets the handle and the first three settings only, dropping the
// last argument (1 here), whereas the Modbus library gets all four settings, ending with 2.
TEST_F(Binding, SetConfigHandsParityOnlyToTheModbusLibrary) {
    Open(ikComNorlink);
    EXPECT_EQ(DriverSetConfig(ikComNorlink, 7, 1200, 1000, 2, 1), 0u);
    Open(ikComModbus);
    EXPECT_EQ(DriverSetConfig(ikComModbus, 7, 19200, 500, 2, 2), 0u);
    const auto calls = scripted::CallsOf("SetConfig");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<uintptr_t>{7, 1200, 1000, 2}));
    EXPECT_EQ(calls[1].args, (std::vector<uintptr_t>{7, 19200, 500, 2, 2}));
}

// A successful DriverDone zeroes the handle, unbinds, and unmaps RavelE.DLL. After that, a
// library-worded code leaves the buffer untouched (text[1] keeps 'x'), code 104 is still worded by
// the program itself, and a second Done answers ErrNoDriver.
TEST_F(Binding, DoneReleasesEverything) {
    uint32_t h = Open(ikLanConverter, 5);
    ASSERT_TRUE(scripted::LibraryMapped("RavelE.DLL"));
    scripted::SetDone(0, 0);
    EXPECT_EQ(DriverDone(ikLanConverter, h), 0u);
    EXPECT_EQ(h, 0u);
    EXPECT_FALSE(DriverBound());
    EXPECT_FALSE(scripted::LibraryMapped("RavelE.DLL"));
    TCellBuffer text{};
    text[1] = 'x';
    EXPECT_EQ(DriverErrorText(ikLanConverter, 0, text), ErrNoDriver);
    EXPECT_EQ(text[1], uint32_t('x'));
    DriverErrorText(ikLanConverter, 104, text);
    EXPECT_EQ(CellsToText(text), "chyba inicializace knihovny RavelE.DLL");
    EXPECT_EQ(DriverDone(ikLanConverter, h), ErrNoDriver);
}

// Codes 100, 103 and 106 name RavelA, RavelD and RavelG in one text, and 110, 115 and 116 name
// RavelA, RavelF and RavelG in another. The code minus 100 or 110 picks the letter: 115 - 110 = 5
// gives F. The other listed codes share one text, and kind 9 shows that no binding is needed.
TEST_F(Binding, OwnTextsOfTheProgramsCodes) {
    struct Case {
        uint32_t code;
        const char* text; // Windows-1250 bytes
    } cases[] = {
        {100, "chyba inicializace knihovny RavelA.DLL"},
        {103, "chyba inicializace knihovny RavelD.DLL"},
        {106, "chyba inicializace knihovny RavelG.DLL"},
        {110, "chybn\xE1 knihovna RavelA.DLL"},
        {115, "chybn\xE1 knihovna RavelF.DLL"},
        {116, "chybn\xE1 knihovna RavelG.DLL"},
        {107, "nezn\xE1m\xFD chybov\xFD k\xF3"
              "d"},
        {108, "nezn\xE1m\xFD chybov\xFD k\xF3"
              "d"},
        {109, "nezn\xE1m\xFD chybov\xFD k\xF3"
              "d"},
        {117, "nezn\xE1m\xFD chybov\xFD k\xF3"
              "d"},
        {0xFFFFFFFF, "nezn\xE1m\xFD chybov\xFD k\xF3"
                     "d"},
    };
    for (const Case& c : cases) {
        TCellBuffer text{};
        text[500] = 9;                                             // the whole buffer is replaced
        EXPECT_EQ(DriverErrorText(9, c.code, text), 0u) << c.code; // no library needed
        EXPECT_EQ(CellsToText(text), c.text) << c.code;
        EXPECT_EQ(text[0], 0u);
        EXPECT_EQ(text[500], 0u);
    }
}

// Codes 0 to 99 reach the bound library's Error entry unchanged; only 99 has a scripted text, and
// since the buffer holds the last call's wording, it comes last.
TEST_F(Binding, CodesBelowHundredAreWordedByTheLibrary) {
    Open(0);
    scripted::SetErrorText(99, "ninety-nine");
    TCellBuffer text{};
    for (uint32_t code : {0u, 9u, 10u, 99u}) {
        EXPECT_EQ(DriverErrorText(0, code, text), 0u);
        const auto calls = scripted::CallsOf("Error");
        ASSERT_FALSE(calls.empty()) << "no _Error call for " << code;
        EXPECT_EQ(calls.back().args[0], code);
    }
    EXPECT_EQ(CellsToText(text), "ninety-nine");
}

TEST_F(Binding, PlainRequestFrameAndReply) {
    const uint32_t h = Open(ikUsbConverter, 3);
    scripted::QueueReply(scripted::Ok(0x81, 2, 3, 4, 0x1F5)); // status wider than a byte
    Request r;
    r.D[0] = 5;
    r.D[1] = 6;
    r.D[4] = 9;
    Send(ikUsbConverter, h, r, CmdReadConfig, CfgByte, 0x2A);
    ASSERT_EQ(scripted::Frames().size(), 1u);
    // The frame is eight cells: the address 0x2A, two cells from the command and index, then D0 to
    // D4 (5, 6, 0, 0, 9).
    EXPECT_EQ(scripted::Frames()[0].cells, (std::vector<uint32_t>{0x2A, 102, 0, 5, 6, 0, 0, 9}));
    // The handle from Open, 3, is Send's first argument.
    EXPECT_EQ(scripted::CallsOf("Send")[0].args[0], 3u);
    EXPECT_EQ(r.Err, 0);
    // D0 gets the status cut to its low byte (0x1F5 gives 0xF5), and D1 to D4 get the four reply
    // values.
    EXPECT_EQ(r.D[0], 0xF5);
    EXPECT_EQ(r.D[1], 0x81);
    EXPECT_EQ(r.D[2], 2);
    EXPECT_EQ(r.D[3], 3);
    EXPECT_EQ(r.D[4], 4);
}

TEST_F(Binding, FailedRequestsZeroTheDataBytes) {
    struct Case {
        scripted::SendReply reply;
        uint8_t err;
    } cases[] = {
        {scripted::Fail(3), 3},
        {{/*result*/ 0, /*error*/ 4, 0, {1, 2, 3, 4}, {}}, 4},
        {{/*result*/ 5, /*error*/ 0, 0, {1, 2, 3, 4}, {}}, 5},
        {{/*result*/ 6, /*error*/ 2, 0, {1, 2, 3, 4}, {}}, 6}, // the result wins
        {scripted::Fail(255), 255},
        // Wider codes never read as success or as another code: they travel as 255.
        {scripted::Fail(256), 255},
        {scripted::Fail(0x16A), 255}, // low byte 106 would read as a load failure
        {scripted::Fail(0xFFFFFFFF), 255},
    };
    for (const Case& c : cases) {
        // Each case binds afresh and queues one reply, so the request answered is always this
        // case's reply.
        const uint32_t h = Open(ikComNorlink);
        scripted::QueueReply(c.reply);
        Request r;
        for (auto& d : r.D)
            d = 0x55;
        // Before the call every data byte is 0x55, so zero afterwards shows that the failure
        // cleared it, whatever data the reply carried.
        Send(ikComNorlink, h, r);
        EXPECT_EQ(r.Err, c.err);
        for (auto d : r.D)
            EXPECT_EQ(d, 0);
    }
}

TEST_F(Binding, ModbusRequestIsTwelveCells) {
    const uint32_t h = Open(ikComModbus);
    Request r;
    for (int i = 0; i < 5; ++i)
        r.D[i] = uint8_t(10 + i);
    Send(ikComModbus, h, r, CmdIdentify, 2, 0x21);
    ASSERT_EQ(scripted::Frames().size(), 1u);
    // The address appears in cells 0 and 4, the index 2 in cell 6, and D0 to D4 in cells 7 to 11;
    // cells 1 to 3 and 5 hold the values shown.
    EXPECT_EQ(scripted::Frames()[0].cells,
              (std::vector<uint32_t>{0x21, 0x45, 0, 8, 0x21, 200, 2, 10, 11, 12, 13, 14}));
    // Send's second argument is the frame length, 12.
    EXPECT_EQ(scripted::CallsOf("Send")[0].args[1], 12u);
}

// A raw Modbus reply with the count cells 2 and 3 as given and data cells 1, 2, 3, ... from
// raw cell 8.
scripted::SendReply RawCountReply(uint32_t high, uint32_t low, uint32_t status = 0x30) {
    scripted::SendReply r;
    r.raw.assign(1024, 0);
    r.raw[2] = high;
    r.raw[3] = low;
    // Cell 7 is the status that DriverSend returns, 0x30 by default.
    r.raw[7] = status;
    for (int i = 8; i < 1024; ++i)
        r.raw[i] = uint32_t(i - 7);
    return r;
}

// The same with the data count n in its two bytes.
scripted::SendReply RawReply(uint32_t n) {
    // Counts above 0xFFFF keep their extra bits in the high cell: 0x10003 gives high 0x100 and low
    // 3.
    return RawCountReply(n >> 8, n & 0xFF);
}

// The count is cell 2 x 256 + cell 3 in signed 32-bit arithmetic: whatever comes out at most
// 0 copies nothing.
TEST_F(Binding, ModbusReplyCountRules) {
    // The copy stops at 1016 cells, the number of raw cells from cell 8 to the end of 1024: 3 x
    // 256 + 0xF8 = 1016 copies all of them, and 1017 still copies 1016.
    struct Case {
        uint32_t high;
        uint32_t low;
        int copied;
    } cases[] = {
        {0, 0, 0},
        {0, 1, 1},
        {0, 2, 2},
        {0, 4, 4},
        {3, 0xF8, 1016},
        {3, 0xF9, 1016},
        {0xFF, 0xFF, 1016},
        {0xFFFFFFFF, 0, 0},       // -256
        {0, 0xFFFFFFFF, 0},       // -1
        {0xFFFFFFFF, 0x105, 5},   // -256 + 261
        {0x00800000, 0, 0},       // 2^31 wraps to the lowest value
        {0x007FFFFF, 0xFF, 1016}, // 2^31 - 1
        {0x01000000, 3, 3},       // 2^32 + 3 wraps to 3
    };
    for (const Case& c : cases) {
        const uint32_t h = Open(ikComModbus);
        scripted::QueueReply(RawCountReply(c.high, c.low));
        TCellBuffer frame{}, reply;
        // Cells past the copied count must still read 0xAB.
        reply.fill(0xAB);
        uint32_t status = 0, error = 0;
        EXPECT_EQ(DriverSend(ikComModbus, h, frame, reply, status, error), 0u);
        EXPECT_EQ(status, 0x30u);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(reply[i], i < c.copied ? uint32_t(i + 1) : 0xABu)
                << c.high << " " << c.low << " cell " << i;
    }
}

// A count of 2 fills only reply cells 0 and 1, while D3 and D4 are still read from cells 2 and 3,
// so they show the earlier 0x77 and 0x88; D0 takes the status 0x30.
TEST_F(Binding, ModbusShortReplyKeepsOlderCellsInD3AndD4) {
    const uint32_t h = Open(ikComModbus);
    scripted::QueueReply(RawReply(2));
    Request r;
    r.Reply[2] = 0x77;
    r.Reply[3] = 0x88;
    Send(ikComModbus, h, r);
    EXPECT_EQ(r.Err, 0);
    EXPECT_EQ(r.D[0], 0x30);
    EXPECT_EQ(r.D[1], 1);
    EXPECT_EQ(r.D[2], 2);
    EXPECT_EQ(r.D[3], 0x77);
    EXPECT_EQ(r.D[4], 0x88);
}

// With the error set and result 0, the call still returns 0: status becomes 0, error becomes 12,
// and no cell is copied, although the raw reply carries a count of 4.
TEST_F(Binding, ModbusErrorLeavesReplyUntouched) {
    const uint32_t h = Open(ikComModbus);
    scripted::SendReply fail = RawReply(4);
    fail.error = 12;
    fail.result = 0;
    scripted::QueueReply(fail);
    TCellBuffer frame{}, reply;
    reply.fill(0xAB);
    uint32_t status = 99, error = 0;
    EXPECT_EQ(DriverSend(ikComModbus, h, frame, reply, status, error), 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(error, 12u);
    EXPECT_EQ(reply[0], 0xABu);
}

} // namespace
