/*
 * Adds video behaviour to the media player: frame positions, a subclass of the media window for
 * keys and mouse presses, and hiding that window on close.
 */
#include "autorun/VideoPlayer.h"

bool CVideoPlayer::Create(plat::HWND parent) {
    if (!CMediaPlayer::Create(parent)) return false;
    m_mci->SetTimeFormatFrames(true);
    m_mci->SetSubclass([this](plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
        return Subclass(message, wParam, lParam);
    });
    return true;
}

bool CVideoPlayer::Close() {
    if (m_mci) plat::ShowWindow(MciHwnd(), plat::SW_HIDE);
    return CMediaPlayer::Close();
}

bool CVideoPlayer::Destroy() {
    // The subclass callback holds this, so it is removed before the base destroys the window.
    if (m_mci) m_mci->SetSubclass(nullptr);
    return CMediaPlayer::Destroy();
}

void CVideoPlayer::StopAtEnd() {
    if (!IsPlaying()) return;
    SeekEnd();
    Stop();
}

bool CVideoPlayer::Subclass(plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
    switch (message) {
    case plat::WM_KEYDOWN:
        if (wParam == plat::VK_ESCAPE) StopAtEnd();
        return true;
    case plat::WM_KEYUP:
    case plat::WM_CHAR:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_SYSKEYUP: return true;
    // Mouse presses end the clip but return false, so the window still receives them.
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_MBUTTONDOWN:
        StopAtEnd();
        return false;
    default: return false;
    }
}
