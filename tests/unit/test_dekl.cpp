/*
 * Tests the connection record: the defaults InitData sets, interface names, the INI path, loading
 * and saving the file, and the rule that turns a module identification into a model code. The
 * IniTest fixture writes each file in Windows-1250 into a temporary directory and loads it with
 * LoadIniFrom. It also saves with SaveIniTo and reads the result back as UTF-8, so expected texts
 * can be written in UTF-8. LoadIni and SaveIni are only called with a null record.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "Cp1250.h"
#include "Dekl.h"
#include "TempDir.h"

namespace {

// These are the values InitData must give every field, and later tests use them to prove that a
// load changed nothing.
void ExpectDefaults(const TData& d) {
    EXPECT_EQ(d.InterfaceType, ikComNorlink);
    EXPECT_EQ(d.Address, 1);
    EXPECT_EQ(d.Speed, 9600u);
    EXPECT_EQ(d.Parity, 0);
    EXPECT_EQ(d.BaseAddress, 0x300);
    EXPECT_EQ(d.ComPort, 1);
    EXPECT_EQ(d.IpAddress, DefaultIpAddress);
    EXPECT_EQ(d.UdpPort, 5000u);
    EXPECT_EQ(d.UdpTimeout, 2000u);
    EXPECT_EQ(d.IpVersion, 4);
    EXPECT_EQ(d.EuartIndex, 0u);
    EXPECT_EQ(d.StatusText, W1250("Připojení modulu dosud neinicializováno"));
    EXPECT_EQ(d.Handle, 0u);
    EXPECT_EQ(d.Connected, 0);
    EXPECT_EQ(d.ModuleId, "???");
    EXPECT_EQ(d.InitParams, TInitParams{});
    EXPECT_EQ(d.Config, DefaultModuleConfig());
}

// Starts from a zeroed record so that only InitData decides the result.
TData Defaults() {
    TData d{};
    InitData(&d);
    return d;
}

} // namespace

// Every field is first set away from its default, so each check in ExpectDefaults proves a reset
// rather than a leftover value.
TEST(Record, InitDataResetsEveryField) {
    TData d{};
    d.InterfaceType = 6;
    d.Address = 9;
    d.Speed = 1;
    d.Parity = 2;
    d.BaseAddress = 1;
    d.ComPort = 9;
    d.IpAddress = "x";
    d.UdpPort = d.UdpTimeout = 1;
    d.IpVersion = 6;
    d.EuartIndex = 3;
    d.StatusText = d.ModuleId = "x";
    d.Handle = 5;
    d.Connected = 1;
    d.InitParams.fill(7);
    d.Config.CaptureYear = 2050;
    d.Config.DinNegation[3] = 0;
    InitData(&d);
    ExpectDefaults(d);
    // A null record must be accepted without effect.
    InitData(nullptr);
}

TEST(Record, DefaultModuleConfig) {
    const TModuleConfig c = DefaultModuleConfig();
    EXPECT_EQ(c.ModuleAddress, 1);
    EXPECT_EQ(c.SpeedCode, 4);
    EXPECT_EQ(c.ModuleParity, 0);
    EXPECT_EQ(c.ModuleProtocol, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.ImpulseWhole[i], 1u);
        EXPECT_EQ(c.ImpulseFraction[i], 0u);
        EXPECT_EQ(c.CalcInterval[i], 1);
        EXPECT_EQ(c.ActiveEdge[i], 0);
        EXPECT_EQ(c.InputFilter[i], 0);
        EXPECT_EQ(c.ResetAtPowerOn[i], 0);
        EXPECT_EQ(c.RunAtPowerOn[i], 1);
    }
    EXPECT_EQ(c.CounterLock, 1);
    EXPECT_EQ(c.DinNegation, (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(c.CaptureMode, 0);
    EXPECT_EQ(c.CaptureReserved, 0);
    EXPECT_EQ(c.CaptureSecond + c.CaptureMinute + c.CaptureHour, 0);
    EXPECT_EQ(c.CaptureDay, 1);
    EXPECT_EQ(c.CaptureMonth, 1);
    EXPECT_EQ(c.CaptureYear, 2000);
    EXPECT_EQ(c.CaptureLock, 1);
}

TEST(Record, DefaultIpAddressIsPrivateIpv4) {
    in_addr address{};
    ASSERT_EQ(inet_pton(AF_INET, DefaultIpAddress, &address), 1);
    const uint32_t a = ntohl(address.s_addr);
    // These are the three private IPv4 blocks by prefix: 10/8, 172.16/12 and 192.168/16.
    // (172<<4)|1 is 0xAC1, which covers 172.16 to 172.31.
    const bool isPrivate =
        (a >> 24) == 10 || (a >> 20) == ((172u << 4) | 1) || (a >> 16) == ((192u << 8) | 168);
    EXPECT_TRUE(isPrivate) << DefaultIpAddress;
}

TEST(Record, InterfaceNames) {
    const char* names[] = {"COMx",    "Ostra-B",     "Ostra-C", "Ostra-D",
                           "Ostra-E", "Modbus COMx", "Ostra-G"};
    for (int kind = 0; kind < InterfaceKinds; ++kind)
        EXPECT_EQ(InterfaceName(static_cast<uint8_t>(kind)), names[kind]);
    // The first kind past the named ones gives an empty name.
    EXPECT_EQ(InterfaceName(7), "");
}

TEST(IniPath, ExecutableDirectoryWhateverTheCurrentDirectory) {
    // realpath resolves the path the binary was started with against the current directory, so
    // this call must come before the chdir below.
    char* exe = realpath(program_invocation_name, nullptr);
    ASSERT_NE(exe, nullptr);
    std::string expected(exe);
    free(exe);
    expected.erase(expected.rfind('/') + 1);
    expected += "W_Velkor.ini";
    EXPECT_EQ(IniFilePath(), expected);
    TempDir elsewhere;
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The path must stay the same after the test moves to another directory.
    ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
    EXPECT_EQ(IniFilePath(), expected);
    // Restores the directory for the tests that follow.
    ASSERT_EQ(chdir(cwd), 0);
}

namespace {

class IniTest : public ::testing::Test {
  protected:
    // Declared before path and record, because members are initialized in declaration order and
    // path is built from the directory.
    TempDir dir;
    std::string path = dir.File("W_Velkor.ini");
    TData record = Defaults();

    // Each load replaces the whole file, so a loop never sees an earlier case's content.
    bool LoadRaw(const std::string& bytes) {
        dir.Write("W_Velkor.ini", bytes);
        return LoadIniFrom(&record, path);
    }
    // The text is UTF-8 here and lands in the file in Windows-1250.
    bool Load(const std::string& utf8) { return LoadRaw(W1250(utf8)); }
    std::string Saved() const { return platform::Cp1250ToUtf8(dir.Read("W_Velkor.ini")); }
};

} // namespace

TEST_F(IniTest, NullRecord) {
    EXPECT_FALSE(LoadIniFrom(nullptr, path));
    EXPECT_FALSE(SaveIniTo(nullptr, path));
    EXPECT_FALSE(LoadIni(nullptr));
    EXPECT_FALSE(SaveIni(nullptr));
    // None of the four calls may create a file for a null record.
    EXPECT_EQ(dir.EntryCount(), 0);
}

TEST_F(IniTest, NoFileKeepsDefaultsAndSaveCreatesIt) {
    // A missing file fails the load and leaves every default in place.
    EXPECT_FALSE(LoadIniFrom(&record, path));
    ExpectDefaults(record);
    EXPECT_TRUE(SaveIniTo(&record, path));
    // Saving writes CRLF line ends, the common keys under [Připojení] and, for kind 0, the port
    // under [COMx].
    EXPECT_EQ(Saved(), "[Připojení]\r\nRozhraní=COMx\r\nAdresa=1\r\nRychlost=9600\r\n"
                       "[COMx]\r\nČíslo portu=1\r\n");
}

// A file that names no interface is not read at all.
TEST_F(IniTest, WithoutAnInterfaceNothingIsRead) {
    // The cases in order are an empty file, no Rozhraní key, an unknown name, a key without '=', a
    // key before any section, an unclosed header, Rozhraní in another section, and binary noise
    // with NUL bytes.
    const std::string files[] = {
        W1250(""),
        W1250("[Připojení]\r\nAdresa=5\r\n"),
        W1250("[Připojení]\r\nRozhraní=jkl\r\nAdresa=5\r\n"),
        W1250("[Připojení]\r\nRozhraní\r\nAdresa=5\r\n"),
        W1250("Rozhraní=COMx\r\nAdresa=5\r\n"),
        W1250("[Připojení\r\nRozhraní=COMx\r\nAdresa=5\r\n"),
        W1250("[COMx]\r\nRozhraní=COMx\r\nAdresa=5\r\n"),
        std::string("\x00\xFF\x01\x02[\x7F]=\x80\r\n\x00", 12),
    };
    for (const std::string& content : files) {
        record = Defaults();
        EXPECT_FALSE(LoadRaw(content)) << content;
        // Most files also hold Adresa=5, so the defaults here prove that no key was applied.
        ExpectDefaults(record);
    }
}

TEST_F(IniTest, InterfaceNameIsMatchedExactly) {
    struct Case {
        std::string value;
        uint8_t kind;
    };
    const uint8_t kept = ikUsbConverter;
    // Matching is case-sensitive. Surrounding blanks and double quotes are stripped, but inner
    // blanks count. A name that does not match leaves the kind as it was, while the load still
    // succeeds and Adresa is read.
    const Case cases[] = {
        {"COMx", 0},
        {"Ostra-B", 1},
        {"Ostra-C", 2},
        {"Ostra-D", 3},
        {"Ostra-E", 4},
        {"Modbus COMx", 5},
        {"Ostra-G", 6},
        {"comx", kept},
        {"OSTRA-B", kept},
        {"", kept},
        {"Ostra-X", kept},
        {"JKL", kept},
        {" Ostra-E\t", 4},
        {"\"Modbus COMx\"", 5},
        {"Modbus  COMx", kept},
        {std::string(5000, 'C'), kept},
    };
    for (const Case& c : cases) {
        record = Defaults();
        record.InterfaceType = kept;
        EXPECT_TRUE(Load("[Připojení]\r\nRozhraní=" + c.value + "\r\nAdresa=5\r\n")) << c.value;
        EXPECT_EQ(record.InterfaceType, c.kind) << c.value;
        EXPECT_EQ(record.Address, 5) << c.value;
    }
}

TEST_F(IniTest, AddressTexts) {
    struct Case {
        std::string value;
        uint8_t address;
    };
    // The prefixes 0x, 0X, $, x and X read hex, and the value is kept modulo 256: 300 gives 44, -1
    // gives 255 and 256 gives 0. A text that is not wholly a number, or one above the signed
    // 32-bit range such as 2147483648, leaves the default of 1.
    const Case cases[] = {
        {"0x1F", 31},        {"0X1F", 31}, {"$1F", 31},        {"x1F", 31},
        {"X1F", 31},         {"1F", 1},    {"300", 44},        {"-1", 255},
        {"256", 0},          {"0x", 1},    {"0", 0},           {"", 1},
        {"12 ; comment", 1}, {"0x-1", 1},  {"$FFFFFFFF", 255}, {"2147483648", 1},
    };
    for (const Case& c : cases) {
        record = Defaults();
        EXPECT_TRUE(Load("[Připojení]\nRozhraní=COMx\nAdresa=" + c.value + "\n")) << c.value;
        EXPECT_EQ(record.Address, c.address) << c.value;
    }
}

TEST_F(IniTest, EveryKeyIsReadWhateverTheKind) {
    // Keys of every section are read whatever kind is chosen. 0x1389 is 5001 and $5DC is 1500, a
    // port of 258 keeps its low byte 2, Rychlost -1 becomes 4294967295, and the IP address loses
    // its blanks.
    EXPECT_TRUE(Load("[Připojení]\r\nRozhraní=Ostra-C\r\nAdresa=7\r\nRychlost=-1\r\nParita=2\r\n"
                     "[Ostra-B]\r\nBázová adresa=768\r\n"
                     "[COMx]\r\nČíslo portu=258\r\n"
                     "[Ostra-E]\r\nIP adresa= 10.1.2.3 \r\nUDP port=0x1389\r\nUDP timeout=$5DC\r\n"
                     "[Ostra-G]\r\nŘadič EUART=x3\r\n"));
    EXPECT_EQ(record.InterfaceType, ikPciCard);
    EXPECT_EQ(record.Address, 7);
    EXPECT_EQ(record.Speed, 4294967295u);
    EXPECT_EQ(record.Parity, 2);
    EXPECT_EQ(record.BaseAddress, 0x300);
    EXPECT_EQ(record.ComPort, 2);
    EXPECT_EQ(record.IpAddress, "10.1.2.3");
    EXPECT_EQ(record.UdpPort, 5001u);
    EXPECT_EQ(record.UdpTimeout, 1500u);
    EXPECT_EQ(record.EuartIndex, 3u);
}

TEST_F(IniTest, NamesAreCaseInsensitiveAndFirstEntriesCount) {
    // Section and key names match regardless of case, including the accented letters. The first
    // matching key and section win, so the second Rozhraní, the second Adresa and the Rychlost of
    // the repeated section are ignored.
    EXPECT_TRUE(Load("[PŘIPOJENÍ]\nrozhraní=Ostra-B\nROZHRANÍ=Ostra-C\nadresa=5\nAdresa=6\n"
                     "[připojení]\nRychlost=19200\n[ostra-b]\nBÁZOVÁ ADRESA=$2F8\n"));
    EXPECT_EQ(record.InterfaceType, ikIsaCard);
    EXPECT_EQ(record.Address, 5);
    EXPECT_EQ(record.Speed, 9600u);
    EXPECT_EQ(record.BaseAddress, 0x2F8);
}

TEST_F(IniTest, IpAddressText) {
    struct Case {
        std::string lines;
        std::string ip;
    };
    // An empty value clears the address and a missing key keeps the default. Any text, such as an
    // IPv6 address, is taken as it is, and a long value is cut to 2047 characters.
    const Case cases[] = {
        {"IP adresa=\r\n", ""},
        {"UDP port=1\r\n", DefaultIpAddress},
        {"IP adresa=fe80::1\r\n", "fe80::1"},
        {"IP adresa=" + std::string(5000, '1') + "\r\n", std::string(2047, '1')},
    };
    for (const Case& c : cases) {
        record = Defaults();
        EXPECT_TRUE(Load("[Připojení]\r\nRozhraní=Ostra-E\r\n[Ostra-E]\r\n" + c.lines));
        EXPECT_EQ(record.IpAddress, c.ip) << c.lines;
    }
}

TEST_F(IniTest, EachKindWritesItsOwnKeysInOrder) {
    struct Case {
        uint8_t kind;
        std::string file;
    };
    const std::string common = "Adresa=7\r\nRychlost=19200\r\n";
    // Parita is written only for the Modbus kind, and before Adresa. Ostra-C and Ostra-D write no
    // section of their own. Kind 9, beyond the named kinds, is written as COMx and loads back as
    // kind 0.
    const Case cases[] = {
        {0, "[Připojení]\r\nRozhraní=COMx\r\n" + common + "[COMx]\r\nČíslo portu=3\r\n"},
        {1, "[Připojení]\r\nRozhraní=Ostra-B\r\n" + common + "[Ostra-B]\r\nBázová adresa=760\r\n"},
        {2, "[Připojení]\r\nRozhraní=Ostra-C\r\n" + common},
        {3, "[Připojení]\r\nRozhraní=Ostra-D\r\n" + common},
        {4, "[Připojení]\r\nRozhraní=Ostra-E\r\n" + common +
                "[Ostra-E]\r\nIP adresa=10.0.0.7\r\nUDP port=5001\r\nUDP timeout=1500\r\n"},
        {5, "[Připojení]\r\nRozhraní=Modbus COMx\r\nParita=2\r\n" + common +
                "[COMx]\r\nČíslo portu=3\r\n"},
        {6, "[Připojení]\r\nRozhraní=Ostra-G\r\n" + common + "[Ostra-G]\r\nŘadič EUART=3\r\n"},
        {9, "[Připojení]\r\nRozhraní=COMx\r\n" + common + "[COMx]\r\nČíslo portu=3\r\n"},
    };
    for (const Case& c : cases) {
        // Each save starts without a file, so the expected text holds only what this kind writes.
        std::remove(path.c_str());
        record = Defaults();
        record.InterfaceType = c.kind;
        record.Address = 7;
        record.Speed = 19200;
        record.Parity = 2;
        record.ComPort = 3;
        record.BaseAddress = 0x2F8;
        record.IpAddress = "10.0.0.7";
        record.UdpPort = 5001;
        record.UdpTimeout = 1500;
        record.EuartIndex = 3;
        EXPECT_TRUE(SaveIniTo(&record, path));
        EXPECT_EQ(Saved(), c.file) << "kind " << +c.kind;

        TData loaded = Defaults();
        EXPECT_TRUE(LoadIniFrom(&loaded, path));
        EXPECT_EQ(loaded.InterfaceType, c.kind < InterfaceKinds ? c.kind : 0);
    }
}

TEST_F(IniTest, OtherKindsKeysStayAndAreReadAgain) {
    record.InterfaceType = ikComModbus;
    record.Parity = 2;
    record.ComPort = 4;
    ASSERT_TRUE(SaveIniTo(&record, path));
    // The second save writes only Ostra-E's keys and rewrites the ones it shares, so the Modbus
    // save's Parita line and [COMx] port stay and are loaded again.
    record.InterfaceType = ikLanConverter;
    record.Address = 8;
    record.Parity = 1;
    record.ComPort = 5;
    ASSERT_TRUE(SaveIniTo(&record, path));
    EXPECT_EQ(Saved(),
              "[Připojení]\r\nRozhraní=Ostra-E\r\nParita=2\r\nAdresa=8\r\nRychlost=9600\r\n"
              "[COMx]\r\nČíslo portu=4\r\n"
              "[Ostra-E]\r\nIP adresa=" +
                  std::string(DefaultIpAddress) + "\r\nUDP port=5000\r\nUDP timeout=2000\r\n");
    TData loaded = Defaults();
    ASSERT_TRUE(LoadIniFrom(&loaded, path));
    EXPECT_EQ(loaded.InterfaceType, ikLanConverter);
    EXPECT_EQ(loaded.Parity, 2);
    EXPECT_EQ(loaded.ComPort, 4);
    EXPECT_EQ(loaded.Address, 8);
}

TEST_F(IniTest, IntegersAreWrittenAsSigned32Bit) {
    record.InterfaceType = ikIsaCard;
    record.BaseAddress = 768;
    // 4294967295 does not fit a signed 32-bit integer, so it is written as -1 and read back as the
    // same unsigned value.
    record.Speed = 4294967295u;
    ASSERT_TRUE(SaveIniTo(&record, path));
    EXPECT_NE(Saved().find("Bázová adresa=768\r\n"), std::string::npos);
    EXPECT_NE(Saved().find("Rychlost=-1\r\n"), std::string::npos);
    TData loaded = Defaults();
    ASSERT_TRUE(LoadIniFrom(&loaded, path));
    EXPECT_EQ(loaded.Speed, 4294967295u);
    EXPECT_EQ(loaded.BaseAddress, 0x300);
}

TEST_F(IniTest, SaveKeepsForeignLines) {
    // Comments, other sections, blank lines and LF line ends are kept, while the save rewrites its
    // own keys in place without the blanks around '='.
    const std::string before = "; my notes\n[Jiné]\nklíč=hodnota\n\n[Připojení]\nRozhraní=Ostra-D\n"
                               "Adresa=2\n  Rychlost = 1200 \n";
    dir.Write("W_Velkor.ini", W1250(before));
    record.InterfaceType = ikUsbConverter;
    ASSERT_TRUE(SaveIniTo(&record, path));
    EXPECT_EQ(Saved(), "; my notes\n[Jiné]\nklíč=hodnota\n\n[Připojení]\nRozhraní=Ostra-D\n"
                       "Adresa=1\nRychlost=9600\n");
}

TEST_F(IniTest, FailedWriteGoesToTheCaller) {
    // The write fails because this directory does not exist, and the error text names the file.
    const std::string missing = dir.File("missing/W_Velkor.ini");
    try {
        SaveIniTo(&record, missing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("Unable to write to " + missing).c_str());
    }
}

// A value that cannot be stored stops the save there: what was written before stays.
TEST_F(IniTest, FailedWriteKeepsTheKeysWrittenBefore) {
    record.InterfaceType = ikLanConverter;
    // A value holding a line break cannot be stored in one INI line, so the save throws there and
    // the Rozhraní line written before it stays.
    record.IpAddress = "10.0.0.1\n[Připojení]";
    EXPECT_THROW(SaveIniTo(&record, path), std::runtime_error);
    EXPECT_EQ(Saved(), "[Připojení]\r\nRozhraní=Ostra-E\r\n");
}

TEST(ModelCodeRule, Table) {
    struct Case {
        std::string moduleId;
        std::string code;
        int inputs;
        bool countersOnly;
        bool noClock;
    };
    // ModelCode copies the three bytes after the first three, embedded NULs included, and pads
    // with blanks. A leading '4' means four inputs, and anything else means eight. 411 is
    // counters-only and clockless, 812 counters-only, 446 clockless and 447 neither.
    const Case cases[] = {
        {"???", "   ", 8, false, false},
        {"", "   ", 8, false, false},
        {"VLK411ab v.1.00", "411", 4, true, true},
        {"VLK812ab v.1.00", "812", 8, true, false},
        {"VLK446ab v.1.00", "446", 4, false, true},
        {"VLK447ab v.1.00", "447", 4, false, false},
        {"VLK8 0ab v.1.00", "8 0", 8, false, false},
        {"VLK4", "4  ", 4, false, false},
        {"VLK48", "48 ", 4, false, false},
        {"VLK", "   ", 8, false, false},
        {std::string("VL\0"
                     "4\0"
                     "2",
                     6),
         std::string("4\0"
                     "2",
                     3),
         4, true, false},
    };
    for (const Case& c : cases) {
        const std::string code = ModelCode(c.moduleId);
        EXPECT_EQ(code, c.code) << c.moduleId;
        EXPECT_EQ(InputCount(code), c.inputs) << c.moduleId;
        EXPECT_EQ(CountersOnly(code), c.countersOnly) << c.moduleId;
        EXPECT_EQ(NoClock(code), c.noClock) << c.moduleId;
    }
}

TEST(ModelCodeRule, ShortCodesCountAsBlanks) {
    // Missing positions count as blanks, so a code shorter than three bytes is judged like one
    // padded with spaces.
    EXPECT_EQ(InputCount(""), 8);
    EXPECT_EQ(InputCount("4"), 4);
    EXPECT_FALSE(CountersOnly("41"));
    EXPECT_FALSE(NoClock(""));
}
