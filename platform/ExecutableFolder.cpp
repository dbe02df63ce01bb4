/*
 * Reads the /proc/self/exe link and keeps its path up to and including the last slash.
 */
#include "ExecutableFolder.h"

#include <climits>

#include <unistd.h>

namespace platform {

std::string ExecutableFolder() {
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    // readlink writes no terminating null, so the length bounds the copy; a failure (-1) gives an
    // empty path.
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    path.erase(path.rfind('/') + 1); // npos + 1 is 0: no folder
    return path;
}

} // namespace platform
