// The disc menu's numbered strings and its message boxes.
#pragma once

#include <functional>

#include "platform/Types.h"
#include "platform/res/StringTable.h"

constexpr plat::UINT IDS_SECTION_NOT_FOUND = 1;
constexpr plat::UINT IDS_ENTRY_NOT_FOUND = 2;
constexpr plat::UINT IDS_FILE_NOT_FOUND = 4;
constexpr plat::UINT IDS_BITMAP_UNKNOWN = 5;
constexpr plat::UINT IDS_DEPTH_UNSUPPORTED = 6;
constexpr plat::UINT IDS_REBOOT_ON_EXIT = 7;
constexpr plat::UINT IDS_REBOOT_REQUESTED = 8;
constexpr plat::UINT IDS_BROWSER_KEY = 9;
constexpr plat::UINT IDS_PATH_NOT_FOUND = 10;
constexpr plat::UINT IDS_BAD_PROGRAM = 11;
constexpr plat::UINT IDS_OUT_OF_MEMORY = 12;
constexpr plat::UINT IDS_NO_BROWSER = 13;
constexpr plat::UINT IDS_FIRST_SCRIPT = 15;
constexpr plat::UINT IDS_APP_TITLE = 128;

// The menu's own table, generated from resources/autodeck/en.txt.
extern const plat::res::StringTable MENU_STRINGS;

// The title of every box the menu shows (the first line of IDS_APP_TITLE).
extern const char* const kMenuTitle;

// The text of a string resource; empty for an unknown id.
const char* MenuString(plat::UINT id);

// Formats string `id` with the arguments into at most 1023 characters and
// shows it in a modal box with an OK button and the menu's title; returns
// when the box is closed.
void ShowMenuMessage(plat::UINT id, ...);

// The window that owns the boxes (0 until the menu window exists).
void SetMenuMessageOwner(plat::HWND owner);

// Replaces the message box with another receiver of the formatted texts
// (null restores the box); for a caller that must not block, like a fuzzer.
using MenuMessageSink = std::function<void(plat::HWND owner, const char* text)>;
void SetMenuMessageSink(MenuMessageSink sink);
