/*
 * Runs the menu window, a hidden and centred popup whose client area is exactly 640 by 480. It
 * installs frames the loader posts and forwards paint, pointer and timer messages to the current
 * frame through WithFrame. A frame replaced while a call into the old frame is still running is
 * parked in m_retired and freed when the outermost call returns, so a command that shows a box
 * cannot delete its own frame. Click sounds, music and video arrive as private messages, and their
 * pointer parameters are accepted only when they match the current frame's own strings. While a
 * video plays, an installed frame waits in m_pendingFrame and is reposted when the clip ends.
 */
#include "autorun/MenuWnd.h"

#include "autorun/FrameLoader.h"
#include "autorun/MenuCommands.h"
#include "autorun/MenuMessages.h"
#include "autorun/MenuStrings.h"
#include "autorun/WaitCursor.h"
#include "platform/controls/MessageBox.h"
#include "platform/media/Sound.h"
#include "platform/os/Reboot.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"

CMenuWnd::CMenuWnd(CFrameLoader& loader) : m_loader(loader) {}

// Destroying here runs OnDestroy's cleanup of players, frames and capture while the members still
// exist.
CMenuWnd::~CMenuWnd() { DestroyWindow(); }

bool CMenuWnd::CreateMenuWindow() {
    plat::WNDCLASS cls;
    // No class cursor: the window alone decides which cursor shows.
    if (!plat::GetClassInfo(kMenuWindowClass, &cls)) {
        cls.className = kMenuWindowClass;
        cls.cursor = 0;
        plat::RegisterClass(cls);
    }
    // Both sides' dialog frame and edge are added so the client area stays 640 wide; with a frame
    // of 3 and an edge of 2 pixels the window is 650 wide.
    const int width = MENU_CLIENT_WIDTH + 2 * (plat::GetSystemMetrics(plat::SM_CXDLGFRAME) +
                                               plat::GetSystemMetrics(plat::SM_CXEDGE));
    const int height = MENU_CLIENT_HEIGHT + 2 * (plat::GetSystemMetrics(plat::SM_CYDLGFRAME) +
                                                 plat::GetSystemMetrics(plat::SM_CYEDGE));
    // On a screen smaller than the window these come out negative.
    const int x = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - width) / 2;
    const int y = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - height) / 2;
    return CreateEx(plat::WS_EX_CLIENTEDGE, kMenuWindowClass, kMenuTitle, plat::WS_POPUP | plat::WS_DLGFRAME, x, y,
                    width, height, 0, 0);
}

bool CMenuWnd::PreCreateWindow(plat::CREATESTRUCT& cs) {
    // The window must stay hidden until InstallFrame shows it with the first frame.
    cs.style &= ~plat::WS_VISIBLE;
    return Window::PreCreateWindow(cs);
}

bool CMenuWnd::OnCreate(const plat::CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    // The host needs the window handle, which exists only from here on; every frame's Attach takes
    // *m_host.
    m_host = std::make_unique<CWindowSlideshowHost>(GetSafeHwnd());
    plat::SetCursor(plat::LoadCursor(plat::IDC_ARROW));
    return true;
}

void CMenuWnd::OnDestroy() {
    Window::OnDestroy();
    // The slideshow timer is stopped while the window and host still exist.
    if (m_frame) m_frame->Detach();
    if (m_captured) plat::ReleaseCapture();
    m_captured = false;
    // The owner is 0 because this window is going away; the flag is set only by QueryEndSession.
    if (m_rebootFlag &&
        plat::MessageBox(0, MenuString(IDS_REBOOT_ON_EXIT), kMenuTitle, plat::MB_YESNO) == plat::IDYES) {
        plat::os::RequestReboot();
    }
    DestroyPlayers();
    // With no frame call under way, RetireFrame lets the frame be freed at once.
    RetireFrame(std::move(m_frame));
    m_pendingFrame.reset();
    if (m_quitOnDestroy) plat::PostQuitMessage(0);
}

template <typename Call>
void CMenuWnd::WithFrame(const Call& call) {
    // m_frameCalls counts nested calls. When MouseUp runs a command whose box lets WM_FRAME_READY
    // in, the count is 1, so the old frame goes to m_retired, and `frame` stays valid until the
    // count falls back to 0 here.
    if (!m_frame) return;
    CMenuFrame& frame = *m_frame;
    ++m_frameCalls;
    call(frame);
    if (--m_frameCalls == 0) m_retired.clear();
}

