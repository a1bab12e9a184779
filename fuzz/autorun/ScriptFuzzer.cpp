// Feeds arbitrary text as a menu script: the names it holds are looked up
// through every reader operation, and each value is macro-expanded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "autorun/CScriptReader.h"
#include "autorun/MenuStrings.h"
#include "autorun/ValueMacro.h"
#include "platform/os/ProfileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz-autorun-script-" + std::to_string(getpid()) + ".ini";
    static const bool quiet = (SetMenuMessageSink([](plat::HWND, const char*) {}), true);
    (void)quiet;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> sections, keys, values;
    plat::os::ParseProfileString(text, [&](const plat::os::ProfileEvent& ev) {
        if (ev.kind == plat::os::ProfileEvent::SECTION) {
            sections.emplace_back(ev.section);
        } else {
            keys.emplace_back(ev.key);
            values.emplace_back(ev.value);
        }
        return sections.size() + keys.size() < 64;
    });

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CScriptReader reader(path);
    sections.push_back("Frame");
    keys.push_back("Bitmap1");
    // Every reader call reads the file anew: a few names of each kind suffice.
    if (sections.size() > 4) sections.erase(sections.begin() + 3, sections.end() - 1);
    for (const std::string& s : sections) {
        reader.HasSection(s, true);
        for (size_t i = 0; i < keys.size(); i += 1 + keys.size() / 4) {
            std::string value;
            reader.HasKey(s, keys[i], true);
            reader.ReadText(s, keys[i], value, true);
            reader.ReadInt(s, keys[i], true);
            reader.ReadYesNo(s, keys[i]);
            reader.ReadFaceName(s, keys[i]);
        }
    }
    for (std::string& v : values) ExpandValueMacros(v);
    std::string whole(text);
    ExpandValueMacros(whole);
    return 0;
}
