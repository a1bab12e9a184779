// Capture files (pictures, raw pictures, videos) are named after the second
// they were taken in, so two captures within one second ask for the same
// name. An existing file is never replaced: the later capture takes the
// first free name of "NAME.EXT", "NAME_2.EXT", "NAME_3.EXT" ...
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "platform/os/WholeFileWriter.h"

namespace plat::os {

// The name of a capture taken at `localTime`: "yymmdd-hhmmss" and the
// extension (".JPG", ".BMP", ".AVI"); empty when the time cannot be written.
std::string CaptureFileName(const std::tm& localTime, const char* extension);
// The local time now, which names the captures.
std::tm LocalTimeNow();

// How many names are tried before giving up (EEXIST).
constexpr int CAPTURE_NAME_TRIES = 10000;

// The n-th name of the series: n <= 1 the path itself, else "_n" put before
// the extension of the file name (appended when it has none).
std::string CaptureNameVariant(const std::string& path, int n);

// Commits a writer opened with CommitMode::NO_REPLACE under `path` or the
// first variant no file has; `taken` receives the name (empty on failure).
// The writer's results: WHOLE_FILE_OK, WHOLE_FILE_FOLDER_SYNC_FAILED (the
// file is complete under `taken`), or a failure with the temporary removed.
int CommitCaptureFile(WholeFileWriter& writer, const std::string& path, std::string* taken);

// The whole sequence for bytes held in memory. `error`, when given, gets the
// errno of a failure.
int WriteCaptureFile(const std::string& path, const void* data, size_t size, std::string* taken,
                     int* error = nullptr);

// For a file written in place (a recording): creates the first free name
// exclusively (O_CREAT | O_EXCL, mode 0666 before the umask) and returns its
// descriptor, or -1 with errno set; `taken` receives the name.
int CreateCaptureFile(const std::string& path, std::string* taken);

}  // namespace plat::os
