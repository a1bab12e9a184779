// Dialogs from templates: the template (caption, size in dialog units, font,
// style, items) becomes a window with its controls; dialog units come from
// the font ("System" keeps the classic 8 x 16 base units of that font).
// WM_INITDIALOG, focus to the first tab stop, Tab between tab stops, Enter
// to the focused or default push button, Esc and the close box to IDCANCEL,
// EndDialog; modal (the owner disabled, a nested loop) or modeless.
//
// A derived dialog overrides OnInitDialog/OnOK/OnCancel and the window
// handlers for its messages (OnCommand, OnCtlColor, OnMessage...), passing
// what it leaves to Dialog's. Subclass() lets a caller see the dialog's
// messages before the dialog does.
//
// Under test hooks that drive modal dialogs (platform/TestHooks.h) a modal
// dialog asks them each time its loop goes idle; when they have nothing to
// do it ends with IDCANCEL, so a test never hangs on a dialog it did not
// expect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"

namespace plat {

struct DialogItemTemplate {
    DialogItemTemplate() = default;
    DialogItemTemplate(std::string cls, std::string txt, int itemId, int ix, int iy, int icx, int icy,
                       DWORD itemStyle, DWORD itemExStyle = 0, std::vector<std::string> items = {})
        : className(std::move(cls)), text(std::move(txt)), id(itemId), x(ix), y(iy), cx(icx), cy(icy),
          style(itemStyle), exStyle(itemExStyle), strings(std::move(items)) {}

    std::string className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX"
    std::string text;
    int id = -1;  // -1 (IDC_STATIC): no id
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = WS_VISIBLE;  // WS_CHILD is implied
    DWORD exStyle = 0;
    std::vector<std::string> strings;  // a combo box's initial items
};

struct DialogTemplate {
    std::string caption;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string fontFace = "System";
    int pointSize = 8;
    std::vector<DialogItemTemplate> items;
};

constexpr int IDC_STATIC = -1;

class Dialog : public Window {
public:
    Dialog() = default;
    explicit Dialog(const DialogTemplate& tmpl) : m_template(tmpl) {}
    void SetTemplate(const DialogTemplate& tmpl) { m_template = tmpl; }
    const DialogTemplate& Template() const { return m_template; }

    // Runs the dialog modally; returns what EndDialog was given, -1 when it
    // could not be created.
    int DoModal(HWND parent = 0);
    // Creates and shows the dialog; it lives until destroyed.
    bool CreateModeless(HWND parent = 0);
    // Ends a modal dialog with `result`; a modeless one is hidden.
    void EndDialog(int result);
    bool IsModal() const { return m_modal; }
    int Result() const { return m_result; }

    const Font& DialogFont() const { return m_font; }
    SIZE BaseUnits() const { return m_baseUnits; }
    void MapDialogRect(RECT* rect) const;
    int GetDefId() const { return m_defId; }
    void SetDefId(int id);
    // Moves the focus to the next (or previous) tab stop, or to `control`;
    // an edit gets its whole text selected, as Tab does.
    void NextDlgCtl(bool previous);
    void GotoDlgCtrl(HWND control);

    // Sees every message before the dialog; call `next` to pass it on.
    using SubclassProc =
        std::function<LRESULT(UINT, WPARAM, LPARAM, const std::function<LRESULT(UINT, WPARAM, LPARAM)>& next)>;
    void Subclass(SubclassProc proc) { m_subclasses.push_back(std::move(proc)); }

    // The push button with the focus shows the default frame (Enter presses
    // it); with none focused (0) the default id's button shows it again.
    void ShowDefaultButton(HWND focusedPush);

    // Runs before the hooks are asked, the first time this modal dialog goes
    // idle under hooks that drive it (the common dialogs' test answers).
    void SetFirstTestScript(std::function<void(HWND)> script) { m_firstScript = std::move(script); }

    // Tab, Enter and Esc pressed in a control of a dialog (or on it); true
    // when a dialog took the key.
    static bool HandleDialogKey(HWND from, UINT vk, UINT modifiers);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // True: the focus goes to the first tab stop; false: the dialog set it.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The end of the subclass chain: the window's handlers.
    virtual LRESULT DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
        return Window::WindowProc(message, wParam, lParam);
    }

    // The dialog manager's part: commands IDOK/IDCANCEL, close, colours,
    // focus, keys, WM_INITDIALOG and the DM_* messages.
    void OnCommand(UINT id, UINT code, HWND control) override;
    void OnClose() override;
    bool OnEraseBkgnd(Dc& dc) override;
    const Brush* OnCtlColor(Dc&, HWND, UINT) override { return nullptr; }
    void OnActivate(UINT state, HWND other) override;
    void OnSetFocus(HWND losing) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool CreateIndirect(HWND parent);
    LRESULT CallChain(size_t depth, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<HWND> TabStops() const;
    void DialogKey(UINT vk, UINT modifiers);

    DialogTemplate m_template;
    Font m_font;
    SIZE m_baseUnits{8, 16};
    int m_defId = 0;
    int m_result = 0;
    bool m_modal = false;
    bool m_ended = false;
    HWND m_lastFocus = 0;
    std::vector<SubclassProc> m_subclasses;
    std::function<void(HWND)> m_firstScript;
};

// Subclasses a dialog window by handle; false when it is not a dialog.
bool SubclassDialog(HWND dialog, Dialog::SubclassProc proc);

// The dialog manager's helpers, for any dialog window.
bool EndDialog(HWND dialog, int result);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
std::string GetDlgItemText(HWND dialog, int id);
bool SetDlgItemText(HWND dialog, int id, const char* text);
// The item's text read as a decimal number; *ok false when it is not one.
int GetDlgItemInt(HWND dialog, int id, bool* ok, bool isSigned);
bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned);
bool CheckDlgButton(HWND dialog, int id, int check);
int IsDlgButtonChecked(HWND dialog, int id);
bool MapDialogRect(HWND dialog, RECT* rect);

// Data exchange of a control's value: save = true reads the control (false,
// with a message box and the focus on the control, when the text is not a
// number), save = false writes the value into it.
bool DdxText(HWND dialog, int id, std::string& value, bool save, int maxChars = -1);
bool DdxInt(HWND dialog, int id, int& value, bool save);
bool DdxFloat(HWND dialog, int id, float& value, bool save);

}  // namespace plat
