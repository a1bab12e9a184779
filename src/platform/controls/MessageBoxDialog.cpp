#include "platform/controls/MessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/controls/Icon.h"
#include "platform/controls/MessageBox.h"

namespace plat::detail {

namespace {

constexpr int MARGIN = 12;
constexpr int BUTTON_W = 75;
constexpr int BUTTON_H = 23;
constexpr int BUTTON_GAP = 6;
constexpr int MAX_TEXT_W = 420;
constexpr int ID_ICON = 20;
constexpr int ID_TEXT = 0xFFFF;

struct ButtonSpec {
    int id;
    const char* label;
};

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

// The box's controls; the first button is the default one. The buttons are
// no tab stops: the keys of a box are Enter (the first button) and Esc.
DialogTemplate BoxTemplate(const char* text, const char* caption, UINT type) {
    DialogTemplate t;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (type & MB_ICONMASK) t.items.emplace_back("STATIC", "", ID_ICON, 0, 0, 0, 0, WS_VISIBLE | SS_ICON);
    t.items.emplace_back("STATIC", text, ID_TEXT, 0, 0, 0, 0, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    bool first = true;
    for (const ButtonSpec& b : ButtonsOf(type & MB_TYPEMASK)) {
        t.items.emplace_back("BUTTON", b.label, b.id, 0, 0, 0, 0,
                             WS_VISIBLE | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
        first = false;
    }
    return t;
}

class MessageBoxDialog : public Dialog {
public:
    MessageBoxDialog(const char* text, const char* caption, UINT type, HWND owner)
        : Dialog(BoxTemplate(text, caption, type)), m_text(text), m_type(type), m_owner(owner) {}

protected:
    // Sizes the box to its text and buttons, then centres it on its owner.
    bool OnInitDialog() override {
        HWND self = GetSafeHwnd();
        const HICON icon = IconForMessageBoxType(m_type);
        Dc measure;
        Bitmap scratch(1, 1);
        measure.SelectObject(&scratch);
        measure.SelectObject(DialogFont());
        RECT t{0, 0, MAX_TEXT_W, 0};
        measure.DrawText(m_text, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        const int textLeft = icon ? MARGIN + ICON_SIZE + MARGIN : MARGIN;
        const int contentH = std::max(t.Height(), icon ? ICON_SIZE : 0);
        const int textTop = MARGIN + (contentH - t.Height()) / 2;
        const auto buttons = ButtonsOf(m_type & MB_TYPEMASK);
        const int rowW = int(buttons.size()) * BUTTON_W + int(buttons.size() - 1) * BUTTON_GAP;
        const int clientW = std::max({textLeft + t.Width() + 1 + MARGIN, rowW + 2 * MARGIN, 180});
        const int rowY = MARGIN + contentH + 16;
        const int clientH = rowY + BUTTON_H + MARGIN;

        if (icon) {
            SendDlgItemMessage(self, ID_ICON, STM_SETICON, WPARAM(icon), 0);
            MoveWindow(GetDlgItem(self, ID_ICON), MARGIN, MARGIN, ICON_SIZE, ICON_SIZE, false);
        }
        MoveWindow(GetDlgItem(self, ID_TEXT), textLeft, textTop, t.Width() + 1, t.Height(), false);
        int x = (clientW - rowW) / 2;
        for (const ButtonSpec& b : buttons) {
            MoveWindow(GetDlgItem(self, b.id), x, rowY, BUTTON_W, BUTTON_H, false);
            x += BUTTON_W + BUTTON_GAP;
        }
        RECT wr{0, 0, clientW, clientH};
        AdjustWindowRectEx(&wr, GetWindowStyle(self), false, GetWindowExStyle(self));
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT area = screen;
        HWND ownerTop = m_owner ? GetTopLevel(m_owner) : 0;
        if (ownerTop && IsWindowVisible(ownerTop) && !IsIconic(ownerTop)) GetWindowRect(ownerTop, &area);
        // Wholly on the screen however far off it the owner is; a box larger
        // than the screen keeps its caption and left edge in view.
        const int left = std::max(screen.left, std::min(area.left + (area.Width() - wr.Width()) / 2,
                                                        screen.right - wr.Width()));
        const int top = std::max(screen.top, std::min(area.top + (area.Height() - wr.Height()) / 2,
                                                      screen.bottom - wr.Height()));
        MoveWindow(self, left, top, wr.Width(), wr.Height(), true);
        SetForegroundWindow(self);
        SetFocus(self);
        return false;
    }

    void OnCommand(UINT id, UINT code, HWND) override {
        if (code != BN_CLICKED) return;
        const UINT kinds = m_type & MB_TYPEMASK;
        for (const ButtonSpec& b : ButtonsOf(kinds)) {
            if (b.id == int(id)) {
                EndDialog(b.id);
                return;
            }
        }
        // Esc and the close box ask for IDCANCEL; a box without a way out
        // but its buttons stays.
        if (id == IDCANCEL && CloseAnswer(kinds)) EndDialog(CloseAnswer(kinds));
    }

private:
    std::string m_text;
    UINT m_type;
    HWND m_owner;
};

}  // namespace

int RunMessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type) {
    const UINT kinds = type & MB_TYPEMASK;
    MessageBoxDialog box(text, caption, type, owner);
    const int result = box.DoModal(owner);
    for (const ButtonSpec& b : ButtonsOf(kinds))
        if (b.id == result) return result;
    // Not created, or ended from outside (the program quitting).
    return CloseAnswer(kinds) ? CloseAnswer(kinds) : (result < 0 ? 0 : ButtonsOf(kinds).front().id);
}

}  // namespace plat::detail
