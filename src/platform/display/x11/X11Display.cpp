// The X11 display backend (Xlib, Xext Shape).
//
// Implements:
// - one X window per top-level window, showing its surface; only the
//   changed rectangles are sent, and Expose is answered from the surface
//   without asking the program to repaint;
// - MIT-SHM presentation: the surface itself lives in a shared segment the
//   server reads with XShmPutImage, and Present returns only once the server
//   has read it, so nothing is drawn over pixels still being read (an early
//   present leaves that wait to the next present, flush or sync); XPutImage
//   when the extension is missing, the attach fails (a remote server) or
//   ZX_X11_NO_SHM=1;
// - windows without a caption undecorated (Motif hints), owned windows
//   transient for their owner, captioned windows decorated by the window
//   manager when one runs (we draw the caption otherwise);
// - window regions through the Shape extension (bounding shape, which the
//   server also uses for input, so cut-out pixels pass clicks through);
// - mouse (left, middle, right), keys, focus, close requests and window-manager moves turned into
//   plat::input calls; the mouse capture as a pointer grab;
// - system-wide hot keys with XGrabKey on the root window;
// - arrow, hand, wait, I-beam and cross cursors;
// - finding top-level windows of other processes by class (_ZX_CLASS) or
//   title, and posting them messages (a _ZX_MESSAGE client message);
// - a lost server ends the program with one line on stderr and status 1.
// Every Xlib call holds m_lock; input calls are made after it is released,
// because they come back here.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplaySelect.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

// After the platform headers, as Xlib's macros (None, Bool) would clash.
#include "platform/display/x11/ShmImage.h"

