// Feeds arbitrary text as a menu script: the names it holds are looked up
// through every reader operation, each value is macro-expanded, and a
// slideshow the script describes is built and ticked through a cycle.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "autorun/MacroDirectories.h"
#include "autorun/MenuStrings.h"
#include "autorun/ScriptReader.h"
#include "autorun/Slideshow.h"
#include "autorun/ValueMacro.h"
#include "platform/os/ProfileParser.h"

namespace {

class NullHost : public ISlideshowHost {
public:
    bool SetTimer(plat::UINT, plat::UINT) override { return true; }
    void KillTimer(plat::UINT) override {}
    void DrawEffect(const CRasterImage&, int, int) override {}
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A BMP of `bits` (8 with a grey ramp palette, or 24) whose pixels are all `value`.
std::vector<uint8_t> SmallBmp(int width, int height, int bits, uint8_t value) {
    int stride = ((width * bits + 7) / 8 + 3) / 4 * 4;
    int palette = bits == 8 ? 256 : 0;
    uint32_t offset = 54 + uint32_t(palette) * 4;
    std::vector<uint8_t> b(offset + size_t(stride) * size_t(height), value);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, uint32_t(b.size()), 4);
    put(6, 0, 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    for (size_t i = 30; i < 54; ++i) b[i] = 0;
    for (int i = 0; i < palette; ++i) put(54 + size_t(i) * 4, uint32_t(i * 0x010101), 4);
    return b;
}

// The start directory holds the pictures fuzzed scripts may name; it goes
// when the process ends.
struct StartDirectory {
    std::string path = "/tmp/fuzz-autorun-" + std::to_string(getpid());
    ~StartDirectory() {
        for (const char* name : {"p1.bmp", "p2.bmp", "wide.bmp", "strip.bmp", "menu.ini"}) {
            std::remove((path + "/" + name).c_str());
        }
        rmdir(path.c_str());
    }
};

std::string MakeStartDirectory() {
    static StartDirectory owner;
    const std::string& dir = owner.path;
    mkdir(dir.c_str(), 0700);
    WriteFile(dir + "/p1.bmp", SmallBmp(6, 4, 24, 10));
    WriteFile(dir + "/p2.bmp", SmallBmp(6, 4, 8, 200));
    WriteFile(dir + "/wide.bmp", SmallBmp(9, 4, 24, 90));
    WriteFile(dir + "/strip.bmp", SmallBmp(6, 13, 24, 50));
    MacroDirectories dirs;
    dirs.appDir = dir;
    SetMacroDirectories(dirs);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string startDir = MakeStartDirectory();
    static const std::string path = startDir + "/menu.ini";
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

    // The host outlives the slideshow, whose end kills a running timer.
    NullHost host;
    if (std::unique_ptr<CSlideshow> show = BuildSlideshow(reader)) {
        if (show->StartSlideshow(host)) {
            for (int t = 0; t < 40 && show->TimerId() != 0; ++t) show->Tick(show->TimerId());
        }
    }
    return 0;
}
