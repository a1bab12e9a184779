// The application directory (current at start-up, where the archives, the
// state file and the system white-balance file live) and the switch to it
// that code reading those files makes while the save folder is current.
#pragma once

#include <string>

void SetAppDirectory(const std::string& directory);
const std::string& GetAppDirectory();
// The process's current directory ("" when it cannot be read).
std::string GetCurrentDir();

// Makes the application directory current for its lifetime when it differs
// (byte comparison) and restores the previous one afterwards.
class CAppDirectorySwitch {
public:
    CAppDirectorySwitch();
    ~CAppDirectorySwitch();
    CAppDirectorySwitch(const CAppDirectorySwitch&) = delete;
    CAppDirectorySwitch& operator=(const CAppDirectorySwitch&) = delete;
    // False when the application directory could not be made current.
    bool InAppDirectory() const { return m_inApp; }

private:
    std::string m_previous;
    bool m_switched = false;
    bool m_inApp = true;
};
