// Reading a file that must be a regular one: a device or pipe named by a
// script, a profile or a data file could be endless or never answer, and a
// directory has no bytes to read. The type is checked without blocking.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace plat::os {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The file opened for binary reading, or null with errno set when it cannot
// be opened or is not a regular file (EISDIR for a directory, EINVAL for
// anything else).
FilePtr OpenRegularFile(const std::string& path);

// Replaces `out` with the file's bytes; false (errno set) when the path is
// not a regular file or it cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& out);
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace plat::os
