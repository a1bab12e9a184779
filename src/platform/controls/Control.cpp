/*
 * Provides the shared base for child controls. Each control starts with the icon-title font and is
 * created through window classes that are registered once. Changes reach the parent as WM_COMMAND
 * notifications, colours are requested from the parent before painting, and navigation keys are
 * passed to the dialog handler. CreateControl builds a control from its class name and sets it to
 * delete itself when its window is destroyed.
 */
#include "platform/controls/Control.h"

#include <strings.h>

#include <mutex>

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ItemList.h"
#include "platform/controls/Static.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"

namespace plat {

UINT KeyModifiers() {
    // A negative GetKeyState result means the high bit is set, so the key is down.
    return (GetKeyState(VK_SHIFT) < 0 ? MOD_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MOD_CONTROL : 0) |
           (GetKeyState(VK_MENU) < 0 ? MOD_ALT : 0);
}

void DrawDisabledText(Dc& dc, std::string_view text, RECT rc, UINT format) {
    // Draws an embossed look: a highlight-coloured copy offset by one pixel down and to the right,
    // then gray text at the given rectangle on top.
    dc.SetBkMode(TRANSPARENT);
    RECT shifted{rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
    dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(text, &shifted, format);
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(text, &rc, format);
}

void RegisterControlClasses() {
    static std::once_flag once;
    // call_once registers the classes a single time, even when called from several threads. Only
    // EDIT gets the I-beam cursor.
    std::call_once(once, [] {
        for (const char* name : {"BUTTON", "EDIT", "COMBOBOX", "STATIC", "ComboLBox", "#32770",
                                 "tooltips_class32", "ItemList"}) {
            WNDCLASS wc;
            wc.className = name;
            wc.cursor = LoadCursor(std::string_view(name) == "EDIT" ? IDC_IBEAM : IDC_ARROW);
            RegisterClass(wc);
        }
    });
}

Control::Control() : m_font(GetIconTitleLogFont()) {}

bool Control::Create(DWORD style, const RECT& rect, HWND parent, UINT id, const char* text,
                     DWORD exStyle) {
    RegisterControlClasses();
    // WS_CHILD is always added, whatever style the caller passes.
    return CreateEx(exStyle, ClassName(), text, style | WS_CHILD, rect.left, rect.top,
                    rect.Width(), rect.Height(), parent, id);
}

void Control::SetFont(const Font& font, bool redraw) {
    m_font = font;
    if (redraw) Redraw();
}

UINT Control::GetId() const { return UINT(GetDlgCtrlID(GetSafeHwnd())); }

LRESULT Control::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        // wParam carries a pointer to a Font, and a nonzero lParam asks for a redraw. A zero
        // wParam is ignored.
        if (wParam) SetFont(*reinterpret_cast<const Font*>(wParam), lParam != 0);
        return 0;
    // Returns the address of the member font, which is valid only while the control lives.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_font);
    default: return Window::OnMessage(message, wParam, lParam);
    }
}

void Control::Notify(UINT code) {
    if (ReflectNotify(code)) return;
    HWND self = GetSafeHwnd();
    HWND parent = GetParent(self);
    // Only a child window with a parent is notified. wParam packs the control id in the low word
    // and the code in the high word, and lParam is the control's window.
    if (!parent || !(GetWindowStyle(self) & WS_CHILD)) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetId()), WORD(code)), LPARAM(self));
}

Brush Control::RequestColors(Dc& dc, UINT message, COLORREF defaultText, COLORREF defaultBk) {
    // The defaults are set first, so the parent's handler can change the colours on the same Dc.
    // Without a brush from the parent, a solid brush of the default background is used.
    dc.SetTextColor(defaultText);
    dc.SetBkColor(defaultBk);
    dc.SelectObject(m_font);
    HWND self = GetSafeHwnd();
    HWND parent = GetParent(self);
    if (parent) {
        LRESULT r = SendMessage(parent, message, reinterpret_cast<WPARAM>(&dc), LPARAM(self));
        if (const Brush* b = BrushFromResult(r)) return *b;
    }
    return Brush(defaultBk);
}

bool Control::ForwardDialogKey(UINT vk, UINT modifiers) {
    return Dialog::HandleDialogKey(GetSafeHwnd(), vk, modifiers);
}

// The nonzero check keeps a control with no window from counting as focused when nothing has
// focus, since both values would be 0.
bool Control::HasFocus() const { return GetFocus() != 0 && GetFocus() == GetSafeHwnd(); }

bool Control::ShownEnabled() const {
    // A top-level window disabled under a modal dialog keeps its look; a
    // disabled panel greys what it holds.
    for (HWND h = GetSafeHwnd(); h && (GetWindowStyle(h) & WS_CHILD); h = GetParent(h))
        if (!IsWindowEnabled(h)) return false;
    return true;
}

void Control::Redraw() {
    if (GetSafeHwnd()) InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void Control::PostNcDestroy() {
    // CreateControl sets auto-delete, so the object is freed with its window.
    if (m_autoDelete) delete this;
}

HWND CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                   int y, int cx, int cy, HWND parent, UINT id) {
    // Class names are matched ignoring case. An unknown name or a failed creation returns 0, and
    // the object is deleted on failure.
    if (!className) return 0;
    Control* c = nullptr;
    if (!strcasecmp(className, "BUTTON"))
        c = new Button;
    else if (!strcasecmp(className, "EDIT"))
        c = new Edit;
    else if (!strcasecmp(className, "COMBOBOX"))
        c = new ComboBox;
    else if (!strcasecmp(className, "STATIC"))
        c = new Static;
    else if (!strcasecmp(className, "ItemList"))
        c = new ItemList;
    else
        return 0;
    if (!c->Create(style, RECT{x, y, x + cx, y + cy}, parent, id, text ? text : "", exStyle)) {
        delete c;
        return 0;
    }
    c->SetAutoDelete(true);
    return c->GetSafeHwnd();
}

}  // namespace plat
