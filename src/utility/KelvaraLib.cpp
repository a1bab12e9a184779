#include <kelvara/KelvaraLib.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "LibState.h"

namespace {

char g_startDirectory[PATH_MAX + 2];
char g_errorText[kelvara::ERROR_TEXT_SIZE];
char g_numberText[100];

// Runs when the library is loaded into the process, before the program's
// own constructors, so later changes of the current directory do not matter.
__attribute__((constructor)) void RecordStartDirectory() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr ||
        !kelvara::MakeStartDirectory(cwd, g_startDirectory, sizeof g_startDirectory))
        g_startDirectory[0] = '\0';
}

bool IsDirectory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates path (a writable working copy) after its parents.
bool CreateRecursive(char* path) {
    if (IsDirectory(path))
        return true;
    char* slash = std::strrchr(path, '/');
    if (slash != nullptr && slash != path) {
        *slash = '\0';
        bool parentOk = CreateRecursive(path);
        *slash = '/';
        if (!parentOk)
            return false;
    }
    if (mkdir(path, 0777) == 0)
        return true;
    // "a/b/" names the directory a/b that the parent step just created.
    return errno == EEXIST && IsDirectory(path);
}

}  // namespace

namespace kelvara {

const char* StartDirectory() { return g_startDirectory; }

void SetErrorText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_errorText, sizeof g_errorText, format, args);
    va_end(args);
}

void SetErrorFromErrno(int err) {
    SetErrorText("%s", std::strerror(err));
}

}  // namespace kelvara

int nKelvara = 0;

int fnKelvara() { return 42; }

CKelvara::CKelvara() {}

const char* GetUtilErrorMessage() { return g_errorText; }

int CreateAllDirectories(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return 0;
    char* copy = strdup(path);
    if (copy == nullptr)
        return 0;
    bool ok = CreateRecursive(copy);
    std::free(copy);
    return ok ? 1 : 0;
}

const char* LargeIntegerToString(uint64_t value) {
    // Filled from the right: the lowest group first, only the leading group unpadded.
    char text[32];
    char* p = text + sizeof text;
    *--p = '\0';
    int digits = 0;
    do {
        if (digits != 0 && digits % 3 == 0)
            *--p = ',';
        *--p = char('0' + value % 10);
        value /= 10;
        ++digits;
    } while (value != 0);
    std::snprintf(g_numberText, sizeof g_numberText, "%s", p);
    return g_numberText;
}

int GetKelvaraLibVer() { return 1001; }

double absM(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
