/*
 * Names capture files by the local time and finds a free name by trying the variants NAME, NAME_2
 * and so on, up to CAPTURE_NAME_TRIES. WriteCaptureFile opens a WholeFileWriter in no-replace
 * mode, writes, then commits through CommitCaptureFile, which moves to the next variant only while
 * the writer reports that the name exists. CreateCaptureFile searches the same way using exclusive
 * creation through the current file access.
 */
#include "platform/os/CaptureName.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/os/FileAccess.h"

namespace plat::os {

std::string CaptureFileName(const std::tm& localTime, const char* extension) {
    char name[64];
    // strftime gives 0 when the name does not fit in the buffer.
    if (std::strftime(name, sizeof name, "%y%m%d-%H%M%S", &localTime) == 0) return {};
    return std::string(name) + extension;
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into the caller's struct rather than shared static storage.
    localtime_r(&now, &local);
    return local;
}

// E.g. "x/P.JPG" with n 3 gives "x/P_3.JPG"; "a.b/IMG" with n 2 gives "a.b/IMG_2"; "d/.hidden"
// gives "d/.hidden_2".
std::string CaptureNameVariant(const std::string& path, int n) {
    if (n <= 1) return path;
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot in a folder name or a leading dot (a hidden name) is no extension.
    if (dot == std::string::npos || dot <= base) dot = path.size();
    return path.substr(0, dot) + "_" + std::to_string(n) + path.substr(dot);
}

int CommitCaptureFile(WholeFileWriter& writer, const std::string& path, std::string* taken) {
    if (taken) taken->clear();
    int code = WHOLE_FILE_EXISTS;
    // Stops on any result other than "exists"; e.g. if n 1 exists and n 2 commits, `taken` is the
    // "_2" name.
    for (int n = 1; n <= CAPTURE_NAME_TRIES && code == WHOLE_FILE_EXISTS; ++n) {
        const std::string name = CaptureNameVariant(path, n);
        code = writer.Commit(name);
        // A failed folder sync still leaves the file under that name, so it counts as taken.
        if ((code == WHOLE_FILE_OK || code == WHOLE_FILE_FOLDER_SYNC_FAILED) && taken) *taken = name;
    }
    // Every name taken: the writer removes its temporary file when it goes.
    return code;
}

int WriteCaptureFile(const std::string& path, const void* data, size_t size, std::string* taken, int* error) {
    if (taken) taken->clear();
    WholeFileWriter writer(path, CommitMode::NO_REPLACE);
    int code = writer.Open();
    if (code == WHOLE_FILE_OK) code = writer.Write(data, size);
    if (code == WHOLE_FILE_OK) code = CommitCaptureFile(writer, path, taken);
    // Copied whatever the result, including after a failed Open or Write.
    if (error) *error = writer.Error();
    return code;
}

int CreateCaptureFile(const std::string& path, std::string* taken) {
    if (taken) taken->clear();
    IFileAccess& fs = CurrentFileAccess();
    for (int n = 1; n <= CAPTURE_NAME_TRIES; ++n) {
        const std::string name = CaptureNameVariant(path, n);
        const int fd = fs.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (taken) *taken = name;
            return fd;
        }
        // Any failure other than an existing name ends the search, with errno kept.
        if (errno != EEXIST) return -1;
    }
    // All names exist, so the error is reported as EEXIST.
    errno = EEXIST;
    return -1;
}

}  // namespace plat::os
