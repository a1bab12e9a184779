// The commands of menu scripts: a "Run" value names one of the nine command
// macros and its argument. Each runs in the thread that asks for it, with
// the history entry of the script it came from.
#pragma once

#include <string>

#include "platform/Types.h"

class CHistoryEntry;

constexpr const char* kSectionCheckDriver = "Check Driver";
constexpr const char* kSectionFindNewVer = "Find New Ver";
constexpr const char* kSectionFindOldVer = "Find Old Ver";
constexpr const char* kSectionFindNothing = "Find Nothing";

// The command the text at its first "%" names, with the argument after the
// command's closing "%" expanded. A string without "%" does nothing and
// succeeds; a value macro or an unknown one there does nothing and fails.
// False as well when commands nest too deep.
bool RunCommand(const std::string& command, CHistoryEntry& context);

// The "Run" value of `section` run as a command; false when the section or
// its "Run" is missing (reported with `report`).
bool RunSection(const std::string& section, CHistoryEntry& reader, bool report);

// The browser command line for an address: the registry's template with
// the address put in, or "xdg-open" and the address; empty (message 13
// shown) when there is no browser.
std::string BrowserCommandLine(const std::string& address);

// Whether a WM_PLAY_VIDEO's lParam is the path of a "%PLAY_AVI%" command
// waiting for its answer: the value could come from another program
// through the display.
bool IsVideoRequest(plat::LPARAM path);
