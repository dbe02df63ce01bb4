#include "FileRewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <string_view>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// As the kernel allows for a path.
constexpr int MaxLinkHops = 40;

// Far above any settings file: anything larger is taken for no settings file at all.
constexpr size_t MaxFileSize = size_t(1) << 20;

// Each new attempt means that another writer replaced the file meanwhile.
constexpr int MaxLockAttempts = 1000;

// How long a writer waits for the others: a copy stopped while it holds the lock (Ctrl+Z, a
// debugger) must not freeze another one's close.
constexpr std::chrono::seconds LockWait{3};
constexpr std::chrono::milliseconds LongestLockPause{20};

using LockClock = std::chrono::steady_clock;

// What a profile reader skips: the filler of a file written in place.
constexpr char Filler = '\n';

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1); // npos + 1 is 0: the current directory
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t done = pwrite(fd, data.data(), data.size(), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data.remove_prefix(static_cast<size_t>(done));
        offset += done;
    }
    return true;
}

// Reads a regular file to its end, up to the bound; anything else is no file.
std::optional<std::string> ReadRegular(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(chunk, static_cast<size_t>(got));
        if (text.size() > MaxFileSize) return std::nullopt;
    }
}

// The temporary files beside a target are named "<target>.tmp<pid>_<n>", after their writer.
std::string TemporaryPrefix(const std::string& target) {
    return target + ".tmp";
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the name is one of a temporary file beside the target: "<prefix><n>_<n>".
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const size_t separator = name.find('_');
    return separator != std::string_view::npos && AllDigits(name.substr(0, separator)) &&
           AllDigits(name.substr(separator + 1));
}

// A temporary file stays behind when its writer is killed before its rename (an unnamed
// O_TMPFILE would still need a name between its link and the rename). A writer makes its
// temporary file only while it holds the lock on the current file, so under that lock none of
// them belongs to a writer at work, whatever process its number names now.
void RemoveLeftovers(const std::string& target) {
    const std::string folder = FolderOf(target);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = NameOf(TemporaryPrefix(target));
    while (const dirent* entry = readdir(dir))
        if (IsTemporaryName(entry->d_name, prefix)) unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
}

// A new file beside the target, created exclusively so that no other file is touched.
int CreateBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            TemporaryPrefix(target) + std::to_string(getpid()) + "_" + std::to_string(serial++);
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// So that a power loss cannot bring back the name's old file. A file system that cannot sync
// a folder says EINVAL.
bool SyncFolder(const std::string& target) {
    const std::string folder = FolderOf(target);
    const Descriptor fd(
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return !fd.valid() || fsync(fd.get()) == 0 || errno == EINVAL;
}

// NotReplaced: the target is as it was, to be written in place.
enum class Outcome { Done, NotReplaced, Failed };

// Writes the text to a temporary file and renames it over the target, so the target holds
// either its old or its new text, never a part. keep: the mode and owner the file must keep.
Outcome ReplaceAtomically(const std::string& target, std::string_view text,
                          const struct stat& keep) {
    std::string tempPath;
    const int fd = CreateBeside(target, tempPath);
    if (fd < 0) return Outcome::NotReplaced;
    // A new file that cannot take the old one's owner would change it.
    if (fchown(fd, keep.st_uid, keep.st_gid) != 0 || fchmod(fd, keep.st_mode & 07777) != 0) {
        close(fd);
        unlink(tempPath.c_str());
        return Outcome::NotReplaced;
    }
    bool ok = WriteAllAt(fd, text, 0) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) unlink(tempPath.c_str());
    return ok ? Outcome::Done : Outcome::Failed;
}

// A longer text first gets its room as filler after the old one, so that a full disk fails
// before any byte of the old text changes.
bool Extend(int fd, size_t from, size_t to) {
    if (to <= from) return true;
    if (WriteAllAt(fd, std::string(to - from, Filler), off_t(from)) && fsync(fd) == 0) return true;
    [[maybe_unused]] const int restored = ftruncate(fd, off_t(from));
    return false;
}

