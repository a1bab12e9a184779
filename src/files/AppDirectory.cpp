/*
 * Keeps the application directory in a function-local static string, and offers a scoped switch
 * that makes it current with chdir and restores the previous directory when destroyed.
 */
#include "files/AppDirectory.h"

#include <unistd.h>

#include <climits>

namespace {
std::string& AppDir() {
    static std::string dir;
    return dir;
}
}  // namespace

void SetAppDirectory(const std::string& directory) { AppDir() = directory; }

const std::string& GetAppDirectory() { return AppDir(); }

std::string GetCurrentDir() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

CAppDirectorySwitch::CAppDirectorySwitch() {
    const std::string& app = GetAppDirectory();
    if (app.empty()) return;
    m_previous = GetCurrentDir();
    // When it is already current nothing is switched, and InAppDirectory stays true.
    if (m_previous == app) return;
    m_switched = chdir(app.c_str()) == 0;
    m_inApp = m_switched;
}

CAppDirectorySwitch::~CAppDirectorySwitch() {
    if (m_switched && chdir(m_previous.c_str()) != 0) {
        // The previous directory vanished meanwhile; staying put is all we can do.
    }
}
