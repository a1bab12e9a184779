// Reading the registry, kept as a folder tree: a key is a folder named after
// it (HKEY_LOCAL_MACHINE/SOFTWARE/...), its default value the text of the
// file "@" in it. The tree's root is $ZX_REGISTRY_ROOT, else
// /var/lib/zephyrix/registry. Key names are separated by "\" and compared
// without regard to ASCII case; subkeys enumerate sorted by their
// upper-cased names. Only reading is offered; installers write the tree.
#pragma once

#include <string>

#include "platform/Types.h"

namespace plat::os {

using HKEY = uintptr_t;
using REGSAM = DWORD;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;

// Value types.
constexpr DWORD REG_SZ = 1;

constexpr const char* kRegistryRootVariable = "ZX_REGISTRY_ROOT";
constexpr const char* kDefaultRegistryRoot = "/var/lib/zephyrix/registry";
// The file holding a key's default value.
constexpr const char* kDefaultValueFile = "@";

// The tree's root folder as the environment says now.
std::string RegistryRoot();

// Opens `subKey` under `key` (null or empty: the key itself). A name part
// that is empty, "." or "..", or holds "/", names no key. ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND or ERROR_INVALID_HANDLE.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);
// The name of subkey `index` into `name` (`size` bytes with the
// terminator). ERROR_NO_MORE_ITEMS past the last one, ERROR_MORE_DATA when
// the name does not fit (then `name` is left empty).
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size);
// The default value (a null or empty `valueName`; named values are not
// kept) as REG_SZ: the file's text without one final line end, and a
// terminator. `*size` is the buffer's size in and the bytes out; a buffer
// too small gives ERROR_MORE_DATA with the size needed; no buffer gives the
// size needed. ERROR_FILE_NOT_FOUND when the key has no default value.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);

}  // namespace plat::os
