#include "capture/FrameCallback.h"

#include <algorithm>
#include <cstring>

#include "capture/AppMessages.h"

CFrameCallback::CFrameCallback() : m_frame(new uint8_t[FRAME_BYTES]()) {}

void CFrameCallback::SetNotifyWindow(plat::HWND window) { m_target = window ? plat::PostTarget(window) : plat::PostTarget(); }

plat::video::HRESULT CFrameCallback::SampleCB(double, const plat::video::MediaSample&) { return plat::video::S_OK; }

plat::video::HRESULT CFrameCallback::BufferCB(double, const uint8_t* buffer, long length) {
    // Taken in one exchange: the window's thread frees the slot only after
    // it has finished reading the buffer.
    if (!m_slotFree.exchange(false, std::memory_order_acq_rel)) return plat::video::S_OK;
    if (buffer && length > 0) std::memcpy(m_frame.get(), buffer, std::min(size_t(length), FRAME_BYTES));
    // A frame nobody can be told of would hold the slot for good.
    if (!m_target.Post(UM_FRAME_READY, 0, 0)) FreeSlot();
    return plat::video::S_OK;
}
