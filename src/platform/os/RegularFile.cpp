#include "platform/os/RegularFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace plat::os {

bool ReadRegularFile(const std::string& path, std::string& out) {
    out.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.reserve(size_t(st.st_size));
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.append(chunk, n);
    return !std::ferror(f.get());
}

}  // namespace plat::os
