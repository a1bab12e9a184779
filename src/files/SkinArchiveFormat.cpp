/*
 * Builds skin archives as bytes and adds or checks the trailing CRC that archives and record files
 * end with. BuildSkinArchive lays out the header, then every directory entry, then each item's
 * data in the same order, and appends the CRC last.
 */
#include "files/SkinArchiveFormat.h"

#include <kelvara/kelvara.h>

#include <cstdio>
#include <cstring>

std::vector<uint8_t> BuildSkinArchive(const std::vector<SkinArchiveItem>& items, int major, int minor,
                                      const char* title) {
    SKINARCHIVEHEADER header{};
    std::snprintf(header.title, sizeof(header.title), "%s", title);
    header.major = major;
    header.minor = minor;
    header.count = int32_t(items.size());
    // Data starts after the header and the whole directory: 2 items put the first picture at 48 +
    // 2 * 72 = 192.
    uint64_t offset = sizeof(header) + uint64_t(items.size()) * sizeof(SKINARCHIVEENTRY);
    std::vector<SKINARCHIVEENTRY> directory(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // A name needs room for its terminator, so 64 characters are refused; the memcpy copies
        // the terminator too.
        if (items[i].name.size() >= sizeof(directory[i].name)) return {};
        std::memcpy(directory[i].name, items[i].name.c_str(), items[i].name.size() + 1);
        directory[i].offset = int32_t(offset);
        directory[i].size = int32_t(items[i].data.size());
        offset += items[i].data.size();
        // Keeps every offset and size within int32 and leaves room for the 4 CRC bytes.
        if (offset + 4 > 0x7FFFFFFF) return {};
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(offset) + 4);
    auto append = [&out](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    append(&header, sizeof(header));
    // An empty directory is skipped rather than appended from a possibly null data().
    if (!directory.empty()) append(directory.data(), directory.size() * sizeof(SKINARCHIVEENTRY));
    for (const SkinArchiveItem& item : items) append(item.data.data(), item.data.size());
    AppendTrailingCrc(out);
    return out;
}

void AppendTrailingCrc(std::vector<uint8_t>& bytes) {
    FastCrc crc(KELVARA_CRC_POLY);
    crc.Put(bytes.data(), bytes.size());
    uint32_t value = crc.Done();
    // The high byte is written first: shifts 24, 16, 8, 0.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

std::vector<uint8_t> WithTrailingCrc(const void* record, size_t size) {
    const auto* first = static_cast<const uint8_t*>(record);
    std::vector<uint8_t> bytes(first, first + size);
    AppendTrailingCrc(bytes);
    return bytes;
}

bool CheckTrailingCrc(const uint8_t* bytes, size_t size) {
    FastCrc crc(KELVARA_CRC_POLY);
    crc.Put(bytes, size);
    return crc.Done() == 0;
}
