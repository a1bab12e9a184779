// The base of the standard controls: font, notifications to the parent,
// colour requests, the keys a dialog takes (Tab, Enter, Esc), and the
// creation of controls by class name, as dialog templates and callers that
// create "EDIT" or "BUTTON" windows by name need.
#pragma once

#include <string>
#include <string_view>

#include "platform/controls/ControlDefs.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"
#include "platform/window/Window.h"

namespace plat {

class Control : public Window {
public:
    Control();
    // Creates the control as a child of `parent`; the class name is the
    // control's own ("BUTTON", "EDIT", "COMBOBOX", "STATIC").
    bool Create(DWORD style, const RECT& rect, HWND parent, UINT id, const char* text = "",
                DWORD exStyle = 0);

    const Font& GetFont() const { return m_font; }
    void SetFont(const Font& font, bool redraw = true);
    UINT GetId() const;
    // Deletes the object when its window goes (controls made by name).
    void SetAutoDelete(bool on) { m_autoDelete = on; }

protected:
    virtual const char* ClassName() const = 0;
    // Paints the whole client area (WM_PAINT).
    virtual void PaintControl(Dc& dc) = 0;
    void OnPaint(Dc& dc) override { PaintControl(dc); }
    // Controls paint their whole client area in OnPaint.
    bool OnEraseBkgnd(Dc&) override { return true; }
    void OnEnable(bool) override { Redraw(); }
    // WM_SETFONT and WM_GETFONT.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Sends WM_COMMAND (id, code) to the parent unless the control takes the
    // notification itself (the reflection of a framework).
    void Notify(UINT code);
    virtual bool ReflectNotify(UINT /*code*/) { return false; }
    // Asks the parent for the colours of `message` (WM_CTLCOLOR*): the DC gets
    // the defaults first, then what the parent sets; returns the brush for
    // the background.
    Brush RequestColors(Dc& dc, UINT message, COLORREF defaultText, COLORREF defaultBk);
    // Tab, Enter and Esc belong to the dialog the control lives in; true when
    // one took the key.
    bool ForwardDialogKey(UINT vk, UINT modifiers);
    bool HasFocus() const;
    // Shown enabled: the control and every child window above it enabled.
    bool ShownEnabled() const;
    void Redraw();
    void PostNcDestroy() override;

private:
    Font m_font;
    bool m_autoDelete = false;
};

// Registers BUTTON, EDIT, COMBOBOX, STATIC and the dialog class; idempotent.
void RegisterControlClasses();

// Creates a standard control by class name (case-insensitive); the object
// is deleted with its window. 0 for an unknown class or a failed creation.
HWND CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                   int y, int cx, int cy, HWND parent, UINT id);

// The modifier keys held now (MOD_SHIFT...), as the key path reports them.
UINT KeyModifiers();

// Grey text with a light emboss, as disabled controls show their labels.
void DrawDisabledText(Dc& dc, std::string_view text, RECT rc, UINT format);

}  // namespace plat
