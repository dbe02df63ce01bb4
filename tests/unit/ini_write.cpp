// Writes keys into an INI file one at a time, as the program does at its close:
//   ini_write <file> [<section> <key> <value>]...
// For the tests that kill a writer in the middle or run two at once.
#include <cstdio>
#include <stdexcept>

#include "IniFile.h"

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 3 != 0) {
        std::fputs("usage: ini_write <file> [<section> <key> <value>]...\n", stderr);
        return 2;
    }
    platform::IniFile ini(argv[1]);
    try {
        for (int i = 2; i < argc; i += 3)
            ini.WriteString(argv[i], argv[i + 1], argv[i + 2]);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
