// Colour setting files: the user's "*.csd" files and the system
// white-balance file "SysWb.trn", both a 100-byte record and its trailing CRC.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr char SYSTEM_WB_FILE[] = "SysWb.trn";
constexpr char COLOR_FILE_FILTER[] = "Color Setting Files (*.csd)|*.csd|All Files (*.*)|*.*||";
constexpr char COLOR_FILE_EXTENSION[] = "CSD";

struct COLORSETTINGRECORD {
    char tag[16];
    uint16_t format1;
    uint16_t format2;
    uint8_t reserved1[48];
    uint32_t preset[3];  // system file: 0x00RRGGBB-like words, bits 16-23 for command 7
    int32_t gain7;       // user file: values for setting commands 7, 8, 9
    int32_t gain8;
    int32_t gain9;
    uint8_t reserved2[8];
};
static_assert(sizeof(COLORSETTINGRECORD) == 100);

// White-balance preset table: fluorescent (mode 1), user-defined (mode 4)
// and tungsten (mode 2), three gains each.
int* GetWhiteBalancePresets();
void ResetWhiteBalancePresets();

// Reads and checks directory/fileName; shows the failure and returns false.
bool ReadColorRecord(const std::string& directory, const std::string& fileName, void* destination);
// Writes a record with its CRC; shows the failure and returns false.
bool WriteColorRecord(const std::string& path, const COLORSETTINGRECORD& record);
// A record with the tag and format numbers filled in and everything else 0.
COLORSETTINGRECORD MakeColorRecord();

bool LoadSystemWhiteBalance(int* presets);

// Asks for a file: save = true for the save dialog (with overwrite
// confirmation), false for the open dialog; both with COLOR_FILE_FILTER,
// COLOR_FILE_EXTENSION and the application directory as initial folder.
// Returns false on cancel.
using ColorFileChooser = std::function<bool(bool save, std::string& path)>;
// Installed by the user-interface layer where a file dialog exists.
void SetColorFileChooser(ColorFileChooser chooser);

// With a path given, that file is used; otherwise the installed chooser asks
// the user, and without one the operation ends with false.
bool LoadUserColorSetting(int* gain7, int* gain8, int* gain9, const char* path = nullptr);
bool SaveUserColorSetting(int gain7, int gain8, int gain9, const char* path = nullptr);
