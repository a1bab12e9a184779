// The free space of a disk as the recording checks it, behind a replaceable
// query so that tests can set the figures.
#pragma once

#include <cstdint>

namespace plat::os {

// Bytes available to the calling user, total bytes and total free bytes of
// the disk holding `directory` (null: the current directory). Any output may
// be null. False when the query fails.
bool GetDiskFreeSpaceEx(const char* directory, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                        uint64_t* totalFreeBytes);

using DiskFreeSpaceQuery = bool (*)(const char* directory, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                                    uint64_t* totalFreeBytes);
// The query GetDiskFreeSpaceEx answers with from now on; null puts statvfs
// back. Returns the one it replaces (null for statvfs).
DiskFreeSpaceQuery SetDiskFreeSpaceQuery(DiskFreeSpaceQuery query);

}  // namespace plat::os
