/*
 * Emulates registry key reads over folders. Each predefined root maps to a subfolder of
 * RegistryRoot(), subkeys are subfolders matched without regard to ASCII case, and a key's default
 * value is the text of kDefaultValueFile in its folder. RegOpenKeyEx resolves a
 * backslash-separated path one part at a time and records the resulting folder under a new handle
 * in g_open. RegEnumKey, RegQueryValueEx and RegCloseKey look handles up there under g_lock.
 * Folders are listed again on every lookup, and any non-empty value name reads as not found.
 */
#include "platform/os/Registry.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/os/ProfileParser.h"
#include "platform/os/RegularFile.h"

namespace plat::os {

namespace {

constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
// Longest key name part Windows allows, and what a folder name can hold here.
constexpr size_t kMaxNamePart = 255;

std::mutex g_lock;
// Each handle RegOpenKeyEx handed out, mapped to its resolved folder path.
std::map<HKEY, std::string> g_open;  // open keys and their folders
// Next handle to try; it is reset to 1 once it reaches the predefined range.
HKEY g_next = 1;

// Upper-cased name first, then the bytes, so that the order never depends
// on the folder's own.
bool KeyOrder(const std::string& a, const std::string& b) {
    std::string ua = AsciiUpper(a), ub = AsciiUpper(b);
    // Example: "b" and "A" sort as "A", "b"; "a" and "A" tie once upper-cased and fall back to
    // bytes, so "A" comes first.
    return ua != ub ? ua < ub : a < b;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The subkey folders of a key, in enumeration order.
std::vector<std::string> SubkeysOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (IsFolder(folder + "/" + name)) names.push_back(name);
    }
    ::closedir(dir);
    // readdir order is unspecified, so sorting makes RegEnumKey indexes and FindSubkey's pick
    // among names that differ only in case repeatable.
    std::sort(names.begin(), names.end(), KeyOrder);
    return names;
}

bool ValidNamePart(const std::string& part) {
    // Rejects parts that do not name exactly one folder level: "." and "..", any "/", and empty
    // parts such as those from doubled or trailing backslashes.
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos &&
           part.size() <= kMaxNamePart;
}

// The folder of the subkey `part` of `folder`, whatever the case of either.
bool FindSubkey(const std::string& folder, const std::string& part, std::string* out) {
    for (const std::string& name : SubkeysOf(folder)) {
        if (ProfileNameEquals(name, part)) {
            *out = folder + "/" + name;
            return true;
        }
    }
    return false;
}

// The folder an open or predefined key stands for.
bool FolderOfKey(HKEY key, std::string* out) {
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS) {
        // The root name is chosen by the key's offset from HKEY_CLASSES_ROOT into the four entries
        // of kRootNames.
        return FindSubkey(RegistryRoot(), kRootNames[key - HKEY_CLASSES_ROOT], out);
    }
    // The lock guards only g_open; the predefined roots above need no shared state.
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_open.find(key);
    if (it == g_open.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace

std::string RegistryRoot() {
    const char* root = std::getenv(kRegistryRootVariable);
    return (root && *root) ? std::string(root) : std::string(kDefaultRegistryRoot);
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::string folder;
    if (!FolderOfKey(key, &folder)) {
        // A missing root folder reads as a missing key, and an unknown handle reads as a bad
        // handle.
        bool predefined = key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS;
        return predefined ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    }
    std::string path = subKey ? subKey : "";
    size_t start = 0;
    // An empty or null subKey skips the loop and opens a new handle to the same folder as key.
    while (!path.empty() && start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // FindSubkey overwrites folder, descending one level per part: "Software\\App" looks up
        // Software, then App inside it.
        if (!ValidNamePart(part) || !FindSubkey(folder, part, &folder)) return ERROR_FILE_NOT_FOUND;
        start = end + 1;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // Handles count up and stay below the predefined keys.
    if (g_next >= HKEY_CLASSES_ROOT) g_next = 1;
    while (g_open.count(g_next)) ++g_next;
    *result = g_next++;
    // Opening the same path twice gives two handles, and each must be closed on its own.
    g_open[*result] = folder;
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size) {
    if (!name || size == 0) return ERROR_INVALID_PARAMETER;
    std::string folder;
    if (!FolderOfKey(key, &folder)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names = SubkeysOf(folder);
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& found = names[index];
    // When the buffer is too small, name is emptied and no needed length is reported.
    if (found.size() + 1 > size) {
        name[0] = 0;
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::string folder;
    if (!FolderOfKey(key, &folder)) return ERROR_INVALID_HANDLE;
    if (valueName && *valueName) return ERROR_FILE_NOT_FOUND;
    std::string text;
    if (!ReadRegularFile(folder + "/" + kDefaultValueFile, text)) return ERROR_FILE_NOT_FOUND;
    // One trailing LF or CRLF is dropped; earlier newlines stay in the value.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    // The value is text: it ends at its first NUL, as a REG_SZ read would.
    text.resize(std::strlen(text.c_str()));
    if (type) *type = REG_SZ;
    // needed counts the NUL, so "abc" needs 4.
    DWORD needed = DWORD(text.size() + 1);
    // With no data buffer, only the size is reported.
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, text.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    // Predefined keys are never stored in g_open, so closing them returns success without a
    // lookup.
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_lock);
    return g_open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace plat::os
