/*
 * Answers disk space questions through a process-wide atomic function pointer. GetDiskFreeSpaceEx
 * loads the pointer once per call and uses the statvfs query when it is null.
 * SetDiskFreeSpaceQuery swaps in a replacement and returns the previous one, so a test can put it
 * back.
 */
#include "platform/os/DiskSpace.h"

#include <sys/statvfs.h>

#include <atomic>

namespace plat::os {
namespace {

std::atomic<DiskFreeSpaceQuery> g_query{nullptr};

bool StatvfsQuery(const char* directory, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                  uint64_t* totalFreeBytes) {
    struct statvfs fs {};
    if (statvfs(directory ? directory : ".", &fs) != 0) return false;
    // statvfs counts blocks in units of f_frsize bytes; f_bsize is used only when f_frsize is
    // reported as 0.
    const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    if (freeBytesAvailable) *freeBytesAvailable = uint64_t(fs.f_bavail) * unit;
    if (totalBytes) *totalBytes = uint64_t(fs.f_blocks) * unit;
    if (totalFreeBytes) *totalFreeBytes = uint64_t(fs.f_bfree) * unit;
    return true;
}

}  // namespace

bool GetDiskFreeSpaceEx(const char* directory, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                        uint64_t* totalFreeBytes) {
    const DiskFreeSpaceQuery query = g_query.load();
    return (query ? query : StatvfsQuery)(directory, freeBytesAvailable, totalBytes, totalFreeBytes);
}

DiskFreeSpaceQuery SetDiskFreeSpaceQuery(DiskFreeSpaceQuery query) { return g_query.exchange(query); }

}  // namespace plat::os
