// Whole-file reads and rewrites that keep what the user set up on disk: links, mode, owner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole file; nullopt with errno set when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file that the path stands for once its symbolic links are followed; the path itself when
// it is no link or names nothing yet. nullopt when the links loop or cannot be read.
std::optional<std::string> FollowLinks(std::string path);

// Gives the file (not a link) the new text. current is what it holds now, nullopt when it does
// not exist yet. A file without write permission is not written. The file is replaced
// atomically where a temporary file can stand beside it with the same owner; otherwise it is
// written in place from the first changed byte on and flushed. Mode and owner stay.
bool RewriteFile(const std::string& path, const std::optional<std::string>& current,
                 std::string_view text);

} // namespace platform
