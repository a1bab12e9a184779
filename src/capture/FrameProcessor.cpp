/*
 * Each frame ready in the callback's buffer goes through ProcessFrame in a fixed order: exposure
 * metering, the display copy, the recording hand-off to the client, drawing into the off-screen
 * picture selected in m_memory, then the banded copy to the window. m_memory holds either
 * m_picture or m_fullScreenPicture, whichever the last frame used. The frame slot is freed last on
 * every path, so the streaming thread never writes the buffer while it is still being read here.
 */
#include "capture/FrameProcessor.h"

#include <algorithm>
#include <cstdio>

#include "capture/FrameCallback.h"
#include "capture/FramePixels.h"
#include "capture/PreviewClient.h"
#include "capture/PreviewOverlays.h"
#include "capture/ViewOptions.h"
#include "files/StateFile.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"

namespace fp = frame_pixels;

CFrameProcessor::CFrameProcessor(CFrameCallback& source, const plat::BITMAPINFO* header, IPreviewClient& client)
    : m_source(source),
      m_header(header),
      m_client(client),
      m_clock(&plat::GetTickCount),
      m_display(new uint8_t[fp::FRAME_BYTES]()),
      m_picture(fp::WIDTH, fp::HEIGHT) {}

// m_memory is destroyed before the bitmaps, since it is declared after them; deselecting first
// means it holds no picture when it goes.
CFrameProcessor::~CFrameProcessor() { m_memory.SelectObject(static_cast<plat::Bitmap*>(nullptr)); }

// m_clock is never null after this, so UpdateFps calls it without a check.
void CFrameProcessor::SetClock(Clock clock) { m_clock = clock ? clock : &plat::GetTickCount; }

void CFrameProcessor::StartFpsClock() { m_fpsStart = m_clock(); }

void CFrameProcessor::ReleaseWindowDc() {
    m_windowDc.reset();
    m_dcWindow = 0;
}

plat::Dc* CFrameProcessor::WindowDc(plat::HWND window) {
    // The cached DC is reused only for the same window and only while RefreshDC succeeds.
    if (m_windowDc && m_dcWindow == window && plat::RefreshDC(window, m_windowDc.get())) return m_windowDc.get();
    // A first frame, another window, or a surface remade by a resize.
    m_windowDc = plat::GetDC(window);
    // m_dcWindow stays 0 when GetDC fails, so the next frame tries again.
    m_dcWindow = m_windowDc ? window : 0;
    if (m_windowDc) plat::RefreshDC(window, m_windowDc.get());
    return m_windowDc.get();
}

void CFrameProcessor::ProcessFrame(plat::HWND window, bool fullScreen) {
    const uint8_t* frame = m_source.FrameBuffer();
    plat::Dc* dc = WindowDc(window);
    plat::RECT client{};
    plat::GetClientRect(window, &client);
    // Counts the frames since the last rate update; DrawOverlays also uses it to pace the focus
    // value.
    ++m_frameCounter;

    // With METER_EVERY 5 the counter runs 1..5, and the fifth frame meters and resets it to 0.
    if (++m_meterCounter >= METER_EVERY) MeterExposure();

    const ViewOptions& view = GetViewOptions();
    fp::BuildDisplayBuffer(frame, m_display.get(), view.flip, view.red, view.green, view.blue);
    m_client.RecordFrame(m_display.get());

    // With no DC or no picture the frame is still recorded and counted, but nothing is drawn.
    if (dc && DrawPicture(client, fullScreen)) {
        if (!fullScreen) DrawOverlays(window);
        DrawFps();
        UpdateFps();
        if (fullScreen)
            BlitInBands(*dc, plat::POINT{0, 0}, client.Width(), client.Height());
        else
            BlitInBands(*dc, PREVIEW_ORIGIN, fp::WIDTH, fp::HEIGHT);
    } else {
        UpdateFps();
    }
    // Must stay last, because it lets BufferCB overwrite the buffer read above.
    m_source.FreeSlot();
}

void CFrameProcessor::BlitInBands(plat::Dc& dc, plat::POINT at, int width, int height) {
    // Each band goes to the display as soon as it is in the window, so the
    // X server copies one while the next is copied here; the last waits
    // until the server has read them all, before anything can draw there.
    const int rows = (height + PRESENT_BANDS - 1) / PRESENT_BANDS;
    // Example: a height of 480 gives 60 rows per band and 8 bands; a height of 481 gives 61 rows,
    // so the eighth band has 481 - 7 * 61 = 54 rows.
    for (int y = 0; y < height; y += rows) {
        const int band = std::min(rows, height - y);
        dc.BitBlt(at.x, at.y + y, width, band, &m_memory, 0, y, plat::SRCCOPY);
        plat::GdiFlush(y + band >= height);
    }
}

