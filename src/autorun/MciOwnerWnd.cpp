/*
 * Routes media window notifications to players. File-scope statics hold a single owner window and
 * the list of registered players. Ensure creates the window lazily as a hidden, disabled child of
 * the given parent. OnMessage passes each MCIWNDM_NOTIFY* message, whose WPARAM names the media
 * window, to the player with that media window. The owner window is destroyed when the last player
 * unregisters.
 */
#include "autorun/MciOwnerWnd.h"

#include <algorithm>
#include <memory>

#include "autorun/MediaPlayer.h"
#include "platform/media/MciDefs.h"

namespace {

// Players and the window live on the menu's thread only.
std::vector<CMediaPlayer*> g_players;
std::unique_ptr<CMciOwnerWnd> g_window;

}  // namespace

void CMciOwnerWnd::Register(CMediaPlayer* player) { g_players.push_back(player); }

void CMciOwnerWnd::Unregister(CMediaPlayer* player) {
    // Removes every copy of the pointer. Whenever the list ends up empty, even after removing
    // nothing, the window is destroyed.
    g_players.erase(std::remove(g_players.begin(), g_players.end(), player), g_players.end());
    if (g_players.empty()) g_window.reset();
}

plat::HWND CMciOwnerWnd::Ensure(plat::HWND parent) {
    // The existing window is reused only while its handle is still a live window; otherwise a new
    // one replaces it.
    if (g_window && plat::IsWindow(g_window->GetSafeHwnd())) return g_window->GetSafeHwnd();
    auto window = std::make_unique<CMciOwnerWnd>();
    // When creation fails, 0 is returned and g_window is left as it was.
    if (!window->CreateEx(0, nullptr, kMciOwnerWindowName, plat::WS_CHILD | plat::WS_DISABLED, 0, 0, 0, 0, parent, 0))
        return 0;
    g_window = std::move(window);
    return g_window->GetSafeHwnd();
}

plat::HWND CMciOwnerWnd::Hwnd() { return g_window ? g_window->GetSafeHwnd() : 0; }

CMediaPlayer* CMciOwnerWnd::FindPlayer(plat::HWND mci) {
    // A null handle matches no player. Otherwise the first player with that media window is
    // returned.
    if (!mci) return nullptr;
    for (CMediaPlayer* player : g_players)
        if (player->MciHwnd() == mci) return player;
    return nullptr;
}

plat::LRESULT CMciOwnerWnd::OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    namespace media = plat::media;
    switch (message) {
    case media::MCIWNDM_NOTIFYMODE:
    case media::MCIWNDM_NOTIFYPOS:
    case media::MCIWNDM_NOTIFYSIZE:
    case media::MCIWNDM_NOTIFYMEDIA:
    case media::MCIWNDM_NOTIFYERROR: {
        // WPARAM carries the media window's handle. Notifications from a window no player owns
        // return 0.
        CMediaPlayer* player = FindPlayer(plat::HWND(wParam));
        if (!player) return 0;
        switch (message) {
        case media::MCIWNDM_NOTIFYMODE: return player->OnNotifyMode(lParam);
        case media::MCIWNDM_NOTIFYPOS: return player->OnNotifyPosition(lParam);
        case media::MCIWNDM_NOTIFYSIZE: return player->OnNotifySize(lParam);
        case media::MCIWNDM_NOTIFYMEDIA: return player->OnNotifyMedia(lParam);
        default: return player->OnNotifyError(lParam);
        }
    }
    // Every other message goes to the base window's handling.
    default: return Window::OnMessage(message, wParam, lParam);
    }
}
