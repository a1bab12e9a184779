/*
 * Keeps the language's skin archive and the tool archive for lookups by picture name.
 * LoadSkinArchive reads the whole file once to check its size, trailing CRC, title, version and
 * directory bounds, then keeps only the header, a copy of the directory, the file name and the
 * size. GetSkinPicture reopens that file on each request, reads one entry's bytes and decodes them
 * as PNG, so LoadSkinArchive must succeed first. The tool archive is checked the same way but
 * without messages, and its whole block stays in memory so FindToolPicture can point into it. Each
 * archive's state lives in its own file-level record.
 */
#include "files/SkinArchive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/AppDirectory.h"
#include "files/FileMessages.h"
#include "files/SkinArchiveFormat.h"
#include "image/DibImage.h"
#include "platform/os/RegularFile.h"

namespace {

constexpr char MSG_CORRUPTED[] = "\"Interface.trn\" is missing or corrupted.";
constexpr char MSG_OUTDATED[] = "The version of \"Interface.trn\" is outdated.";
constexpr char MSG_READ_FAILED[] = "Failed to read Interface.trn";
constexpr char MSG_NO_MEMORY[] = "Failed to allocate memory";

// What a successful LoadSkinArchive keeps. fileSize is the size checked at load and bounds every
// entry read later. While loaded is false, GetSkinPicture refuses, even if an older directory is
// still held.
struct SkinState {
    SKINARCHIVEHEADER header{};
    std::vector<SKINARCHIVEENTRY> directory;
    bool loaded = false;
    std::string fileName;
    uint64_t fileSize = 0;
};

// header and directory point into block, so they are valid only while block is unchanged, and all
// three are reset together.
struct ToolState {
    std::vector<uint8_t> block;
    const SKINARCHIVEHEADER* header = nullptr;
    const SKINARCHIVEENTRY* directory = nullptr;
};

SkinState g_skin;
ToolState g_tool;

// A name field filled to its 64 bytes has no terminator.
bool NameEquals(const char (&field)[64], const char* name) {
    // Compares at most the 64 bytes of the field. A field holding "Logo.png" plus a terminator
    // gives n = 8, so only a name of exactly those 8 characters matches; a longer name sharing
    // that prefix fails on the length test.
    size_t n = strnlen(field, sizeof(field));
    return std::strlen(name) == n && std::memcmp(field, name, n) == 0;
}

// Entries are searched in order; the first match wins.
const SKINARCHIVEENTRY* FindEntry(const SKINARCHIVEENTRY* directory, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (NameEquals(directory[i].name, name)) return &directory[i];
    return nullptr;
}

// Offset and size are signed 32-bit values from the file. The sum is taken in 64 bits so it cannot
// wrap: offset 0x7FFFFFF0 with size 0x20 gives 0x80000010, which is past any file smaller than 2
// GB.
bool EntryInside(const SKINARCHIVEENTRY& entry, uint64_t fileSize) {
    return entry.offset >= 0 && entry.size >= 0 && uint64_t(entry.offset) + uint64_t(entry.size) <= fileSize;
}

// Marks the archive unloaded so no picture is read from a directory that failed its checks.
bool FailCorrupted() {
    g_skin.loaded = false;
    ShowFileMessage(MSG_CORRUPTED, true);
    return false;
}

}  // namespace

const char* SkinArchiveFileName(int language) {
    if (language == 1) return SKIN_ARCHIVE_FILE_TW;
    if (language == 2) return SKIN_ARCHIVE_FILE_JP;
    return SKIN_ARCHIVE_FILE;
}

bool LoadSkinArchive(int language) {
    const char* fileName = SkinArchiveFileName(language);
    // Only a regular file is read: a directory or a pipe by the archive's
    // name is as missing as no file at all.
    std::vector<uint8_t> whole;
    // The smallest acceptable file is the 48-byte header plus the 4 CRC bytes, 52 bytes; the size
    // test comes before the CRC so the CRC never runs over less.
    if (!plat::os::ReadRegularFile(fileName, whole) || whole.size() < sizeof(SKINARCHIVEHEADER) + 4 || !CheckTrailingCrc(whole.data(), whole.size()))
        return FailCorrupted();

    SKINARCHIVEHEADER header;
    std::memcpy(&header, whole.data(), sizeof(header));
    // The title must end inside its 32 bytes before strcmp runs, or strcmp would read past the
    // field.
    if (strnlen(header.title, sizeof(header.title)) == sizeof(header.title) ||
        std::strcmp(header.title, SKIN_ARCHIVE_TITLE) != 0)
        return FailCorrupted();
    // Version 1.2 gives 102 and passes, 1.1 gives 101 and is outdated. The product is taken in 64
    // bits so a huge major cannot overflow.
    if (int64_t(header.major) * 100 + header.minor < SKIN_ARCHIVE_MIN_VERSION) {
        g_skin.loaded = false;
        ShowFileMessage(MSG_OUTDATED, true);
        return false;
    }
    // The directory must lie inside the file, before the trailing CRC.
    uint64_t room = (whole.size() - 4 - sizeof(header)) / sizeof(SKINARCHIVEENTRY);
    if (header.count < 0 || uint64_t(header.count) > room) return FailCorrupted();

    // The entries are copied out of the file bytes, so the directory outlives the buffer it was
    // read from.
    const auto* first = reinterpret_cast<const SKINARCHIVEENTRY*>(whole.data() + sizeof(header));
    g_skin.directory.assign(first, first + header.count);
    g_skin.header = header;
    g_skin.fileName = fileName;
    g_skin.fileSize = whole.size();
    g_skin.loaded = true;
    return true;
}

