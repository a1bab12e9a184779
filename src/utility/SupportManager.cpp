/*
 * Keeps one table of _CameraInfo entries shared by every CSupportManager, stores it as Model.trn
 * in the current directory and answers firmware checks against it. The first instance allocates
 * the table and the last one frees it. An entry counts only while InUse holds, and only SetData
 * makes an entry usable; the index accessors ignore every other entry. LoadData or SetBuiltIn fill
 * the table, the accessors edit it and SaveData writes it back.
 */
#include <kelvara/SupportManager.h>
#include <kelvara/Crc.h>
#include <kelvara/KelvaraLib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "FileUtil.h"
#include "LibState.h"

namespace {

constexpr int LIST_LENGTH = 20;
constexpr const char* MODEL_FILE = "Model.trn";
constexpr char FILE_TAG[] = "Tarn";
// Header layout: "Tarn" and its terminator at 0, header size at 8, entry count at 12 and the CRC
// of the entries at 16; bytes 5 to 7 stay zero.
constexpr size_t HEADER_SIZE = 20;

// Entries go to and from the file as raw bytes, so this size fixes the file layout.
static_assert(sizeof(_CameraInfo) == 24);

// Buffers returned by GetModelName and GetExtraCode; each call overwrites the previous text.
char g_nameText[SUPPORT_NAME_SIZE];
char g_codeText[SUPPORT_CODE_SIZE];

// Copies at most size - 1 characters and zero-fills the rest of the field,
// which so always keeps its terminator.
void CopyField(char* field, size_t size, const char* text) {
    // With a field of 4 bytes, "ABCDEF" is stored as "ABC" and a zero; a null text clears the
    // field.
    size_t len = text != nullptr ? strnlen(text, size - 1) : 0;
    if (len != 0)
        std::memcpy(field, text, len);
    std::memset(field + len, 0, size - len);
}

void Erase(_CameraInfo& entry) {
    std::memset(&entry, 0, sizeof entry);
    entry.state = 'E';
    entry.at = '@';
    entry.support = 'N';
}

// An entry read from a file with any other marker bytes counts as free.
bool InUse(const _CameraInfo& entry) { return entry.state == 'I' && entry.at == '@'; }

uint32_t EntriesCrc(const _CameraInfo* list, int length) {
    FastCrc crc(KELVARA_CRC_POLY);
    crc.Put(list, sizeof(_CameraInfo) * size_t(length));
    return crc.Done();
}

}  // namespace

_CameraInfo* CSupportManager::supportList = nullptr;
int CSupportManager::listLength = LIST_LENGTH;
int CSupportManager::instanceCount = 0;

CSupportManager::CSupportManager() {
    // Only the first instance allocates and later ones share the table; the count rises even when
    // allocation fails, so the destructors stay balanced.
    if (instanceCount++ == 0) {
        listLength = LIST_LENGTH;
        supportList = new (std::nothrow) _CameraInfo[LIST_LENGTH];
        if (supportList == nullptr) {
            // With length 0 every loop and lookup finds nothing, so the accessors give their empty
            // answers.
            listLength = 0;
            return;
        }
        // Erased from the start, so queries before LoadData see an empty list.
        for (int i = 0; i < listLength; ++i)
            Erase(supportList[i]);
    }
}

CSupportManager::~CSupportManager() {
    if (--instanceCount == 0) {
        delete[] supportList;
        supportList = nullptr;
        listLength = 0;
    }
}

void CSupportManager::SetBuiltIn() {
    for (int i = 0; i < listLength; ++i)
        Erase(supportList[i]);
    // The names keep their two trailing spaces, which CheckSupportFW compares exactly. Both
    // entries need version 1.00 (100) and are marked unsupported.
    SetData(0, "PX-455  ", 1, 0, nullptr, false);
    SetData(1, "KV-718  ", 1, 0, nullptr, false);
}

