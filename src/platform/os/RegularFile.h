// Reading a whole file that must be a regular one: a device or pipe named by
// a script or profile could be endless, or never answer.
#pragma once

#include <string>

namespace plat::os {

// Replaces `out` with the file's bytes; false when the path is not a regular
// file or it cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& out);

}  // namespace plat::os
