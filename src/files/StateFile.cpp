#include "files/StateFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/AppDirectory.h"
#include "files/SkinArchiveFormat.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFileWriter.h"

namespace {

constexpr char STATE_TAG[] = "Zephyrix SAVE";

StateBlock g_state{};

// A file with a good CRC may still hold values that no table has a row
// for; later code indexes tables and sends commands with them.
void ClampToRanges(StateBlock& s) {
    s.wbMode = std::clamp(s.wbMode, 0, 4);
    s.brightness = std::clamp(s.brightness, 0, 100);
    for (int32_t* gain : {&s.wbGain7, &s.wbGain8, &s.wbGain9}) *gain = std::clamp(*gain, 0, 255);
    s.autoExposure = std::clamp(s.autoExposure, 0, 1);
    s.exposure = std::clamp(s.exposure, 1, 120);
    s.crossLine = std::clamp(s.crossLine, 0, 2);
    s.openViewer = std::min<uint8_t>(s.openViewer, 1);
    s.resolution = std::clamp(s.resolution, 0, 8);
    s.quality = std::clamp(s.quality, 0, 2);
    s.interval = std::max(s.interval, 10);
    s.pictureCount = std::max(s.pictureCount, 1);
}

}  // namespace

StateBlock& GetStateBlock() { return g_state; }

std::string GetSaveFolder() { return std::string(g_state.saveFolder, strnlen(g_state.saveFolder, STATE_PATH_SIZE)); }

bool SetSaveFolder(const std::string& folder) {
    if (folder.size() >= size_t(STATE_PATH_SIZE)) return false;
    std::memset(g_state.saveFolder, 0, sizeof(g_state.saveFolder));
    std::memcpy(g_state.saveFolder, folder.c_str(), folder.size());
    return true;
}

void SetStateDefaults() {
    g_state.wbMode = 4;
    g_state.brightness = 50;
    g_state.contrast = 32;
    g_state.autoExposure = 0;
    g_state.exposure = 40;
    g_state.resolution = 5;
    g_state.quality = 0;
    g_state.interval = 10;
    g_state.pictureCount = 5;
    // A current directory too long for the field leaves the folder empty;
    // start-up then falls back to the application directory.
    if (!SetSaveFolder(GetCurrentDir())) std::memset(g_state.saveFolder, 0, sizeof(g_state.saveFolder));
}

bool LoadState() {
    // One byte more than the file holds tells a longer file apart.
    uint8_t buffer[STATE_FILE_SIZE + 1];
    bool accepted = false;
    if (plat::os::FilePtr fp = plat::os::OpenRegularFile(STATE_FILE_NAME)) {
        accepted = std::fread(buffer, 1, sizeof(buffer), fp.get()) == STATE_FILE_SIZE &&
                   CheckTrailingCrc(buffer, STATE_FILE_SIZE);
    }
    if (accepted) {
        std::memcpy(&g_state, buffer, sizeof(g_state));
        ClampToRanges(g_state);
        return true;
    }
    SetStateDefaults();
    SaveState();
    return false;
}

bool SaveState() {
    CAppDirectorySwitch inAppDirectory;
    if (!inAppDirectory.InAppDirectory()) return false;
    std::memset(g_state.tag, 0, sizeof(g_state.tag));
    std::memcpy(g_state.tag, STATE_TAG, sizeof(STATE_TAG));
    g_state.format1 = 2;
    g_state.format2 = 10;
    // Written beside the old file and renamed over it: a failed save keeps
    // the settings saved before.
    std::vector<uint8_t> bytes = WithTrailingCrc(&g_state, sizeof(g_state));
    return plat::os::WriteWholeFile(STATE_FILE_NAME, bytes.data(), bytes.size()) == plat::os::WHOLE_FILE_OK;
}
