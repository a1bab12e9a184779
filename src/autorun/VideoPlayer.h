// The video player: positions in frames, its media window subclassed so
// that Esc or a mouse press ends the clip and other keys do nothing.
#pragma once

#include "autorun/MediaPlayer.h"

class CVideoPlayer : public CMediaPlayer {
public:
    ~CVideoPlayer() override { Destroy(); }

    bool Create(plat::HWND parent) override;
    bool Close() override;
    bool Destroy() override;

private:
    // True when the message is swallowed.
    bool Subclass(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
    // Ends the clip so that its stop is seen at the end, as a real end.
    void StopAtEnd();
};
