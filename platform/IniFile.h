// An INI file read and written one key at a time, with the semantics of the Windows
// private-profile functions. Names and values are Windows-1250 byte strings.
#pragma once

#include <string>

namespace platform {

class IniFile {
  public:
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    // The value of the key, trimmed of blanks (and of one pair of enclosing quotes), at most
    // 2047 characters; def when the file, the section or the key is missing, and when the file
    // is no regular file. Section and key names compare case-insensitively; the first of
    // duplicate sections or keys counts.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;

    // Rewrites only this key's line (or adds the key, or the section with the key) and keeps
    // every other byte of the file, through symbolic links, keeping mode and owner. A file
    // without write permission (for root: without any write bit), or no regular file, is not
    // written. Writes of several processes to one file take turns, so none is lost; a crash
    // leaves the key's old or new value. A failed write throws
    // std::runtime_error("Unable to write to <path>").
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

  private:
    std::string path_;
};

} // namespace platform
