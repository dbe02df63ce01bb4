// Whole-file reads and rewrites that keep what the user set up on disk: links, mode, owner.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The whole file; nullopt when it cannot be read, is no regular file (a FIFO, a device, a
// folder) or is far larger than any settings file. Never blocks on what stands in its place.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file that the path stands for once its symbolic links are followed; the path itself when
// it is no link or names nothing yet. nullopt when the links loop or cannot be read.
std::optional<std::string> FollowLinks(std::string path);

// Gives the file (not a link) the text that edit makes of its current one ("" when it does not
// exist yet). One writer at a time: the file is locked from the read to the end of the write,
// and a writer waits a few seconds at most for the lock. Only a regular file with write
// permission is written, and only with a text that a read takes whole. It is replaced
// atomically where a temporary file can stand beside it with the same owner and it has no
// other name, otherwise written in place; a crash leaves either text (in place, for a file of
// up to one page). Mode and owner stay. false when the file was not written.
bool RewriteFile(const std::string& path,
                 const std::function<std::string(const std::string&)>& edit);

} // namespace platform