namespace plat {

namespace {

struct XTop {
    ::Window xid = 0;
    bool mapped = false;
    bool minimized = false;
    RECT rect;
    std::string title;
    std::unique_ptr<ShmImage> shm;  // the surface's pixels, when shared
};

// What an X event asks of the window layer, run once the lock is released.
struct Pending {
    enum Kind { MOVE, BUTTON, KEY, HOTKEY, CLOSE, FOCUS, MESSAGE, MOVED, EXPOSE } kind = MOVE;
    HWND hwnd = 0;
    POINT pt;
    int button = 0;
    bool down = false;
    UINT vk = 0;
    UINT mods = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    RECT rect;
};

int g_xError = 0;
int RecordError(::Display*, XErrorEvent* e) {
    g_xError = e->error_code;
    return 0;
}

// The server is gone (it died or closed the connection). Xlib calls this with
// our lock (and its own) held, and nothing can be shown any more: say so and
// end at once. exit() would run the static destructors, and the display's
// takes the lock this thread already holds.
int LostServer(::Display* dpy) {
    char line[256];
    const char* name = dpy ? DisplayString(dpy) : nullptr;
    int n = std::snprintf(line, sizeof line, "%s: lost the connection to the X display \"%s\"\n",
                          program_invocation_short_name, name ? name : "");
    if (n > 0) {
        ssize_t w = write(STDERR_FILENO, line, std::min(size_t(n), sizeof line - 1));
        (void)w;
    }
    _exit(1);
}

struct KeyPair {
    KeySym sym;
    UINT vk;
};
constexpr KeyPair KEYS[] = {
    {XK_Escape, VK_ESCAPE}, {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},       {XK_space, VK_SPACE},   {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},   {XK_Down, VK_DOWN},     {XK_Prior, VK_PRIOR},     {XK_Next, VK_NEXT},
    {XK_Home, VK_HOME},     {XK_End, VK_END},       {XK_Delete, VK_DELETE},   {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},    {XK_Alt_R, VK_MENU},
};

UINT VkFromKeySym(KeySym sym) {
    if (sym >= XK_F1 && sym <= XK_F12) return UINT(VK_F1 + (sym - XK_F1));
    if (sym >= XK_a && sym <= XK_z) return UINT('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return UINT(sym);
    if (sym >= XK_0 && sym <= XK_9) return UINT(sym);
    for (const KeyPair& k : KEYS)
        if (k.sym == sym) return k.vk;
    return 0;
}

KeySym KeySymFromVk(UINT vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return XK_F1 + (vk - VK_F1);
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return vk;
    for (const KeyPair& k : KEYS)
        if (k.vk == vk) return k.sym;
    return NoSymbol;
}

unsigned XModsFrom(UINT mods) {
    unsigned m = 0;
    if (mods & MOD_ALT) m |= Mod1Mask;
    if (mods & MOD_CONTROL) m |= ControlMask;
    if (mods & MOD_SHIFT) m |= ShiftMask;
    if (mods & MOD_WIN) m |= Mod4Mask;
    return m;
}

UINT ModsFromX(unsigned state) {
    UINT m = 0;
    if (state & Mod1Mask) m |= MOD_ALT;
    if (state & ControlMask) m |= MOD_CONTROL;
    if (state & ShiftMask) m |= MOD_SHIFT;
    if (state & Mod4Mask) m |= MOD_WIN;
    return m;
}

// Lock and Num Lock must not change what a hot key is.
constexpr unsigned IGNORED_MODS[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

class X11Display : public Display {
public:
    explicit X11Display(::Display* dpy) : m_dpy(dpy) {
        m_screen = DefaultScreen(dpy);
        m_root = RootWindow(dpy, m_screen);
        m_visual = DefaultVisual(dpy, m_screen);
        m_depth = DefaultDepth(dpy, m_screen);
        m_gc = XCreateGC(dpy, m_root, 0, nullptr);
        int ev, err;
        m_hasShape = XShapeQueryExtension(dpy, &ev, &err);
        const char* noShm = std::getenv("ZX_X11_NO_SHM");
        m_useShm = XShmQueryExtension(dpy) && !(noShm && std::strcmp(noShm, "1") == 0);
        const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                               "_MOTIF_WM_HINTS", "_ZX_CLASS", "_ZX_PID", "_ZX_MESSAGE", "_ZX_STATE",
                               "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK", "WM_STATE"};
        Atom atoms[12];
        XInternAtoms(dpy, const_cast<char**>(names), 12, False, atoms);
        m_wmProtocols = atoms[0];
        m_wmDelete = atoms[1];
        m_netWmName = atoms[2];
        m_utf8 = atoms[3];
        m_motifHints = atoms[4];
        m_zxClass = atoms[5];
        m_zxPid = atoms[6];
        m_zxMessage = atoms[7];
        m_zxState = atoms[8];
        m_netActive = atoms[9];
        m_netCheck = atoms[10];
        m_wmState = atoms[11];
        // Errors (a focus request racing an unmap, a foreign window gone) are
        // expected here and must not end the program as Xlib's default does.
        XSetErrorHandler(RecordError);
        XSetIOErrorHandler(LostServer);
        m_hasWm = ReadWindowProperty(m_root, m_netCheck) != 0;
        XSelectInput(dpy, m_root, KeyPressMask);
    }

    ~X11Display() override {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [h, t] : m_tops) {
            if (t.shm) t.shm->Detach(m_dpy);
            XDestroyWindow(m_dpy, t.xid);
        }
        for (auto& [id, c] : m_cursors) XFreeCursor(m_dpy, c);
        XFreeGC(m_dpy, m_gc);
        XCloseDisplay(m_dpy);
    }

    const char* Name() const override { return "x11"; }
    int ConnectionFd() const override { return ConnectionNumber(m_dpy); }
    SIZE ScreenSize() const override {
        return SIZE{DisplayWidth(m_dpy, m_screen), DisplayHeight(m_dpy, m_screen)};
    }
    bool DrawsCaptions() const override { return m_hasWm; }
    bool ShowsMessageBoxes() const override { return true; }

    uint64_t NativeWindow(HWND hwnd) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(hwnd);
        return it == m_tops.end() ? 0 : it->second.xid;
    }