// Frees the directory's memory; the header, name and size stay but are unused until the next load.
void ReleaseSkinArchive() {
    g_skin.directory.clear();
    g_skin.directory.shrink_to_fit();
    g_skin.loaded = false;
}

bool IsSkinArchiveLoaded() { return g_skin.loaded; }

// Needs a loaded archive and a name. An unknown name fails silently, while a failed open, bad
// entry or failed seek shows a message.
bool GetSkinPicture(const char* name, CDibImage& image) {
    if (!g_skin.loaded || !name) return false;
    const SKINARCHIVEENTRY* entry = FindEntry(g_skin.directory.data(), int(g_skin.directory.size()), name);
    if (!entry) return false;
    // The archive's name is relative to the application directory; a copy
    // by that name where the current directory happens to be is not it.
    CAppDirectorySwitch inAppDirectory;
    // When switching to the application directory fails, no file is opened and the read-failed
    // message is shown.
    plat::os::FilePtr fp =
        inAppDirectory.InAppDirectory() ? plat::os::OpenRegularFile(g_skin.fileName) : nullptr;
    // An entry pointing outside the archive checked at load cannot be read.
    if (!fp || !EntryInside(*entry, g_skin.fileSize) || std::fseek(fp.get(), entry->offset, SEEK_SET) != 0) {
        ShowFileMessage(MSG_READ_FAILED, false);
        return false;
    }
    // At least one byte is asked for, so an entry of size 0 does not fail here on a null result
    // from malloc(0).
    auto* buffer = static_cast<uint8_t*>(std::malloc(entry->size ? size_t(entry->size) : 1));
    if (!buffer) {
        ShowFileMessage(MSG_NO_MEMORY, false);
        return false;
    }
    // If the file is now shorter than at load, got is less than the entry's size and only the
    // bytes read are decoded.
    size_t got = std::fread(buffer, 1, size_t(entry->size), fp.get());
    // The file is closed before decoding.
    fp.reset();
    bool ok = image.Decode(buffer, got, IMAGE_TYPE_PNG);
    std::free(buffer);
    return ok;
}

bool LoadToolArchive() {
    // Dropped first, so any failure below leaves no tool archive at all.
    ReleaseToolArchive();
    std::vector<uint8_t> whole;
    if (!plat::os::ReadRegularFile(TOOL_ARCHIVE_FILE, whole) || whole.size() < sizeof(SKINARCHIVEHEADER) + 4) return false;
    SKINARCHIVEHEADER header;
    std::memcpy(&header, whole.data(), sizeof(header));
    uint64_t room = (whole.size() - 4 - sizeof(header)) / sizeof(SKINARCHIVEENTRY);
    // Only the title's characters are compared, not a terminator, and the version must exceed 101,
    // the same 102 minimum as the skin archive. Failure shows no message.
    if (!CheckTrailingCrc(whole.data(), whole.size()) ||
        std::memcmp(whole.data(), SKIN_ARCHIVE_TITLE, std::strlen(SKIN_ARCHIVE_TITLE)) != 0 ||
        int64_t(header.major) * 100 + header.minor <= 101 || header.count < 0 || uint64_t(header.count) > room)
        return false;
    // The bytes just checked become the archive held in memory, without a copy.
    g_tool.block = std::move(whole);
    // Moving the vector keeps its buffer, so these pointers land on the bytes just checked.
    g_tool.header = reinterpret_cast<const SKINARCHIVEHEADER*>(g_tool.block.data());
    g_tool.directory = reinterpret_cast<const SKINARCHIVEENTRY*>(g_tool.block.data() + sizeof(SKINARCHIVEHEADER));
    return true;
}

bool FindToolPicture(const char* name, const uint8_t** data, uint32_t* size) {
    if (!g_tool.header || !name) return false;
    // The count comes from the held header, which passed the room check at load.
    const SKINARCHIVEENTRY* entry = FindEntry(g_tool.directory, g_tool.header->count, name);
    if (!entry || !EntryInside(*entry, g_tool.block.size())) return false;
    // The pointer stays valid only until ReleaseToolArchive or the next LoadToolArchive. data and
    // size may each be null when the caller does not need them.
    if (data) *data = g_tool.block.data() + entry->offset;
    if (size) *size = uint32_t(entry->size);
    return true;
}

// Empties the block and nulls both pointers at once.
void ReleaseToolArchive() { g_tool = ToolState{}; }