void CFrameProcessor::MeterExposure() {
    m_meterCounter = 0;
    const unsigned mean = fp::MeterExposure(m_source.FrameBuffer());
    StateBlock& state = GetStateBlock();
    // Metering happens on every fifth frame, but it changes the exposure only when autoExposure is
    // 1.
    if (state.autoExposure != 1) return;
    const int next = fp::NextExposure(mean, state.exposure);
    // Example: a mean of 100 with exposure 50 steps to 49, which is sent as slider position 120 -
    // 49 = 71; state.exposure itself is not written here.
    if (next != state.exposure) m_client.ApplyExposurePosition(fp::ExposureSliderPosition(next));
}

bool CFrameProcessor::DrawPicture(const plat::RECT& client, bool fullScreen) {
    if (fullScreen) {
        const int width = client.Width(), height = client.Height();
        if (width <= 0 || height <= 0) return false;
        // The old picture is deselected before Create remakes it; if Create fails nothing is drawn
        // this frame.
        if (m_fullScreenPicture.Width() != width || m_fullScreenPicture.Height() != height) {
            m_memory.SelectObject(static_cast<plat::Bitmap*>(nullptr));
            if (!m_fullScreenPicture.Create(width, height)) return false;
        }
        SelectPicture(m_fullScreenPicture);
        m_memory.StretchDIBits(0, 0, width, height, 0, 0, fp::WIDTH, fp::HEIGHT, m_display.get(), m_header,
                               plat::DIB_RGB_COLORS, plat::SRCCOPY);
        return true;
    }
    SelectPicture(m_picture);
    m_memory.SetDIBitsToDevice(0, 0, fp::WIDTH, fp::HEIGHT, 0, 0, 0, fp::HEIGHT, m_display.get(), m_header,
                               plat::DIB_RGB_COLORS);
    return true;
}

void CFrameProcessor::SelectPicture(plat::Bitmap& picture) {
    // Selecting makes the DC rebuild its clip: only when the mode changed.
    if (m_memory.GetCurrentBitmap() != &picture) m_memory.SelectObject(&picture);
}

void CFrameProcessor::DrawOverlays(plat::HWND window) {
    m_memory.SetBkColor(OVERLAY_TEXT_BACKGROUND);
    if (GetViewOptions().focusOn) {
        // The value is computed only when the frame count is a multiple of FOCUS_EVERY, but the
        // marks are drawn on every frame.
        if (m_frameCounter % FOCUS_EVERY == 0)
            m_client.ShowFocusValue(fp::FocusValue(m_header->bmiHeader, m_display.get(), FOCUS_RECT.left,
                                                   FOCUS_RECT.top, FOCUS_RECT.Width(), FOCUS_RECT.Height()));
        DrawFocusMarks(m_memory);
    }
    DrawCrossLine(m_memory, GetStateBlock().crossLine);
    m_client.DrawMeasurements(m_memory);
    if (!m_client.IsMeasureToolSelected()) return;
    plat::POINT cursor{};
    if (plat::GetCursorPos(&cursor) && plat::ScreenToClient(window, &cursor)) {
        const int x = cursor.x - PREVIEW_ORIGIN.x, y = cursor.y - PREVIEW_ORIGIN.y;
        if (x >= 0 && x < fp::WIDTH && y >= 0 && y < fp::HEIGHT) {
            // The buffer is stored bottom-up, so preview row 0 is buffer row 479.
            const uint8_t* p = m_display.get() + (size_t(fp::HEIGHT - 1 - y) * fp::WIDTH + size_t(x)) * 3;
            // The bytes are stored blue, green, red, hence the reversed order.
            m_client.ProbeColour(x, y, m_memory, plat::RGB(p[2], p[1], p[0]));
        }
    }
    m_client.DrawPendingShape(m_memory);
}

void CFrameProcessor::DrawFps() {
    if (!FpsOverlayFlag()) return;
    if (!m_fpsGlyphsCached) {
        // The font renders a character the first time it is measured: every
        // one the rate can show, once, so that a new digit allocates nothing.
        m_memory.GetTextExtent("0123456789.FPS ");
        m_fpsGlyphsCached = true;
    }
    m_memory.SetBkColor(FPS_BACKGROUND);
    m_memory.SetBkMode(plat::OPAQUE);
    m_memory.TextOut(FPS_TEXT_AT.x, FPS_TEXT_AT.y, m_fpsText);
}

void CFrameProcessor::UpdateFps() {
    // The unsigned subtraction still gives the right difference when the tick count wraps.
    const plat::DWORD elapsed = m_clock() - m_fpsStart;
    if (elapsed < 1000) return;
    // Example: 30 frames over 1000 ms give "30.00 FPS".
    std::snprintf(m_fpsText, sizeof m_fpsText, "%.2f FPS", double(m_frameCounter) * 1000.0 / double(elapsed));
    m_fpsStart = m_clock();
    m_frameCounter = 0;
}