void CMenuWnd::OnPaint(plat::Dc& dc) {
    plat::RECT update;
    // The clip box of the paint DC serves as the update rectangle.
    dc.GetClipBox(&update);
    WithFrame([&](CMenuFrame& frame) { frame.Paint(dc, update); });
}

void CMenuWnd::OnLButtonDown(plat::POINT pt, plat::UINT) {
    // Without a frame no capture is taken, so a later button-up has nothing to release.
    if (!m_frame) return;
    WithFrame([&](CMenuFrame& frame) { frame.MouseDown(pt); });
    // Capture makes the button-up arrive even when the pointer has left the window.
    plat::SetCapture(GetSafeHwnd());
    m_captured = true;
}

void CMenuWnd::OnLButtonUp(plat::POINT pt, plat::UINT) {
    if (!m_frame) return;
    WithFrame([&](CMenuFrame& frame) { frame.MouseUp(pt); });
    // Released only while the capture is still this window's.
    if (m_captured && plat::GetCapture() == GetSafeHwnd()) plat::ReleaseCapture();
    m_captured = false;
}

void CMenuWnd::OnMouseMove(plat::POINT pt, plat::UINT) {
    WithFrame([&](CMenuFrame& frame) { frame.MouseMove(pt); });
}

void CMenuWnd::OnTimer(uintptr_t id) {
    WithFrame([&](CMenuFrame& frame) { frame.Tick(plat::UINT(id)); });
}

void CMenuWnd::OnKeyDown(plat::UINT vk, plat::UINT flags) {
    // Ctrl+A: the about box.
    if (vk == 'A' && (plat::GetKeyState(int(plat::VK_CONTROL)) & 0x8000)) {
        plat::MessageBox(GetSafeHwnd(), kMenuTitle, kMenuTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    Window::OnKeyDown(vk, flags);
}

plat::LRESULT CMenuWnd::OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case WM_FRAME_READY:
        // Only a frame the loader posted is taken: the value could come
        // from another program through the display.
        if (std::unique_ptr<CMenuFrame> frame = m_loader.TakePostedFrame(lParam)) InstallFrame(std::move(frame));
        return 0;
    case WM_PLAY_CLICK_SOUND: PlayClickSound(lParam); return 0;
    case WM_PLAY_MUSIC: return PlayMusic(wParam, lParam);
    case WM_PLAY_VIDEO: PlayVideo(lParam); return 0;
    case WM_MEDIA_ENDED: MediaEnded(lParam); return 0;
    case plat::WM_QUERYENDSESSION: return QueryEndSession();
    default:
        // The other player notifications are answered with 0 and go no further.
        if (message >= WM_MEDIA_FIRST && message <= WM_MEDIA_LAST) return 0;
        return Window::OnMessage(message, wParam, lParam);
    }
}

void CMenuWnd::InstallFrame(std::unique_ptr<CMenuFrame> frame) {
    // A later frame arriving during the same clip replaces and frees the earlier waiting one.
    if (IsVideoPlaying()) {
        m_pendingFrame = std::move(frame);
        return;
    }
    CWaitCursor wait;
    // The old frame is kept in a local so it outlives its Detach and is then parked or freed by
    // RetireFrame.
    std::unique_ptr<CMenuFrame> previous = std::move(m_frame);
    m_frame = std::move(frame);
    if (previous) previous->Detach();
    m_frame->Attach(GetSafeHwnd(), *m_host);
    // The first install shows the window, which was hidden since creation; later ones repaint the
    // whole client area without erasing it.
    if (plat::IsWindowVisible(GetSafeHwnd())) {
        plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    } else {
        plat::ShowWindow(GetSafeHwnd(), plat::SW_SHOW);
    }
    plat::SetCursor(plat::LoadCursor(plat::IDC_ARROW));
    RetireFrame(std::move(previous));
}

void CMenuWnd::RetireFrame(std::unique_ptr<CMenuFrame> frame) {
    // When no call into a frame is running, the frame is freed as this parameter goes out of
    // scope.
    if (frame && m_frameCalls > 0) m_retired.push_back(std::move(frame));
}

