/*
 * Tests platform::IniFile against files in a fresh temporary folder: each test writes raw bytes,
 * then checks what ReadString returns or the exact bytes WriteString leaves. Read rules are
 * table-driven through the fixture's Read helper, and write rules compare the whole file before
 * and after. The later tests cover how a write reaches the disk: kept permissions and owner,
 * symbolic and hard links, read-only files and folders, names too long for a temporary file beside
 * them, leftover temporary files, a size bound and a lock held by another process. Every expected
 * failure must be a std::runtime_error naming the full path.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Cp1250.h"
#include "IniFile.h"
#include "TempDir.h"

using platform::IniFile;
using namespace std::string_literals;

namespace {

// Each test gets its own TempDir, so the files of one test never meet those of another.
class IniFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    // dir is declared before path, so it already exists when path is built from it; swapping the
    // two fields would call File on an unconstructed TempDir.
    std::string path = dir.File("test.ini");

    // Rewrites test.ini and reads through a new IniFile on every call, so nothing carries over
    // between table rows; the default "DEF" tells a missing key apart from an empty value.
    std::string Read(const std::string& content, const std::string& section,
                     const std::string& key) {
        dir.Write("test.ini", content);
        return IniFile(path).ReadString(section, key, "DEF");
    }
};

// One read rule: what labels a failing row, and expected is either the value or "DEF" when the key
// must count as absent.
struct ReadCase {
    const char* what;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

} // namespace

TEST_F(IniFileTest, ReadsByTheProfileRules) {
    // The rows pin down the rules: names match without regard to case, also for accented CP1250
    // letters; only the first of duplicate keys or sections counts, and a later duplicate section
    // is not merged in; only one matching pair of quotes is stripped; text after ']' is ignored.
    // Rows holding a NUL byte use the s suffix, so the byte stays in the std::string instead of
    // ending the literal.
    const ReadCase cases[] = {
        {"empty file", "", "S", "k", "DEF"},
        {"CRLF", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"LF", "[S]\nk=v\n", "S", "k", "v"},
        {"no final line end", "[S]\nk=v", "S", "k", "v"},
        {"lone CR at the end", "[S]\nk=v\r", "S", "k", "v"},
        {"names ignore ASCII case", "[sEcTiOn]\nKEY=v\n", "Section", "key", "v"},
        {"names ignore accented case", "[P\xD8IPOJEN\xCD]\nROZHRAN\xCD=x\n", W1250("Připojení"),
         W1250("Rozhraní"), "x"},
        {"blanks and tabs around everything", " \t[ S ]\t\n  k \t=  \t v v \t \n", "S", "k", "v v"},
        {"double quotes", "[S]\nk=\"  a  \"\n", "S", "k", "  a  "},
        {"single quotes", "[S]\nk='b'\n", "S", "k", "b"},
        {"only one pair of quotes", "[S]\nk=\"\"c\"\"\n", "S", "k", "\"c\""},
        {"unpaired quote", "[S]\nk=\"c\n", "S", "k", "\"c"},
        {"mixed quotes", "[S]\nk=\"c'\n", "S", "k", "\"c'"},
        {"empty value", "[S]\nk=\n", "S", "k", ""},
        {"value holding =", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"first of duplicate keys", "[S]\nk=1\nk=2\n", "S", "k", "1"},
        {"first of duplicate sections", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "1"},
        {"a later duplicate section is not read", "[S]\nx=1\n[s]\nk=2\n", "S", "k", "DEF"},
        {"key before any section", "k=1\n[S]\nj=2\n", "S", "k", "DEF"},
        {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "DEF"},
        {"missing section", "[A]\nk=1\n", "S", "k", "DEF"},
        {"line without = is no key", "[S]\nk\n", "S", "k", "DEF"},
        {"line without = before the key", "[S]\nk\nk=2\n", "S", "k", "2"},
        {"comment", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
        {"header without ]", "[S\nk=1\n", "S", "k", "DEF"},
        {"text after ]", "[S] junk\nk=1\n", "S", "k", "1"},
        {"key name is whole", "[S]\nkk=1\n", "S", "k", "DEF"},
        {"binary bytes around", "\x00\xFF\x01\n[S]\n\x02\x80\nk=v\n\xFE"s, "S", "k", "v"},
        {"binary value", "[S]\nk=\x01\x7F\xFE\n", "S", "k", "\x01\x7F\xFE"},
        {"bytes with the high bit in names", "[\xE8]\n\xF8=1\n", "\xC8", "\xD8", "1"},
    };
    // Streaming c.what names the failing row, because every row runs in the same assertion.
    for (const ReadCase& c : cases)
        EXPECT_EQ(Read(c.content, c.section, c.key), c.expected) << c.what;
}

TEST_F(IniFileTest, MissingFileGivesTheDefault) {
    // No file is not an error: the default comes back.
    EXPECT_EQ(IniFile(path).ReadString("S", "k", "DEF"), "DEF");
    // A directory at the path also reads as no file rather than throwing.
    EXPECT_EQ(IniFile(dir.Path()).ReadString("S", "k", "DEF"), "DEF") << "a directory";
}

TEST_F(IniFileTest, ValuesAreCutAt2047Characters) {
    const std::string value(5000, 'a');
    const std::string limit(2047, 'a');
    // Only the first 2047 of the 5000 characters come back.
    EXPECT_EQ(Read("[S]\nk=" + value + "\n", "S", "k"), limit);
    // The quoted value is 5002 bytes; because the quotes are stripped before the cut, the result
    // is 2047 'a's, not a quote followed by 2046 of them.
    EXPECT_EQ(Read("[S]\nk=\"" + value + "\"\n", "S", "k"), limit) << "quotes go first";
    // The overlong line still ends at its own line end, so the key on the next line is read
    // normally.
    EXPECT_EQ(Read("[S]\nk=" + value + "\nj=2\n", "S", "j"), "2");
    IniFile(path).WriteString("S", "k", value);
    // The limit applies only when reading: the whole 5000-character value reaches the file.
    EXPECT_NE(dir.Read("test.ini").find(value), std::string::npos) << "writes are not cut";
}

namespace {

// One write rule: the whole file before and after writing S/k=v.
struct WriteCase {
    const char* what;
    std::string before;
    std::string after;
};

} // namespace

// Writing S/k=v changes only that key's line, or adds it, and keeps every other byte.
TEST_F(IniFileTest, WritesOnlyItsKey) {
    // In these rows a new file is written with CRLF, and an appended section uses the file's first
    // line end (LF when that is "\n"), not its last. A new key goes after the section's last line
    // that is not blank, so blank lines before the next header stay below it. A replaced line
    // becomes plain "k=v" while the header keeps its own case.
    const WriteCase cases[] = {
        {"empty file", "", "[S]\r\nk=v\r\n"},
        {"replace, LF", "a=1\n[S]\nk=old\nj=2\n", "a=1\n[S]\nk=v\nj=2\n"},
        {"replace, CRLF", "[S]\r\nk=old\r\nj=2\r\n", "[S]\r\nk=v\r\nj=2\r\n"},
        {"replace the whole line", "[s]\n  K = \"old\" \nj=2\n", "[s]\nk=v\nj=2\n"},
        {"replace on the last line", "[S]\nk=old", "[S]\nk=v"},
        {"add at the end of the section", "[S]\nj=2\n\n[T]\nx=1\n", "[S]\nj=2\nk=v\n\n[T]\nx=1\n"},
        {"add after a last line without line end", "[S]\nj=2", "[S]\nj=2\nk=v"},
        {"add under a lone header", "[S]", "[S]\r\nk=v"},
        {"add to the first of duplicate sections", "[S]\nj=1\n[S]\nk=2\n",
         "[S]\nj=1\nk=v\n[S]\nk=2\n"},
        {"first of duplicate keys", "[S]\nk=1\nk=2\n", "[S]\nk=v\nk=2\n"},
        {"key before any section stays", "k=1\n[S]\nj=2\n", "k=1\n[S]\nj=2\nk=v\n"},
        {"line without = stays", "[S]\nk\n", "[S]\nk\nk=v\n"},
        {"append section, LF", "[T]\nx=1\n", "[T]\nx=1\n[S]\nk=v\n"},
        {"append section, CRLF", "[T]\r\nx=1\r\n", "[T]\r\nx=1\r\n[S]\r\nk=v\r\n"},
        {"append after a last line without line end", "[T]\nx=1", "[T]\nx=1\n[S]\nk=v\n"},
        {"the first line end decides", "[T]\nx=1\r\n", "[T]\nx=1\r\n[S]\nk=v\n"},
        {"binary bytes stay", "\x00\xFF\n[S]\nk=1\n\xFE\xFD"s, "\x00\xFF\n[S]\nk=v\n\xFE\xFD"s},
    };
    // Each row is also read back, so the bytes written must parse to the value just written.
    for (const WriteCase& c : cases) {
        dir.Write("test.ini", c.before);
        IniFile(path).WriteString("S", "k", "v");
        EXPECT_EQ(dir.Read("test.ini"), c.after) << c.what;
        EXPECT_EQ(IniFile(path).ReadString("S", "k", "DEF"), "v") << c.what;
    }
}

// Three writes through one IniFile object. The third names the section in upper case, so its key
// joins the existing [Připojení] instead of starting a second section.
TEST_F(IniFileTest, WriteCreatesTheFileAndLeavesNoTemporaryFile) {
    IniFile ini(path);
    ini.WriteString(W1250("Připojení"), W1250("Rozhraní"), "COMx");
    ini.WriteString(W1250("COMx"), W1250("Číslo portu"), "1");
    ini.WriteString(W1250("PŘIPOJENÍ"), W1250("Adresa"), "1");
    EXPECT_EQ(dir.Read("test.ini"), W1250("[Připojení]\r\nRozhraní=COMx\r\nAdresa=1\r\n"
                                          "[COMx]\r\nČíslo portu=1\r\n"));
    // One entry left in the folder means no temporary file stayed behind.
    EXPECT_EQ(dir.EntryCount(), 1);
}

// A write must not reset a 0640 mode to the process's default for new files.
TEST_F(IniFileTest, WriteKeepsTheFilePermissions) {
    dir.Write("test.ini", "[S]\nk=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    IniFile(path).WriteString("S", "k", "2");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

namespace {

// Passes only when WriteString throws a std::runtime_error with exactly this text; a throw of any
// other type leaves the function and fails the test that called it.
void ExpectWriteFails(const std::string& path, const std::string& value = "v") {
    try {
        IniFile(path).WriteString("S", "k", value);
        ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("Unable to write to " + path).c_str());
    }
}

} // namespace

// Three failing paths: a missing parent folder, a parent that is a regular file, and a path that
// is itself a directory.
TEST_F(IniFileTest, FailedWriteNamesTheFullPath) {
    dir.Write("file", "x");
    ExpectWriteFails(dir.File("missing/test.ini"));
    ExpectWriteFails(dir.File("file/test.ini"));
    ExpectWriteFails(dir.Path());
}

// A value holding CR or LF is refused rather than written, since it would split into more lines;
// the old bytes stay and no temporary file is left.
TEST_F(IniFileTest, FailedWriteKeepsTheOldFile) {
    const std::string before = "[S]\nk=1\n";
    dir.Write("test.ini", before);
    ExpectWriteFails(path, "a\nb");
    ExpectWriteFails(path, "a\rb");
    EXPECT_EQ(dir.Read("test.ini"), before);
    EXPECT_EQ(dir.EntryCount(), 1);
}

namespace {

// lstat reports a symbolic link itself, not its target. On failure the EXPECT records an error and
// the zeroed struct is returned, so the test goes on.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A name so long that no temporary file can be named beside it: the file is written in place.
const std::string LongName = std::string(244, 'n') + ".ini";

} // namespace

// The byte-keeping rules hold however the file is written.
TEST_F(IniFileTest, WritesOnlyItsKeyAlsoInPlace) {
    // Shorter, equal and longer values cover a line that shrinks, stays or grows, so the bytes
    // after it must move or stay while the file keeps its inode.
    const WriteCase cases[] = {
        {"shorter", "[S]\nk=a long old value\nj=2\n", "[S]\nk=v\nj=2\n"},
        {"same length", "[S]\nk=w\nj=2\n", "[S]\nk=v\nj=2\n"},
        {"longer", "[S]\nk=\nj=2\n", "[S]\nk=v\nj=2\n"},
        {"added section", "[T]\r\nx=1\r\n", "[T]\r\nx=1\r\n[S]\r\nk=v\r\n"},
        {"binary bytes stay", "\x00\xFF\n[S]\nk=1\n\xFE\xFD"s, "\x00\xFF\n[S]\nk=v\n\xFE\xFD"s},
    };
    for (const WriteCase& c : cases) {
        dir.Write(LongName, c.before);
        // The inode taken before the write proves later that the same file was rewritten rather
        // than replaced.
        const ino_t inode = StatOf(dir.File(LongName)).st_ino;
        IniFile(dir.File(LongName)).WriteString("S", "k", "v");
        EXPECT_EQ(dir.Read(LongName), c.after) << c.what;
        EXPECT_EQ(StatOf(dir.File(LongName)).st_ino, inode) << c.what << ": written in place";
        EXPECT_EQ(dir.EntryCount(), 1) << c.what;
    }
}

// A file without any write bit is read-only for every user, root included.
TEST_F(IniFileTest, ReadOnlyFileIsAFailedWrite) {
    const std::string before = "[S]\r\nAdresa=0x9\r\n";
    // 0555 and 0000 show that execute bits or no bits at all change nothing: only a write bit
    // matters.
    for (const mode_t mode : {0444, 0400, 0555, 0000}) {
        dir.Write("test.ini", before);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        const ino_t inode = StatOf(path).st_ino;
        ExpectWriteFails(path);
        // The same inode and mode show that the write neither replaced the file nor changed its
        // permissions to get in.
        EXPECT_EQ(StatOf(path).st_ino, inode) << std::oct << mode;
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
        // Owner read and write come back so that the old content can be read and compared.
        chmod(path.c_str(), 0600);
        EXPECT_EQ(dir.Read("test.ini"), before) << std::oct << mode;
        EXPECT_EQ(dir.EntryCount(), 1) << std::oct << mode;
        // Removing the file lets the next mode start from a newly written one.
        unlink(path.c_str());
    }
}

// Written through a symbolic link, the target gets the key and the link stays a link.
TEST_F(IniFileTest, SymbolicLinkIsFollowed) {
    // A second folder holds the targets, so a temporary file beside the link would show up in
    // dir's count.
    TempDir elsewhere;
    ASSERT_EQ(mkdir(elsewhere.File("sub").c_str(), 0700), 0);
    // The relative case resolves from dir's parent, so it reaches elsewhere only when both
    // temporary folders share that parent.
    const struct {
        const char* what;
        std::string link; // what the link says
        std::string target;
        bool chained; // test.ini -> chain -> link
    } cases[] = {
        {"absolute", elsewhere.File("real.ini"), elsewhere.File("real.ini"), false},
        {"relative", "../" + elsewhere.Path().substr(elsewhere.Path().rfind('/') + 1) + "/real.ini",
         elsewhere.File("real.ini"), false},
        {"chain of links", elsewhere.File("link"), elsewhere.File("sub/real.ini"), true},
    };
    for (const auto& c : cases) {
        elsewhere.Write("real.ini", "[S]\nk=1\n");
        elsewhere.Write("sub/real.ini", "[S]\nk=1\n");
        // 0604 is a mode no new file would get by default, so the later check shows the mode was
        // copied.
        ASSERT_EQ(chmod(c.target.c_str(), 0604), 0);
        if (c.chained) {
            // The chained link is relative to elsewhere: elsewhere/link points to sub/real.ini.
            ASSERT_EQ(symlink("sub/real.ini", elsewhere.File("link").c_str()), 0);
        }
        ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0) << c.what;
        const ino_t inode = StatOf(c.target).st_ino;
        IniFile(path).WriteString("S", "k", "v");
        EXPECT_EQ(IniFile(path).ReadString("S", "k", "DEF"), "v") << c.what;
        EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode)) << c.what;
        char text[PATH_MAX] = {};
        // readlink does not add a NUL; the zeroed buffer and sizeof text - 1 keep text terminated,
        // and the length check proves the link text was not rewritten.
        EXPECT_EQ(readlink(path.c_str(), text, sizeof text - 1), ssize_t(c.link.size()));
        EXPECT_EQ(text, c.link) << c.what;
        EXPECT_EQ(StatOf(c.target).st_mode & 07777, 0604u) << c.what;
        // A new inode shows the target was replaced by a file made beside it in its own folder,
        // not by one beside the link.
        EXPECT_NE(StatOf(c.target).st_ino, inode) << c.what << ": replaced in its own folder";
        EXPECT_EQ(dir.EntryCount(), 1) << c.what;
        // Worked count: real.ini and sub make 2 entries; with the chain, link makes 3. Any extra
        // entry would be a leftover temporary file.
        EXPECT_EQ(elsewhere.EntryCount(), c.chained ? 3 : 2) << c.what;
        unlink(path.c_str());
        // In the cases without a chain this name does not exist; the unlink then fails and changes
        // nothing.
        unlink(elsewhere.File("link").c_str());
    }
}

// A link to a missing file in an existing folder is written through: the target appears with the
// new-file CRLF layout and the link stays a link.
TEST_F(IniFileTest, SymbolicLinkToNothingCreatesItsTarget) {
    TempDir elsewhere;
    ASSERT_EQ(symlink(elsewhere.File("new.ini").c_str(), path.c_str()), 0);
    IniFile(path).WriteString("S", "k", "v");
    EXPECT_EQ(elsewhere.Read("new.ini"), "[S]\r\nk=v\r\n");
    EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
}

// Three failures through links: a read-only target, a link that names itself, and a link into a
// folder that does not exist.
TEST_F(IniFileTest, FailedWriteThroughALink) {
    TempDir elsewhere;
    elsewhere.Write("real.ini", "[S]\nk=1\n");
    ASSERT_EQ(chmod(elsewhere.File("real.ini").c_str(), 0444), 0);
    ASSERT_EQ(symlink(elsewhere.File("real.ini").c_str(), path.c_str()), 0);
    ExpectWriteFails(path);
    EXPECT_EQ(elsewhere.Read("real.ini"), "[S]\nk=1\n");
    // The link must go before path can be used for the next link.
    unlink(path.c_str());
    ASSERT_EQ(symlink("loop.ini", dir.File("loop.ini").c_str()), 0);
    ExpectWriteFails(dir.File("loop.ini"));
    ASSERT_EQ(symlink(elsewhere.File("missing/new.ini").c_str(), path.c_str()), 0);
    ExpectWriteFails(path);
}

// Where no temporary file can be made beside a writable file, the file is written in place.
// A folder without write permission does that for a user; as root the replace still works.
TEST_F(IniFileTest, WritableFileInAFolderThatRefusesNewFiles) {
    // Both rows force a write in place: a folder of mode 0500 refuses new entries, and LongName
    // leaves no room for a temporary name.
    const std::string before = "[S]\nk=1\nAdresa=0x9\n";
    const std::string after = "[S]\nk=v\nAdresa=0x9\n";
    const struct {
        const char* what;
        std::string name;
        mode_t folder;
    } cases[] = {{"read-only folder", "test.ini", 0500}, {"long name", LongName, 0700}};
    for (const auto& c : cases) {
        dir.Write(c.name, before);
        // 0620 gives the owner write access to the file itself.
        ASSERT_EQ(chmod(dir.File(c.name).c_str(), 0620), 0);
        ASSERT_EQ(chmod(dir.Path().c_str(), c.folder), 0);
        IniFile(dir.File(c.name)).WriteString("S", "k", "v");
        // The folder becomes writable again before the checks, so reading and the unlink below
        // work.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
        EXPECT_EQ(dir.Read(c.name), after) << c.what;
        EXPECT_EQ(StatOf(dir.File(c.name)).st_mode & 07777, 0620u) << c.what;
        EXPECT_EQ(dir.EntryCount(), 1) << c.what;
        unlink(dir.File(c.name).c_str());
    }
}

// The file keeps its owner and group. Root gives it a stranger's; a user keeps its own.
TEST_F(IniFileTest, WriteKeepsTheOwner) {
    // Root can chown to the unknown uid 4321, which makes a kept owner visible; another user can
    // only give the file its own ids.
    const uid_t owner = geteuid() == 0 ? 4321 : geteuid();
    const gid_t group = geteuid() == 0 ? 4322 : getegid();
    // test.ini is replaced through a temporary file and LongName is written in place, so owner,
    // group and mode are checked on both ways of writing.
    for (const std::string& name : {"test.ini"s, LongName}) {
        dir.Write(name, "[S]\nk=1\n");
        ASSERT_EQ(chmod(dir.File(name).c_str(), 0664), 0);
        ASSERT_EQ(chown(dir.File(name).c_str(), owner, group), 0);
        IniFile(dir.File(name)).WriteString("S", "k", "2");
        const struct stat info = StatOf(dir.File(name));
        // name.size() labels the failure: 8 for test.ini, 248 for LongName.
        EXPECT_EQ(info.st_uid, owner) << name.size();
        EXPECT_EQ(info.st_gid, group) << name.size();
        EXPECT_EQ(info.st_mode & 07777, 0664u) << name.size();
        EXPECT_EQ(dir.Read(name), "[S]\nk=2\n");
    }
}

// Only a regular file is an INI file: anything else in its place reads as no file at once, and
// a write to it fails and leaves it as it is.
TEST_F(IniFileTest, NoRegularFileReadsAsNoneAndIsNotWritten) {
    // Each row leaves something at path that is not a regular file, or a regular file above the
    // size bound; type records what lstat must still report afterwards.
    const std::string text = "[S]\nk=v\n";
    const struct {
        const char* what;
        std::function<void()> make;
        mode_t type;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, S_IFIFO},
        {"link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, S_IFLNK},
        {"link to a FIFO",
         [&] {
             ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink("fifo", path.c_str()), 0);
         },
         S_IFLNK},
        {"file far larger than any INI file",
         [&] {
             dir.Write("test.ini", text);
             // Extends the file to 2 MiB; the added bytes are zeros after the INI text.
             ASSERT_EQ(truncate(path.c_str(), off_t(2) << 20), 0);
         },
         S_IFREG},
    };
    for (const auto& c : cases) {
        c.make();
        // Even with valid text at its start, the oversized file reads as no file.
        EXPECT_EQ(IniFile(path).ReadString("S", "k", "DEF"), "DEF") << c.what;
        ExpectWriteFails(path);
        EXPECT_EQ(StatOf(path).st_mode & S_IFMT, c.type) << c.what;
        if (c.type == S_IFREG) {
            EXPECT_EQ(StatOf(path).st_size, off_t(2) << 20) << c.what;
            // The start is compared to show the oversized file was not rewritten.
            EXPECT_EQ(dir.Read("test.ini").substr(0, text.size()), text) << c.what;
        }
        unlink(path.c_str());
        // Clears the FIFO that only the link-to-FIFO row makes; in the others this unlink fails
        // and changes nothing.
        unlink(dir.File("fifo").c_str());
        // An empty folder shows that no temporary file was left.
        EXPECT_EQ(dir.EntryCount(), 0) << c.what;
    }
}

namespace {

// The id of a process that has ended.
pid_t GoneProcess() {
    // The child exits at once and is reaped, so the returned id belongs to a process that has
    // ended.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// A temporary file that a killed writer left is removed by the next write, whatever process its
// number names now (after a reboot, one that is running); any other name stays.
TEST_F(IniFileTest, WriteRemovesEveryLeftover) {
    // Names of the form test.ini.tmp<digits>_<digits> are removed whatever the digits are; a
    // trailing 'x', a missing "_n", a non-digit id or another file's prefix keeps the name.
    const std::string gone = std::to_string(GoneProcess());
    // The parent of the test process is still running, so its id stands for a reused number.
    const std::string running = std::to_string(getppid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"test.ini.tmp" + gone + "_0", true},
        {"test.ini.tmp" + gone + "_17", true},
        {"test.ini.tmp" + running + "_0", true},
        {"test.ini.tmp1_3", true},
        {"test.ini.tmp" + gone + "_0x", false},
        {"test.ini.tmp" + gone, false},
        {"test.ini.tmpx_0", false},
        {"other.ini.tmp" + gone + "_0", false},
        {"test.ini.tmp", false},
    };
    dir.Write("test.ini", "[S]\nk=1\n");
    for (const auto& c : cases)
        dir.Write(c.name, "[S]\nk=half");
    // A single write on test.ini must clear every matching leftover.
    IniFile(path).WriteString("S", "k", "2");
    for (const auto& c : cases)
        EXPECT_EQ(access(dir.File(c.name).c_str(), F_OK) != 0, c.removed) << c.name;
    EXPECT_EQ(dir.Read("test.ini"), "[S]\nk=2\n");
}

// The largest file that a read takes whole stays readable: a write that would make it larger
// fails and leaves it as it is.
TEST_F(IniFileTest, WriteKeepsTheFileWithinTheReadBound) {
    const std::string head = "[S]\nk=1\n;";
    // The file is exactly 1 MiB: a 9-byte head, 1048566 'x's and a final "\n". Replacing "1" with
    // "2" keeps that size, while "22" would make 1048577 bytes, one past the bound.
    const std::string full = head + std::string((size_t(1) << 20) - head.size() - 1, 'x') + "\n";
    const struct {
        const char* what;
        std::string value;
        bool written;
    } cases[] = {{"same length", "2", true}, {"one byte longer", "22", false}};
    for (const auto& c : cases) {
        dir.Write("test.ini", full);
        if (c.written)
            IniFile(path).WriteString("S", "k", c.value);
        else
            ExpectWriteFails(path, c.value);
        EXPECT_EQ(IniFile(path).ReadString("S", "k", "DEF"), c.written ? c.value : "1") << c.what;
        // Both rows keep the size, so the failed write changed nothing and the successful one kept
        // its length.
        EXPECT_EQ(StatOf(path).st_size, off_t(full.size())) << c.what;
        EXPECT_EQ(dir.EntryCount(), 1) << c.what;
    }
}

namespace {

// A process that holds the lock on a file until it is killed, as a copy stopped in its write.
class LockHolder {
  public:
    // The pipe lets the parent wait until the child holds the lock. The child opens the file,
    // takes an exclusive flock and writes one byte, then sleeps until killed. Closing the parent's
    // write end makes read return 0 when the child exits without writing, leaving locked_ false.
    explicit LockHolder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "L", 1) != 1) _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char byte = 0;
        locked_ = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    // SIGKILL ends the child, and closing its descriptor at exit releases the lock; waitpid reaps
    // it so the next write finds the lock free.
    ~LockHolder() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Copying is deleted so that only one destructor kills and reaps the child.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

} // namespace

// Another process that holds the lock and never lets it go makes the write fail, file unchanged,
// instead of holding up the close; once it is gone the write goes through.
TEST_F(IniFileTest, LockHeldByAnotherProcessFailsTheWrite) {
    const std::string before = "[S]\nk=1\n";
    // Both the replacing and the in-place way of writing must give up on a lock held by another
    // process.
    for (const std::string& name : {"test.ini"s, LongName}) {
        dir.Write(name, before);
        {
            // The inner scope ends with the holder destroyed, so the lock is free by the write
            // below.
            const LockHolder holder(dir.File(name));
            ASSERT_TRUE(holder.locked()) << name.size();
            ExpectWriteFails(dir.File(name));
            EXPECT_EQ(dir.Read(name), before) << name.size();
        }
        IniFile(dir.File(name)).WriteString("S", "k", "v");
        EXPECT_EQ(dir.Read(name), "[S]\nk=v\n") << name.size();
        EXPECT_EQ(dir.EntryCount(), 1) << name.size();
        unlink(dir.File(name).c_str());
    }
}

// A file with a second name is written in place, so both names keep the new settings, also
// where a temporary file could stand beside it.
TEST_F(IniFileTest, HardLinkKeepsBothNames) {
    // Hard links in the same folder and in another one; st_nlink of 2 after the writes shows
    // neither name was replaced by a new file.
    TempDir elsewhere;
    const struct {
        const char* what;
        std::string other;
    } cases[] = {{"same folder", dir.File("other.ini")},
                 {"other folder", elsewhere.File("other.ini")}};
    for (const auto& c : cases) {
        dir.Write("test.ini", "[S]\nk=1\nj=2\n");
        ASSERT_EQ(link(path.c_str(), c.other.c_str()), 0) << c.what;
        // The longer value makes the following lines move, and the second write goes through the
        // other name, so each name must see the other's change.
        IniFile(path).WriteString("S", "k", "a longer value");
        IniFile(c.other).WriteString("S", "j", "3");
        for (const std::string& name : {path, c.other}) {
            EXPECT_EQ(IniFile(name).ReadString("S", "k", "DEF"), "a longer value") << c.what;
            EXPECT_EQ(IniFile(name).ReadString("S", "j", "DEF"), "3") << c.what;
            EXPECT_EQ(StatOf(name).st_nlink, 2u) << c.what;
        }
        unlink(c.other.c_str());
        unlink(path.c_str());
    }
}
