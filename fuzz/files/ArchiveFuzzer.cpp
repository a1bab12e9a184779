// Feeds arbitrary bytes as the skin archive and as the tool archive (with a
// trailing CRC made right, so that the directory and the pictures are
// reached), then asks both for every picture the directory names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support/ScratchDirectory.h"
#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "files/SkinArchiveFormat.h"
#include "image/DibImage.h"
#include "platform/test/TestSeam.h"

namespace {

constexpr size_t NAMES_TRIED = 8;

// The names in the input's directory, as far as the input holds them.
std::vector<std::string> DirectoryNames(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> names{"Interface\\Missing.png"};
    if (bytes.size() < sizeof(SKINARCHIVEHEADER)) return names;
    SKINARCHIVEHEADER header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    for (size_t i = 0; i < NAMES_TRIED && int64_t(i) < header.count; ++i) {
        size_t at = sizeof(header) + i * sizeof(SKINARCHIVEENTRY);
        if (at + sizeof(SKINARCHIVEENTRY) > bytes.size()) break;
        const char* name = reinterpret_cast<const char*>(bytes.data() + at);
        names.emplace_back(name, strnlen(name, 64));
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZX_DISPLAY", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::ScratchDirectory dir("archive");
    const fuzzing::CurrentDirectory inside(dir.Path());
    SetAppDirectory(dir.Path());

    std::vector<uint8_t> bytes(data, data + size);
    AppendTrailingCrc(bytes);
    const std::vector<std::string> names = DirectoryNames(bytes);
    dir.Write(SKIN_ARCHIVE_FILE, bytes.data(), bytes.size());
    dir.Write(TOOL_ARCHIVE_FILE, bytes.data(), bytes.size());

    if (LoadSkinArchive(0)) {
        for (const std::string& name : names) {
            CDibImage image;
            GetSkinPicture(name.c_str(), image);
        }
    }
    if (LoadToolArchive()) {
        for (const std::string& name : names) {
            const uint8_t* picture = nullptr;
            uint32_t pictureSize = 0;
            if (!FindToolPicture(name.c_str(), &picture, &pictureSize)) continue;
            CDibImage image;
            image.Decode(picture, pictureSize, IMAGE_TYPE_PNG);
        }
    }
    // The bytes as they came, whose CRC is seldom right.
    dir.Write(SKIN_ARCHIVE_FILE, data, size);
    LoadSkinArchive(0);

    ReleaseSkinArchive();
    ReleaseToolArchive();
    plat::test::ClearMessageBoxes();
    return 0;
}
