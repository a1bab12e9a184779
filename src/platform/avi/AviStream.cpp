#include "platform/avi/AviStream.h"

#include "platform/avi/AviFile.h"

namespace plat::avi {

ULONG AviStream::Release() {
    if (m_refs == 0) return 0;
    const ULONG left = --m_refs;
    if (left == 0) m_file.Release();  // may end this object with its file
    return left;
}

}  // namespace plat::avi
