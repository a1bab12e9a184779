// The handle of a file's video stream. It holds a reference on its file, so
// that the file is finished when both handles are released, in either order.
#pragma once

#include "platform/avi/AviDefs.h"

namespace plat::avi {

class AviStream {
public:
    explicit AviStream(AviFile& file) : m_file(file) {}
    AviStream(const AviStream&) = delete;
    AviStream& operator=(const AviStream&) = delete;

    AviFile& File() { return m_file; }
    void AddRef() { ++m_refs; }
    // Remaining references; the last one releases the file's.
    ULONG Release();

private:
    AviFile& m_file;
    ULONG m_refs = 0;
};

}  // namespace plat::avi
