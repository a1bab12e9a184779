#include "files/StateFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/AppDirectory.h"
#include "files/SkinArchiveFormat.h"

namespace {

constexpr char STATE_TAG[] = "Zephyrix SAVE";

StateBlock g_state{};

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
    // start-up then falls back to the application directory. An installed
    // program runs in the user's data folder and names the pictures folder.
    const char* wanted = std::getenv(DEFAULT_SAVE_FOLDER_VARIABLE);
    if (!SetSaveFolder(wanted && *wanted ? wanted : GetCurrentDir()))
        std::memset(g_state.saveFolder, 0, sizeof(g_state.saveFolder));
}

bool LoadState() {
    uint8_t buffer[STATE_FILE_SIZE];
    bool accepted = false;
    if (FILE* fp = std::fopen(STATE_FILE_NAME, "rb")) {
        bool sized = std::fseek(fp, 0, SEEK_END) == 0 && std::ftell(fp) == long(STATE_FILE_SIZE) &&
                     std::fseek(fp, 0, SEEK_SET) == 0;
        accepted = sized && std::fread(buffer, 1, sizeof(buffer), fp) == sizeof(buffer) &&
                   CheckTrailingCrc(buffer, sizeof(buffer));
        std::fclose(fp);
    }
    if (accepted) {
        std::memcpy(&g_state, buffer, sizeof(g_state));
        return true;
    }
    SetStateDefaults();
    SaveState();
    return false;
}

bool SaveState() {
    CAppDirectorySwitch inAppDirectory;
    if (!inAppDirectory.InAppDirectory()) return false;
    FILE* fp = std::fopen(STATE_FILE_NAME, "wb");
    if (!fp) return false;
    std::memset(g_state.tag, 0, sizeof(g_state.tag));
    std::memcpy(g_state.tag, STATE_TAG, sizeof(STATE_TAG));
    g_state.format1 = 2;
    g_state.format2 = 10;
    std::vector<uint8_t> bytes = WithTrailingCrc(&g_state, sizeof(g_state));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    return std::fclose(fp) == 0 && ok;
}