    void TopLevelCreated(const TopLevelInfo& info) override {
        std::lock_guard<std::mutex> lock(m_lock);
        XSetWindowAttributes a{};
        a.background_pixmap = None;  // our surface paints everything: no flash
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
        a.bit_gravity = NorthWestGravity;
        int w = std::max(1, info.rect.Width());
        int h = std::max(1, info.rect.Height());
        ::Window xid = XCreateWindow(m_dpy, m_root, info.rect.left, info.rect.top, unsigned(w), unsigned(h), 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixmap | CWEventMask | CWBitGravity, &a);
        XSetWMProtocols(m_dpy, xid, &m_wmDelete, 1);
        const bool captioned = (info.style & WS_CAPTION) == WS_CAPTION;
        if (!captioned || !m_hasWm) {
            long hints[5] = {2, 0, 0, 0, 0};  // decorations: none
            XChangeProperty(m_dpy, xid, m_motifHints, m_motifHints, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(hints), 5);
        }
        XClassHint cls;
        std::string resName = "zephyrix";
        cls.res_name = resName.data();
        std::string resClass = info.className;
        cls.res_class = resClass.data();
        XSetClassHint(m_dpy, xid, &cls);
        XChangeProperty(m_dpy, xid, m_zxClass, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info.className.data()), int(info.className.size()));
        long pid = long(getpid());
        XChangeProperty(m_dpy, xid, m_zxPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        XSizeHints* size = XAllocSizeHints();
        size->flags = USPosition | PPosition | PMinSize | PMaxSize;
        size->min_width = size->max_width = w;
        size->min_height = size->max_height = h;
        XSetWMNormalHints(m_dpy, xid, size);
        XFree(size);
        if (info.owner) {
            auto it = m_tops.find(info.owner);
            if (it != m_tops.end()) XSetTransientForHint(m_dpy, xid, it->second.xid);
        }
        XTop t;
        t.xid = xid;
        t.rect = info.rect;
        m_tops[info.hwnd] = std::move(t);
        m_byXid[xid] = info.hwnd;
        SetTitleLocked(m_tops[info.hwnd], info.title);
        SetStateLocked(xid, info.minimized);
    }

    void TopLevelDestroyed(HWND hwnd) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(hwnd);
        if (it == m_tops.end()) return;
        if (m_grab == hwnd) {
            XUngrabPointer(m_dpy, CurrentTime);
            m_grab = 0;
        }
        m_byXid.erase(it->second.xid);
        if (it->second.shm) it->second.shm->Detach(m_dpy);
        XDestroyWindow(m_dpy, it->second.xid);
        m_tops.erase(it);
        XFlush(m_dpy);
    }

