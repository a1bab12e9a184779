/*
 * Drives one media window through a fixed life. Create makes the window once and remembers the
 * notify window. Open loads a file and shows the window when the medium can be shown in it. The
 * transport calls change a cached playing flag through Result, and Close then Destroy undo these
 * steps in reverse. The owner window's mode, position and error news arrive through the OnNotify
 * methods, which may restart play, rewind for replay and post menu messages with the player as
 * lParam. Length and position are cached copies that Open, Seek, IsAtEnd and position news
 * refresh.
 */
#include "autorun/MediaPlayer.h"

#include "autorun/MciOwnerWnd.h"
#include "autorun/MenuMessages.h"
#include "platform/window/MessageLoop.h"

namespace media = plat::media;

// Registration with the owner window is paired with the Unregister in the destructor.
CMediaPlayer::CMediaPlayer() { CMciOwnerWnd::Register(this); }

CMediaPlayer::~CMediaPlayer() {
    // The derived part is gone: its own Destroy has run already or has
    // nothing to undo beyond this one.
    CMediaPlayer::Destroy();
    CMciOwnerWnd::Unregister(this);
}

bool CMediaPlayer::Create(plat::HWND parent) {
    // A second call keeps the existing window and reports success.
    if (m_created) return true;
    const plat::HWND owner = CMciOwnerWnd::Ensure(parent);
    // Built in a local so that a failure below frees it and leaves m_mci empty; every call that
    // checks m_mci then returns false.
    auto mci = std::make_unique<media::MciWindow>();
    // A null owner window fails before the media window is made, since the || stops there.
    if (!owner || !mci->CreateMci(parent, kMediaWindowStyle)) return false;
    mci->SetOwner(owner);
    mci->SetActiveTimer(kMediaActiveTimerMs);
    m_mci = std::move(mci);
    m_notify = parent;
    m_created = true;
    return true;
}

bool CMediaPlayer::Open(const char* path) {
    if (!m_mci || m_mci->Open(path) != 0) return false;
    // Only a medium the window can show gets centred, shown and focused; otherwise the window is
    // left as created.
    if (m_mci->CanWindow()) {
        CenterOnDesktop();
        plat::ShowWindow(MciHwnd(), plat::SW_SHOW);
        plat::SetForegroundWindow(MciHwnd());
        plat::SetFocus(MciHwnd());
    }
    // A length of 0 here is filled in later by IsAtEnd.
    m_length = m_mci->GetLength();
    m_position = m_mci->GetPosition();
    m_open = true;
    return true;
}

// Zero from the media window is success, and only then does Result move the playing flag: true for
// Play and Resume, false for Pause and Stop.
bool CMediaPlayer::Play() { return m_mci && Result(m_mci->Play(), true); }

bool CMediaPlayer::Pause() { return m_mci && Result(m_mci->Pause(), false); }

bool CMediaPlayer::Resume() { return m_mci && Result(m_mci->Resume(), true); }

bool CMediaPlayer::Stop() { return m_mci && Result(m_mci->Stop(), false); }

bool CMediaPlayer::Result(plat::LRESULT result, bool playing) {
    // A failed operation leaves the flag as it was.
    if (result != 0) return false;
    m_playing = playing;
    return true;
}

// Stepping leaves the playing flag untouched.
bool CMediaPlayer::Step(long count) { return m_mci && m_mci->Step(count) == 0; }

bool CMediaPlayer::SeekStart() { return Seek(media::MCIWND_START); }

bool CMediaPlayer::SeekEnd() { return Seek(media::MCIWND_END); }

bool CMediaPlayer::Seek(long position) {
    if (!m_mci) return false;
    const bool ok = m_mci->Seek(position) == 0;
    // The cached position is refreshed even when the seek fails, so it follows where the window
    // really is.
    m_position = m_mci->GetPosition();
    return ok;
}

