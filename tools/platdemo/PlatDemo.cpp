// platdemo: the platform tests' sample program (tests/support/SampleApp) for
// a person to look at: a borderless 885 x 595 frame with a dialog frame, a
// title strip that drags the window, push buttons that notify by WM_COMMAND
// (About shows a shaped owned pop-up, a ring whose hole lets clicks
// through; Ask shows a message box), a thumb that follows a captured drag,
// and a moving test pattern in the preview area, drawn every 40 ms through a
// kept window DC as the live picture is. F2 (a system-wide hot key) shows a
// message box.
//
//   platdemo [--headless] [--screenshot out.png] [--seconds N] [--message-box]
//
// --screenshot writes the headless screen after start-up and exits;
// --seconds ends the program after N seconds (for screenshots under X);
// --message-box opens the F2 box shortly after start. Without --headless (or
// ZX_DISPLAY=headless) it needs the X display DISPLAY names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/MessageBox.h"
#include "platform/test/DisplayChoice.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "support/SampleApp.h"

using namespace plat;

namespace {

constexpr UINT TIMER_FRAME = 1;
constexpr UINT TIMER_QUIT = 2;
constexpr UINT TIMER_BOX = 3;
constexpr int HOT_KEY_BOX = 1;

class DemoFrame : public sample::Frame {
public:
    bool Open() {
        if (!Create("PlatDemo Frame", "Platform demo")) return false;
        HWND h = GetSafeHwnd();
        ShowWindow(ring.GetSafeHwnd(), SW_SHOWNA);
        RegisterHotKey(h, HOT_KEY_BOX, 0, VK_F2);
        SetTimer(h, TIMER_FRAME, 40);
        return true;
    }

protected:
    bool OnEraseBkgnd(Dc& dc) override {
        sample::Frame::OnEraseBkgnd(dc);
        DcStateSaver saver(dc);
        dc.SelectObject(Font("Arial", 20, FW_BOLD));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(12, 10, "Platform demo: drag this strip");
        dc.SelectObject(Font(GetIconTitleLogFont()));
        dc.SetTextColor(RGB(0, 0, 0));
        RECT note{12, 535, 650, 590};
        dc.DrawText("Click a button, drag the title strip or the thumb, click through the ring's hole; "
                    "F2 shows a box.",
                    &note, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        DrawPreview(dc);
        return true;
    }

    void OnTimer(uintptr_t id) override {
        HWND h = GetSafeHwnd();
        if (id == TIMER_QUIT) {
            PostMessage(h, WM_CLOSE, 0, 0);
        } else if (id == TIMER_BOX) {
            KillTimer(h, TIMER_BOX);
            PostMessage(h, WM_HOTKEY, HOT_KEY_BOX, MAKELPARAM(0, WORD(VK_F2)));
        } else {
            ++m_frame;
            if (!m_previewDc) m_previewDc = GetDC(h);
            if (m_previewDc && RefreshDC(h, m_previewDc.get())) DrawPreview(*m_previewDc);
        }
    }

    void OnHotKey(int, UINT, UINT) override {
        MessageBox(GetSafeHwnd(), "The platform layer's message box.\nF2 is a system-wide hot key.",
                   "Platform demo", MB_OK | MB_ICONINFORMATION);
    }

    void OnDestroy() override {
        KillTimer(GetSafeHwnd(), TIMER_FRAME);
        m_previewDc.reset();
        PostQuitMessage(0);
    }

private:
    // A moving test pattern, as a live picture would be drawn.
    void DrawPreview(Dc& dc) {
        const RECT preview = sample::PREVIEW;
        m_pixels.resize(640 * 480 * 3);
        for (int y = 0; y < 480; ++y) {
            uint8_t* row = m_pixels.data() + size_t(479 - y) * 640 * 3;  // bottom-up
            for (int x = 0; x < 640; ++x) {
                int band = ((x + m_frame * 4) / 80) % 8;
                row[x * 3 + 0] = uint8_t(band & 1 ? 230 : 40);
                row[x * 3 + 1] = uint8_t(band & 2 ? 230 : 40);
                row[x * 3 + 2] = uint8_t(band & 4 ? 230 : 40);
                if (y > 400) row[x * 3 + 0] = row[x * 3 + 1] = row[x * 3 + 2] = uint8_t(x * 255 / 639);
            }
        }
        BITMAPINFO bmi{};
        bmi.bmiHeader.biWidth = 640;
        bmi.bmiHeader.biHeight = 480;
        bmi.bmiHeader.biBitCount = 24;
        dc.SetDIBitsToDevice(preview.left, preview.top, 640, 480, 0, 0, 0, 480, m_pixels.data(), &bmi,
                             DIB_RGB_COLORS);
        DcStateSaver saver(dc);
        dc.SelectObject(Pen{PS_SOLID, 1, RGB(255, 255, 255)});
        dc.SelectObject(Brush::Hollow());
        dc.Ellipse(preview.left + 270, preview.top + 190, preview.left + 370, preview.top + 290);
        dc.MoveTo(preview.left + 320, preview.top);
        dc.LineTo(preview.left + 320, preview.bottom);
        dc.MoveTo(preview.left, preview.top + 240);
        dc.LineTo(preview.right, preview.top + 240);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(preview.left + 5, preview.top + 5, "frame " + std::to_string(m_frame));
    }

    std::vector<uint8_t> m_pixels;
    int m_frame = 0;
    DcPtr m_previewDc;
};

}  // namespace

int main(int argc, char** argv) {
    const char* screenshot = nullptr;
    int seconds = 0;
    bool headless = false;
    bool box = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            screenshot = argv[++i];
            headless = true;
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[i], "--message-box")) {
            box = true;
        } else {
            std::fprintf(stderr, "usage: platdemo [--headless] [--screenshot out.png] [--seconds N] [--message-box]\n");
            return 2;
        }
    }
    const char* wanted = std::getenv("ZX_DISPLAY");
    if (wanted && !std::strcmp(wanted, "headless")) headless = true;
    if (headless)
        UseDisplay(DisplayKind::Headless);
    else if (!UseProgramDisplay())
        return 1;
    std::printf("platdemo: display %s\n", CurrentDisplay().Name());
    DemoFrame frame;
    if (!frame.Open()) {
        std::fprintf(stderr, "platdemo: cannot create the window\n");
        return 1;
    }
    if (screenshot) {
        test::RunUntilIdle();
        bool ok = test::SaveScreenshot(screenshot);
        std::printf("platdemo: %s %s\n", ok ? "wrote" : "could not write", screenshot);
        return ok ? 0 : 1;
    }
    if (seconds > 0) SetTimer(frame.GetSafeHwnd(), TIMER_QUIT, UINT(seconds) * 1000u);
    if (box) SetTimer(frame.GetSafeHwnd(), TIMER_BOX, 300);
    return RunMessageLoop();
}