    void TopLevelChanged(const TopLevelInfo& info) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(info.hwnd);
        if (it == m_tops.end()) return;
        XTop& t = it->second;
        if (info.rect.left != t.rect.left || info.rect.top != t.rect.top || info.rect.Width() != t.rect.Width() ||
            info.rect.Height() != t.rect.Height()) {
            int w = std::max(1, info.rect.Width());
            int h = std::max(1, info.rect.Height());
            if (info.rect.Width() != t.rect.Width() || info.rect.Height() != t.rect.Height()) {
                XSizeHints* size = XAllocSizeHints();
                size->flags = USPosition | PPosition | PMinSize | PMaxSize;
                size->min_width = size->max_width = w;
                size->min_height = size->max_height = h;
                XSetWMNormalHints(m_dpy, t.xid, size);
                XFree(size);
            }
            XMoveResizeWindow(m_dpy, t.xid, info.rect.left, info.rect.top, unsigned(w), unsigned(h));
            t.rect = info.rect;
        }
        if (info.title != t.title) SetTitleLocked(t, info.title);
        if (info.minimized != t.minimized) {
            t.minimized = info.minimized;
            SetStateLocked(t.xid, info.minimized);
            if (info.minimized && m_hasWm) {
                XIconifyWindow(m_dpy, t.xid, m_screen);
                t.mapped = false;
            }
        }
        if (info.visible && !t.mapped) {
            XMapRaised(m_dpy, t.xid);
            t.mapped = true;
        } else if (!info.visible && t.mapped) {
            XUnmapWindow(m_dpy, t.xid);
            t.mapped = false;
        }
    }

    void TopLevelShapeChanged(const TopLevelInfo& info) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(info.hwnd);
        if (it == m_tops.end() || !m_hasShape) return;
        if (!info.hasShape) {
            XShapeCombineMask(m_dpy, it->second.xid, ShapeBounding, 0, 0, None, ShapeSet);
            return;
        }
        std::vector<XRectangle> rects;
        rects.reserve(info.shape.Rects().size());
        for (const RECT& r : info.shape.Rects()) {
            rects.push_back(XRectangle{short(r.left), short(r.top), (unsigned short)(r.Width()),
                                       (unsigned short)(r.Height())});
        }
        // The region keeps y-x bands, which is what YXBanded promises.
        XShapeCombineRectangles(m_dpy, it->second.xid, ShapeBounding, 0, 0, rects.data(), int(rects.size()),
                                ShapeSet, YXBanded);
    }

    void TopLevelRaised(HWND hwnd) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(hwnd);
        if (it == m_tops.end() || !it->second.mapped) return;
        XRaiseWindow(m_dpy, it->second.xid);
    }

    void TopLevelActivated(HWND hwnd) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(hwnd);
        if (it == m_tops.end() || !it->second.mapped) return;
        XSetInputFocus(m_dpy, it->second.xid, RevertToParent, CurrentTime);
    }

    void TopLevelCursor(HWND hwnd, HCURSOR cursor) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(hwnd);
        if (it == m_tops.end()) return;
        XDefineCursor(m_dpy, it->second.xid, CursorLocked(cursor));
    }

    void CaptureChanged(HWND top) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_grab) {
            XUngrabPointer(m_dpy, CurrentTime);
            m_grab = 0;
        }
        auto it = m_tops.find(top);
        if (it == m_tops.end() || !it->second.mapped) return;
        int rc = XGrabPointer(m_dpy, it->second.xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (rc == GrabSuccess) m_grab = top;
    }

    void Present(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) override {
        PresentRects(surface, rects, count, true);
    }

    void PresentEarly(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) override {
        PresentRects(surface, rects, count, false);
    }

    // Waiting, or leaving the wait to the next present, flush or sync.
    void PresentRects(const std::shared_ptr<Surface>& surface, const RECT* rects, int count, bool wait) {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_tops.find(surface->top);
        if (it == m_tops.end() || !it->second.mapped) return;
        std::lock_guard<std::mutex> pixels(surface->lock);
        Bitmap& b = surface->bitmap;
        if (b.IsEmpty()) return;
        if (m_useShm && ShareSurfaceLocked(it->second, b)) {
            XImage* shared = it->second.shm->Image();
            for (int i = 0; i < count; ++i) {
                const RECT r = ClipToBitmap(rects[i], b);
                if (r.IsEmpty()) continue;
                XShmPutImage(m_dpy, it->second.xid, m_gc, shared, r.left, r.top, r.left, r.top, unsigned(r.Width()),
                             unsigned(r.Height()), False);
            }
            // The server reads the segment as it handles these; the surface
            // stays locked until it has, so nothing is drawn over them. An
            // early present's caller keeps off them until the next wait.
            if (wait) {
                XSync(m_dpy, False);
                m_readsPending = false;
            } else {
                XFlush(m_dpy);
                m_readsPending = true;
            }
            return;
        }
        XImage img{};
        img.width = b.Width();
        img.height = b.Height();
        img.format = ZPixmap;
        img.data = reinterpret_cast<char*>(b.Bits());
        img.byte_order = LSBFirst;
        img.bitmap_unit = 32;
        img.bitmap_bit_order = LSBFirst;
        img.bitmap_pad = 32;
        img.depth = m_depth;
        img.bytes_per_line = b.Stride();
        img.bits_per_pixel = 32;
        img.red_mask = 0xFF0000;
        img.green_mask = 0xFF00;
        img.blue_mask = 0xFF;
        XInitImage(&img);
        for (int i = 0; i < count; ++i) {
            const RECT r = ClipToBitmap(rects[i], b);
            if (r.IsEmpty()) continue;
            XPutImage(m_dpy, it->second.xid, m_gc, &img, r.left, r.top, r.left, r.top, unsigned(r.Width()),
                      unsigned(r.Height()));
        }
    }

    void Flush() override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_readsPending) {
            XFlush(m_dpy);
            return;
        }
        XSync(m_dpy, False);
        m_readsPending = false;
    }

    void Sync() override {
        std::lock_guard<std::mutex> lock(m_lock);
        XSync(m_dpy, False);
        m_readsPending = false;
    }

    // A round trip (XSync) reads whatever events have come; poll() would
    // not see them on the connection any more.
    bool HasQueuedEvents() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return XEventsQueued(m_dpy, QueuedAlready) > 0;
    }

    bool PresentsWithSharedMemory() const { return m_useShm; }

    bool GrabHotKey(UINT modifiers, UINT vk) override {
        std::lock_guard<std::mutex> lock(m_lock);
        KeySym sym = KeySymFromVk(vk);
        if (sym == NoSymbol) return false;
        KeyCode code = XKeysymToKeycode(m_dpy, sym);
        if (!code) return false;
        auto old = XSetErrorHandler(RecordError);
        g_xError = 0;
        for (unsigned extra : IGNORED_MODS)
            XGrabKey(m_dpy, code, XModsFrom(modifiers) | extra, m_root, False, GrabModeAsync, GrabModeAsync);
        XSync(m_dpy, False);
        XSetErrorHandler(old);
        if (g_xError) {
            // Another program holds it.
            for (unsigned extra : IGNORED_MODS) XUngrabKey(m_dpy, code, XModsFrom(modifiers) | extra, m_root);
            return false;
        }
        return true;
    }

    void UngrabHotKey(UINT modifiers, UINT vk) override {
        std::lock_guard<std::mutex> lock(m_lock);
        KeyCode code = XKeysymToKeycode(m_dpy, KeySymFromVk(vk));
        if (!code) return;
        for (unsigned extra : IGNORED_MODS) XUngrabKey(m_dpy, code, XModsFrom(modifiers) | extra, m_root);
        XFlush(m_dpy);
    }

    uint64_t FindForeignWindow(const char* className, const char* title) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return SearchLocked(m_root, className, title, 0);
    }

    bool PostForeign(uint64_t xid, UINT message, WPARAM wParam, LPARAM lParam) override {
        std::lock_guard<std::mutex> lock(m_lock);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = ::Window(xid);
        e.xclient.message_type = m_zxMessage;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(message);
        e.xclient.data.l[1] = long(wParam);
        e.xclient.data.l[2] = long(lParam);
        auto old = XSetErrorHandler(RecordError);
        g_xError = 0;
        XSendEvent(m_dpy, ::Window(xid), False, NoEventMask, &e);
        XSync(m_dpy, False);
        XSetErrorHandler(old);
        return g_xError == 0;
    }

    bool ForeignIconic(uint64_t xid) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return ReadWindowProperty(::Window(xid), m_zxState, XA_CARDINAL) == 1;
    }

    bool ShowForeign(uint64_t xid, int cmd) override {
        UINT sc = cmd == SW_RESTORE ? SC_RESTORE : cmd == SW_MINIMIZE ? SC_MINIMIZE : 0;
        if (!sc) return RaiseForeign(xid);
        return PostForeign(xid, WM_SYSCOMMAND, sc, 0);
    }

    bool RaiseForeign(uint64_t xid) override {
        std::lock_guard<std::mutex> lock(m_lock);
        XRaiseWindow(m_dpy, ::Window(xid));
        if (m_hasWm) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = ::Window(xid);
            e.xclient.message_type = m_netActive;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;  // from a pager: always honoured
            XSendEvent(m_dpy, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
        XFlush(m_dpy);
        return true;
    }

    void ProcessEvents() override {
        std::vector<Pending> work;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            while (XPending(m_dpy)) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                Translate(e, work);
            }
        }
        for (const Pending& p : work) Run(p);
    }

