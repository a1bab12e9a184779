/*
 * Computes the directory values behind the menu's value macros. They combine fixed Windows and
 * system directories, TMPDIR or "/tmp", the start directory, and the mount points of the Windows
 * and start directories. The mount points are found by scanning /proc/self/mountinfo. One
 * function-local static holds the values in use. It is first built from the current directory on
 * first access, and RecordStartDirectory or SetMacroDirectories replace it whole.
 */
#include "autorun/MacroDirectories.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "autorun/MenuStrings.h"

namespace {

constexpr const char* kWindowsDirectory = "/usr";
constexpr const char* kSystemDirectory = "/usr/bin";

void DropTrailingSlash(std::string& dir) {
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
}

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // Example: "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank, so "/mnt/my\040disk" becomes
            // "/mnt/my disk". A backslash not followed by three octal digits is copied unchanged.
            out.push_back(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool IsUnder(const std::string& path, const std::string& mount) {
    if (mount == "/") return true;
    // The prefix must end at a path component, so "/mnt/a" is under "/mnt" but "/mntx" is not.
    return path.compare(0, mount.size(), mount) == 0 &&
           (path.size() == mount.size() || path[mount.size()] == '/');
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    // When getcwd fails, "/" stands as the current directory.
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

MacroDirectories Compute(const std::string& startDirectory) {
    MacroDirectories d;
    d.winDir = kWindowsDirectory;
    d.sysDir = kSystemDirectory;
    d.twainDir = d.winDir + "/TWAIN";
    d.twain32Dir = d.winDir + "/TWAIN32";
    d.winVolume = MountPointOf(d.winDir);
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp".
    d.tempDir = (tmp && *tmp) ? tmp : "/tmp";
    d.appDir = startDirectory;
    d.cdVolume = MountPointOf(startDirectory);
    // Only one trailing slash is removed, so a root mount point "/" becomes the empty text.
    for (std::string* s : {&d.winDir, &d.sysDir, &d.twainDir, &d.twain32Dir, &d.tempDir, &d.appDir,
                           &d.cdVolume, &d.winVolume}) {
        DropTrailingSlash(*s);
    }
    return d;
}

MacroDirectories& Current() {
    static MacroDirectories dirs = Compute(CurrentDirectory());
    return dirs;
}

}  // namespace

std::string MountPointOf(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath resolves symbolic links and relative parts. When it fails, for example for a
    // missing path, the path is matched as given.
    std::string real = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    std::ifstream in("/proc/self/mountinfo");
    std::string best = "/";
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, dev, root, mount;
        // The fifth field of a mountinfo line is the mount point. Lines with fewer fields are
        // skipped.
        if (!(fields >> id >> parent >> dev >> root >> mount)) continue;
        mount = DecodeMountField(mount);
        // The longest matching mount point wins, so a nested mount beats its parent. When the file
        // cannot be read, "/" is returned.
        if (IsUnder(real, mount) && mount.size() > best.size()) best = mount;
    }
    return best;
}

void RecordStartDirectory(const std::string& startDirectory) {
    // Replaces every value, including any set through SetMacroDirectories.
    Current() = Compute(startDirectory);
}

const MacroDirectories& GetMacroDirectories() {
    return Current();
}

void SetMacroDirectories(const MacroDirectories& dirs) {
    Current() = dirs;
}

const std::string& StartDirectory() {
    // The reference stays valid, but its text changes whenever the values are replaced.
    return Current().appDir;
}

std::string FirstScriptPath() {
    return StartDirectory() + "/" + MenuString(IDS_FIRST_SCRIPT);
}
