// Writes arbitrary text as a profile file and asks every profile function
// about the names it holds, into heap buffers of exactly the size given
// (so that a byte written past the end is caught), checking the list and
// text forms each function promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support/Check.h"
#include "../support/ScratchDirectory.h"
#include "platform/os/Profile.h"
#include "platform/os/ProfileParser.h"

namespace {

using fuzzing::Check;

using plat::DWORD;

constexpr DWORD SIZES[] = {1, 2, 3, 5, 16, 4096};
constexpr size_t NAMES_TRIED = 6;

// A list ends in two NULs, whether it fit or was cut to size - 2 bytes.
void CheckList(const std::vector<char>& buffer, DWORD result) {
    const size_t size = buffer.size();
    Check(result < size && buffer[result] == '\0');
    if (size >= 2) {
        Check((result > 0 && buffer[result - 1] == '\0') || (result + 1 < size && buffer[result + 1] == '\0'));
    }
}

void CheckText(const std::vector<char>& buffer, DWORD result) {
    Check(result < buffer.size() && buffer[result] == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::ScratchDirectory dir("profile");
    static const std::string path = dir.File("fuzz.ini");
    dir.Write("fuzz.ini", data, size);

    std::vector<std::string> sections{"missing"}, keys{"missing"};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::os::ParseProfileString(text, [&](const plat::os::ProfileEvent& ev) {
        if (ev.kind == plat::os::ProfileEvent::SECTION) {
            if (sections.size() < NAMES_TRIED) sections.emplace_back(ev.section);
        } else if (keys.size() < NAMES_TRIED) {
            keys.emplace_back(ev.key);
        }
        return sections.size() < NAMES_TRIED || keys.size() < NAMES_TRIED;
    });

    const char* file = path.c_str();
    const DWORD wide = SIZES[size % (sizeof SIZES / sizeof SIZES[0])];
    for (DWORD n : {DWORD(1), DWORD(2), wide}) {
        std::vector<char> buffer(n, 'x');
        CheckList(buffer, plat::os::GetPrivateProfileSectionNames(buffer.data(), n, file));
        CheckList(buffer, plat::os::GetPrivateProfileString(nullptr, "k", "d", buffer.data(), n, file));
    }
    for (const std::string& section : sections) {
        std::vector<char> list(wide, 'x');
        CheckList(list, plat::os::GetPrivateProfileSection(section.c_str(), list.data(), wide, file));
        CheckList(list, plat::os::GetPrivateProfileString(section.c_str(), nullptr, "", list.data(), wide, file));
        for (const std::string& key : keys) {
            std::vector<char> value(wide, 'x');
            CheckText(value, plat::os::GetPrivateProfileString(section.c_str(), key.c_str(), "def  ", value.data(),
                                                               wide, file));
            plat::os::GetPrivateProfileInt(section.c_str(), key.c_str(), -7, file);
        }
    }
    return 0;
}
