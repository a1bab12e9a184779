/*
 * Builds dialog windows from a DialogTemplate and does the dialog manager's work for them.
 * CreateIndirect picks the font and base units, maps dialog units to pixels, places the frame,
 * creates each item through CreateControl, then sends WM_INITDIALOG and chooses the focus. DoModal
 * disables the owner and loops until EndDialog sets m_ended. It uses RunModalLoop normally, or,
 * under hooks that drive dialogs, pumps pending messages and asks the hooks. Keys reach DialogKey
 * through HandleDialogKey or OnKeyDown, and Tab moves over the list TabStops builds. Every message
 * runs through the subclass chain, last added first, before DialogProc.
 */
#include "platform/controls/Dialog.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/TestHooks.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Control.h"
#include "platform/controls/Edit.h"
#include "platform/window/MessageLoop.h"

namespace plat {

namespace {

// Null both for a handle with no Window object and for one whose object is not a Dialog; the free
// helpers below turn that into false.
Dialog* DialogOf(HWND hwnd) { return dynamic_cast<Dialog*>(Window::FromHandle(hwnd)); }

UINT DlgCode(HWND hwnd) { return UINT(SendMessage(hwnd, WM_GETDLGCODE, 0, 0)); }

// A window with WS_TABSTOP is still skipped while it is hidden or disabled.
bool IsTabStop(HWND h) {
    return (GetWindowStyle(h) & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h);
}

}  // namespace

// X counts quarters of the base width and y eighths of the base height, each edge truncated on its
// own: with base units 8 x 16, {10, 5, 50, 20} becomes {20, 10, 100, 40}.
void Dialog::MapDialogRect(RECT* r) const {
    if (!r) return;
    r->left = r->left * m_baseUnits.cx / 4;
    r->right = r->right * m_baseUnits.cx / 4;
    r->top = r->top * m_baseUnits.cy / 8;
    r->bottom = r->bottom * m_baseUnits.cy / 8;
}

// The old default button loses its frame only if it still shows it, and the new one gains it only
// if it is a plain push button. Other button types with either id keep their type. Before the
// window exists only the id is stored.
void Dialog::SetDefId(int id) {
    HWND self = GetSafeHwnd();
    if (m_defId && self)
        if (auto* b = dynamic_cast<Button*>(Window::FromHandle(GetDlgItem(self, m_defId))))
            if (b->ButtonType() == BS_DEFPUSHBUTTON) b->SetButtonType(BS_PUSHBUTTON, true);
    m_defId = id;
    if (id && self)
        if (auto* b = dynamic_cast<Button*>(Window::FromHandle(GetDlgItem(self, id))))
            if (b->ButtonType() == BS_PUSHBUTTON) b->SetButtonType(BS_DEFPUSHBUTTON, true);
}

// With a focused push button given, only that button shows the default frame; with 0, the button
// whose id equals m_defId does. Only buttons whose type changes are reset.
void Dialog::ShowDefaultButton(HWND focusedPush) {
    for (HWND h = GetWindow(GetSafeHwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        auto* b = dynamic_cast<Button*>(Window::FromHandle(h));
        if (!b || (b->ButtonType() != BS_PUSHBUTTON && b->ButtonType() != BS_DEFPUSHBUTTON)) continue;
        const bool def = focusedPush ? h == focusedPush : GetDlgCtrlID(h) == m_defId;
        const DWORD type = def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (b->ButtonType() != type) b->SetButtonType(type, true);
    }
}

bool Dialog::CreateIndirect(HWND parent) {
    RegisterControlClasses();
    const DialogTemplate& t = m_template;
    // The face is compared case-insensitively, and an empty face also takes the fixed system-font
    // path.
    if (!strcasecmp(t.fontFace.c_str(), "System") || t.fontFace.empty()) {
        // The classic system font has one size; its base units are 8 x 16.
        m_font = Font("DejaVu Sans", -12);
        m_baseUnits = SIZE{8, 16};
    } else {
        // A point size of zero or less falls back to 8.
        m_font = Font::FromPoints(t.fontFace, t.pointSize > 0 ? t.pointSize : 8);
        SIZE a = m_font.TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // a.cx / 26 is twice the mean width of the 52 letters, so (+1) / 2 rounds the mean half
        // up: an extent of 312 gives 312 / 26 = 12 and (12 + 1) / 2 = 6.
        m_baseUnits = SIZE{(a.cx / 26 + 1) / 2, m_font.Metrics().tmHeight};
    }
    // WS_VISIBLE is removed so the window stays hidden while its items are built; it is shown just
    // before WM_INITDIALOG.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    // DS_CONTROL alone also makes a child, and WS_POPUP is replaced by WS_CHILD. Only a top-level
    // dialog gets the modal frame.
    const bool child = (style & WS_CHILD) || (style & DS_CONTROL);
    if (child) style = (style & ~WS_POPUP) | WS_CHILD;
    if ((style & DS_MODALFRAME) && !child) {
        style |= WS_DLGFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    // The template size is the client area; AdjustWindowRectEx grows it by the frame and caption
    // the style asks for.
    RECT client{0, 0, t.cx, t.cy};
    MapDialogRect(&client);
    RECT outer = client;
    AdjustWindowRectEx(&outer, style, false, exStyle);
    const int w = outer.Width();
    const int h = outer.Height();
    int x, y;
    if (child) {
        RECT pos{t.x, t.y, 0, 0};
        MapDialogRect(&pos);
        x = pos.left;
        y = pos.top;
    } else if ((style & DS_ABSALIGN) && !(style & DS_CENTER)) {
        RECT pos{t.x, t.y, 0, 0};
        MapDialogRect(&pos);
        x = pos.left;
        y = pos.top;
    } else {
        // Centred over the owner's top-level window, or the screen.
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        HWND owner = parent ? GetTopLevel(parent) : 0;
        if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
        // For example, an area 1024 wide and a dialog 300 wide give x = 362. A dialog wider than
        // the area gives a negative x, which the clamp turns into 0.
        x = area.left + (area.Width() - w) / 2;
        y = area.top + (area.Height() - h) / 2;
        x = std::max(0, x);
        y = std::max(0, y);
    }
    // On failure nothing has been created yet, so only false is returned.
    if (!CreateEx(exStyle, "#32770", t.caption.c_str(), style, x, y, w, h, parent, 0)) return false;
    HWND self = GetSafeHwnd();
    // Reset so that the first item that is a default push button sets it below.
    m_defId = 0;
    for (const DialogItemTemplate& item : t.items) {
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(&r);
        DWORD is = item.style | WS_CHILD;
        DWORD ix = item.exStyle;
        if (!strcasecmp(item.className.c_str(), "EDIT") && (is & WS_BORDER)) {
            // Dialogs give bordered edits the sunken 3-D edge.
            is &= ~WS_BORDER;
            ix |= WS_EX_CLIENTEDGE;
        }
        // The id is cut to 16 bits, so IDC_STATIC (-1) becomes 0xFFFF.
        const UINT id = UINT(WORD(item.id));
        // Items start hidden and are shown only after their font and strings are set. If any item
        // fails, the whole dialog is destroyed.
        HWND h = CreateControl(ix, item.className.c_str(), item.text.c_str(), is & ~WS_VISIBLE,
                               r.left, r.top, r.Width(), r.Height(), self, id);
        if (!h) {
            DestroyWindow();
            return false;
        }
        SendMessage(h, WM_SETFONT, FontParam(&m_font), 0);
        if (auto* combo = dynamic_cast<ComboBox*>(Window::FromHandle(h)))
            for (const std::string& s : item.strings) combo->AddString(s);
        // Only the first default push button in the template becomes m_defId; later ones keep
        // their style.
        if (!strcasecmp(item.className.c_str(), "BUTTON") && (is & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            !m_defId)
            m_defId = int(id);
        if (is & WS_VISIBLE) ShowWindow(h, SW_SHOWNA);
    }
    // Shown before WM_INITDIALOG so that the dialog's code can move the focus;
    // nothing is painted before the handler returns.
    ShowWindow(self, child ? SW_SHOWNA : SW_SHOW);
    // The first tab stop goes to WM_INITDIALOG in wParam. The focus moves there only if the
    // handler returns nonzero and the control still exists.
    std::vector<HWND> stops = TabStops();
    HWND first = stops.empty() ? 0 : stops.front();
    if (SendMessage(self, WM_INITDIALOG, WPARAM(first), 0) && first && IsWindow(first)) GotoDlgCtrl(first);
    // The WM_INITDIALOG handler may have destroyed the window.
    if (!IsWindow(self)) return false;
    // The tab stops are listed again because the handler may have changed them. The first one gets
    // the focus only if the active dialog was left with the focus outside itself.
    if (!child) {
        HWND focus = GetFocus();
        if (focus != self && !IsChild(self, focus) && GetActiveWindow() == self) {
            stops = TabStops();
            if (!stops.empty()) GotoDlgCtrl(stops.front());
        }
    }
    return true;
}

// The owner is disabled for the whole run and enabled again only if it was enabled before, so an
// owner that an outer dialog disabled stays disabled. If creation fails, the owner is restored and
// -1 is returned.
int Dialog::DoModal(HWND parent) {
    m_modal = true;
    m_ended = false;
    m_result = 0;
    HWND owner = parent ? GetTopLevel(parent) : 0;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (owner) EnableWindow(owner, false);
    if (!CreateIndirect(parent)) {
        if (ownerWasEnabled) EnableWindow(owner, true);
        m_modal = false;
        return -1;
    }
    HWND self = GetSafeHwnd();
    TestHooks* hooks = GetTestHooks();
    bool forTest = false;
    while (!m_ended && IsWindow(self)) {
        // Pending messages are handled first. The first script is moved out before it runs, so it
        // runs only once. DialogIdle returning true means the hooks acted; otherwise the dialog
        // ends with IDCANCEL, and forTest records that the hooks' idle end closed it.
        if (hooks && hooks->DrivesModalDialogs()) {
            if (PumpPending() > 0 || m_ended) continue;
            if (m_firstScript) {
                std::function<void(HWND)> script = std::move(m_firstScript);
                m_firstScript = nullptr;
                script(self);
                continue;
            }
            if (hooks->DialogIdle(self)) continue;
            forTest = true;
            EndDialog(IDCANCEL);
        } else if (!RunModalLoop([this, self] { return m_ended || !IsWindow(self); })) {
            // Quitting: the outer loop sees WM_QUIT again.
            EndDialog(IDCANCEL);
        }
    }
    if (!m_ended) m_result = IDCANCEL;  // destroyed under us
    if (hooks) hooks->DialogEnded(self, m_template.caption, m_result, forTest);
    // The owner comes back before the dialog goes, so it gets the activation.
    if (ownerWasEnabled) EnableWindow(owner, true);
    if (IsWindow(self)) DestroyWindow();
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) SetForegroundWindow(owner);
    m_modal = false;
    return m_result;
}

bool Dialog::CreateModeless(HWND parent) {
    m_modal = false;
    m_ended = false;
    return CreateIndirect(parent);
}

// DoModal's loop watches m_ended. A modeless dialog is only hidden, and its result stays readable
// through Result().
void Dialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (!m_modal && GetSafeHwnd()) ShowWindow(GetSafeHwnd(), SW_HIDE);
}

std::vector<HWND> Dialog::TabStops() const {
    std::vector<HWND> all;
    for (HWND h = GetWindow(GetSafeHwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
    // Children are kept topmost first; the tab order is the creation order.
    std::reverse(all.begin(), all.end());
    std::vector<HWND> stops;
    for (HWND h : all)
        if (IsTabStop(h)) stops.push_back(h);
    return stops;
}

// The control is stored in m_lastFocus, so OnSetFocus can return to it later.
void Dialog::GotoDlgCtrl(HWND control) {
    if (!control) return;
    m_lastFocus = control;
    if (DlgCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// Stepping wraps around: with 3 stops and the focus on index 0, previous gives (0 + 3 - 1) % 3 =
// 2, and next from 2 gives 0. A focus outside the list goes to the first stop, or to the last when
// going back.
void Dialog::NextDlgCtl(bool previous) {
    std::vector<HWND> stops = TabStops();
    if (stops.empty()) return;
    HWND focus = GetFocus();
    auto it = std::find(stops.begin(), stops.end(), focus);
    size_t i;
    if (it == stops.end())
        i = previous ? stops.size() - 1 : 0;
    else if (previous)
        i = (size_t(it - stops.begin()) + stops.size() - 1) % stops.size();
    else
        i = (size_t(it - stops.begin()) + 1) % stops.size();
    GotoDlgCtrl(stops[i]);
}

void Dialog::DialogKey(UINT vk, UINT modifiers) {
    HWND self = GetSafeHwnd();
    switch (vk) {
    case VK_TAB: NextDlgCtl((modifiers & MOD_SHIFT) != 0); break;
    // Esc always sends the IDCANCEL click; lParam is 0 when there is no IDCANCEL control.
    case VK_ESCAPE: SendMessage(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(self, IDCANCEL))); break;
    case VK_RETURN: {
        HWND focus = GetFocus();
        if (focus && IsChild(self, focus) && (DlgCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            SendMessage(self, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(focus)), BN_CLICKED), LPARAM(focus));
            break;
        }
        int id = m_defId ? m_defId : IDOK;
        HWND button = GetDlgItem(self, id);
        // A disabled default button takes no Enter.
        if (button && (!IsWindowEnabled(button) || !IsWindowVisible(button))) {
            // IDCANCEL is the exception: a disabled or hidden cancel button still gets the
            // command. A missing button gets it too, with lParam 0.
            if (id != IDCANCEL) break;
        }
        SendMessage(self, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(button));
        break;
    }
    default: break;
    }
}

// The walk climbs only through child windows and stops at the first top-level one. A dialog that
// is a child of another dialog is passed over, so the outer dialog takes the key; false when there
// is no dialog on the way up.
bool Dialog::HandleDialogKey(HWND from, UINT vk, UINT modifiers) {
    for (HWND h = from; h; h = (GetWindowStyle(h) & WS_CHILD) ? GetParent(h) : 0) {
        if (Dialog* d = DialogOf(h)) {
            // A child dialog's keys go to the dialog at the top.
            if ((GetWindowStyle(h) & WS_CHILD) && DialogOf(GetParent(h))) continue;
            d->DialogKey(vk, modifiers);
            return true;
        }
    }
    return false;
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallChain(m_subclasses.size(), message, wParam, lParam);
}

// depth counts the procedures still to run. With two of them, m_subclasses[1] runs first, its next
// calls m_subclasses[0], and that one's next reaches DialogProc at depth 0.
LRESULT Dialog::CallChain(size_t depth, UINT message, WPARAM wParam, LPARAM lParam) {
    if (depth == 0) return DialogProc(message, wParam, lParam);
    // Copied: a subclass procedure may add another while it runs.
    SubclassProc proc = m_subclasses[depth - 1];
    return proc(message, wParam, lParam, [this, depth](UINT m, WPARAM w, LPARAM l) {
        return CallChain(depth - 1, m, w, l);
    });
}

// Only BN_CLICKED from IDOK and IDCANCEL is handled here; all other commands are ignored.
void Dialog::OnCommand(UINT id, UINT code, HWND) {
    if (code != BN_CLICKED) return;
    if (id == IDOK) OnOK();
    if (id == IDCANCEL) OnCancel();
}

// The close box goes through the same IDCANCEL command as Esc, so OnCancel and any subclass see it
// the same way.
void Dialog::OnClose() {
    HWND self = GetSafeHwnd();
    SendMessage(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(self, IDCANCEL)));
}

bool Dialog::OnEraseBkgnd(Dc& dc) {
    HWND self = GetSafeHwnd();
    RECT rc;
    GetClientRect(self, &rc);
    Brush face(GetSysColor(COLOR_BTNFACE));
    // The dialog sends WM_CTLCOLORDLG to itself, so an override or a subclass can supply the
    // brush; without one, the button-face colour is used.
    const Brush* b = BrushFromResult(SendMessage(self, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&dc), LPARAM(self)));
    dc.FillRect(rc, b ? *b : face);
    return true;
}

// Activation goes to Default(). On deactivation the dialog remembers the focused child, if any.
void Dialog::OnActivate(UINT state, HWND) {
    if (state != WA_INACTIVE) {
        Default();
        return;
    }
    HWND focus = GetFocus();
    if (focus && IsChild(GetSafeHwnd(), focus)) m_lastFocus = focus;
}

// The focus returns to the remembered child only while it is still a live tab stop of this dialog.
// Otherwise the first tab stop gets it, with its text selected.
void Dialog::OnSetFocus(HWND) {
    HWND self = GetSafeHwnd();
    if (m_lastFocus && IsWindow(m_lastFocus) && IsChild(self, m_lastFocus) && IsTabStop(m_lastFocus)) {
        SetFocus(m_lastFocus);
        return;
    }
    std::vector<HWND> stops = TabStops();
    if (!stops.empty()) GotoDlgCtrl(stops.front());
}

// No modifiers are passed on this path, so Tab that reaches the dialog window moves forward.
void Dialog::OnKeyDown(UINT vk, UINT) {
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) DialogKey(vk, 0);
}

// The DM_* messages, WM_NEXTDLGCTL and WM_GETFONT are answered here; all others go to Window.
LRESULT Dialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog() ? 1 : 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_font);
    case DM_GETDEFID: return m_defId ? LRESULT(MAKELONG(WORD(m_defId), DC_HASDEFID)) : 0;
    case DM_SETDEFID: SetDefId(int(wParam)); return 1;
    case WM_NEXTDLGCTL:
        if (lParam)
            GotoDlgCtrl(HWND(wParam));
        else
            NextDlgCtl(wParam != 0);
        return 0;
    default: return Window::OnMessage(message, wParam, lParam);
    }
}

