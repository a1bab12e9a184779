/*
 * Runs a media window on top of a Pipeline. Open sizes the window for video and records the
 * starting mode and position, while the play controls call the pipeline and track a mode of their
 * own. The pipeline's posts carry its open's generation, and OnMessage drops stale ones. Bus news
 * settles an end or an error, and frame news draws the newest picture through a DC kept across
 * frames. NotifyChanges, run by the timer and after bus news, sends the owner only what changed
 * since the last values told.
 */
#include "platform/media/MciWindow.h"

#include <cmath>
#include <cstdio>

#include "platform/gfx/Brush.h"
#include "platform/window/MessageLoop.h"

namespace plat::media {

namespace {

// Timer id that OnTimer claims for notification looks; every other id goes to the base Window.
constexpr uintptr_t kActiveTimer = 1;
// News from the pipeline, wParam its open's generation.
constexpr UINT WM_MCI_BUS = WM_USER + 0x380;
constexpr UINT WM_MCI_FRAME = WM_USER + 0x381;

// The window style part of a creation word; the low word holds MCIWNDF_ flags.
constexpr DWORD kStyleMask = 0xFFFF0000;

bool RegisterMciClass() {
    WNDCLASS cls;
    // An already registered class counts as success, so creating several media windows registers
    // it once.
    if (GetClassInfo(kMciWindowClass, &cls)) return true;
    cls.className = kMciWindowClass;
    cls.cursor = LoadCursor(IDC_ARROW);
    return RegisterClass(cls);
}

// The client size for a picture: its own, or scaled down to fit the
// screen with its aspect kept.
SIZE FitToScreen(SIZE picture) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (picture.cx <= 0 || picture.cy <= 0 || screenW <= 0 || screenH <= 0) return picture;
    if (picture.cx <= screenW && picture.cy <= screenH) return picture;
    // A 3840x2160 picture on a 1920x1080 screen gets scale min(0.5, 0.5) = 0.5 and becomes
    // 1920x1080. The max with 1 keeps a very thin picture from collapsing to zero.
    const double scale = std::min(double(screenW) / picture.cx, double(screenH) / picture.cy);
    return SIZE{std::max(1, int(picture.cx * scale)), std::max(1, int(picture.cy * scale))};
}

}  // namespace

MciWindow::~MciWindow() {
    m_pipeline.Close();
    DestroyWindow();
}

bool MciWindow::CreateMci(HWND parent, DWORD style) {
    if (!RegisterMciClass()) return false;
    m_flags = style & ~kStyleMask;
    // The window is created 1x1 with WS_VISIBLE stripped. It stays hidden until the caller shows
    // it, and Open resizes it for video.
    return CreateEx(0, kMciWindowClass, "", (style & kStyleMask) & ~WS_VISIBLE, 0, 0, 1, 1, parent, 0);
}

void MciWindow::SetActiveTimer(UINT ms) {
    if (GetSafeHwnd()) SetTimer(GetSafeHwnd(), kActiveTimer, ms);
}

