// Load and binding failures. Beside this program: RavelB.DLL and RavelF.DLL without
// _GetConfig, RavelC.DLL a text file, RavelD.DLL a truncated ELF file; no A, E or G.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "LibraryMapped.h"
#include "Ravelxx.h"
#include "TempDir.h"

namespace {

struct Case {
    uint8_t kind;
    uint32_t code;
    const char* text;
};

const Case Failures[] = {
    {0, 100, "chyba inicializace knihovny RavelA.DLL"},
    {1, 111, "chybn\xE1 knihovna RavelB.DLL"},
    {2, 102, "chyba inicializace knihovny RavelC.DLL"},
    {3, 103, "chyba inicializace knihovny RavelD.DLL"},
    {4, 104, "chyba inicializace knihovny RavelE.DLL"},
    {5, 115, "chybn\xE1 knihovna RavelF.DLL"},
    {6, 106, "chyba inicializace knihovny RavelG.DLL"},
};

void ExpectFailure(const Case& c) {
    TInitParams params{};
    uint32_t handle = 0;
    EXPECT_EQ(DriverInit(c.kind, handle, params), c.code) << int(c.kind);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(DriverBound()) << "a library without all entries is released";
    EXPECT_FALSE(scripted::LibraryMapped(DriverLibraryName(c.kind))) << int(c.kind);
    TCellBuffer text{};
    DriverErrorText(c.kind, c.code, text);
    EXPECT_EQ(CellsToText(text), c.text);
    text[1] = 'q';
    EXPECT_EQ(DriverErrorText(c.kind, 0, text), ErrNoDriver);
    EXPECT_EQ(text[1], uint32_t('q'));
}

// The working scripted drivers, copied into a folder of their own with their state library.
void CopyWorkingDrivers(const TempDir& to) {
    namespace fs = std::filesystem;
    for (const char* name : {"RavelA.DLL", "RavelB.DLL", "RavelC.DLL", "RavelD.DLL", "RavelE.DLL",
                             "RavelF.DLL", "RavelG.DLL", "libvelkor_scripted_state.so"})
        fs::copy_file(fs::path(SCRIPTED_DRIVER_DIR) / name, to.File(name));
}

TEST(BrokenDrivers, EachFailureHasItsCodeAndText) {
    for (const Case& c : Failures)
        ExpectFailure(c);
}

// Working libraries of every name in the current directory change nothing.
TEST(BrokenDrivers, TheCurrentDirectoryIsNeverSearched) {
    TempDir current;
    CopyWorkingDrivers(current);
    const std::string before = std::filesystem::current_path();
    ASSERT_EQ(chdir(current.Path().c_str()), 0);
    for (const Case& c : Failures)
        ExpectFailure(c);
    ASSERT_EQ(chdir(before.c_str()), 0);
}

// Run with LD_LIBRARY_PATH naming the working drivers' folder: a library missing beside the
// program comes from the system's search order; one that lies beside it, broken, still fails.
TEST(SystemOrder, OnlyWhatIsMissingBesideTheProgram) {
    for (const Case& c : Failures) {
        const bool missing = c.kind == 0 || c.kind == 4 || c.kind == 6;
        if (!missing) {
            ExpectFailure(c);
            continue;
        }
        TInitParams params{};
        uint32_t handle = 0;
        EXPECT_EQ(DriverInit(c.kind, handle, params), 0u) << int(c.kind);
        EXPECT_TRUE(DriverBound()) << int(c.kind);
        DriverDone(c.kind, handle);
    }
}

} // namespace
