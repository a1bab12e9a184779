// The directory values of the menu's value macros, computed once at start-up
// from the start directory the program records.
#pragma once

#include <string>

struct MacroDirectories {
    std::string appDir;      // %APP_DIR%: the start directory
    std::string winDir;      // %WIN_DIR%
    std::string tempDir;     // %TEMP_DIR%
    std::string sysDir;      // %SYS_DIR%
    std::string twainDir;    // %TWAIN_DIR%
    std::string twain32Dir;  // %TWAIN32_DIR%
    std::string winVolume;   // %WIN_VOLUME%: mount point holding the Windows directory
    std::string cdVolume;    // %CD_VOLUME%: mount point holding the start directory
};

// Computes every value from `startDirectory` and the system, each without one
// trailing "/" (the root gives the empty text), and makes them current.
void RecordStartDirectory(const std::string& startDirectory);

// The values in use; until a start directory is recorded, the current
// directory stands for it.
const MacroDirectories& GetMacroDirectories();
// Replaces the values in use (for a program that computes them otherwise).
void SetMacroDirectories(const MacroDirectories& dirs);

// The start directory as recorded, without trailing "/".
const std::string& StartDirectory();
// Start directory + "/" + "Autodeck3.INI".
std::string FirstScriptPath();

// The mount point of the file system that holds `path` ("/" when unknown).
std::string MountPointOf(const std::string& path);
