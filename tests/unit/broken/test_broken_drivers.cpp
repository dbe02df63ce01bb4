// Load and binding failures. Beside this program: RavelB.DLL and RavelF.DLL without
// _GetConfig, RavelC.DLL a text file, RavelD.DLL a truncated ELF file; no A, E or G.
#include <gtest/gtest.h>

#include "LibraryMapped.h"
#include "Ravelxx.h"

namespace {

TEST(BrokenDrivers, EachFailureHasItsCodeAndText) {
    struct Case {
        uint8_t kind;
        uint32_t code;
        const char* text;
    } cases[] = {
        {0, 100, "chyba inicializace knihovny RavelA.DLL"},
        {1, 111, "chybn\xE1 knihovna RavelB.DLL"},
        {2, 102, "chyba inicializace knihovny RavelC.DLL"},
        {3, 103, "chyba inicializace knihovny RavelD.DLL"},
        {4, 104, "chyba inicializace knihovny RavelE.DLL"},
        {5, 115, "chybn\xE1 knihovna RavelF.DLL"},
        {6, 106, "chyba inicializace knihovny RavelG.DLL"},
    };
    for (const Case& c : cases) {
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
}

} // namespace
