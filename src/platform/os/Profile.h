// Profile (INI) file reading with the rules of the Windows profile API:
// section and key names compared without regard to case, names and values
// trimmed, one pair of surrounding quotes removed from a value read as a
// string, ';' comment lines, the first of duplicate sections and keys wins.
// Every call opens and reads the file anew.
#pragma once

#include "platform/Types.h"

namespace plat::os {

// Writes every section name into `buffer`, each ended by a NUL, the list
// ended by one more NUL. Returns the number of bytes written without the
// final NUL; when the names do not fit, the list is cut, ended by two NULs,
// and the result is size - 2. A missing file gives an empty list and 0.
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName);

// Writes every entry line of `section` as "key=value" (or the key alone for a
// line without '='), in the same list form and with the same result as above.
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName);

// Copies the value of `key` in `section` into `buffer`, cut to size - 1 bytes
// and NUL-terminated; returns the number of bytes copied. A missing file,
// section or key gives `defaultValue` (empty when null) without its trailing
// blanks. A null `section` lists the section names and a null `key` the key
// names of the section, in the list form above.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);

// The leading decimal integer of the value (optional sign; parsing stops at
// the first other character; no digits gives 0; the result wraps modulo
// 2^32). A missing key or an empty value gives `defaultValue`.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);

}  // namespace plat::os