private:
    static RECT ClipToBitmap(RECT r, const Bitmap& b) {
        r.left = std::max(0, r.left);
        r.top = std::max(0, r.top);
        r.right = std::min(b.Width(), r.right);
        r.bottom = std::min(b.Height(), r.bottom);
        return r;
    }

    // Moves the surface's pixels into a segment shared with the server,
    // unless they are there already (a resized surface gets a new one).
    // False when the server will not share one: then it never will, and
    // XPutImage takes over.
    bool ShareSurfaceLocked(XTop& t, Bitmap& b) {
        if (t.shm && t.shm->Pixels() == b.Bits() && t.shm->Width() == b.Width() && t.shm->Height() == b.Height())
            return true;
        if (b.BitsPerPixel() != 32 || b.Stride() != b.Width() * 4) return false;
        auto shm = ShmImage::Create(m_dpy, m_visual, m_depth, b.Width(), b.Height());
        if (!shm) {
            m_useShm = false;
            return false;
        }
        std::memcpy(shm->Pixels(), b.Bits(), size_t(b.Stride()) * size_t(b.Height()));
        b.CreateOver(b.Width(), b.Height(), shm->Pixels(), shm->Memory());
        if (t.shm) t.shm->Detach(m_dpy);
        t.shm = std::move(shm);
        return true;
    }

    void Translate(XEvent& e, std::vector<Pending>& work) {
        if (e.type == KeyPress && e.xkey.window == m_root) {
            // A grabbed hot key, whoever has the focus.
            KeySym sym = XLookupKeysym(&e.xkey, 0);
            Pending p;
            p.kind = Pending::HOTKEY;
            p.vk = VkFromKeySym(sym);
            p.mods = ModsFromX(e.xkey.state);
            if (p.vk) work.push_back(p);
            return;
        }
        auto it = m_byXid.find(e.xany.window);
        if (it == m_byXid.end()) return;
        HWND hwnd = it->second;
        Pending p;
        p.hwnd = hwnd;
        switch (e.type) {
        case Expose:
            p.kind = Pending::EXPOSE;
            p.rect = RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
            work.push_back(p);
            break;
        case MotionNotify: {
            // Only the latest position matters.
            while (XCheckTypedWindowEvent(m_dpy, e.xany.window, MotionNotify, &e)) {
            }
            p.pt = POINT{e.xmotion.x_root, e.xmotion.y_root};
            work.push_back(p);
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            if (e.xbutton.button != Button1 && e.xbutton.button != Button2 && e.xbutton.button != Button3) break;
            p.kind = Pending::BUTTON;
            p.pt = POINT{e.xbutton.x_root, e.xbutton.y_root};
            p.button = e.xbutton.button == Button1   ? input::LEFT
                       : e.xbutton.button == Button3 ? input::RIGHT
                                                     : input::MIDDLE;
            p.down = e.type == ButtonPress;
            work.push_back(p);
            break;
        case KeyPress:
        case KeyRelease: {
            KeySym sym = XLookupKeysym(&e.xkey, 0);
            p.kind = Pending::KEY;
            p.vk = VkFromKeySym(sym);
            p.mods = ModsFromX(e.xkey.state);
            p.down = e.type == KeyPress;
            if (p.vk) work.push_back(p);
            break;
        }
        case FocusIn:
            // Without a window manager only we move the focus, and its
            // notices arrive late: trusting them would undo newer changes.
            if (m_hasWm && e.xfocus.mode == NotifyNormal) {
                p.kind = Pending::FOCUS;
                work.push_back(p);
            }
            break;
        case ConfigureNotify:
            // Only a window manager moves our windows behind our back; its
            // synthetic notices carry root coordinates.
            if (m_hasWm && e.xconfigure.send_event) {
                p.kind = Pending::MOVED;
                p.pt = POINT{e.xconfigure.x, e.xconfigure.y};
                m_tops[hwnd].rect = RECT{p.pt.x, p.pt.y, p.pt.x + e.xconfigure.width, p.pt.y + e.xconfigure.height};
                work.push_back(p);
            }
            break;
        case ClientMessage:
            if (e.xclient.message_type == m_wmProtocols && Atom(e.xclient.data.l[0]) == m_wmDelete) {
                p.kind = Pending::CLOSE;
                work.push_back(p);
            } else if (e.xclient.message_type == m_zxMessage) {
                p.kind = Pending::MESSAGE;
                p.message = UINT(e.xclient.data.l[0]);
                p.wParam = WPARAM(e.xclient.data.l[1]);
                p.lParam = LPARAM(e.xclient.data.l[2]);
                work.push_back(p);
            }
            break;
        default:
            break;
        }
    }

    void Run(const Pending& p) {
        switch (p.kind) {
        case Pending::MOVE: input::MouseMove(p.pt, p.hwnd); break;
        case Pending::BUTTON: input::MouseButton(p.pt, input::Button(p.button), p.down, p.hwnd); break;
        case Pending::KEY: input::Key(p.vk, p.down, p.mods); break;
        case Pending::HOTKEY: input::HotKey(p.mods, p.vk); break;
        case Pending::CLOSE: input::CloseRequested(p.hwnd); break;
        case Pending::FOCUS: input::Activated(p.hwnd); break;
        case Pending::MESSAGE: input::ForeignMessage(p.hwnd, p.message, p.wParam, p.lParam); break;
        case Pending::MOVED: input::TopLevelMovedBySystem(p.hwnd, p.pt); break;
        case Pending::EXPOSE:
            if (auto s = detail::SurfaceOf(p.hwnd)) Present(s, &p.rect, 1);
            break;
        }
    }

    void SetTitleLocked(XTop& t, const std::string& title) {
        t.title = title;
        XStoreName(m_dpy, t.xid, title.c_str());
        XChangeProperty(m_dpy, t.xid, m_netWmName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    }

    void SetStateLocked(::Window xid, bool minimized) {
        long v = minimized ? 1 : 0;
        XChangeProperty(m_dpy, xid, m_zxState, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&v), 1);
    }

    ::Cursor CursorLocked(HCURSOR cursor) {
        unsigned shape;
        switch (int(cursor)) {
        case IDC_HAND: shape = XC_hand2; break;
        case IDC_WAIT: shape = XC_watch; break;
        case IDC_IBEAM: shape = XC_xterm; break;
        case IDC_CROSS: shape = XC_crosshair; break;
        default: shape = XC_left_ptr; break;
        }
        auto it = m_cursors.find(shape);
        if (it != m_cursors.end()) return it->second;
        ::Cursor c = XCreateFontCursor(m_dpy, shape);
        m_cursors[shape] = c;
        return c;
    }

    // A 32-bit property's first value (a window id or a number); 0 if none.
    unsigned long ReadWindowProperty(::Window w, Atom property, Atom type = XA_WINDOW) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        auto old = XSetErrorHandler(RecordError);
        int rc = XGetWindowProperty(m_dpy, w, property, 0, 1, False, type, &actual, &format, &count, &after, &data);
        XSync(m_dpy, False);
        XSetErrorHandler(old);
        unsigned long v = 0;
        if (rc == Success && data && count == 1 && format == 32) v = *reinterpret_cast<unsigned long*>(data);
        if (data) XFree(data);
        return v;
    }

    std::string ReadText(::Window w, Atom property, Atom type) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string s;
        if (XGetWindowProperty(m_dpy, w, property, 0, 1024, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 8)
            s.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        return s;
    }

    // Window managers put our windows inside frames; look a few levels down.
    uint64_t SearchLocked(::Window parent, const char* className, const char* title, int depth) {
        ::Window root, up;
        ::Window* kids = nullptr;
        unsigned n = 0;
        auto old = XSetErrorHandler(RecordError);
        Status ok = XQueryTree(m_dpy, parent, &root, &up, &kids, &n);
        XSetErrorHandler(old);
        if (!ok) return 0;
        uint64_t found = 0;
        for (unsigned i = n; i-- > 0 && !found;) {  // topmost first
            ::Window w = kids[i];
            if (m_byXid.count(w)) continue;  // our own process's windows are found without X
            std::string cls = ReadText(w, m_zxClass, m_utf8);
            bool isOurs = ReadWindowProperty(w, m_zxPid, XA_CARDINAL) == (unsigned long)getpid() && !cls.empty();
            bool match = !isOurs && (className || title);
            if (match && className && cls != className) match = false;
            if (match && title) {
                std::string t = ReadText(w, m_netWmName, m_utf8);
                if (t.empty()) t = ReadText(w, XA_WM_NAME, XA_STRING);
                if (t != title) match = false;
            }
            if (match) found = w;
            else if (depth < 2) found = SearchLocked(w, className, title, depth + 1);
        }
        if (kids) XFree(kids);
        return found;
    }

    ::Display* m_dpy;
    int m_screen = 0;
    ::Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 24;
    GC m_gc;
    bool m_hasShape = false;
    std::atomic<bool> m_useShm{false};
    // An early present's reads are not waited for yet (under m_lock).
    bool m_readsPending = false;
    bool m_hasWm = false;
    Atom m_wmProtocols, m_wmDelete, m_netWmName, m_utf8, m_motifHints, m_zxClass, m_zxPid, m_zxMessage, m_zxState,
        m_netActive, m_netCheck, m_wmState;
    std::mutex m_lock;
    std::unordered_map<HWND, XTop> m_tops;
    std::unordered_map<::Window, HWND> m_byXid;
    std::unordered_map<unsigned, ::Cursor> m_cursors;
    HWND m_grab = 0;
};

}  // namespace

bool PresentsWithSharedMemory(Display& display) {
    auto* x11 = dynamic_cast<X11Display*>(&display);
    return x11 && x11->PresentsWithSharedMemory();
}

std::unique_ptr<Display> CreateX11Display(const char* name) {
    static std::once_flag threads;
    // Window DCs present from worker threads.
    std::call_once(threads, [] { XInitThreads(); });
    ::Display* dpy = XOpenDisplay(name);
    if (!dpy) return nullptr;
    int screen = DefaultScreen(dpy);
    Visual* v = DefaultVisual(dpy, screen);
    // Surfaces are 32-bit BGRX; a server with another layout is not for us.
    if (DefaultDepth(dpy, screen) < 24 || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) {
        XCloseDisplay(dpy);
        return nullptr;
    }
    return std::make_unique<X11Display>(dpy);
}

}  // namespace plat
