/*
 * Shows a message box as an ordinary modal window and returns the button chosen.
 * RunMessageBoxWindow measures the text and lays out the icon, the text and a centred row of
 * PlainButton children. It centres the box on its owner or the screen, disables the owner, and
 * runs the modal loop until BoxWindow sets its result or is destroyed. BoxWindow paints face, icon
 * and text during background erase, and turns button clicks, Enter, Esc and close requests into
 * that result. The caller then destroys the window and re-enables the owner.
 */
#include "platform/ui/MessageBoxWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/PlainButton.h"
#include "platform/ui/Window.h"

namespace plat::detail {

namespace {

constexpr int MARGIN = 12;
constexpr int ICON = 32;
constexpr int BUTTON_W = 75;
constexpr int BUTTON_H = 23;
constexpr int BUTTON_GAP = 6;
constexpr int MAX_TEXT_W = 420;

struct ButtonSpec {
    int id;
    const char* label;
};

// Buttons run left to right. The first one is what Enter chooses and is the fallback answer.
// Unknown kinds get a single OK.
std::vector<ButtonSpec> ButtonsOf(UINT buttons) {
    switch (buttons) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// What closing the box (Esc, the close request) answers; 0 when the box
// offers no way out but its buttons, as a Yes/No box.
int CloseAnswer(UINT buttons) {
    switch (buttons) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
    }
}

class BoxWindow : public Window {
public:
    BoxWindow(std::string text, UINT type) : m_text(std::move(text)), m_type(type) {}