// In place, the file never holds the new text followed by a cut of the old one. Each step is
// synced before the next and leaves a whole file, the old text or the new one, maybe followed
// by filler lines, as long as the file fits in one page: the kernel stops a killed writer's
// write only between pages.
//   1. a longer text: the file grows by filler lines after the old text;
//   2. the text from its first changed byte on, filler lines up to the old length after it;
//   3. a shorter text: the filler is cut off.
bool WriteInPlace(int fd, std::string_view current, std::string_view text) {
    const size_t same = static_cast<size_t>(
        std::mismatch(current.begin(), current.end(), text.begin(), text.end()).first -
        current.begin());
    const size_t length = std::max(current.size(), text.size());
    std::string rest(text.substr(same));
    rest.resize(length - same, Filler);
    return Extend(fd, current.size(), length) && WriteAllAt(fd, rest, off_t(same)) &&
           fsync(fd) == 0 &&
           (text.size() == length || (ftruncate(fd, off_t(text.size())) == 0 && fsync(fd) == 0));
}

// Root may write anything, so the mode bits decide as well: a file without any write bit is
// read-only for everybody.
bool ReadOnly(const struct stat& info) {
    return (info.st_mode & 0222) == 0;
}

// The target, open for writing and locked. A missing file is created empty, so that the lock
// stands on the file itself and no lock file is needed; an empty file reads as none.
struct LockedFile {
    Descriptor fd;
    struct stat info;
    bool created;
};

Descriptor OpenForWriting(const std::string& target, bool& created) {
    created = false;
    Descriptor fd(open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.valid() || errno != ENOENT) return fd;
    Descriptor made(open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    created = made.valid();
    return made;
}

// flock cannot wait with a bound, so the lock is tried again after pauses that grow.
bool LockExclusive(int fd, LockClock::time_point until) {
    std::chrono::milliseconds pause{1};
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (LockClock::now() >= until) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, LongestLockPause);
    }
    return true;
}

// A writer that waited while another one replaced or removed the file locks the new one.
std::optional<LockedFile> LockFile(const std::string& target) {
    const LockClock::time_point until = LockClock::now() + LockWait;
    for (int attempt = 0; attempt < MaxLockAttempts; ++attempt) {
        bool created = false;
        Descriptor fd = OpenForWriting(target, created);
        if (!fd.valid() && errno == EEXIST) continue;
        struct stat info {};
        if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !LockExclusive(fd.get(), until) || fstat(fd.get(), &info) != 0)
            return std::nullopt;
        struct stat now {};
        if (lstat(target.c_str(), &now) == 0 && SameFile(info, now))
            return LockedFile{std::move(fd), info, created};
    }
    return std::nullopt;
}

bool RewriteLocked(const std::string& target, const LockedFile& file,
                   const std::function<std::string(const std::string&)>& edit) {
    const std::optional<std::string> current = ReadRegular(file.fd.get());
    // Unreadable: rewriting it would lose what it holds.
    if (!current || ReadOnly(file.info)) return false;
    RemoveLeftovers(target);
    const std::string text = edit(*current);
    // A text that the next read would take for no file would lose every setting.
    if (text.size() > MaxFileSize) return false;
    // A rename would part a file with more names from the others, which keep the old text.
    const Outcome replaced =
        file.info.st_nlink > 1 ? Outcome::NotReplaced : ReplaceAtomically(target, text, file.info);
    switch (replaced) {
    case Outcome::Done:
        break;
    case Outcome::NotReplaced:
        if (!WriteInPlace(file.fd.get(), *current, text)) return false;
        break;
    case Outcome::Failed:
        return false;
    }
    return SyncFolder(target);
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    return ReadRegular(fd.get());
}

std::optional<std::string> FollowLinks(std::string path) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? std::optional(path) : std::nullopt;
        if (!S_ISLNK(info.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || length == ssize_t(sizeof link)) return std::nullopt;
        const std::string target(link, static_cast<size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + target;
    }
    return std::nullopt;
}

bool RewriteFile(const std::string& path,
                 const std::function<std::string(const std::string&)>& edit) {
    const std::optional<LockedFile> file = LockFile(path);
    if (!file) return false;
    if (RewriteLocked(path, *file, edit)) return true;
    // A file made for this write goes again, unless another writer replaced it meanwhile.
    struct stat now {};
    if (file->created && lstat(path.c_str(), &now) == 0 && SameFile(file->info, now))
        unlink(path.c_str());
    return false;
}

} // namespace platform