void CMenuWnd::PlayClickSound(plat::LPARAM sound) {
    // The path must be one of the current frame's own: the value could
    // come from another program through the display.
    const char* path = nullptr;
    if (m_frame) {
        // The value is compared as a pointer, so only the exact string object of one of the
        // current frame's buttons matches.
        for (const auto& button : m_frame->Buttons()) {
            if (plat::LPARAM(button->ClickSound().c_str()) == sound) path = button->ClickSound().c_str();
        }
    }
    if (!path) return;
    // m_clickSounds counts every sound played, so only the very first click blocks; later ones
    // play asynchronously.
    if (m_clickSounds == 0) {
        // The first one plays to its end before the menu goes on.
        CWaitCursor wait;
        plat::media::PlaySound(path, plat::media::SND_FILENAME | plat::media::SND_NODEFAULT);
    } else {
        plat::media::PlaySound(path, plat::media::SND_FILENAME | plat::media::SND_ASYNC);
    }
    ++m_clickSounds;
}

plat::LRESULT CMenuWnd::QueryEndSession() {
    // If default handling already refuses to end the session, no question is asked.
    if (Default() == 0) return 0;
    if (plat::MessageBox(GetSafeHwnd(), MenuString(IDS_REBOOT_REQUESTED), kMenuTitle, plat::MB_YESNO) ==
        plat::IDYES) {
        // Reboot when the menu is closed, not now.
        m_rebootFlag = true;
        return 0;
    }
    return 1;
}

plat::LRESULT CMenuWnd::PlayMusic(plat::WPARAM replay, plat::LPARAM path) {
    // Only the music of the frame being installed: the value could come
    // from another program through the display.
    if (path && !(m_frame && plat::LPARAM(m_frame->MusicPath().c_str()) == path)) return 0;
    // The player is created once, on first use; if creation fails, no state is changed.
    if (!m_musicPlayer) {
        auto player = std::make_unique<CMediaPlayer>();
        if (!player->Create(GetSafeHwnd())) return 0;
        m_musicPlayer = std::move(player);
    }
    // m_musicPending is cleared only when Play is actually called below.
    m_musicPending = true;
    m_replayMusic = replay != 0;
    m_musicPath = path ? reinterpret_cast<const char*>(path) : "";
    if (!m_musicPlayer->IsCreated()) return 0;
    // The music that plays goes on into the new frame.
    if (m_musicPlayer->IsPlaying()) return 1;
    if (!m_musicPlayer->Open(m_musicPath.c_str())) {
        m_musicPlayer->Close();
        return 0;
    }
    m_musicPlayer->SetReplay(m_replayMusic);
    // Opened, not started: a video plays.
    if (IsVideoPlaying()) return 0;
    m_musicPending = false;
    m_musicPlayer->Play();
    return 1;
}

void CMenuWnd::PlayVideo(plat::LPARAM path) {
    // Requests that IsVideoRequest rejects are ignored.
    if (!IsVideoRequest(path)) return;
    if (!m_videoPlayer) {
        auto player = std::make_unique<CVideoPlayer>();
        if (!player->Create(GetSafeHwnd())) return;
        m_videoPlayer = std::move(player);
    }
    if (!m_videoPlayer->IsCreated()) return;
    // Any earlier clip is stopped and closed before the new one opens.
    if (m_videoPlayer->IsPlaying()) m_videoPlayer->Stop();
    if (m_videoPlayer->IsOpen()) m_videoPlayer->Close();
    if (m_videoPlayer->Open(reinterpret_cast<const char*>(path))) {
        // The menu is hidden while the clip plays; MediaEnded shows it again or lets a waiting
        // frame show it.
        plat::ShowWindow(GetSafeHwnd(), plat::SW_HIDE);
        m_videoPlayer->Play();
    } else {
        m_videoPlayer->Close();
    }
}

void CMenuWnd::MediaEnded(plat::LPARAM player) {
    // lParam is compared with each player's address to tell which one ended.
    if (m_videoPlayer && player == plat::LPARAM(m_videoPlayer.get())) {
        if (m_videoPlayer->IsOpen()) m_videoPlayer->Close();
        if (m_pendingFrame) {
            // Reposting sends the waiting frame back through WM_FRAME_READY and TakePostedFrame,
            // like any other frame.
            m_loader.PostFrame(std::move(m_pendingFrame));
        } else if (m_frame && !plat::IsWindowVisible(GetSafeHwnd())) {
            // No frame follows the clip: the menu it hid comes back.
            plat::ShowWindow(GetSafeHwnd(), plat::SW_SHOW);
        }
    } else if (m_musicPlayer && player == plat::LPARAM(m_musicPlayer.get())) {
        if (m_musicPlayer->IsOpen()) m_musicPlayer->Close();
    }
}

void CMenuWnd::DestroyPlayers() {
    // Before the owner window, their child, goes with this one.
    m_videoPlayer.reset();
    m_musicPlayer.reset();
}