LRESULT MciWindow::Open(const char* path) {
    // Closing first means a failed Open leaves nothing open.
    Close();
    if (!path || !GetSafeHwnd()) return MCIERR_FILE_NOT_FOUND;
    std::string reason;
    if (!m_pipeline.Open(path, Pipeline::Target{GetSafeHwnd(), WM_MCI_BUS, WM_MCI_FRAME}, &reason)) {
        // Only the pipeline's reason "no such file" maps to not found; any other failure reads as
        // an invalid file.
        return reason == "no such file" ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
    }
    m_path = path;
    m_mode = Mode::STOPPED;
    m_failed = false;
    m_framesDrawn = 0;
    if (CanWindow()) {
        RECT rect{0, 0, 0, 0};
        const SIZE client = FitToScreen(NaturalSize());
        rect.right = client.cx;
        rect.bottom = client.cy;
        // The picture size is grown by the frame the window's styles add, so the client area, not
        // the outer window, matches the picture.
        AdjustWindowRectEx(&rect, GetWindowStyle(GetSafeHwnd()), false, GetWindowExStyle(GetSafeHwnd()));
        SetWindowPos(GetSafeHwnd(), 0, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Opening is not a change of mode the owner hears of.
    m_lastMode = GetMode();
    m_lastPosition = GetPosition();
    return 0;
}

LRESULT MciWindow::Close() {
    m_pipeline.Close();
    m_path.clear();
    m_mode = Mode::STOPPED;
    m_failed = false;
    // NOT_READY is what GetMode reports with nothing open, so a closed medium is not told as a
    // change.
    m_lastMode = MCI_MODE_NOT_READY;
    m_lastPosition = 0;
    m_playedSinceLook = false;
    return 0;
}

int64_t MciWindow::ToMs(long units) const {
    if (!m_frames) return units;
    // With rate RateNum/RateDen frames per second, 25/1 turns 50 frames into 50*1000*1/25 = 2000
    // ms. Multiplying before dividing keeps whole milliseconds.
    return int64_t(units) * 1000 * m_pipeline.RateDen() / m_pipeline.RateNum();
}

long MciWindow::ToUnits(int64_t ms) const {
    if (!m_frames) return long(ms);
    // Truncates, so 1999 ms at 25 fps gives 49 frames.
    return long(ms * m_pipeline.RateNum() / (int64_t(m_pipeline.RateDen()) * 1000));
}

long MciWindow::GetLength() const {
    if (!m_pipeline.IsOpen()) return 0;
    if (!m_frames) return long(m_pipeline.LengthMs());
    // Rounds to nearest, unlike ToUnits, so 2020 ms at 25 fps gives llround(50.5) = 51.
    return long(std::llround(double(m_pipeline.LengthMs()) * m_pipeline.RateNum() / (m_pipeline.RateDen() * 1000.0)));
}

long MciWindow::GetPosition() const {
    if (!m_pipeline.IsOpen()) return 0;
    // At the end the position equals the length exactly. Elsewhere it is clamped so the truncating
    // and rounding conversions never put it past the length.
    if (m_pipeline.AtEnd()) return GetLength();
    return std::min(ToUnits(m_pipeline.PositionMs()), GetLength());
}

LPARAM MciWindow::GetMode() const {
    if (!m_pipeline.IsOpen() || m_failed) return MCI_MODE_NOT_READY;
    switch (m_mode) {
    case Mode::PLAYING: return MCI_MODE_PLAY;
    case Mode::PAUSED: return MCI_MODE_PAUSE;
    default: return MCI_MODE_STOP;
    }
}

LRESULT MciWindow::Play() {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    // Played from its end, a medium has nothing left: it stays stopped there.
    if (m_pipeline.AtEnd()) {
        m_mode = Mode::STOPPED;
        return 0;
    }
    if (!m_pipeline.Play()) return MCIERR_DEVICE_NOT_READY;
    m_mode = Mode::PLAYING;
    // Marks the play so that a play ending before the next timer look is still told to the owner.
    m_playedSinceLook = true;
    return 0;
}

LRESULT MciWindow::Pause() {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    // Pausing when not playing succeeds without touching the pipeline.
    if (m_mode != Mode::PLAYING) return 0;
    if (!m_pipeline.Pause()) return MCIERR_DEVICE_NOT_READY;
    m_mode = Mode::PAUSED;
    return 0;
}

LRESULT MciWindow::Resume() {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    return m_mode == Mode::PAUSED ? Play() : 0;
}

LRESULT MciWindow::Stop() {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    // Stop pauses the pipeline, keeping the position. Stopped and paused differ only in m_mode,
    // and an already stopped medium makes no pipeline call.
    if (m_mode != Mode::STOPPED && !m_pipeline.Pause()) return MCIERR_DEVICE_NOT_READY;
    m_mode = Mode::STOPPED;
    return 0;
}

LRESULT MciWindow::Step(long count) {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    // The sum is clamped at 0, so position 3 with count -5 seeks to 0. It can never become -1 or
    // -2, which Seek reads as MCIWND_START or MCIWND_END.
    return Seek(std::max(0L, GetPosition() + count));
}

LRESULT MciWindow::Seek(long position) {
    if (!m_pipeline.IsOpen() || m_failed) return MCIERR_DEVICE_NOT_READY;
    bool ok;
    if (position == MCIWND_END) {
        ok = m_pipeline.SeekToEnd();
    } else {
        ok = m_pipeline.Seek(position == MCIWND_START ? 0 : ToMs(position));
    }
    if (!ok) return MCIERR_DEVICE_NOT_READY;
    // A seek leaves the device stopped, as a stop would.
    if (m_mode == Mode::PLAYING && m_pipeline.AtEnd()) m_mode = Mode::STOPPED;
    return 0;
}

LRESULT MciWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclass returning true ends handling with 0 before the window sees the message.
    if (m_subclass && m_subclass(message, wParam, lParam)) return 0;
    return Window::WindowProc(message, wParam, lParam);
}

void MciWindow::OnTimer(uintptr_t id) {
    if (id == kActiveTimer) {
        NotifyChanges();
        return;
    }
    Window::OnTimer(id);
}

void MciWindow::NotifyChanges() {
    const HWND self = GetSafeHwnd();
    // The length is refreshed first, so the position below is clamped against the current length.
    m_pipeline.RefreshLength();
    // A play that ended before this look (Esc at once) is still told, so
    // that its stop is seen as a change.
    if (m_playedSinceLook) {
        m_playedSinceLook = false;
        if (m_lastMode != MCI_MODE_PLAY) {
            m_lastMode = MCI_MODE_PLAY;
            if ((m_flags & MCIWNDF_NOTIFYMODE) && m_owner)
                SendMessage(m_owner, MCIWNDM_NOTIFYMODE, WPARAM(self), MCI_MODE_PLAY);
            // SendMessage runs the owner at once, and it may destroy this window, so nothing more
            // of it is touched then.
            if (!IsWindow(self)) return;
        }
    }
    const LPARAM mode = GetMode();
    if (mode != m_lastMode) {
        m_lastMode = mode;
        if ((m_flags & MCIWNDF_NOTIFYMODE) && m_owner) SendMessage(m_owner, MCIWNDM_NOTIFYMODE, WPARAM(self), mode);
        // The owner may have closed or destroyed the medium meanwhile.
        if (!IsWindow(self)) return;
    }
    const long position = GetPosition();
    if (position != m_lastPosition) {
        m_lastPosition = position;
        if ((m_flags & MCIWNDF_NOTIFYPOS) && m_owner) SendMessage(m_owner, MCIWNDM_NOTIFYPOS, WPARAM(self), position);
    }
}

void MciWindow::OnBus() {
    // TakeEnd consumes the end news, so each end stops the mode only once.
    bool changed = m_pipeline.TakeEnd();
    if (changed) m_mode = Mode::STOPPED;
    std::string error = m_pipeline.TakeError();
    if (!error.empty()) {
        std::fprintf(stderr, "media: %s: %s\n", m_path.c_str(), error.c_str());
        m_pipeline.Pause();
        // From here every control returns MCIERR_DEVICE_NOT_READY and GetMode reads NOT_READY
        // until Close or a new Open clears the flag.
        m_failed = true;
        changed = true;
        if ((m_flags & MCIWNDF_NOTIFYERROR) && m_owner)
            SendMessage(m_owner, MCIWNDM_NOTIFYERROR, WPARAM(GetSafeHwnd()), MCIERR_DEVICE_NOT_READY);
    }
    // An end is told at once, not at the next look.
    if (changed && IsWindow(GetSafeHwnd())) NotifyChanges();
}

void MciWindow::ShowNewFrame() {
    if (!m_pipeline.TakeFrame()) return;
    const HWND self = GetSafeHwnd();
    if (!IsWindowVisible(self)) return;
    // The kept DC is reused while RefreshDC accepts it; otherwise a fresh one is fetched for the
    // window.
    if (!m_dc || !RefreshDC(self, m_dc.get())) m_dc = GetDC(self);
    if (!m_dc) return;
    RECT client;
    GetClientRect(self, &client);
    if (m_pipeline.DrawFrame(*m_dc, client)) ++m_framesDrawn;
}

void MciWindow::OnPaint(Dc& dc) {
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    // With no frame to draw, the client area is filled black.
    if (!m_pipeline.DrawFrame(dc, client)) dc.FillRect(client, Brush(RGB(0, 0, 0)));
}

// Erasing is reported as done because OnPaint covers the whole client area with a frame or black.
bool MciWindow::OnEraseBkgnd(Dc&) { return true; }

void MciWindow::OnDestroy() {
    KillTimer(GetSafeHwnd(), kActiveTimer);
    m_dc.reset();
    m_pipeline.Close();
    Window::OnDestroy();
}

LRESULT MciWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MCI_BUS:
        // A post from an earlier open carries an old generation and is dropped, as is any post
        // arriving after Close.
        if (wParam == m_pipeline.Generation() && m_pipeline.IsOpen()) OnBus();
        return 0;
    case WM_MCI_FRAME:
        if (wParam == m_pipeline.Generation() && m_pipeline.IsOpen()) ShowNewFrame();
        return 0;
    default: return Window::OnMessage(message, wParam, lParam);
    }
}

}  // namespace plat::media
