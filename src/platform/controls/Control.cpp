#include "platform/controls/Control.h"

#include <strings.h>

#include <mutex>

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ItemList.h"
#include "platform/controls/Static.h"
#include "platform/ui/Display.h"
#include "platform/ui/MessageLoop.h"

namespace plat {

namespace {

// Which modifier keys are down, as seen by the controls' key messages (the
// key path reports VK_SHIFT and VK_CONTROL like any other key).
thread_local UINT t_modifiers = 0;

void TrackModifier(UINT message, WPARAM vk) {
    UINT flag = vk == VK_SHIFT ? MOD_SHIFT : vk == VK_CONTROL ? MOD_CONTROL : 0;
    if (!flag) return;
    if (message == WM_KEYDOWN) t_modifiers |= flag;
    if (message == WM_KEYUP) t_modifiers &= ~flag;
}

}  // namespace

UINT KeyModifiers() { return t_modifiers; }

void RegisterControlClasses() {
    static std::once_flag once;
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
    return CreateEx(exStyle, ClassName(), text, style | WS_CHILD, rect.left, rect.top,
                    rect.Width(), rect.Height(), parent, id);
}

void Control::SetFont(const Font& font, bool redraw) {
    m_font = font;
    if (redraw) Redraw();
}

UINT Control::GetId() const { return UINT(GetDlgCtrlID(GetSafeHwnd())); }

LRESULT Control::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        if (wParam) SetFont(*reinterpret_cast<const Font*>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(&m_font);
    case WM_ENABLE:
        Redraw();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (Dc* dc = BeginPaint(GetSafeHwnd(), &ps)) PaintControl(*dc);
        EndPaint(GetSafeHwnd(), &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Controls paint their whole client area in WM_PAINT.
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
        TrackModifier(message, wParam);
        return DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void Control::Notify(UINT code) {
    if (ReflectNotify(code)) return;
    HWND self = GetSafeHwnd();
    HWND parent = GetParent(self);
    if (!parent || !(GetWindowStyle(self) & WS_CHILD)) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetId()), WORD(code)), LPARAM(self));
}

Brush Control::RequestColors(Dc& dc, UINT message, COLORREF defaultText, COLORREF defaultBk) {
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

bool Control::HasFocus() const { return GetFocus() != 0 && GetFocus() == GetSafeHwnd(); }

bool Control::ShownEnabled() const {
    for (HWND h = GetSafeHwnd(); h; h = (GetWindowStyle(h) & WS_CHILD) ? GetParent(h) : 0)
        if (!IsWindowEnabled(h)) return false;
    return true;
}

void Control::Redraw() {
    if (GetSafeHwnd()) InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void Control::PostNcDestroy() {
    if (m_autoDelete) delete this;
}

HWND CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                   int y, int cx, int cy, HWND parent, UINT id) {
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

void DrawFocusRect(Dc& dc, const RECT& r) {
    if (r.IsEmpty()) return;
    auto flip = [&](int x, int y) {
        COLORREF c = dc.GetPixel(x, y);
        if (c == CLR_INVALID) return;
        dc.SetPixel(x, y, RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
    };
    for (int x = r.left; x < r.right; x += 2) {
        flip(x, r.top);
        if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        flip(r.left, y);
        if (r.right - 1 > r.left) flip(r.right - 1, y);
    }
}

}  // namespace plat

namespace plat::detail {
bool IsHeadlessDisplay() { return std::string_view(CurrentDisplay().Name()) == "headless"; }
}  // namespace plat::detail