int CSupportManager::LoadData() {
    for (int i = 0; i < listLength; ++i)
        Erase(supportList[i]);

    int result = KV_OK;
    FILE* file = std::fopen(MODEL_FILE, "rb");
    if (file == nullptr) {
        kelvara::SetErrorText("Failed to open %s", MODEL_FILE);
        result = KV_ERR_OPEN;
    } else {
        uint8_t header[HEADER_SIZE];
        size_t got = std::fread(header, 1, sizeof header, file);
        // Entries are read straight into the table; listLength entries are expected, whatever
        // count the header holds.
        size_t expected = sizeof(_CameraInfo) * size_t(listLength);
        if (got != sizeof header) {
            kelvara::SetErrorText("Size of filehead mismatch (%d : %d)", int(got), int(HEADER_SIZE));
            result = KV_ERR_HEAD;
        } else if (std::memcmp(header, FILE_TAG, sizeof FILE_TAG) != 0) {
            kelvara::SetErrorText("Invalid filehead (Tarn)");
            result = KV_ERR_HEAD;
        } else if ((got = std::fread(supportList, 1, expected, file)) != expected) {
            kelvara::SetErrorText("Size of model list mismatch (%d : %d)", int(got), int(expected));
            result = KV_ERR_RECORDS;
        } else {
            uint32_t stored = kelvara::GetLe32(header + 16);
            uint32_t computed = EntriesCrc(supportList, listLength);
            if (stored != computed) {
                kelvara::SetErrorText("CRC error (%x : %x)", stored, computed);
                result = KV_ERR_CRC;
            }
        }
        std::fclose(file);
    }
    // Entries of a rejected file are not trusted: only the built-in models remain.
    if (result != KV_OK)
        SetBuiltIn();
    return result;
}

int CSupportManager::SaveData() {
    // The file is small and of fixed size: built on the stack, it needs no
    // allocation that could fail with a code saving does not give.
    uint8_t data[HEADER_SIZE + sizeof(_CameraInfo) * LIST_LENGTH];
    // Keeps the copy inside the stack buffer sized for LIST_LENGTH entries.
    const int length = std::min(listLength, LIST_LENGTH);
    size_t listSize = sizeof(_CameraInfo) * size_t(length);
    std::memset(data, 0, HEADER_SIZE);
    std::memcpy(data, FILE_TAG, sizeof FILE_TAG);
    kelvara::PutLe32(data + 8, HEADER_SIZE);
    kelvara::PutLe32(data + 12, uint32_t(length));
    kelvara::PutLe32(data + 16, EntriesCrc(supportList, length));
    if (listSize != 0)
        std::memcpy(data + HEADER_SIZE, supportList, listSize);
    int result = kelvara::WriteFileReplacing(MODEL_FILE, data, HEADER_SIZE + listSize);
    // When the result is KV_ERR_OPEN, the errno text is replaced by a message that names the file.
    if (result == KV_ERR_OPEN)
        kelvara::SetErrorText("Failed to open %s", MODEL_FILE);
    return result;
}

// Takes the first in-use entry whose name equals model in full and compares version with major *
// 100 + minor. With 1 and 5 the need is 105, so version 104 gives KV_ERR_FIRMWARE and 105 gives
// KV_OK. An entry not marked 'Y' gives KV_ERR_UNSUPPORTED whatever the version, and an unknown or
// null model gives KV_OK with required set to 0.
int CSupportManager::CheckSupportFW(const char* model, int version, int* required) {
    if (required != nullptr)
        *required = 0;
    if (model == nullptr)
        return KV_OK;
    size_t modelLen = std::strlen(model);
    for (int i = 0; i < listLength; ++i) {
        const _CameraInfo& entry = supportList[i];
        if (!InUse(entry))
            continue;
        // The field may lack its terminator in a file: compare within it.
        size_t nameLen = strnlen(entry.name, SUPPORT_NAME_SIZE - 1);
        if (nameLen != modelLen || std::memcmp(entry.name, model, nameLen) != 0)
            continue;
        int needed = entry.major * 100 + entry.minor;
        if (required != nullptr)
            *required = needed;
        if (entry.support != 'Y')
            return KV_ERR_UNSUPPORTED;
        return version < needed ? KV_ERR_FIRMWARE : KV_OK;
    }
    return KV_OK;
}

