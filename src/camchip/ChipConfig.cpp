#include "camchip/ChipConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "camchip/camchip_codes.h"

namespace camchip {

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool ParseInt(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = int(v);
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    int v;
    if (!ParseInt(text, 0, 1, v)) return false;
    out = v != 0;
    return true;
}

// "request,value[,index]"
bool ParseRequest(const std::string& text, emu::CameraConfig& camera) {
    std::stringstream in(text);
    std::string part;
    int fields[3] = {-1, -1, -1};
    int count = 0;
    while (std::getline(in, part, ',')) {
        if (count == 3 || !ParseInt(Trim(part), 0, 0xFFFF, fields[count])) return false;
        ++count;
    }
    if (count < 2 || fields[0] > 0xFF) return false;
    camera.failRequest = fields[0];
    camera.failValue = fields[1];
    camera.failIndex = fields[2];
    return true;
}

bool ApplyCameraKey(const std::string& key, const std::string& value, emu::CameraConfig& c) {
    if (key == "model") {
        if (value.size() > 8) return false;
        c.model = value;
        return true;
    }
    if (key == "extracode") {
        if (value.size() > 4) return false;
        c.extraCode = value;
        return true;
    }
    if (key == "firmwaremajor") return ParseInt(value, 0, 99, c.firmwareMajor);
    if (key == "firmwareminor") return ParseInt(value, 0, 99, c.firmwareMinor);
    if (key == "customsize") return ParseBool(value, c.customSize);
    if (key == "rawimage") return ParseBool(value, c.rawImage);
    if (key == "rawwidth") return ParseInt(value, 16, 4096, c.rawWidth) && c.rawWidth % 4 == 0;
    if (key == "rawheight") return ParseInt(value, 16, 4096, c.rawHeight) && c.rawHeight % 2 == 0;
    if (key == "picturewaiting") return ParseBool(value, c.pictureWaiting);
    if (key == "plugged") return ParseBool(value, c.plugged);
    if (key == "busyanswers") return ParseInt(value, 0, 1000000, c.busyAnswers);
    if (key == "failrequest") return value.empty() || ParseRequest(value, c);
    if (key == "failcode") return ParseInt(value, 0, INT_MAX, c.failCode) && c.failCode != 22;
    return true;  // unknown keys belong to other versions of the library
}

}  // namespace

int ParseChipConfig(const std::string& text, ChipConfig& config) {
    ChipConfig parsed;
    std::stringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos) return CAMCHIP_ERR_NO_CONFIG;
            section = Lower(Trim(line.substr(1, close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) return CAMCHIP_ERR_NO_CONFIG;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const std::string value = Trim(line.substr(eq + 1));
        if (section == "transport" && key == "type")
            parsed.transport = value;
        else if (section == "virtualcamera" && !ApplyCameraKey(key, value, parsed.camera))
            return CAMCHIP_ERR_NO_CONFIG;
    }
    config = parsed;
    return CAMCHIP_OK;
}

int ReadChipConfig(const char* path, ChipConfig& config) {
    if (!path) return CAMCHIP_ERR_NO_CONFIG;
    std::ifstream file(path, std::ios::binary);
    if (!file) return CAMCHIP_ERR_NO_CONFIG;
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad()) return CAMCHIP_ERR_NO_CONFIG;
    return ParseChipConfig(text.str(), config);
}

}  // namespace camchip