    // Stays 0 until a button, key or close request sets it. The modal loop ends on the first
    // nonzero value.
    int result = 0;
    std::vector<std::unique_ptr<PlainButton>> buttons;
    // Where the text goes, in client coordinates. RunMessageBoxWindow sets it before the box is
    // created.
    RECT textRect;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        UINT kinds = m_type & MB_TYPEMASK;
        switch (message) {
        // All painting happens here, during the erase: face colour, then icon, then wrapped text.
        // Returning 1 reports the background as erased.
        case WM_ERASEBKGND: {
            Dc* dc = DcFromWParam(wParam);
            RECT r;
            GetClientRect(GetSafeHwnd(), &r);
            dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
            DrawIcon(*dc, m_type & MB_ICONMASK);
            DcStateSaver saver(*dc);
            dc->SelectObject(Font(GetIconTitleLogFont()));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            RECT t = textRect;
            dc->DrawText(m_text, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
            return 1;
        }
        case WM_COMMAND:
            // A button's control id is its answer, since the buttons are created with their IDOK,
            // IDYES and similar ids.
            if (HIWORD(wParam) == BN_CLICKED) result = LOWORD(wParam);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) result = ButtonsOf(kinds).front().id;
            // Escape does nothing on a box without a close answer, such as Yes/No.
            if (wParam == VK_ESCAPE && CloseAnswer(kinds)) result = CloseAnswer(kinds);
            return 0;
        case WM_CLOSE:
            // On a box without a close answer the close request is ignored and the box stays up.
            if (CloseAnswer(kinds)) result = CloseAnswer(kinds);
            return 0;  // the box is destroyed by its caller
        default: return DefWindowProc(message, wParam, lParam);
        }
    }

private:
    static void DrawIcon(Dc& dc, UINT icon) {
        // A type without an icon style draws nothing here, and the text starts at the left margin.
        if (!icon) return;
        const RECT box{MARGIN, MARGIN, MARGIN + ICON, MARGIN + ICON};
        const char* glyph = "i";
        COLORREF fill = RGB(0, 84, 166);
        // Any icon value other than error, question or exclamation is drawn as a blue circle with
        // "i". Question keeps the blue fill and changes only the glyph.
        if (icon == MB_ICONERROR) {
            glyph = "X";
            fill = RGB(200, 30, 30);
        } else if (icon == MB_ICONQUESTION) {
            glyph = "?";
        } else if (icon == MB_ICONEXCLAMATION) {
            glyph = "!";
            fill = RGB(240, 190, 20);
        }
        DcStateSaver saver(dc);
        if (icon == MB_ICONEXCLAMATION) {
            // A triangle, one span per row.
            for (int y = 0; y < ICON; ++y) {
                // Row y spans 2*half+1 pixels about the centre column: 1 pixel at y = 0 and 5 at y
                // = 3, widening by two every other row.
                int half = (y + 1) / 2;
                dc.FillSolidRect(RECT{box.left + ICON / 2 - half, box.top + y, box.left + ICON / 2 + half + 1,
                                      box.top + y + 1},
                                 fill);
            }
        } else {
            dc.SelectObject(Pen{PS_SOLID, 1, fill});
            dc.SelectObject(Brush(fill));
            dc.Ellipse(box.left, box.top, box.right, box.bottom);
        }
        dc.SelectObject(Font("Arial", 22, FW_BOLD));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // The exclamation glyph moves 4 pixels down, toward the triangle's wide base. Circle
        // glyphs are centred in the box.
        RECT g{box.left, box.top + (icon == MB_ICONEXCLAMATION ? 4 : 0), box.right, box.bottom};
        dc.DrawText(glyph, &g, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    std::string m_text;
    UINT m_type;
};

}  // namespace

int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type) {
    const UINT kinds = type & MB_TYPEMASK;
    const bool icon = (type & MB_ICONMASK) != 0;
    BoxWindow box(text, type);

    // Measure the text to size the box.
    Dc measure;
    // A 1x1 bitmap gives the measuring DC something selected. Nothing is drawn to it.
    Bitmap scratch(1, 1);
    measure.SelectObject(&scratch);
    measure.SelectObject(Font(GetIconTitleLogFont()));
    RECT t{0, 0, MAX_TEXT_W, 0};
    // DT_CALCRECT only measures. The width is capped at MAX_TEXT_W so long text wraps, and t comes
    // back with the wrapped text's width and height.
    measure.DrawText(text, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    const int textLeft = icon ? MARGIN + ICON + MARGIN : MARGIN;
    // The content row is as tall as the taller of text and icon, and the text is centred in it
    // vertically.
    const int contentH = std::max(t.Height(), icon ? ICON : 0);
    const int textTop = MARGIN + (contentH - t.Height()) / 2;
    // For example, with no icon, text measuring 200 by 15 gives a text rectangle from (12, 12) to
    // (213, 27).
    box.textRect = RECT{textLeft, textTop, textLeft + t.Width() + 1, textTop + t.Height()};
    const auto buttons = ButtonsOf(kinds);
    // Button row width is 75 for one button, 156 for two and 237 for three.
    const int rowW = int(buttons.size()) * BUTTON_W + int(buttons.size() - 1) * BUTTON_GAP;
    // The widest of text plus margin, button row plus margins, and 180. For the example above, an
    // OK box gets max(225, 99, 180) = 225.
    const int clientW = std::max({box.textRect.right + MARGIN, rowW + 2 * MARGIN, 180});
    const int rowY = MARGIN + contentH + 16;
    // With 15-pixel content the button row sits at y = 43 and the client area is 78 high.
    const int clientH = rowY + BUTTON_H + MARGIN;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT wr{0, 0, clientW, clientH};
    // Grows the client size by caption and frame, so wr is the size of the whole window.
    AdjustWindowRectEx(&wr, style, false, 0);
    HWND ownerTop = owner ? GetTopLevel(owner) : 0;
    // Centred on the owner, or on the screen.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A hidden or minimised owner is not centred on; the screen is used instead.
    if (ownerTop && IsWindowVisible(ownerTop) && !IsIconic(ownerTop)) GetWindowRect(ownerTop, &area);
    int x = area.left + (area.Width() - wr.Width()) / 2;
    int y = area.top + (area.Height() - wr.Height()) / 2;
    // When the window cannot be made, the box answers as if closed. That is 0 for kinds with no
    // close answer.
    if (!box.CreateEx(0, nullptr, caption, style, x, y, wr.Width(), wr.Height(), ownerTop, 0)) return CloseAnswer(kinds);
    // Buttons are centred as a row: in a 225-wide OK box the button starts at x = 75.
    int bx = (clientW - rowW) / 2;
    for (const ButtonSpec& s : buttons) {
        auto b = std::make_unique<PlainButton>();
        b->Create(nullptr, s.label, WS_CHILD | WS_VISIBLE, RECT{bx, rowY, bx + BUTTON_W, rowY + BUTTON_H},
                  box.GetSafeHwnd(), UINT(s.id));
        box.buttons.push_back(std::move(b));
        bx += BUTTON_W + BUTTON_GAP;
    }

    // The owner is re-enabled afterwards only if this box disabled it, so an owner that was
    // already disabled stays disabled.
    const bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled) EnableWindow(ownerTop, false);
    ShowWindow(box.GetSafeHwnd(), SW_SHOW);
    SetForegroundWindow(box.GetSafeHwnd());
    SetFocus(box.GetSafeHwnd());
    // The loop ends when a result is set or the window is gone. Its own return value is not used.
    bool quit = !RunModalLoop([&] { return box.result != 0 || !IsWindow(box.GetSafeHwnd()); });
    int answer = box.result;
    // With no result (the window was destroyed or the loop left early), the close answer is used,
    // or the first button when the kind has none.
    if (!answer) answer = CloseAnswer(kinds) ? CloseAnswer(kinds) : buttons.front().id;
    (void)quit;
    if (ownerWasEnabled) EnableWindow(ownerTop, true);
    box.buttons.clear();
    box.DestroyWindow();
    // Hands the foreground back to the owner only if it still exists.
    if (ownerTop && IsWindow(ownerTop)) SetForegroundWindow(ownerTop);
    return answer;
}

}  // namespace plat::detail
