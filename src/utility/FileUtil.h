// File writing and field access shared by the data files (not exported).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/LittleEndian.h"

namespace kelvara {

// Writes data to path through a temporary file that replaces path only when
// everything was written, so a failed save never destroys the previous file.
// Returns 0, 2 (could not open) or 12 (write failed); the error text is set
// from errno on failure.
int WriteFileReplacing(const char* path, const uint8_t* data, size_t size);

// The data files' fields, from the shared header.
using zx::GetBe32;
using zx::GetLe16;
using zx::GetLe32;
using zx::PutBe32;
using zx::PutLe16;
using zx::PutLe32;
inline float GetFloat(const uint8_t* p) { return zx::GetLeFloat(p); }
inline void PutFloat(uint8_t* p, float v) { zx::PutLeFloat(p, v); }

}  // namespace kelvara