bool CMediaPlayer::Close() {
    if (!m_mci) return false;
    // Play is stopped before closing, and replay is cleared so a later Open starts without it.
    if (m_playing) Stop();
    m_mci->Close();
    m_open = false;
    m_replay = false;
    m_length = 0;
    m_position = 0;
    return true;
}

bool CMediaPlayer::Destroy() {
    if (m_open) Close();
    // Close already stops play; this second Stop runs only when Close's stop failed and left the
    // flag set.
    if (m_playing) Stop();
    if (m_mci) {
        m_mci->DestroyWindow();
        m_mci.reset();
    }
    m_created = false;
    m_notify = 0;
    return true;
}

bool CMediaPlayer::IsAtEnd() {
    if (!m_mci) return false;
    // A stream that did not know its length when opened knows it by its end.
    if (m_length == 0) m_length = m_mci->GetLength();
    m_position = m_mci->GetPosition();
    // With no known length this never reports the end; a length of 5000 with position 5000 reports
    // true, with position 4999 false.
    return m_length != 0 && m_position >= m_length;
}

void CMediaPlayer::CenterOn(const plat::RECT& area) {
    plat::RECT rect;
    if (!m_mci || !plat::GetWindowRect(MciHwnd(), &rect)) return;
    // Example: a 1024 by 768 area and a 320 by 240 window give x = 352 and y = 264; a window
    // larger than the area gets a negative offset and overhangs both sides equally.
    const int x = area.left + (area.Width() - rect.Width()) / 2;
    const int y = area.top + (area.Height() - rect.Height()) / 2;
    // Only the position changes; size, z-order and activation are kept.
    plat::SetWindowPos(MciHwnd(), 0, x, y, 0, 0, plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
}

void CMediaPlayer::CenterInParent() {
    plat::RECT area;
    if (m_notify && plat::GetWindowRect(m_notify, &area)) CenterOn(area);
}

void CMediaPlayer::CenterOnDesktop() {
    CenterOn(plat::RECT{0, 0, plat::GetSystemMetrics(plat::SM_CXSCREEN), plat::GetSystemMetrics(plat::SM_CYSCREEN)});
}

void CMediaPlayer::NotifyOwner(plat::UINT message) {
    // Posted rather than sent, so the notify window handles it later; the lParam tells it which
    // player spoke.
    if (m_notify) plat::PostMessage(m_notify, message, 0, plat::LPARAM(this));
}

bool CMediaPlayer::OnNotifyMode(plat::LPARAM mode) {
    switch (mode) {
    case media::MCI_MODE_STOP:
        // A stop at the end either starts over when replay is on or reports the end; a stop short
        // of the end is treated as an interruption.
        if (IsAtEnd()) {
            if (m_replay) {
                SeekStart();
                Play();
                NotifyOwner(WM_MEDIA_PLAYING);
            } else {
                NotifyOwner(WM_MEDIA_ENDED);
                NotifyOwner(WM_MEDIA_PLAYING);
            }
        } else {
            // A stop in the middle resumes play.
            Play();
            NotifyOwner(WM_MEDIA_PLAYING);
        }
        return true;
    case media::MCI_MODE_PLAY: NotifyOwner(WM_MEDIA_PLAYING); return true;
    case media::MCI_MODE_PAUSE: NotifyOwner(WM_MEDIA_PAUSED); return true;
    // Other modes are left unhandled.
    default: return false;
    }
}

bool CMediaPlayer::OnNotifyPosition(plat::LPARAM position) {
    // The pair copied below is what GetNotifiedPosition and GetNotifiedLength return to the
    // receiver of WM_MEDIA_POSITION.
    m_position = long(position);
    m_notifiedPosition = m_position;
    m_notifiedLength = m_length;
    NotifyOwner(WM_MEDIA_POSITION);
    return true;
}

bool CMediaPlayer::OnNotifyError(plat::LPARAM) {
    // The stream failed while playing: it ends as it would at its end
    // without replay, or a stop in the middle would restart it for ever.
    if (!m_open) return false;
    m_playing = false;
    NotifyOwner(WM_MEDIA_ENDED);
    return true;
}
