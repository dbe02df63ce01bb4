#include "IniFile.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "Cp1250.h"
#include "FileRewrite.h"

namespace platform {
namespace {

// The profile functions read a value through a 2048-byte buffer.
constexpr size_t ValueLimit = 2047;

// One line of the file: its text is [begin, end), without the line ending.
struct Line {
    size_t begin;
    size_t end;
    bool terminated; // followed by "\n"
    size_t next;     // where the next line begins
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    for (size_t begin = 0; begin < text.size();) {
        const size_t newline = text.find('\n', begin);
        const bool terminated = newline != std::string_view::npos;
        const size_t stop = terminated ? newline : text.size();
        const size_t end = (stop > begin && text[stop - 1] == '\r') ? stop - 1 : stop;
        const size_t next = terminated ? newline + 1 : text.size();
        lines.push_back({begin, end, terminated, next});
        begin = next;
    }
    return lines;
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view Unquote(std::string_view value) {
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == '"' || value.front() == '\'');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// What one line says: a section header, a key, or nothing (blank, comment, anything else).
struct Entry {
    enum Kind { Nothing, Section, Key } kind = Nothing;
    std::string_view name;
    std::string_view value;
};

Entry ParseLine(std::string_view content) {
    const std::string_view text = Trim(content);
    if (text.empty() || text.front() == ';') return {};
    if (text.front() == '[') {
        const size_t close = text.rfind(']');
        if (close == std::string_view::npos) return {};
        return {Entry::Section, Trim(text.substr(1, close - 1)), {}};
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    return {Entry::Key, Trim(text.substr(0, equals)), Unquote(Trim(text.substr(equals + 1)))};
}

// Where a key lies in the file. Only the first section of a name counts, and in it only
// the first key of a name.
struct Place {
    std::optional<size_t> header; // line index of the section header
    size_t sectionEnd = 0;        // index of the line after the section
    std::optional<size_t> key;    // line index of the key
    std::string_view value;
};

Place Locate(std::string_view text, const std::vector<Line>& lines, const std::string& section,
             const std::string& key) {
    Place place;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Entry entry = ParseLine(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (entry.kind == Entry::Section) {
            if (place.header) {
                place.sectionEnd = i;
                return place;
            }
            if (Cp1250EqualNoCase(entry.name, section)) place.header = i;
        } else if (entry.kind == Entry::Key && place.header && !place.key &&
                   Cp1250EqualNoCase(entry.name, key)) {
            place.key = i;
            place.value = entry.value;
        }
    }
    place.sectionEnd = lines.size();
    return place;
}

// The file's own line ending, taken from its first line; CRLF for a file without one.
std::string LineEnding(std::string_view text) {
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return "\r\n";
    return (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

size_t LastNonBlankLine(std::string_view text, const std::vector<Line>& lines, size_t first,
                        size_t end) {
    size_t last = first;
    for (size_t i = first + 1; i < end; ++i)
        if (!Trim(text.substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) last = i;
    return last;
}

// The file's text with the key set: its own line replaced, or the key added at the end of
// its section, or the section appended with the key. Every other byte stays.
std::string WithKey(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& value) {
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(text, lines, section, key);
    const std::string eol = LineEnding(text);
    const std::string keyLine = key + "=" + value;
    std::string result = text;
    if (place.key) {
        const Line& line = lines[*place.key];
        result.replace(line.begin, line.end - line.begin, keyLine);
    } else if (place.header) {
        const Line& last = lines[LastNonBlankLine(text, lines, *place.header, place.sectionEnd)];
        result.insert(last.next, last.terminated ? keyLine + eol : eol + keyLine);
    } else {
        if (!result.empty() && result.back() != '\n') result += eol;
        result += "[" + section + "]" + eol + keyLine + eol;
    }
    return result;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    const std::optional<std::string> text = ReadWholeFile(path_);
    if (!text) return def;
    const Place place = Locate(*text, SplitLines(*text), section, key);
    if (!place.key) return def;
    return std::string(place.value.substr(0, ValueLimit));
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    const std::runtime_error failure("Unable to write to " + path_);
    // A line break would split the key and change what the file says.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) throw failure;
    const std::optional<std::string> target = FollowLinks(path_);
    if (!target) throw failure;
    const auto edit = [&](const std::string& text) { return WithKey(text, section, key, value); };
    if (!RewriteFile(*target, edit)) throw failure;
}

} // namespace platform
