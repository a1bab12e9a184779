#include "platform/display/x11/ShmImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace plat {

namespace {

int g_attachError = 0;
int RecordAttachError(::Display*, XErrorEvent* e) {
    g_attachError = e->error_code;
    return 0;
}

}  // namespace

std::unique_ptr<ShmImage> ShmImage::Create(::Display* dpy, Visual* visual, int depth, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<ShmImage> s(new ShmImage);
    s->m_image = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &s->m_segment, unsigned(width),
                                 unsigned(height));
    // The surface's rows are width x 4 bytes, BGRX.
    if (!s->m_image || s->m_image->bits_per_pixel != 32 || s->m_image->bytes_per_line != width * 4) return nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    s->m_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s->m_segment.shmid < 0) return nullptr;
    void* addr = shmat(s->m_segment.shmid, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(s->m_segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    s->m_memory = std::shared_ptr<void>(addr, [](void* p) { shmdt(p); });
    s->m_segment.shmaddr = s->m_image->data = static_cast<char*>(addr);
    s->m_segment.readOnly = True;

    auto old = XSetErrorHandler(RecordAttachError);
    g_attachError = 0;
    const bool sent = XShmAttach(dpy, &s->m_segment);
    XSync(dpy, False);
    XSetErrorHandler(old);
    // Both sides hold it now (or the server never will): nobody else may
    // find it, and it goes when the last one lets go.
    shmctl(s->m_segment.shmid, IPC_RMID, nullptr);
    if (!sent || g_attachError) return nullptr;
    s->m_attached = true;
    return s;
}

void ShmImage::Detach(::Display* dpy) {
    if (!m_attached) return;
    XShmDetach(dpy, &m_segment);
    m_attached = false;
}

ShmImage::~ShmImage() {
    if (m_image) {
        // Neither the segment nor its description is Xlib's to free.
        m_image->data = nullptr;
        m_image->obdata = nullptr;
        XDestroyImage(m_image);
    }
}

}  // namespace plat
