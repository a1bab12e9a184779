// The menu window: a fixed 640 x 480 client area without caption or menu,
// showing one frame at a time. It installs the frames the loader posts,
// hands painting, pointer and timer messages to the current frame, plays
// click sounds, the frames' music and video clips, and asks about rebooting
// when the session ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autorun/MediaPlayer.h"
#include "autorun/MenuFrame.h"
#include "autorun/VideoPlayer.h"
#include "autorun/WindowSlideshowHost.h"
#include "platform/window/Window.h"

class CFrameLoader;

constexpr int MENU_CLIENT_WIDTH = 640;
constexpr int MENU_CLIENT_HEIGHT = 480;
constexpr const char* kMenuWindowClass = "AutodeckMenu";

class CMenuWnd : public plat::Window {
public:
    explicit CMenuWnd(CFrameLoader& loader);
    ~CMenuWnd() override;

    // The window, hidden, centred on the screen, titled with the menu's
    // title; shown when the first frame is installed.
    bool CreateMenuWindow();
    // Whether destroying the window ends the thread's message loop.
    void SetQuitOnDestroy(bool quit) { m_quitOnDestroy = quit; }

    const CMenuFrame* CurrentFrame() const { return m_frame.get(); }
    // While a video plays, frames wait for its end.
    bool IsVideoPlaying() const { return m_videoPlayer && m_videoPlayer->IsPlaying(); }
    CVideoPlayer* VideoPlayer() { return m_videoPlayer.get(); }
    CMediaPlayer* MusicPlayer() { return m_musicPlayer.get(); }
    bool HasPendingFrame() const { return m_pendingFrame != nullptr; }
    bool RebootFlag() const { return m_rebootFlag; }
    int ClickSoundsPlayed() const { return m_clickSounds; }

protected:
    bool PreCreateWindow(plat::CREATESTRUCT& cs) override;
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    void OnDestroy() override;
    void OnPaint(plat::Dc& dc) override;
    void OnLButtonDown(plat::POINT pt, plat::UINT flags) override;
    void OnLButtonUp(plat::POINT pt, plat::UINT flags) override;
    void OnMouseMove(plat::POINT pt, plat::UINT flags) override;
    void OnTimer(uintptr_t id) override;
    void OnKeyDown(plat::UINT vk, plat::UINT flags) override;
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    // Runs a call into the current frame; a frame replaced meanwhile (a
    // command's message box let WM_FRAME_READY in) lives until it returns.
    template <typename Call>
    void WithFrame(const Call& call);
    void InstallFrame(std::unique_ptr<CMenuFrame> frame);
    void RetireFrame(std::unique_ptr<CMenuFrame> frame);
    void PlayClickSound(plat::LPARAM sound);
    plat::LRESULT PlayMusic(plat::WPARAM replay, plat::LPARAM path);
    void PlayVideo(plat::LPARAM path);
    void MediaEnded(plat::LPARAM player);
    void DestroyPlayers();
    plat::LRESULT QueryEndSession();

    CFrameLoader& m_loader;
    std::unique_ptr<CWindowSlideshowHost> m_host;
    std::unique_ptr<CMenuFrame> m_frame;
    std::unique_ptr<CMenuFrame> m_pendingFrame;
    std::vector<std::unique_ptr<CMenuFrame>> m_retired;
    int m_frameCalls = 0;
    bool m_captured = false;
    bool m_rebootFlag = false;
    bool m_quitOnDestroy = true;
    int m_clickSounds = 0;
    std::unique_ptr<CVideoPlayer> m_videoPlayer;
    std::unique_ptr<CMediaPlayer> m_musicPlayer;
    bool m_musicPending = false;
    bool m_replayMusic = false;
    std::string m_musicPath;
};
