// List of camera models that need a minimum firmware, kept in "Model.trn"
// (opened in the current directory). Models not in the list are accepted.
#pragma once

#include <cstdint>

#include <kelvara/Export.h>

constexpr int SUPPORT_NAME_SIZE = 9;  // 8 characters (space padded) and a NUL
constexpr int SUPPORT_CODE_SIZE = 5;  // 4 characters and a NUL

struct _CameraInfo {
    char state;   // 'I' in use, 'E' empty
    char at;      // '@'
    char name[SUPPORT_NAME_SIZE];
    uint8_t major;
    uint8_t minor;
    char code[SUPPORT_CODE_SIZE];
    char support;  // 'Y' or 'N'
    char reserved[5];
};

class KELVARA_API CSupportManager {
public:
    // The first instance creates the shared list, the last one frees it.
    CSupportManager();
    ~CSupportManager();
    CSupportManager(const CSupportManager&) = delete;
    CSupportManager& operator=(const CSupportManager&) = delete;

    // Result codes of KelvaraLib.h; on failure the built-in models are set.
    int LoadData();
    int SaveData();

    // version and *required are major * 100 + minor. 0: the camera may be
    // used; 9: listed but not supported; 10: firmware older than required.
    int CheckSupportFW(const char* model, int version, int* required);

    void EraseInfo(int index);
    // 11 for an index outside the list or a missing name; code may be null.
    int SetData(int index, const char* name, int major, int minor, const char* code, bool support);
    int FindFirstEmptyEntry();
    bool GetEmpty(int index);
    // Copies in library buffers; empty for an entry not in use.
    const char* GetModelName(int index);
    const char* GetExtraCode(int index);
    int GetMajorVersion(int index);  // -1 for an entry not in use
    int GetMinorVersion(int index);
    bool GetSupport(int index);
    void SetModelName(int index, const char* name);
    void SetMajorVersion(int index, int major);
    void SetMinorVersion(int index, int minor);
    void SetExtraCode(int index, const char* code);
    void SetSupport(int index, bool support);
    int GetListLength();

    static _CameraInfo* supportList;
    static int listLength;
    static int instanceCount;

private:
    _CameraInfo* EntryInUse(int index);
    void SetBuiltIn();
};