// --- helpers -------------------------------------------------------------------

bool SubclassDialog(HWND dialog, Dialog::SubclassProc proc) {
    Dialog* d = DialogOf(dialog);
    if (!d) return false;
    d->Subclass(std::move(proc));
    return true;
}

bool EndDialog(HWND dialog, int result) {
    Dialog* d = DialogOf(dialog);
    if (!d) return false;
    d->EndDialog(result);
    return true;
}

// A missing item answers 0, which cannot be told from a message whose answer is 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(dialog, id);
    return h ? SendMessage(h, message, wParam, lParam) : 0;
}

std::string GetDlgItemText(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    return h ? GetWindowText(h) : std::string();
}

bool SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND h = GetDlgItem(dialog, id);
    // A null text is sent as empty; true only when the item exists and WM_SETTEXT returns nonzero.
    return h && SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

// Spaces are skipped on both sides, but tabs are not. "  42 " gives 42 and ok; "4x" gives 0 and
// false. Unsigned reading refuses a leading '-' and accepts 0 through UINT32_MAX. A strtoll
// overflow saturates, which lies outside either range and is refused.
int GetDlgItemInt(HWND dialog, int id, bool* ok, bool isSigned) {
    std::string text = GetDlgItemText(dialog, id);
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    bool good = end != p && (isSigned || *p != '-');
    if (good) {
        while (*end == ' ') ++end;
        good = *end == 0 && v >= (isSigned ? INT32_MIN : 0) && v <= (isSigned ? INT32_MAX : int64_t(UINT32_MAX));
    }
    if (ok) *ok = good;
    return good ? int(v) : 0;
}

