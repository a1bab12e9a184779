/*
 * Saves a buffer by writing path plus ".tmp", then renaming that file over path once the write,
 * flush and close have all succeeded.
 */
#include "FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "LibState.h"

namespace kelvara {

int WriteFileReplacing(const char* path, const uint8_t* data, size_t size) {
    std::string temp;
    try {
        temp = std::string(path) + ".tmp";
    } catch (const std::bad_alloc&) {
        SetErrorFromErrno(ENOMEM);
        return 12;
    }
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        SetErrorFromErrno(errno);
        return 2;
    }
    bool ok = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    // Kept now because fclose and rename may overwrite errno.
    int err = errno;
    // Closing can be where a full disc shows up.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), path) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        SetErrorFromErrno(err);
        // Drops the partial temporary file, and path keeps its old content.
        std::remove(temp.c_str());
        return 12;
    }
    return 0;
}

}  // namespace kelvara
