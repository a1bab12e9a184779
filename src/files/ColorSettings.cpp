/*
 * Reads and writes 104-byte colour files, each a 100-byte record followed by a 4-byte CRC, and
 * keeps the process's white-balance preset table in a static array. A read opens the file, demands
 * the full size and checks the CRC before copying the record. A write appends the CRC and replaces
 * the file through the whole-file writer. User files come from a given path or from the installed
 * chooser; the system file is read from the application directory.
 */
#include "files/ColorSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/AppDirectory.h"
#include "files/FileMessages.h"
#include "files/SkinArchiveFormat.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFileWriter.h"

namespace {

constexpr size_t COLOR_FILE_SIZE = sizeof(COLORSETTINGRECORD) + 4;
constexpr int BUILT_IN_PRESETS[9] = {80, 64, 101, 64, 64, 64, 70, 64, 82};

// Starts equal to BUILT_IN_PRESETS; ResetWhiteBalancePresets copies those values back over any
// loaded ones.
int g_presets[9] = {80, 64, 101, 64, 64, 64, 70, 64, 82};
ColorFileChooser g_chooser;

void SplitPath(const std::string& path, std::string& directory, std::string& name) {
    size_t slash = path.rfind('/');
    // A path without a slash means the current directory: "a.csd" gives "." and "a.csd", while
    // "/a.csd" gives "/" and "a.csd".
    if (slash == std::string::npos) {
        directory = ".";
        name = path;
    } else {
        directory = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool ChoosePath(const char* given, bool save, std::string& path) {
    if (given) {
        path = given;
        return true;
    }
    // With no chooser installed the result is false, the same as a cancelled dialog.
    return g_chooser && g_chooser(save, path);
}

}  // namespace

int* GetWhiteBalancePresets() { return g_presets; }

void ResetWhiteBalancePresets() { std::memcpy(g_presets, BUILT_IN_PRESETS, sizeof(g_presets)); }

COLORSETTINGRECORD MakeColorRecord() {
    COLORSETTINGRECORD record;
    std::memset(&record, 0, sizeof(record));
    std::memcpy(record.tag, "Zephyrix", 9);
    record.format1 = 2;
    record.format2 = 10;
    return record;
}

bool ReadColorRecord(const std::string& directory, const std::string& fileName, void* destination) {
    std::string path = JoinPath(directory, fileName);
    plat::os::FilePtr fp = plat::os::OpenRegularFile(path);
    if (!fp) {
        ShowSystemErrorMessage(errno, fileName);
        return false;
    }
    uint8_t buffer[COLOR_FILE_SIZE];
    size_t got = std::fread(buffer, 1, sizeof(buffer), fp.get());
    fp.reset();
    // Only 104 bytes are read, so a longer file is accepted on its first 104 bytes; a shorter one
    // is reported as corrupted.
    if (got < sizeof(buffer)) {
        ShowFileMessage("The file " + fileName + " may be corrupted.", true);
        return false;
    }
    if (!CheckTrailingCrc(buffer, sizeof(buffer))) {
        ShowFileMessage("CRC Error", true);
        return false;
    }
    std::memcpy(destination, buffer, sizeof(COLORSETTINGRECORD));
    return true;
}

bool WriteColorRecord(const std::string& path, const COLORSETTINGRECORD& record) {
    // A failed write, sync or rename keeps the old file and is reported as a
    // file that cannot be created.
    std::vector<uint8_t> bytes = WithTrailingCrc(&record, sizeof(record));
    int error = 0;
    if (plat::os::WriteWholeFile(path, bytes.data(), bytes.size(), plat::os::CommitMode::REPLACE, &error) ==
        plat::os::WHOLE_FILE_OK)
        return true;
    std::string directory, name;
    // Only the file's name, without its folder, appears in the message.
    SplitPath(path, directory, name);
    ShowSystemErrorMessage(error, name);
    return false;
}

bool LoadSystemWhiteBalance(int* presets) {
    COLORSETTINGRECORD record;
    if (!ReadColorRecord(GetAppDirectory(), SYSTEM_WB_FILE, &record)) return false;
    for (int i = 0; i < 3; ++i) {
        // Each preset word holds three gains in bits 16-23, 8-15 and 0-7: 0x00504065 unpacks to
        // 80, 64, 101.
        presets[3 * i] = int((record.preset[i] >> 16) & 0xFF);
        presets[3 * i + 1] = int((record.preset[i] >> 8) & 0xFF);
        presets[3 * i + 2] = int(record.preset[i] & 0xFF);
    }
    return true;
}

void SetColorFileChooser(ColorFileChooser chooser) { g_chooser = std::move(chooser); }

bool LoadUserColorSetting(int* gain7, int* gain8, int* gain9, const char* path) {
    std::string chosen, directory, name;
    if (!ChoosePath(path, false, chosen)) return false;
    SplitPath(chosen, directory, name);
    COLORSETTINGRECORD record;
    if (!ReadColorRecord(directory, name, &record)) return false;
    *gain7 = record.gain7;
    *gain8 = record.gain8;
    *gain9 = record.gain9;
    return true;
}

bool SaveUserColorSetting(int gain7, int gain8, int gain9, const char* path) {
    std::string chosen;
    if (!ChoosePath(path, true, chosen)) return false;
    COLORSETTINGRECORD record = MakeColorRecord();
    record.gain7 = gain7;
    record.gain8 = gain8;
    record.gain9 = gain9;
    return WriteColorRecord(chosen, record);
}
