// State the library keeps for the whole process (not exported).
#pragma once

#include <cstddef>
#include <cstring>

namespace kelvara {

constexpr size_t ERROR_TEXT_SIZE = 512;

// Directory current when the library was loaded, ending in exactly one "/";
// empty when it could not be read (files are then opened relative).
const char* StartDirectory();

// Formats into the shared error text, cut to what fits.
void SetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The runtime's text for errno.
void SetErrorFromErrno(int err);

// Start directory from the current directory text: one trailing "/" added
// unless it is there already (the root stays "/"). False when out is too small.
inline bool MakeStartDirectory(const char* cwd, char* out, size_t outSize) {
    size_t len = std::strlen(cwd);
    bool addSlash = len == 0 || cwd[len - 1] != '/';
    if (len + (addSlash ? 1 : 0) + 1 > outSize)
        return false;
    std::memcpy(out, cwd, len);
    if (addSlash)
        out[len++] = '/';
    out[len] = '\0';
    return true;
}

}  // namespace kelvara
