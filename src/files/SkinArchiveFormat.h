// Layout of a skin archive: 48-byte header, directory of 72-byte entries,
// PNG data, then the FastCrc of everything before it, big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char SKIN_ARCHIVE_TITLE[] = "Zephyrix V1.0 Interface";
// major * 100 + minor of the oldest archive the application reads.
constexpr int SKIN_ARCHIVE_MIN_VERSION = 102;

struct SKINARCHIVEHEADER {
    char title[32];
    int32_t major;
    int32_t minor;
    int32_t count;
    int32_t reserved;
};
static_assert(sizeof(SKINARCHIVEHEADER) == 48);

struct SKINARCHIVEENTRY {
    char name[64];
    int32_t offset;
    int32_t size;
};
static_assert(sizeof(SKINARCHIVEENTRY) == 72);

struct SkinArchiveItem {
    std::string name;  // "Interface\\Name.png"
    std::vector<uint8_t> data;
};

// Builds a whole archive with the trailing CRC. An empty result means a name
// does not fit its 63 characters or the archive would pass 2 GB.
std::vector<uint8_t> BuildSkinArchive(const std::vector<SkinArchiveItem>& items, int major = 1, int minor = 2,
                                      const char* title = SKIN_ARCHIVE_TITLE);

// Appends the big-endian FastCrc of `bytes` to them.
void AppendTrailingCrc(std::vector<uint8_t>& bytes);
// A copy of a record's bytes followed by their trailing CRC, as data files store it.
std::vector<uint8_t> WithTrailingCrc(const void* record, size_t size);
// True when the FastCrc over all of the bytes (trailing CRC included) is 0.
bool CheckTrailingCrc(const uint8_t* bytes, size_t size);
