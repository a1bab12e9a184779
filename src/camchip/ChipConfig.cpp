/*
 * Parses an INI-style configuration: a [Transport] section whose Type key names the transport, and
 * a [VirtualCamera] section setting the emulated camera's model, sizes and injected faults.
 * ParseChipConfig fills a local copy line by line, sends camera keys to ApplyCameraKey, keeps
 * FailRequest and FailCode until the end to make one error fault, then checks that video sizes
 * come in pairs. Any malformed line or value gives CAMCHIP_ERR_NO_CONFIG; ReadChipConfig only
 * loads the file's text first.
 */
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

// Strips spaces, tabs and line ends from both sides; a blank string gives empty.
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
    // strtol on an empty string would leave end at '\0' and yield 0, so empty is refused here.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 accepts "0x1F" as hex and a leading 0 as octal; trailing characters, overflow and
    // values outside low..high fail, so "4096" passes for rawwidth and "4097" does not.
    const long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = int(v);
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    int v;
    // Only 0 or 1, in any base, counts; "true" fails.
    if (!ParseInt(text, 0, 1, v)) return false;
    out = v != 0;
    return true;
}

// Comma-separated numbers; `count` of them at least, `fields` at most.
bool ParseList(const std::string& text, int count, int fields, long long* out) {
    std::stringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        part = Trim(part);
        // n == fields catches an extra number before it is written past out; an empty part, as in
        // "1,,2", fails.
        if (n == fields || part.empty()) return false;
        errno = 0;
        char* end = nullptr;
        out[n] = std::strtoll(part.c_str(), &end, 0);
        // Negative numbers fail, so a -1 left in out can only be a default the caller set
        // beforehand.
        if (errno != 0 || *end != '\0' || out[n] < 0 || out[n] > 0xFFFFFFFFll) return false;
        ++n;
    }
    return n >= count;
}

// "request,value,index" picks the vendor requests a fault hits; -1 any.
bool ParseTarget(const long long* v, emu::Fault& fault) {
    if (v[0] > 0xFF || v[1] > 0xFFFF || v[2] > 0xFFFF) return false;
    fault.request = int(v[0]);
    fault.value = int(v[1]);
    fault.index = int(v[2]);
    return true;
}

struct PendingFailure {
    std::string target;
    int code = 0;
};

bool ApplyCameraKey(const std::string& key, const std::string& value, emu::CameraConfig& c, PendingFailure& fail) {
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
    // Sizes must be even and within 16..4096: 15, 17 and 4098 all fail.
    if (key == "rawwidth") return ParseInt(value, 16, 4096, c.rawWidth) && c.rawWidth % 2 == 0;
    if (key == "rawheight") return ParseInt(value, 16, 4096, c.rawHeight) && c.rawHeight % 2 == 0;
    if (key == "picturewaiting") return ParseBool(value, c.pictureWaiting);
    if (key == "abortafterframes") return ParseInt(value, 0, INT_MAX, c.video.abortAfterFrames);
    if (key == "videoinuse") return ParseBool(value, c.video.inUse);
    if (key == "videowidth" || key == "videoheight") {
        const bool width = key == "videowidth";
        int& size = width ? c.video.width : c.video.height;
        const int most = width ? emu::VideoFaults::MAX_WIDTH : emu::VideoFaults::MAX_HEIGHT;
        // 0 leaves the side unset; otherwise it must reach MIN_SIZE.
        return ParseInt(value, 0, most, size) && (size == 0 || size >= emu::VideoFaults::MIN_SIZE);
    }
    if (key == "videoframebytes") {
        int bytes;
        if (!ParseInt(value, 0, int(emu::VideoFaults::MAX_FRAME_BYTES), bytes)) return false;
        c.video.frameBytes = uint32_t(bytes);
        return true;
    }
    if (key == "plugged") return ParseBool(value, c.plugged);
    if (key == "busyanswers") {
        int n;
        if (!ParseInt(value, 0, 1000000, n)) return false;
        // Each BusyAnswers line with n above 0 appends another Busy fault; 0 adds nothing.
        if (n > 0) {
            emu::Fault busy;
            busy.kind = emu::Fault::Kind::Busy;
            busy.times = n;
            c.faults.push_back(busy);
        }
        return true;
    }
    if (key == "failrequest") {
        // Only kept here; the last FailRequest and FailCode lines win and become a single fault in
        // AddFailure after all lines are read.
        fail.target = value;
        return true;
    }
    if (key == "failcode") return ParseInt(value, 0, INT_MAX, fail.code) && fail.code != 22;
    if (key == "badstatus" || key == "replyword") {
        if (value.empty()) return true;
        const bool status = key == "badstatus";
        long long v[5] = {-1, -1, -1, -1, -1};
        emu::Fault fault;
        // Each form needs an exact count, four numbers for BadStatus and five for ReplyWord, the
        // first three being request, value and index.
        if (!ParseList(value, status ? 4 : 5, status ? 4 : 5, v) || !ParseTarget(v, fault)) return false;
        fault.times = -1;
        if (status) {
            if (v[3] > 0xFF) return false;
            fault.kind = emu::Fault::Kind::Status;
            fault.code = uint32_t(v[3]);
        } else {
            // The reply word offset is capped at 60, while its code may use all 32 bits.
            if (v[3] > 60) return false;
            fault.kind = emu::Fault::Kind::ReplyWord;
            fault.offset = int(v[3]);
            fault.code = uint32_t(v[4]);
        }
        c.faults.push_back(fault);
        return true;
    }
    return true;  // unknown keys belong to other versions of the library
}

// "FailRequest=request,value[,index]" with "FailCode=code".
bool AddFailure(const PendingFailure& fail, emu::CameraConfig& c) {
    // A FailCode of 0, or none at all, means no error fault, whatever FailRequest says.
    if (fail.code == 0) return true;
    emu::Fault fault;
    fault.kind = emu::Fault::Kind::Error;
    fault.times = -1;
    fault.code = uint32_t(fail.code);
    long long v[3] = {-1, -1, -1};  // what is not given matches any
    // A target needs two or three numbers; with two, the index stays -1.
    if (!fail.target.empty() && (!ParseList(fail.target, 2, 3, v) || !ParseTarget(v, fault))) return false;
    c.faults.push_back(fault);
    return true;
}

}  // namespace

int ParseChipConfig(const std::string& text, ChipConfig& config) {
    ChipConfig parsed;
    PendingFailure fail;
    std::stringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos) return CAMCHIP_ERR_NO_CONFIG;
            // Text after ']' is ignored and the name is lowercased, so [VirtualCamera] and
            // [virtualcamera] are the same section.
            section = Lower(Trim(line.substr(1, close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        // Splitting at the first '=' keeps any later '=' in the value; keys before any section or
        // in other sections are ignored.
        if (eq == std::string::npos) return CAMCHIP_ERR_NO_CONFIG;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const std::string value = Trim(line.substr(eq + 1));
        if (section == "transport" && key == "type")
            parsed.transport = value;
        else if (section == "virtualcamera" && !ApplyCameraKey(key, value, parsed.camera, fail))
            return CAMCHIP_ERR_NO_CONFIG;
    }
    // Done after the loop because FailCode and FailRequest may appear in either order.
    if (!AddFailure(fail, parsed.camera)) return CAMCHIP_ERR_NO_CONFIG;
    // A frame size needs both sides.
    if ((parsed.camera.video.width == 0) != (parsed.camera.video.height == 0)) return CAMCHIP_ERR_NO_CONFIG;
    // Assigned only on success, so a failed parse leaves config as it was.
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