// Unsigned output prints the value's bits as unsigned, so -1 shows as 4294967295; 24 bytes hold
// any int.
bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned) {
    char buf[24];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", value);
    else
        std::snprintf(buf, sizeof buf, "%u", unsigned(value));
    return SetDlgItemText(dialog, id, buf);
}

bool CheckDlgButton(HWND dialog, int id, int check) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) return false;
    SendMessage(h, BM_SETCHECK, WPARAM(check), 0);
    return true;
}

// A missing item answers 0, the same as BST_UNCHECKED.
int IsDlgButtonChecked(HWND dialog, int id) { return int(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }

bool MapDialogRect(HWND dialog, RECT* rect) {
    Dialog* d = DialogOf(dialog);
    if (!d || !rect) return false;
    d->MapDialogRect(rect);
    return true;
}

namespace {

// The box is titled with the dialog's caption, and the focus goes back to the control, with its
// text selected when it is a dialog. It always returns false, so callers can return its result
// directly.
bool RefuseValue(HWND dialog, int id, const char* message) {
    MessageBox(dialog, message, GetWindowText(dialog).c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (Dialog* d = DialogOf(dialog))
        d->GotoDlgCtrl(GetDlgItem(dialog, id));
    else
        SetFocus(GetDlgItem(dialog, id));
    return false;
}

}  // namespace

// Either way, a missing item gives false. Saving truncates to maxChars bytes, and a negative
// maxChars means no limit. Loading sets EM_LIMITTEXT before the text.
bool DdxText(HWND dialog, int id, std::string& value, bool save, int maxChars) {
    if (!GetDlgItem(dialog, id)) return false;
    if (save) {
        value = GetDlgItemText(dialog, id);
        if (maxChars >= 0 && int(value.size()) > maxChars) value.resize(size_t(maxChars));
        return true;
    }
    if (maxChars >= 0) SendDlgItemMessage(dialog, id, EM_LIMITTEXT, WPARAM(maxChars), 0);
    return SetDlgItemText(dialog, id, value.c_str());
}

// On refusal, value keeps its old contents.
bool DdxInt(HWND dialog, int id, int& value, bool save) {
    if (!GetDlgItem(dialog, id)) return false;
    if (save) {
        bool ok = false;
        int v = GetDlgItemInt(dialog, id, &ok, true);
        if (!ok) return RefuseValue(dialog, id, "Please enter an integer.");
        value = v;
        return true;
    }
    return SetDlgItemInt(dialog, id, value, true);
}

// Tabs are skipped here as well as spaces. Infinities, NaN and magnitudes above FLT_MAX, such as
// "1e39", are refused. Writing uses FLT_DIG significant digits, so 0.1f shows as 0.1.
bool DdxFloat(HWND dialog, int id, float& value, bool save) {
    if (!GetDlgItem(dialog, id)) return false;
    if (save) {
        std::string text = GetDlgItemText(dialog, id);
        const char* p = text.c_str();
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        bool ok = end != p;
        if (ok) {
            while (*end == ' ' || *end == '\t') ++end;
            ok = *end == 0 && std::isfinite(v) && std::fabs(v) <= FLT_MAX;
        }
        if (!ok) return RefuseValue(dialog, id, "Please enter a number.");
        value = float(v);
        return true;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*g", FLT_DIG, double(value));
    return SetDlgItemText(dialog, id, buf);
}

}  // namespace plat
