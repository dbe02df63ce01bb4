#include "FileRewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// As the kernel allows for a path.
constexpr int MaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1); // npos + 1 is 0: the current directory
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

// A new file beside the target, created exclusively so that no other file is touched.
int CreateBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Root may write anything, so the mode bits decide as well: a file without any write bit is
// read-only for everybody.
bool ReadOnly(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

enum class Outcome { Done, NoTemporaryFile, Failed };

// Writes the text to a temporary file and renames it over the target, so the target holds
// either its old or its new text, never a part. keep: the mode and owner the file must keep.
Outcome ReplaceAtomically(const std::string& target, std::string_view text,
                          const struct stat* keep) {
    std::string tempPath;
    const int fd = CreateBeside(target, tempPath);
    if (fd < 0) return Outcome::NoTemporaryFile;
    // A new file that cannot take the old one's owner would change it.
    if (keep &&
        (fchown(fd, keep->st_uid, keep->st_gid) != 0 || fchmod(fd, keep->st_mode & 07777) != 0)) {
        close(fd);
        unlink(tempPath.c_str());
        return Outcome::NoTemporaryFile;
    }
    bool ok = WriteAllAt(fd, text, 0) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) unlink(tempPath.c_str());
    return ok ? Outcome::Done : Outcome::Failed;
}

// Room for a file that grows, taken before any byte changes, so that a full disk fails early.
bool Reserve(int fd, size_t from, size_t to) {
    if (to <= from) return true;
    return fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from)) == 0 ||
           errno == EOPNOTSUPP;
}

// Only the bytes from the first change on are written; those before it never move.
bool WriteInPlace(const std::string& path, std::string_view current, std::string_view text) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const size_t same = static_cast<size_t>(
        std::mismatch(current.begin(), current.end(), text.begin(), text.end()).first -
        current.begin());
    bool ok = Reserve(fd, current.size(), text.size()) &&
              WriteAllAt(fd, text.substr(same), off_t(same)) &&
              ftruncate(fd, off_t(text.size())) == 0 && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    return ok;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const int error = errno;
            close(fd);
            errno = error;
            if (got < 0) return std::nullopt;
            return text;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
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

bool RewriteFile(const std::string& path, const std::optional<std::string>& current,
                 std::string_view text) {
    if (!current) return ReplaceAtomically(path, text, nullptr) == Outcome::Done;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || ReadOnly(path, info)) return false;
    switch (ReplaceAtomically(path, text, &info)) {
    case Outcome::Done:
        return true;
    case Outcome::NoTemporaryFile:
        return WriteInPlace(path, *current, text);
    case Outcome::Failed:
        break;
    }
    return false;
}

} // namespace platform
