// The frame handling behind UM_FRAME_READY, on the main window's thread:
// exposure metering every fifth frame, the display copy (channels, flips),
// a running recording, the focus value, the overlays and the frame rate
// drawn off screen, then one copy into the preview rectangle (or stretched
// over the whole client area in full-screen mode), and the frame slot freed.
// The copy is handed to the display in bands, so the X server copies one
// band while the next is copied.
//
// Nothing is allocated per frame: the display buffer, the off-screen
// pictures with their memory DC and the window DC are kept. The window DC is
// brought up to date only when the window moved, was resized or restacked
// (RefreshDC is free otherwise); the full-screen picture is remade when the
// client size changes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/window/Window.h"

class CFrameCallback;
class IPreviewClient;

class CFrameProcessor {
public:
    static constexpr plat::POINT PREVIEW_ORIGIN{8, 47};
    static constexpr plat::RECT FOCUS_RECT{240, 180, 400, 300};
    static constexpr int METER_EVERY = 5;
    static constexpr int FOCUS_EVERY = 5;
    // Bands the picture reaches the display in.
    static constexpr int PRESENT_BANDS = 8;
    static constexpr plat::COLORREF OVERLAY_TEXT_BACKGROUND = plat::RGB(250, 250, 250);
    static constexpr plat::COLORREF FPS_BACKGROUND = plat::RGB(0, 250, 0);
    static constexpr plat::POINT FPS_TEXT_AT{4, 4};

    // The milliseconds of the frame-rate clock.
    using Clock = plat::DWORD (*)();

    // `header` describes the frames (640 x 480, 24-bit, bottom-up).
    CFrameProcessor(CFrameCallback& source, const plat::BITMAPINFO* header, IPreviewClient& client);
    ~CFrameProcessor();
    CFrameProcessor(const CFrameProcessor&) = delete;
    CFrameProcessor& operator=(const CFrameProcessor&) = delete;

    // Null restores the monotonic millisecond clock.
    void SetClock(Clock clock);
    // The frame rate counts from now.
    void StartFpsClock();

    // Processes and draws the frame waiting in the source's buffer into
    // `window`, then frees the slot; drawing failures are ignored.
    void ProcessFrame(plat::HWND window, bool fullScreen);
    // Lets go of the window DC (before the window goes away).
    void ReleaseWindowDc();

    const uint8_t* DisplayBuffer() const { return m_display.get(); }
    const char* FpsText() const { return m_fpsText; }
    int FrameCounter() const { return m_frameCounter; }

private:
    plat::Dc* WindowDc(plat::HWND window);
    void MeterExposure();
    // Selects the off-screen picture for the mode and draws the display
    // buffer into it; false when there is nothing to draw into.
    bool DrawPicture(const plat::RECT& client, bool fullScreen);
    void SelectPicture(plat::Bitmap& picture);
    // Copies the off-screen picture to `at` in the window, handing each
    // band to the display as soon as it is there; returns once the display
    // has read them.
    void BlitInBands(plat::Dc& dc, plat::POINT at, int width, int height);
    void DrawOverlays(plat::HWND window);
    void DrawFps();
    void UpdateFps();

    CFrameCallback& m_source;
    const plat::BITMAPINFO* m_header;
    IPreviewClient& m_client;
    Clock m_clock;
    std::unique_ptr<uint8_t[]> m_display;

    plat::DcPtr m_windowDc;
    plat::HWND m_dcWindow = 0;
    plat::Bitmap m_picture;
    plat::Bitmap m_fullScreenPicture;
    plat::Dc m_memory;

    int m_meterCounter = 0;
    int m_frameCounter = 0;
    plat::DWORD m_fpsStart = 0;
    char m_fpsText[32] = "0 FPS";
    bool m_fpsGlyphsCached = false;
};
