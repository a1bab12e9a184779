/*
 * Runs one loop over the profile text. Lines are split at a newline or a NUL and trimmed; empty
 * lines and ';' lines are skipped. Each header becomes a SECTION event, and each later line
 * becomes an ENTRY event for the handler. Events hold views into the text, so they stay valid only
 * during the handler call, and ParseProfileFile keeps the text it read alive for the whole parse.
 */
#include "platform/os/ProfileParser.h"

#include "platform/os/RegularFile.h"

namespace plat::os {

namespace {

bool IsBlank(char c) {
    // '\n' is absent because it already ends a line; '\r' here removes CRLF endings.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool ProfileNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

int ParseProfileString(std::string_view text, const ProfileHandler& handler) {
    std::string_view section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // A NUL ends a line too, so that no name or value can carry one into
        // the NUL-separated listings.
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\0') ++end;
        std::string_view line = Trim(text.substr(pos, end - pos));
        // Steps past the terminator; after the last line pos goes past text.size() and the loop
        // ends.
        pos = end + 1;

        if (line.empty() || line.front() == ';') continue;

        ProfileEvent ev;
        if (line.front() == '[') {
            line.remove_prefix(1);
            size_t close = line.find(']');
            // A header without ']' takes the rest of the line as its name, and any text after ']'
            // is ignored.
            section = Trim(close == std::string_view::npos ? line : line.substr(0, close));
            inSection = true;
            ev.kind = ProfileEvent::SECTION;
            ev.section = section;
            if (!handler(ev)) return PROFILE_OK;
            continue;
        }
        // Lines before the first header are dropped.
        if (!inSection) continue;

        ev.kind = ProfileEvent::ENTRY;
        ev.section = section;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            // A line without '=' becomes a key alone, with an empty value and hasEquals false.
            ev.key = line;
        } else {
            ev.key = Trim(line.substr(0, eq));
            ev.value = Trim(line.substr(eq + 1));
            ev.hasEquals = true;
        }
        if (!handler(ev)) return PROFILE_OK;
    }
    return PROFILE_OK;
}

int ParseProfileFile(const std::string& path, const ProfileHandler& handler) {
    std::string text;
    if (!ReadRegularFile(path, text)) return PROFILE_OPEN_FAILED;
    return ParseProfileString(text, handler);
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace plat::os