// Null for an index out of range or an entry not in use; this is how the getters and setters below
// skip such entries.
_CameraInfo* CSupportManager::EntryInUse(int index) {
    if (index < 0 || index >= listLength || !InUse(supportList[index]))
        return nullptr;
    return &supportList[index];
}

void CSupportManager::EraseInfo(int index) {
    if (index >= 0 && index < listLength)
        Erase(supportList[index]);
}

// Makes the entry usable whatever its earlier state, and Erase first clears any old code. Versions
// keep only their low byte, so 300 becomes 44.
int CSupportManager::SetData(int index, const char* name, int major, int minor, const char* code,
                             bool support) {
    if (index < 0 || index >= listLength || name == nullptr)
        return KV_ERR_INDEX;
    _CameraInfo& entry = supportList[index];
    Erase(entry);
    entry.state = 'I';
    CopyField(entry.name, sizeof entry.name, name);
    entry.major = uint8_t(major);
    entry.minor = uint8_t(minor);
    CopyField(entry.code, sizeof entry.code, code);
    entry.support = support ? 'Y' : 'N';
    return KV_OK;
}

// -1 when every entry is in use or the table could not be allocated.
int CSupportManager::FindFirstEmptyEntry() {
    for (int i = 0; i < listLength; ++i) {
        if (!InUse(supportList[i]))
            return i;
    }
    return -1;
}

bool CSupportManager::GetEmpty(int index) { return EntryInUse(index) == nullptr; }

// An empty string when the entry is not in use.
const char* CSupportManager::GetModelName(int index) {
    _CameraInfo* entry = EntryInUse(index);
    CopyField(g_nameText, sizeof g_nameText, entry != nullptr ? entry->name : nullptr);
    return g_nameText;
}

const char* CSupportManager::GetExtraCode(int index) {
    _CameraInfo* entry = EntryInUse(index);
    CopyField(g_codeText, sizeof g_codeText, entry != nullptr ? entry->code : nullptr);
    return g_codeText;
}

int CSupportManager::GetMajorVersion(int index) {
    _CameraInfo* entry = EntryInUse(index);
    return entry != nullptr ? entry->major : -1;
}

int CSupportManager::GetMinorVersion(int index) {
    _CameraInfo* entry = EntryInUse(index);
    return entry != nullptr ? entry->minor : -1;
}

bool CSupportManager::GetSupport(int index) {
    _CameraInfo* entry = EntryInUse(index);
    return entry != nullptr && entry->support == 'Y';
}

// Setters change only entries already in use, and a null name is ignored.
void CSupportManager::SetModelName(int index, const char* name) {
    _CameraInfo* entry = EntryInUse(index);
    if (entry != nullptr && name != nullptr)
        CopyField(entry->name, sizeof entry->name, name);
}

void CSupportManager::SetMajorVersion(int index, int major) {
    if (_CameraInfo* entry = EntryInUse(index))
        entry->major = uint8_t(major);
}

void CSupportManager::SetMinorVersion(int index, int minor) {
    if (_CameraInfo* entry = EntryInUse(index))
        entry->minor = uint8_t(minor);
}

// Unlike a null name, a null code clears the field.
void CSupportManager::SetExtraCode(int index, const char* code) {
    if (_CameraInfo* entry = EntryInUse(index))
        CopyField(entry->code, sizeof entry->code, code);
}

void CSupportManager::SetSupport(int index, bool support) {
    if (_CameraInfo* entry = EntryInUse(index))
        entry->support = support ? 'Y' : 'N';
}

int CSupportManager::GetListLength() { return listLength; }
