// Library-wide helpers, result codes and the shared error text.
#pragma once

#include <cstdint>

#include <kelvara/Export.h>

// Result codes of the file operations of CUnitManager and CSupportManager.
enum KELVARA_RESULT {
    KV_OK = 0,
    KV_ERR_OPEN = 2,          // file could not be opened
    KV_ERR_HEAD = 5,          // file head too short or wrong tag
    KV_ERR_RECORDS = 6,       // record area shorter than expected
    KV_ERR_CRC = 7,
    KV_ERR_UNSUPPORTED = 9,   // camera model listed but not supported
    KV_ERR_FIRMWARE = 10,     // camera firmware older than the listed minimum
    KV_ERR_INDEX = 11,        // bad list index or missing model name
    KV_ERR_WRITE = 12,
    KV_ERR_READ = 13,         // read error or unexpected end of file
    KV_ERR_MEMORY = 14,
    KV_ERR_NOTHING = 15,      // nothing to save
};

// Description of the last failure; success does not clear it.
KELVARA_API const char* GetUtilErrorMessage();

// 1 when the directory and all its parents exist afterwards, else 0.
KELVARA_API int CreateAllDirectories(const char* path);

// Decimal with a comma between groups of three digits, in a library buffer.
KELVARA_API const char* LargeIntegerToString(uint64_t value);

KELVARA_API int GetKelvaraLibVer();

// Determinant of a 3 x 3 matrix, rows first.
KELVARA_API double absM(const double m[3][3]);

extern KELVARA_API int nKelvara;
KELVARA_API int fnKelvara();

class KELVARA_API CKelvara {
public:
    CKelvara();
};
