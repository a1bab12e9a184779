// platdemo: a skinless sample of the platform's windows. A borderless
// 885 x 595 frame with a dialog frame, a title strip that drags the window,
// child "buttons" that notify by WM_COMMAND, a preview area redrawn by a
// timer through a window DC, and a shaped owned pop-up (a ring) whose hole
// lets clicks through. F2 (a system-wide hot key) shows a message box.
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
#include <memory>
#include <string>
#include <vector>

#include "platform/test/DisplayChoice.h"
#include "platform/test/Driver.h"
#include "platform/controls/Button.h"
#include "platform/controls/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

constexpr int CLIENT_W = 885;
constexpr int CLIENT_H = 595;
constexpr int TITLE_H = 40;
constexpr RECT PREVIEW{8, 47, 648, 527};
constexpr UINT TIMER_FRAME = 1;
constexpr UINT TIMER_QUIT = 2;
constexpr UINT TIMER_BOX = 3;
constexpr int ID_CLOSE = 152;
constexpr int ID_INFO = 154;
constexpr int ID_FIRST_BUTTON = 200;

// A push button in one face colour that draws itself (BS_OWNERDRAW).
class FaceButton : public Button {
public:
    explicit FaceButton(COLORREF face) : m_face(face) {}

protected:
    void DrawItem(const DRAWITEMSTRUCT& dis) override {
        Dc& dc = *dis.hDC;
        const bool down = (dis.itemState & ODS_SELECTED) != 0;
        const bool disabled = (dis.itemState & ODS_DISABLED) != 0;
        dc.FillSolidRect(dis.rcItem, disabled ? GetSysColor(COLOR_BTNFACE) : m_face);
        RECT edge = dis.rcItem;
        dc.DrawEdge(&edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        RECT text = dis.rcItem;
        if (down) text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        dc.DrawText(GetWindowText(dis.hwndItem), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    COLORREF m_face;
};

// A ring: the pixels outside the outer circle and inside the inner one are
// cut out of the window.
class RingWindow : public Window {
public:
    static constexpr int SIZE_PX = 160;

    bool CreateRing(HWND owner, int x, int y) {
        if (!CreateEx(0, nullptr, "Ring", WS_POPUP, x, y, SIZE_PX, SIZE_PX, owner, 0)) return false;
        Region shape = Region::Ring(SIZE_PX, 40);
        SetWindowRgn(GetSafeHwnd(), &shape, true);
        return true;
    }

    int clicks = 0;

protected:
    bool OnEraseBkgnd(Dc& dc) override {
        for (int y = 0; y < SIZE_PX; ++y)
            dc.FillSolidRect(RECT{0, y, SIZE_PX, y + 1}, RGB(uint8_t(80 + y / 2), 40, uint8_t(200 - y / 2)));
        DcStateSaver saver(dc);
        dc.SelectObject(Font("Arial", 16, FW_BOLD));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(58, 6, "shape");
        return true;
    }
    bool OnSetCursor(HWND, int, UINT) override {
        SetCursor(LoadCursor(IDC_HAND));
        return true;
    }
    void OnLButtonUp(POINT, UINT) override {
        ++clicks;
        InvalidateRect(GetSafeHwnd(), nullptr, true);
    }
};

class DemoFrame : public Window {
public:
    bool CreateFrame() {
        WNDCLASS wc;
        wc.className = "PlatDemo Frame";
        wc.cursor = LoadCursor(IDC_ARROW);
        wc.background = COLOR_BTNFACE + 1;
        RegisterClass(wc);
        RECT r{0, 0, CLIENT_W, CLIENT_H};
        const DWORD style = WS_POPUP | WS_DLGFRAME | WS_SYSMENU;
        AdjustWindowRectEx(&r, style, false, 0);
        if (!CreateEx(0, "PlatDemo Frame", "Platform demo", style, 0, 0, r.Width(), r.Height(), 0, 0)) return false;
        CenterWindow(GetSafeHwnd());
        const char* labels[] = {"Capture", "Record", "Options", "Measure", "Disabled"};
        const COLORREF faces[] = {RGB(170, 210, 250), RGB(250, 180, 170), RGB(200, 240, 190), RGB(250, 230, 160),
                                  RGB(220, 220, 220)};
        for (int i = 0; i < 5; ++i) {
            int y = 60 + i * 44;
            AddButton(faces[i], labels[i], RECT{670, y, 870, y + 34}, ID_FIRST_BUTTON + i);
        }
        EnableWindow(m_buttons.back()->GetSafeHwnd(), false);
        AddButton(RGB(230, 90, 80), "X", RECT{CLIENT_W - 36, 6, CLIENT_W - 8, 34}, ID_CLOSE);
        AddButton(RGB(150, 190, 240), "i", RECT{CLIENT_W - 70, 6, CLIENT_W - 42, 34}, ID_INFO);
        RECT fr;
        GetWindowRect(GetSafeHwnd(), &fr);
        m_ring.CreateRing(GetSafeHwnd(), fr.left + 420, fr.top + 330);
        ShowWindow(GetSafeHwnd(), SW_SHOW);
        ShowWindow(m_ring.GetSafeHwnd(), SW_SHOWNA);
        RegisterHotKey(GetSafeHwnd(), 1, 0, VK_F2);
        SetTimer(GetSafeHwnd(), TIMER_FRAME, 40);
        return true;
    }

protected:
    bool OnEraseBkgnd(Dc& dc) override {
        dc.FillSolidRect(RECT{0, 0, CLIENT_W, CLIENT_H}, RGB(236, 233, 216));
        dc.FillSolidRect(RECT{0, 0, CLIENT_W, TITLE_H}, RGB(40, 70, 120));
        DcStateSaver saver(dc);
        dc.SelectObject(Font("Arial", 20, FW_BOLD));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(12, 9, "Platform demo: drag this strip");
        dc.SelectObject(Font(GetIconTitleLogFont()));
        dc.SetTextColor(RGB(0, 0, 0));
        RECT note{12, 535, 650, 590};
        dc.DrawText(m_status, &note, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        RECT edge{PREVIEW.left - 2, PREVIEW.top - 2, PREVIEW.right + 2, PREVIEW.bottom + 2};
        dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
        DrawPreview(dc);
        return true;
    }

    void OnTimer(uintptr_t id) override {
        HWND h = GetSafeHwnd();
        if (id == TIMER_QUIT) {
            PostMessage(h, WM_CLOSE, 0, 0);
        } else if (id == TIMER_BOX) {
            KillTimer(h, TIMER_BOX);
            PostMessage(h, WM_HOTKEY, 1, MAKELPARAM(0, WORD(VK_F2)));
        } else {
            ++m_frame;
            // The preview is drawn at once through a kept window DC, as the
            // live picture is.
            if (!m_previewDc) m_previewDc = GetDC(h);
            if (m_previewDc && RefreshDC(h, m_previewDc.get())) DrawPreview(*m_previewDc);
        }
    }

    void OnLButtonDown(POINT pt, UINT) override {
        if (pt.y < TITLE_H) {
            POINT p = pt;
            ClientToScreen(GetSafeHwnd(), &p);
            PostMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(p.x), WORD(p.y)));
        } else if (RECT(PREVIEW).Contains(pt)) {
            SetStatus("Clicked the preview at (" + std::to_string(pt.x - PREVIEW.left) + ", " +
                      std::to_string(pt.y - PREVIEW.top) + ").");
        }
    }

    void OnCommand(UINT id, UINT, HWND) override {
        if (id == ID_CLOSE) {
            PostMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (id == ID_INFO) {
            ShowWindow(m_ring.GetSafeHwnd(), IsWindowVisible(m_ring.GetSafeHwnd()) ? SW_HIDE : SW_SHOWNA);
        } else {
            SetStatus("Button " + std::to_string(id) + " clicked.");
        }
    }

    void OnHotKey(int, UINT, UINT) override {
        MessageBox(GetSafeHwnd(), "The platform layer's message box.\nF2 is a system-wide hot key.", "Platform demo",
                   MB_OK | MB_ICONINFORMATION);
    }

    void OnDestroy() override {
        KillTimer(GetSafeHwnd(), TIMER_FRAME);
        m_previewDc.reset();
        PostQuitMessage(0);
    }

private:
    void SetStatus(std::string s) {
        m_status = std::move(s);
        RECT note{12, 535, 650, 590};
        InvalidateRect(GetSafeHwnd(), &note, true);
    }

    // A moving test pattern, as a live picture would be drawn.
    void DrawPreview(Dc& dc) {
        static std::vector<uint8_t> frame(640 * 480 * 3);
        for (int y = 0; y < 480; ++y) {
            uint8_t* row = frame.data() + size_t(479 - y) * 640 * 3;  // bottom-up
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
        dc.SetDIBitsToDevice(PREVIEW.left, PREVIEW.top, 640, 480, 0, 0, 0, 480, frame.data(), &bmi, DIB_RGB_COLORS);
        DcStateSaver saver(dc);
        dc.SelectObject(Pen{PS_SOLID, 1, RGB(255, 255, 255)});
        dc.SelectObject(Brush::Hollow());
        dc.Ellipse(PREVIEW.left + 270, PREVIEW.top + 190, PREVIEW.left + 370, PREVIEW.top + 290);
        dc.MoveTo(PREVIEW.left + 320, PREVIEW.top);
        dc.LineTo(PREVIEW.left + 320, PREVIEW.bottom);
        dc.MoveTo(PREVIEW.left, PREVIEW.top + 240);
        dc.LineTo(PREVIEW.right, PREVIEW.top + 240);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(PREVIEW.left + 5, PREVIEW.top + 5, "frame " + std::to_string(m_frame));
    }

    void AddButton(COLORREF face, const char* label, const RECT& rect, int id) {
        auto b = std::make_unique<FaceButton>(face);
        b->Create(WS_VISIBLE | BS_OWNERDRAW, rect, GetSafeHwnd(), UINT(id), label);
        m_buttons.push_back(std::move(b));
    }

    std::vector<std::unique_ptr<FaceButton>> m_buttons;
    DcPtr m_previewDc;
    RingWindow m_ring;
    int m_frame = 0;
    std::string m_status = "Click a button, drag the title strip, click through the ring's hole; F2 shows a box.";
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
    if (!frame.CreateFrame()) {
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
