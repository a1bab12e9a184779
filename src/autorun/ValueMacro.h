// The macros of menu script values: value macros replaced by their text and
// command macros that name what a "Run" value does.
#pragma once

#include <string>
#include <string_view>

enum class MacroId {
    PERCENT,  // "%%"
    EQ,
    APP_DIR,
    WIN_DIR,
    TEMP_DIR,
    SYS_DIR,
    TWAIN_DIR,
    TWAIN32_DIR,
    WIN_VOLUME,
    CD_VOLUME,
    EXECUTE,
    EXIT,
    NEW_FRAME,
    BACK_FRAME,
    PLAY_AVI,
    CHECK_DRIVER,
    GET_PLATFORM_VER,
    GET_LOCALE,
    LINK_WEB,
    CRLF,
};

struct MacroInfo {
    MacroId id;
    std::string_view text;  // with both '%'
    bool isCommand;
};

// The macro `text` (starting at a '%') begins with, tried in the classifier's
// order, case-sensitive; null for an unrecognised macro.
const MacroInfo* ClassifyMacro(std::string_view text);

// The replacement of a value macro (empty for a command macro).
std::string MacroReplacement(MacroId id);

// Expands the value macros of `value` after skipping its leading spaces.
// Stops at an unrecognised macro, leaving `value` exactly as it was, and
// returns false; returns true otherwise.
bool ExpandValueMacros(std::string& value);
