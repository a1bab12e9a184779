// A surface's pixels in a MIT-SHM segment the X server reads from: the
// segment is attached on both sides, then removed at once (it goes when the
// last side lets go, even if the program dies), and its memory is what the
// window's surface draws into. The server's attachment is given up with
// Detach (or by closing the connection); our mapping when the last holder
// of Memory() lets go.
#pragma once

#include <cstdint>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace plat {

class ShmImage {
public:
    // Null when the segment cannot be made or the server refuses to attach
    // it (a remote server, say). Call with the display locked.
    static std::unique_ptr<ShmImage> Create(::Display* dpy, Visual* visual, int depth, int width, int height);
    ~ShmImage();
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    // The server lets go of the segment; call with the display locked.
    void Detach(::Display* dpy);

    int Width() const { return m_image->width; }
    int Height() const { return m_image->height; }
    uint8_t* Pixels() const { return static_cast<uint8_t*>(m_memory.get()); }
    // Keeps our mapping alive (for the surface drawing into it).
    const std::shared_ptr<void>& Memory() const { return m_memory; }
    XImage* Image() const { return m_image; }
    XShmSegmentInfo* Segment() { return &m_segment; }

private:
    ShmImage() = default;

    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
    std::shared_ptr<void> m_memory;
    bool m_attached = false;
};

}  // namespace plat
