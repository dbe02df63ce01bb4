// The INI write as separate processes see it, through the ini_write program: killed at every
// file call in turn (strace sends SIGKILL at the Nth call of one kind), two writers at once,
// and the folder synced after the rename.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Cp1250.h"
#include "IniFile.h"
#include "TempDir.h"

extern char** environ;

using platform::IniFile;
using Args = std::vector<std::string>;

namespace {

// Too long for a temporary file beside it: such a file is written in place.
const std::string LongName = std::string(244, 'n') + ".ini";

struct Key {
    std::string section, key, value;
};

pid_t Spawn(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The wait status; -1 when the program could not be started.
int Wait(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

int RunToEnd(const Args& args) {
    return Wait(Spawn(args));
}

bool Killed(int status) {
    return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

Args Writer(const std::string& file, const std::vector<Key>& keys) {
    Args args = {INI_WRITE, file};
    for (const Key& k : keys)
        args.insert(args.end(), {k.section, k.key, k.value});
    return args;
}

// strace with the writer's arguments. LeakSanitizer cannot run under a tracer.
Args Traced(const Args& options, const Args& writer) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    Args args = {"strace", "-f", "-qq", "-E",
                 "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), writer.begin(), writer.end());
    return args;
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The name of the call on a line of strace's log: "1234 openat(...) = 3" gives "openat".
std::string CallOn(const std::string& line) {
    const size_t start = line.find_first_not_of("0123456789 ");
    const size_t open = line.find('(');
    if (start == std::string::npos || open == std::string::npos || open <= start) return {};
    const std::string name = line.substr(start, open - start);
    return name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos
               ? name
               : std::string();
}

std::optional<std::string> Contents(const TempDir& dir, const std::string& name) {
    if (!std::filesystem::exists(dir.File(name))) return std::nullopt;
    return dir.Read(name);
}

// One of the states, maybe followed by the empty lines that a write in place leaves there
// until its last step.
bool IsOneOf(const std::optional<std::string>& text,
             const std::vector<std::optional<std::string>>& states) {
    for (const std::optional<std::string>& state : states) {
        if (!text || !state) {
            if (!text && !state) return true;
            continue;
        }
        if (text->compare(0, state->size(), *state) == 0 &&
            text->find_first_not_of('\n', state->size()) == std::string::npos)
            return true;
    }
    return false;
}

// The writes of one close, each changing the text in its own way.
const std::vector<Key>& Writes() {
    static const std::vector<Key> writes = {
        {W1250("Připojení"), W1250("Rozhraní"), "Modbus COMx"}, // a longer line
        {W1250("Připojení"), W1250("Rychlost"), "600"},         // a shorter line
        {W1250("Připojení"), W1250("Parita"), "2"},             // a new key in its section
        {W1250("Ostra-E"), W1250("UDP port"), "5001"},          // a new section
    };
    return writes;
}

const std::string Head = W1250("; poznámky\r\n[Připojení]\r\n");
const std::string ComSection = W1250("[COMx]\r\nČíslo portu=1\r\n");
const std::string LanSection = W1250("[Ostra-E]\r\nUDP port=5001\r\n");

// The file before the close and after each of its writes.
const std::vector<std::optional<std::string>> ExistingFile = {
    Head + W1250("Rozhraní=COMx\r\nAdresa=1\r\nRychlost=115200\r\n") + ComSection,
    Head + W1250("Rozhraní=Modbus COMx\r\nAdresa=1\r\nRychlost=115200\r\n") + ComSection,
    Head + W1250("Rozhraní=Modbus COMx\r\nAdresa=1\r\nRychlost=600\r\n") + ComSection,
    Head + W1250("Rozhraní=Modbus COMx\r\nAdresa=1\r\nRychlost=600\r\nParita=2\r\n") + ComSection,
    Head + W1250("Rozhraní=Modbus COMx\r\nAdresa=1\r\nRychlost=600\r\nParita=2\r\n") + ComSection +
        LanSection,
};

// No file, an empty one (which reads as none), then each write.
const std::vector<std::optional<std::string>> NewFile = {
    std::nullopt,
    "",
    W1250("[Připojení]\r\nRozhraní=Modbus COMx\r\n"),
    W1250("[Připojení]\r\nRozhraní=Modbus COMx\r\nRychlost=600\r\n"),
    W1250("[Připojení]\r\nRozhraní=Modbus COMx\r\nRychlost=600\r\nParita=2\r\n"),
    W1250("[Připojení]\r\nRozhraní=Modbus COMx\r\nRychlost=600\r\nParita=2\r\n") + LanSection,
};

// The same states in a file that is near a page, its first setting changing length as the
// close goes on: in place, what follows moves with each write.
std::vector<std::optional<std::string>> NearAPage(std::vector<std::optional<std::string>> states) {
    const std::string padding = "; " + std::string(3850, 'c') + "\r\n";
    for (std::optional<std::string>& state : states)
        state->insert(state->find(ComSection) + ComSection.size(), padding);
    return states;
}

struct Scenario {
    const char* what;
    std::string name;
    std::vector<std::optional<std::string>> states; // states[0]: before the close
};

class IniWriters : public ::testing::Test {
  protected:
    TempDir dir;

    void Reset(const Scenario& s) {
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directory(dir.Path());
        if (s.states.front()) dir.Write(s.name, *s.states.front());
    }

    // Every kind of file call the writer makes once it names its file, each with the number of
    // its first such call: the calls before it, those of the program's start, touch no file of
    // the test and come in the same number at every start.
    std::map<std::string, int> CallsOf(const Scenario& s) {
        Reset(s);
        const std::string log = dir.Path() + ".calls";
        EXPECT_EQ(RunToEnd(Traced({"-o", log, "-e", "trace=%file,%desc"},
                                  Writer(dir.File(s.name), Writes()))),
                  0);
        std::map<std::string, int> seen, first;
        bool started = false;
        for (const std::string& line : LinesOf(log)) {
            const std::string call = CallOn(line);
            if (call.empty() || call == "execve") continue;
            started = started || line.find(dir.Path()) != std::string::npos;
            const int number = ++seen[call];
            if (started) first.emplace(call, number);
        }
        std::filesystem::remove(log);
        first.erase("mmap"); // the sanitizers' own; the writer maps no file
        return first;
    }

    // Kills the writer at the nth call of one kind; false once it runs to its end instead.
    bool KillAt(const Scenario& s, const std::string& call, int n) {
        Reset(s);
        const std::string at = call + " #" + std::to_string(n);
        const int status =
            RunToEnd(Traced({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                             "inject=" + call + ":signal=KILL:when=" + std::to_string(n)},
                            Writer(dir.File(s.name), Writes())));
        if (!Killed(status)) {
            EXPECT_EQ(status, 0) << s.what << ", " << at;
            return false;
        }
        EXPECT_TRUE(IsOneOf(Contents(dir, s.name), s.states))
            << s.what << ", killed at " << at << ":\n"
            << Contents(dir, s.name).value_or("(no file)");
        // The next write takes the file as it is and leaves nothing beside it.
        const Key& next = Writes().front();
        IniFile(dir.File(s.name)).WriteString(next.section, next.key, next.value);
        EXPECT_EQ(IniFile(dir.File(s.name)).ReadString(next.section, next.key, "?"), next.value)
            << s.what << ", " << at;
        EXPECT_EQ(dir.EntryCount(), 1) << s.what << ", killed at " << at;
        return true;
    }
};

} // namespace

TEST_F(IniWriters, AKillAtAnyCallLeavesTheOldOrTheNewKeysAndNothingBeside) {
    const Scenario scenarios[] = {
        {"replaced", "W_Velkor.ini", ExistingFile},
        {"in place", LongName, ExistingFile},
        {"in place, near a page", LongName, NearAPage(ExistingFile)},
        {"created", "W_Velkor.ini", NewFile},
    };
    for (const Scenario& s : scenarios) {
        const std::map<std::string, int> calls = CallsOf(s);
        EXPECT_TRUE(calls.count("openat")) << s.what;
        int kills = 0;
        for (const auto& [call, first] : calls)
            for (int n = first; KillAt(s, call, n); ++n)
                ++kills;
        EXPECT_GT(kills, 0) << s.what;
        Reset(s);
        struct stat before {};
        stat(dir.File(s.name).c_str(), &before);
        EXPECT_EQ(RunToEnd(Writer(dir.File(s.name), Writes())), 0) << s.what;
        EXPECT_EQ(Contents(dir, s.name), s.states.back()) << s.what;
        struct stat after {};
        stat(dir.File(s.name).c_str(), &after);
        if (s.name == LongName) {
            EXPECT_EQ(after.st_ino, before.st_ino) << s.what;
        }
    }
}

// Two instances closing together: their writes interleave, and none is lost.
TEST_F(IniWriters, TwoWritersAtOnceLoseNoKey) {
    const std::string start = "[S]\r\nx=1\r\n";
    const Scenario scenarios[] = {
        {"replaced", "W_Velkor.ini", {start}},
        {"in place", LongName, {start}},
        {"created", "W_Velkor.ini", {std::nullopt}},
    };
    constexpr int KeysEach = 60;
    for (const Scenario& s : scenarios) {
        Reset(s);
        std::vector<Key> first, second;
        for (int i = 0; i < KeysEach; ++i) {
            first.push_back({"S", "a" + std::to_string(i), "A" + std::to_string(i)});
            second.push_back({"S", "b" + std::to_string(i), "B" + std::to_string(i)});
        }
        const pid_t one = Spawn(Writer(dir.File(s.name), first));
        const pid_t two = Spawn(Writer(dir.File(s.name), second));
        EXPECT_EQ(Wait(one), 0) << s.what;
        EXPECT_EQ(Wait(two), 0) << s.what;
        const IniFile ini(dir.File(s.name));
        for (const std::vector<Key>* keys : {&first, &second})
            for (const Key& k : *keys)
                EXPECT_EQ(ini.ReadString(k.section, k.key, "lost"), k.value) << s.what;
        EXPECT_EQ(dir.EntryCount(), 1) << s.what;
    }
}

// After the rename the folder is synced, so that a power loss cannot bring the old file back.
TEST_F(IniWriters, TheFolderIsSyncedAfterTheRename) {
    dir.Write("W_Velkor.ini", "[S]\r\nk=1\r\n");
    const std::string log = dir.Path() + ".calls";
    ASSERT_EQ(
        RunToEnd(Traced({"-y", "-o", log, "-e", "trace=rename,renameat,renameat2,fsync,fdatasync"},
                        Writer(dir.File("W_Velkor.ini"), {{"S", "k", "2"}}))),
        0);
    bool renamed = false, synced = false;
    for (const std::string& line : LinesOf(log)) {
        const std::string call = CallOn(line);
        if (call.rfind("rename", 0) == 0 && line.find(") = 0") != std::string::npos) renamed = true;
        if (renamed && (call == "fsync" || call == "fdatasync") &&
            line.find("<" + dir.Path() + ">) = 0") != std::string::npos)
            synced = true;
    }
    std::filesystem::remove(log);
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(synced);
    EXPECT_EQ(dir.Read("W_Velkor.ini"), "[S]\r\nk=2\r\n");
}

// A kill stops a write only between pages, so a file of up to a page written in place is whole
// only when each write of it stays within its page.
TEST_F(IniWriters, InPlaceEveryWriteOfAFileNearAPageStaysWithinIt) {
    const std::vector<std::optional<std::string>> states = NearAPage(ExistingFile);
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_LE(long(states.back()->size()), page);
    dir.Write(LongName, *states.front());
    const std::string log = dir.Path() + ".calls";
    ASSERT_EQ(RunToEnd(Traced({"-o", log, "-e", "trace=pwrite64,write"},
                              Writer(dir.File(LongName), Writes()))),
              0);
    const std::regex write(R"(pwrite64\(.*, (\d+), (\d+)\) = (\d+))");
    int writes = 0;
    for (const std::string& line : LinesOf(log)) {
        std::smatch m;
        if (!std::regex_search(line, m, write)) continue;
        const long size = std::stol(m[1]), offset = std::stol(m[2]);
        EXPECT_EQ(offset / page, (offset + size - 1) / page) << line;
        EXPECT_EQ(std::stol(m[3]), size) << line;
        ++writes;
    }
    std::filesystem::remove(log);
    EXPECT_GT(writes, 0);
    EXPECT_EQ(dir.Read(LongName), *states.back());
}
