/*
 * Implements the profile read calls on top of ParseProfileFile and parses the whole file again on
 * every call. Walks over sections and entries either collect text into a std::string or hand a
 * view of a value to a callback. CopyList or CopyText then fit the result into the caller's buffer
 * under the profile API's cutting rules. Names match without regard to ASCII case, and each lookup
 * stops at its first match.
 */
#include "platform/os/Profile.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/os/ProfileParser.h"

namespace plat::os {

namespace {

// Copies a NUL-separated list (each item already followed by its NUL) and
// adds the final NUL, cutting it the way the profile API does.
DWORD CopyList(const std::string& items, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    // A one-byte buffer cannot hold the two NULs a list needs, so it gets a single NUL and 0 is
    // returned.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    if (items.size() + 1 <= size) {
        std::memcpy(buffer, items.data(), items.size());
        buffer[items.size()] = '\0';
        // An empty list still ends in two NULs; size is at least 2 at this point.
        if (items.empty() && size > 1) buffer[1] = '\0';
        return DWORD(items.size());
    }
    // Example: items "ab\0cd\0" (6 bytes) with size 5 copies "ab\0", writes NULs at 3 and 4, and
    // returns 3.
    std::memcpy(buffer, items.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

DWORD CopyText(std::string_view text, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    // Clipped to size - 1 so the NUL always fits: "hello" with size 4 gives "hel" and 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // A key without '=' has a value with no data at all.
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return DWORD(n);
}

std::string_view StripQuotes(std::string_view v) {
    // Only a matching pair is removed: "'x\"" keeps both quotes, and a single quote character
    // stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::string SectionNameList(const char* fileName) {
    // A section repeated under any case is listed once, in the spelling of its first appearance.
    std::unordered_set<std::string> seen;  // lower-case names already listed
    std::string list;
    ParseProfileFile(fileName, [&](const ProfileEvent& ev) {
        if (ev.kind != ProfileEvent::SECTION) return true;
        std::string lower(ev.section);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        if (!seen.insert(std::move(lower)).second) return true;
        list.append(ev.section);
        list.push_back('\0');
        return true;
    });
    return list;
}

// Visits the entries of the first section named `section`; stops at its end.
template <typename Visit>
void ForEachEntry(const char* fileName, const char* section, Visit visit) {
    bool inside = false;
    bool done = false;
    ParseProfileFile(fileName, [&](const ProfileEvent& ev) {
        if (ev.kind == ProfileEvent::SECTION) {
            // At the next header after the matched section, done becomes true, the handler returns
            // false and the parse stops, so later sections with the same name are never visited.
            if (inside) done = true;
            inside = !done && ProfileNameEquals(ev.section, section);
            return !done;
        }
        if (!inside) return true;
        return visit(ev);
    });
}

// Finds a key and hands its value to `use` while the file's text is still
// held, so the value is not copied; returns false when the file, section or
// key is missing.
template <typename Use>
bool WithValue(const char* fileName, const char* section, const char* key, Use use) {
    bool found = false;
    ForEachEntry(fileName, section, [&](const ProfileEvent& ev) {
        if (!ProfileNameEquals(ev.key, key)) return true;
        use(ev.value);
        found = true;
        // Returning false stops the parse at the first matching key, so the first of duplicate
        // keys wins.
        return false;
    });
    return found;
}

// The leading decimal integer of an unquoted value; `defaultValue` when empty.
UINT LeadingInt(std::string_view v, int defaultValue) {
    // Only a truly empty value gives the default; "  " or "x" parse as 0.
    if (v.empty()) return UINT(defaultValue);
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    uint32_t result = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) result = result * 10u + uint32_t(v[i] - '0');
    // Unsigned arithmetic wraps modulo 2^32: "-5" gives 4294967291, and "12ab" gives 12.
    return negative ? 0u - result : result;
}

}  // namespace

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName) {
    // Without a file name the empty list is still written, ending in two NULs when size allows.
    if (fileName == nullptr) return CopyList(std::string(), buffer, size);
    return CopyList(SectionNameList(fileName), buffer, size);
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName) {
    std::string list;
    if (section != nullptr && fileName != nullptr) {
        ForEachEntry(fileName, section, [&](const ProfileEvent& ev) {
            list.append(ev.key);
            if (ev.hasEquals) {
                list.push_back('=');
                list.append(ev.value);
            }
            list.push_back('\0');
            return true;
        });
    }
    return CopyList(list, buffer, size);
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
    // A null file name gives an empty string, not defaultValue.
    if (fileName == nullptr) return CopyText("", buffer, size);
    if (section == nullptr) return CopyList(SectionNameList(fileName), buffer, size);
    // With a null key only the key names are listed, including keys from lines without '='.
    if (key == nullptr) {
        std::string list;
        ForEachEntry(fileName, section, [&](const ProfileEvent& ev) {
            list.append(ev.key);
            list.push_back('\0');
            return true;
        });
        return CopyList(list, buffer, size);
    }
    DWORD copied = 0;
    // CopyText runs inside the callback, while the view into the file's text is still valid.
    auto copy = [&](std::string_view v) { copied = CopyText(StripQuotes(v), buffer, size); };
    if (WithValue(fileName, section, key, copy)) return copied;

    std::string_view def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    return CopyText(def, buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
    if (fileName == nullptr || section == nullptr || key == nullptr) return UINT(defaultValue);
    UINT result = UINT(defaultValue);
    // Quotes are stripped before parsing, so "\"42\"" gives 42; a key found with an empty value
    // still yields defaultValue.
    WithValue(fileName, section, key, [&](std::string_view v) { result = LeadingInt(StripQuotes(v), defaultValue); });
    return result;
}

}  // namespace plat::os
