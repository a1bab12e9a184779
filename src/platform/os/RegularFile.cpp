/*
 * Opens a path for reading only after fstat on the open descriptor shows a regular file, and reads
 * such a file whole into a string or a byte vector through one shared template. The open is
 * non-blocking so that checking the type cannot hang on a pipe or device, and blocking is switched
 * back on before the descriptor is wrapped in a FILE stream.
 */
#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat::os {

FilePtr OpenRegularFile(const std::string& path) {
    // Opening a pipe without O_NONBLOCK waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    FILE* file = error ? nullptr : fdopen(fd, "rb");
    if (!file) {
        // errno is kept before close, which may change it, and restored after, so the caller sees
        // the cause of the first failure.
        if (!error) error = errno;
        ::close(fd);
        errno = error;
    }
    return FilePtr(file);
}

namespace {

template <typename Bytes>
bool ReadWhole(const std::string& path, Bytes& out) {
    out.clear();
    FilePtr f = OpenRegularFile(path);
    if (!f) return false;
    struct stat st;
    // The size only reserves room: the loop reads until fread returns 0, so a file that changes
    // size meanwhile is read as it then is.
    if (fstat(fileno(f.get()), &st) == 0) out.reserve(size_t(st.st_size));
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
    if (std::ferror(f.get())) {
        errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out) { return ReadWhole(path, out); }

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out) { return ReadWhole(path, out); }

}  // namespace plat::os
