// The one parsing loop behind every profile (INI) function. A profile is read
// whole from a file or a string and handed line by line to a handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat::os {

// Return codes of ParseProfileFile / ParseProfileString.
constexpr int PROFILE_OK = 0;            // every line was seen, or the handler stopped early
constexpr int PROFILE_OPEN_FAILED = -1;  // not a regular file, or it could not be opened or read

// What one meaningful line of a profile holds. Blank lines and comment lines
// (first non-blank character ';') produce no event; neither do entries that
// come before the first section header.
struct ProfileEvent {
    enum Kind { SECTION, ENTRY } kind = SECTION;
    std::string_view section;  // name between the brackets, trimmed
    std::string_view key;      // ENTRY: text before the first '=', trimmed
    std::string_view value;    // ENTRY: text after the first '=', trimmed, quotes kept
    bool hasEquals = false;    // ENTRY: false for a line without '=' (a key alone)
};

// Returns false to stop the parse.
using ProfileHandler = std::function<bool(const ProfileEvent&)>;

int ParseProfileString(std::string_view text, const ProfileHandler& handler);
int ParseProfileFile(const std::string& path, const ProfileHandler& handler);

// ASCII case-insensitive comparison, as the profile API compares names.
bool ProfileNameEquals(std::string_view a, std::string_view b);
// The text with its ASCII letters in upper case.
std::string AsciiUpper(std::string text);

}  // namespace plat::os
