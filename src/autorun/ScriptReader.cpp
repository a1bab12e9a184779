/*
 * Reads values from one menu script through the profile functions, with every call opening the
 * file again. HasSection and HasKey walk the lists of null-terminated strings that the profile
 * calls return. ReadText tells a missing entry from an empty one by passing kScriptNoEntry as the
 * default, and ReadYesNo, ReadExpanded, ReadFaceName and LoadBitmap all build on it. Failures show
 * a menu message only when asked to.
 */
#include "autorun/ScriptReader.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "autorun/MenuStrings.h"
#include "autorun/RasterImage.h"
#include "autorun/ValueMacro.h"
#include "platform/gfx/GfxDefs.h"
#include "platform/os/Profile.h"
#include "platform/os/ProfileParser.h"

CScriptReader::CScriptReader(std::string path) : m_path(std::move(path)) {}

bool CScriptReader::HasSection(const std::string& section, bool report) const {
    std::vector<char> buf(SCRIPT_LIST_BUFFER);
    plat::DWORD n = plat::os::GetPrivateProfileSectionNames(buf.data(), SCRIPT_LIST_BUFFER, m_path.c_str());
    // Only names whose terminator lies within the returned bytes count: a name
    // cut at the end of the buffer must not match a shorter section.
    for (plat::DWORD i = 0; i < n;) {
        const char* name = buf.data() + i;
        size_t len = strnlen(name, n - i);
        if (i + len >= n) break;
        if (section == std::string_view(name, len)) return true;
        // Steps past the name and its terminator. The profile call ends the list with an extra
        // null, so an empty name found there stops nothing but never matches a real section.
        i += plat::DWORD(len) + 1;
    }
    if (report) ShowMenuMessage(IDS_SECTION_NOT_FOUND, section.c_str(), m_path.c_str());
    return false;
}

bool CScriptReader::HasKey(const std::string& section, const std::string& key, bool report) const {
    std::vector<char> buf(SCRIPT_LIST_BUFFER);
    plat::DWORD n =
        plat::os::GetPrivateProfileSection(section.c_str(), buf.data(), SCRIPT_LIST_BUFFER, m_path.c_str());
    for (plat::DWORD i = 0; i < n;) {
        const char* line = buf.data() + i;
        size_t len = strnlen(line, n - i);
        // The line is compared as a prefix only, with no check for the '=' that follows, so key
        // "Run" also matches a line "RunOnce=...". An empty key matches any line.
        if (std::string_view(line, len).substr(0, key.size()) == key) return true;
        i += plat::DWORD(len) + 1;
    }
    if (report) ShowMenuMessage(IDS_ENTRY_NOT_FOUND, key.c_str(), section.c_str(), m_path.c_str());
    return false;
}

bool CScriptReader::ReadText(const std::string& section, const std::string& key, std::string& out,
                             bool report) const {
    std::unique_ptr<char[]> buf(new char[SCRIPT_VALUE_BUFFER]);
    plat::DWORD n = plat::os::GetPrivateProfileString(section.c_str(), key.c_str(), kScriptNoEntry, buf.get(),
                                                      SCRIPT_VALUE_BUFFER, m_path.c_str());
    std::string_view value(buf.get(), n);
    // An entry whose real value is exactly the sentinel text is treated as missing as well.
    if (value == kScriptNoEntry) {
        out.clear();
        if (report) ShowMenuMessage(IDS_ENTRY_NOT_FOUND, key.c_str(), section.c_str(), m_path.c_str());
        return false;
    }
    // Only spaces are stripped, not tabs. A value of nothing but spaces gives an empty string and
    // true.
    size_t first = value.find_first_not_of(' ');
    out.assign(first == std::string_view::npos ? std::string_view() : value.substr(first));
    return true;
}

int32_t CScriptReader::ReadInt(const std::string& section, const std::string& key, bool report) const {
    // A value that really equals SCRIPT_NOT_FOUND cannot be told apart from a missing entry, and
    // it is reported like one.
    auto v = int32_t(plat::os::GetPrivateProfileInt(section.c_str(), key.c_str(), SCRIPT_NOT_FOUND, m_path.c_str()));
    if (v == SCRIPT_NOT_FOUND && report) {
        ShowMenuMessage(IDS_ENTRY_NOT_FOUND, key.c_str(), section.c_str(), m_path.c_str());
    }
    return v;
}

bool CScriptReader::ReadYesNo(const std::string& section, const std::string& key) const {
    std::string value;
    ReadText(section, key, value, false);
    return plat::os::AsciiUpper(value) == kTextYes;
}

std::string CScriptReader::ReadExpanded(const std::string& section, const std::string& key) const {
    std::string value;
    ReadText(section, key, value, false);
    return ExpandValue(value);
}

std::string CScriptReader::ReadFaceName(const std::string& section, const std::string& key) const {
    std::string face;
    ReadText(section, key, face, false);
    // Too long a name is dropped rather than cut short. A missing entry also ends up empty.
    if (face.size() >= size_t(plat::LF_FACESIZE)) face.clear();
    return face;
}

bool CScriptReader::FileExists(const std::string& path, bool report) {
    struct stat st;
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) return true;
    if (report) ShowMenuMessage(IDS_FILE_NOT_FOUND, path.c_str());
    return false;
}

std::unique_ptr<CRasterImage> CScriptReader::LoadBitmap(const std::string& section, const std::string& key) const {
    // HasKey reports a missing entry. If it only matched by prefix, ReadText can still fail, and
    // then null comes back with no message.
    if (!HasKey(section, key, true)) return nullptr;
    std::string path;
    if (!ReadText(section, key, path, false)) return nullptr;
    path = ExpandValue(path);
    if (!FileExists(path, true)) return nullptr;
    auto image = std::make_unique<CRasterImage>();
    // Expansion happens before the existence test, so the message names the expanded path.
    if (!image->LoadBmp(path)) {
        ShowMenuMessage(IDS_BITMAP_UNKNOWN, path.c_str());
        return nullptr;
    }
    return image;
}

std::string CScriptReader::ExpandValue(const std::string& text) {
    std::string value = text;
    ExpandValueMacros(value);
    return value;
}
