// The media window: one medium (music, sound or video) played by a
// Pipeline, its pictures drawn into the window itself, and an active timer
// that tells the owner window when the mode or the position changed, as
// the menu's players expect of it. Positions are milliseconds, or frames
// once the time format is frames.
//
// Everything here runs on the window's thread. The pipeline's streaming
// threads only post to the window: a new picture (drawn at once through
// one kept DC) and bus news (the end, an error).
#pragma once

#include <functional>
#include <string>

#include "platform/media/MciDefs.h"
#include "platform/media/Pipeline.h"
#include "platform/window/Window.h"

namespace plat::media {

constexpr const char* kMciWindowClass = "MCIWndClass";

class MciWindow : public Window {
public:
    MciWindow() = default;
    ~MciWindow() override;

    // The window, hidden: `style` carries the window style (WS_POPUP: owned
    // by `parent`) and the MCIWNDF_ flags.
    bool CreateMci(HWND parent, DWORD style);
    // Who gets the MCIWNDM_NOTIFY* messages (sent, wParam this window).
    void SetOwner(HWND owner) { m_owner = owner; }
    // How often the mode and the position are compared with the last ones.
    void SetActiveTimer(UINT ms);
    void SetTimeFormatFrames(bool frames) { m_frames = frames; }
    bool TimeFormatFrames() const { return m_frames; }

    // Sees every message before the window does; true swallows it.
    using Subclass = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
    void SetSubclass(Subclass subclass) { m_subclass = std::move(subclass); }

    // 0, or an MCIERR_ code when the file cannot be played. A medium with
    // pictures sizes the client area to them (scaled down to fit the
    // screen, keeping the aspect).
    LRESULT Open(const char* path);
    LRESULT Close();
    bool CanWindow() const { return m_pipeline.HasVideo(); }
    SIZE NaturalSize() const { return SIZE{m_pipeline.Width(), m_pipeline.Height()}; }
    long GetLength() const;
    long GetPosition() const;
    LPARAM GetMode() const;

    LRESULT Play();
    LRESULT Pause();
    LRESULT Resume();
    LRESULT Stop();
    LRESULT Step(long count);
    // A position, MCIWND_START or MCIWND_END.
    LRESULT Seek(long position);

    const std::string& Path() const { return m_path; }
    // Pictures drawn into the window since it was opened.
    unsigned FramesDrawn() const { return m_framesDrawn; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(uintptr_t id) override;
    void OnPaint(Dc& dc) override;
    bool OnEraseBkgnd(Dc& dc) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Mode { STOPPED, PLAYING, PAUSED };

    void OnBus();
    void ShowNewFrame();
    // Tells the owner what changed since the last look.
    void NotifyChanges();
    long ToUnits(int64_t ms) const;
    int64_t ToMs(long units) const;

    Pipeline m_pipeline;
    std::string m_path;
    HWND m_owner = 0;
    DWORD m_flags = 0;
    bool m_frames = false;
    Subclass m_subclass;
    Mode m_mode = Mode::STOPPED;
    bool m_failed = false;
    LPARAM m_lastMode = MCI_MODE_NOT_READY;
    bool m_playedSinceLook = false;
    long m_lastPosition = 0;
    DcPtr m_dc;
    unsigned m_framesDrawn = 0;
};

}  // namespace plat::media
