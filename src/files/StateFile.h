// The state block: the user's camera and capture settings, one process-wide
// record that the panels read and change in place, kept in "Zephyrix.sav" in
// the application directory followed by its trailing CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char STATE_FILE_NAME[] = "Zephyrix.sav";
constexpr int STATE_PATH_SIZE = 260;

struct StateBlock {
    char tag[16];
    uint16_t format1;
    uint16_t format2;
    int32_t wbMode;
    int32_t brightness;
    int32_t contrast;
    int32_t wbGain7;  // red, sent with setting command 7
    int32_t wbGain8;  // green
    int32_t wbGain9;  // blue
    int32_t autoExposure;
    int32_t exposure;
    int32_t crossLine;
    uint8_t openViewer;
    uint8_t reserved[23];
    int32_t resolution;
    int32_t quality;
    int32_t interval;
    int32_t pictureCount;
    char saveFolder[STATE_PATH_SIZE];
};
static_assert(sizeof(StateBlock) == 356);
static_assert(offsetof(StateBlock, openViewer) == 56);
static_assert(offsetof(StateBlock, resolution) == 80);
static_assert(offsetof(StateBlock, saveFolder) == 96);

constexpr size_t STATE_FILE_SIZE = sizeof(StateBlock) + 4;

StateBlock& GetStateBlock();

// Reads the state file from the current directory; when it is missing or
// damaged, sets the defaults, writes the file at once and returns false.
bool LoadState();
// Writes the state file into the application directory.
bool SaveState();
// Names the save folder of a first start; unset or empty, it is the current
// directory.
constexpr char DEFAULT_SAVE_FOLDER_VARIABLE[] = "ZX_DEFAULT_SAVE_FOLDER";

// The defaults of a first start.
void SetStateDefaults();

// The save folder as text; a field filled to its 260 bytes is cut there.
std::string GetSaveFolder();
// False (and the folder unchanged) when the path does not fit the field.
bool SetSaveFolder(const std::string& folder);
