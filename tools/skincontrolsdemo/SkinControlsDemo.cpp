// skincontrolsdemo: every skinned control in each state a panel can set.
//
//   skincontrolsdemo [--headless] [--screenshot out.png] [--layout]
//
// Run in the runtime directory (it reads Interface.trn there). On X11 (the
// display DISPLAY names) it runs until its window is closed; --layout prints
// the screen rectangles of the controls a pointer test aims at ("name left
// top right bottom"), then "ready". Headless (--headless or
// ZX_DISPLAY=headless) it writes the screenshot and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/ToolTip.h"
#include "platform/display/DisplaySelect.h"
#include "platform/res/Language.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "ui/ImageButton.h"
#include "ui/ImageComboBox.h"
#include "ui/ImageEdit.h"
#include "ui/ImageSlider.h"
#include "ui/ImageStatic.h"

using namespace plat;

namespace {

// Shared by Holder and DemoWindow, so a disabled holder looks like part of the window around it.
constexpr COLORREF PANEL_COLOR = RGB(223, 231, 242);
// Left edge of every row's first control. Row labels are drawn at x=10, inside this margin.
constexpr int LABEL_WIDTH = 120;
// Space after each control, or after its caption when the caption is wider than the control.
constexpr int GAP = 18;
// Added between rows together with one font line, the line that holds the captions drawn under the
// controls.
constexpr int ROW_GAP = 10;
// Added to the window's height only.
constexpr int LIST_ROOM = 110;  // below the last row, for the dropped list

// Items of the resolution combo box. Layout selects index 5.
const char* const RESOLUTIONS[] = {"10M(3712x2784)", "8M(3264x2448)", "6M(2816x2112)",
                                   "5M(2592x1944)",  "4M(2304x1728)", "3M(2048x1536)",
                                   "2M(1600x1200)",  "1M(1280x 960)", "VGA(640x480)"};

// Builds the picture name given to the controls. For example, Pic("CloseButton") gives
// "Interface\CloseButton.png".
std::string Pic(const std::string& base) { return "Interface\\" + base + ".png"; }

// A plain child that holds one control; disabled, it shows what a disabled
// panel does to its controls.
class Holder : public Window {
protected:
    // Fills with the panel colour so the holder's area matches the window around it.
    bool OnEraseBkgnd(Dc& dc) override {
        RECT rc;
        GetClientRect(GetSafeHwnd(), &rc);
        dc.FillSolidRect(rc, PANEL_COLOR);
        return true;
    }
};

// Layout places every control through Row and Add, which move a cursor (m_x, m_y) across and down.
// Open then sizes the window to the area the cursor covered. OnCommand and OnMessage write what
// they receive into the status box.
class DemoWindow : public Window {
public:
    bool Open();
    // Screen rectangles of the controls a pointer test aims at.
    std::map<std::string, HWND> targets;
    // Cleared by Add when a control's make function fails. Layout still goes on with the rest, and
    // Open returns this flag.
    bool complete = true;  // every control was made

protected:
    bool OnEraseBkgnd(Dc& dc) override;
    void OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnNotify(int id, NMHDR* header) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Ends the message loop, so RunMessageLoop in main returns when the window closes.
    void OnDestroy() override { PostQuitMessage(0); }

private:
    // A caption drawn by OnEraseBkgnd under the rectangle `under`, which is in the window's client
    // coordinates.
    struct Caption {
        std::string text;
        RECT under;  // the control it names
    };
    // Makes a control at the row's next place; with `inDisabledParent` it
    // goes into a disabled holder of its own size.
    template <class T>
    T* Add(const char* caption, bool inDisabledParent, const std::function<bool(T&, HWND, int, int)>& make);
    void Row(const char* label, int height);
    // Names a control for --layout.
    void Aim(const char* name, Window* control) {
        // A null control, from a failed Add, is skipped, so --layout leaves it out.
        if (control) targets[name] = control->GetSafeHwnd();
    }
    void Layout();
    void Status(const std::string& text);

    // Owns every control and holder. The raw pointers that Add returns stay valid while the
    // DemoWindow lives, because moving a unique_ptr does not move the object.
    std::vector<std::unique_ptr<Window>> m_windows;
    std::vector<Caption> m_captions;
    // The top of each row paired with its label, drawn by OnEraseBkgnd.
    std::vector<std::pair<int, std::string>> m_rowLabels;
    // Measures caption widths and line height for the layout, and draws the labels and captions.
    Font m_font{GetIconTitleLogFont()};
    // Left edge for the next control in the current row.
    int m_x = LABEL_WIDTH;
    // Top of the current row.
    int m_y = 12;
    // Height of the tallest control in the current row so far. It is 0 only before the first Row
    // call.
    int m_rowHeight = 0;
    // The furthest right the cursor has reached, used as the client width in Open.
    int m_width = 0;
    // Null until Layout makes the status box. Status checks it before writing.
    CImageEdit* m_status = nullptr;
};

// With a disabled parent, a 1 x 1 holder is first created at the cursor and the control is made at
// (0, 0) inside it. The holder is then resized to the control and disabled, so the control itself
// keeps its own enabled state. The caption rectangle is the control's place in client coordinates.
// The cursor then moves right by the wider of control and caption plus GAP. For example, a 30-wide
// button whose caption measures 90 moves m_x by 108.
template <class T>
T* DemoWindow::Add(const char* caption, bool inDisabledParent, const std::function<bool(T&, HWND, int, int)>& make) {
    auto control = std::make_unique<T>();
    T* raw = control.get();
    HWND parent = GetSafeHwnd();
    int x = m_x, y = m_y;
    Holder* holder = nullptr;
    if (inDisabledParent) {
        auto h = std::make_unique<Holder>();
        holder = h.get();
        if (!holder->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, m_x, m_y, 1, 1, parent, 0xFFFF)) return nullptr;
        m_windows.push_back(std::move(h));
        parent = holder->GetSafeHwnd();
        x = y = 0;
    }
    // make receives the actual parent and a position relative to it, either the cursor or (0, 0)
    // inside the holder.
    if (!make(*raw, parent, x, y)) {
        std::fprintf(stderr, "skincontrolsdemo: cannot make \"%s\" (a picture is missing)\n", caption);
        complete = false;
        return nullptr;
    }
    RECT r;
    GetWindowRect(raw->GetSafeHwnd(), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(GetSafeHwnd(), &tl);
    if (holder) {
        MoveWindow(holder->GetSafeHwnd(), m_x, m_y, r.Width(), r.Height(), false);
        EnableWindow(holder->GetSafeHwnd(), false);
        // Inside a holder the control sits at (0, 0), so its client position is the holder's,
        // which is the cursor.
        tl = POINT{m_x, m_y};
    }
    RECT placed{tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()};
    m_captions.push_back(Caption{caption, placed});
    const int width = std::max(int(r.Width()), int(m_font.TextExtent(caption).cx));
    m_x += width + GAP;
    m_width = std::max(m_width, m_x);
    // Measured from the row top, so a slider made 4 pixels lower makes the row 4 pixels taller
    // than the slider itself.
    m_rowHeight = std::max(m_rowHeight, int(placed.bottom - m_y));
    m_windows.push_back(std::move(control));
    return raw;
}

// The first call keeps m_y at 12. Each later call moves down by the previous row's height, plus
// one line for its captions, plus ROW_GAP. For example, a 30-pixel row with a 16-pixel font line
// moves 56 pixels. `height` is only the starting minimum; Add raises it.
void DemoWindow::Row(const char* label, int height) {
    if (m_rowHeight) m_y += m_rowHeight + m_font.Metrics().tmHeight + ROW_GAP;
    m_x = LABEL_WIDTH;
    m_rowHeight = height;
    m_rowLabels.emplace_back(m_y, label);
}

// The window is created at a provisional 900 x 700 so it has a handle for Layout. It is then
// resized so its client area is m_width wide and tall enough for the last row. It is shown even
// when some control failed, but the false return still makes main exit.
bool DemoWindow::Open() {
    if (!CreateEx(0, nullptr, "Skinned controls", WS_POPUP | WS_CAPTION | WS_SYSMENU, 20, 20, 900, 700, 0, 0))
        return false;
    Layout();
    EnableToolTips(GetSafeHwnd());
    // The last row's bottom, its caption line, ROW_GAP, then LIST_ROOM.
    const int height = m_y + m_rowHeight + m_font.Metrics().tmHeight + ROW_GAP + LIST_ROOM;
    RECT frame{0, 0, m_width, height};
    // Turns the wanted client rectangle into a window rectangle for the same styles, adding the
    // caption bar and border.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, false, 0);
    MoveWindow(GetSafeHwnd(), 20, 20, frame.Width(), frame.Height(), true);
    ShowWindow(GetSafeHwnd(), SW_SHOW);
    return complete;
}

// One Row call per control kind, then one Add per state shown. The five `parent off` cases use a
// disabled holder. Aim marks the controls that --layout reports.
void DemoWindow::Layout() {
    using Button = std::function<bool(CImageButton&, HWND, int, int)>;
    // `hover` null: the base name with "Hover"; the channel buttons repeat
    // their normal picture there.
    auto button = [](UINT id, const char* base, UINT style, bool checked, bool enabled,
                     const char* hover = nullptr) -> Button {
        // The returned function captures everything by value, so it can run after the lambda has
        // returned. Create receives the normal, Disable, Select and hover pictures in that order.
        // For example, base "CloseButton" gives CloseButtonDisable, CloseButtonSelect and
        // CloseButtonHover.
        return [=](CImageButton& b, HWND parent, int x, int y) {
            const std::string b4 = hover ? Pic(hover) : Pic(std::string(base) + "Hover");
            if (!b.Create(x, y, parent, id, Pic(base).c_str(), Pic(std::string(base) + "Disable").c_str(),
                          Pic(std::string(base) + "Select").c_str(), b4.c_str(), style))
                return false;
            b.SetCheck(checked);
            b.SetEnabled(enabled);
            return true;
        };
    };
    Row("Button", 30);
    Aim("button", Add<CImageButton>("enabled", false, button(152, "CloseButton", IBS_HOVER, false, true)));
    Add<CImageButton>("disabled", false, button(152, "CloseButton", IBS_HOVER, false, false));
    Add<CImageButton>("parent disabled", true, button(152, "CloseButton", IBS_HOVER, false, true));

    Row("Toggle", 24);
    const UINT toggle = IBS_HOVER | IBS_TOGGLE;
    Aim("toggle", Add<CImageButton>("unchecked", false, button(144, "BlackCrossLineButton", toggle, false, true)));
    Add<CImageButton>("checked", false, button(144, "BlackCrossLineButton", toggle, true, true));
    Add<CImageButton>("disabled", false, button(144, "BlackCrossLineButton", toggle, false, false));
    Add<CImageButton>("checked, parent off", true, button(144, "BlackCrossLineButton", toggle, true, true));
    // This is the only button made without IBS_HOVER.
    Add<CImageButton>("plain toggle, checked", false, button(136, "RChannelButton", IBS_TOGGLE, true, true, "RChannelButton"));

    Row("Check box", 14);
    auto box = [](bool checked, bool enabled) {
        return std::function<bool(CImageButton&, HWND, int, int)>([=](CImageButton& b, HWND parent, int x, int y) {
            // CreateCheckBox takes no picture names, only position, parent and id.
            if (!b.CreateCheckBox(x, y, parent, 103)) return false;
            b.SetCheck(checked);
            b.SetEnabled(enabled);
            return true;
        });
    };
    Aim("checkbox", Add<CImageButton>("unchecked", false, box(false, true)));
    Add<CImageButton>("checked", false, box(true, true));
    Add<CImageButton>("disabled", false, box(false, false));
    Add<CImageButton>("checked, disabled", false, box(true, false));
    Add<CImageButton>("checked, parent off", true, box(true, true));

    Row("Tag", 26);
    auto tag = [](bool active, bool enabled) {
        return std::function<bool(CImageButton&, HWND, int, int)>([=](CImageButton& b, HWND parent, int x, int y) {
            const std::string t = "CaptureTag";
            // All six tag pictures come from one base name by suffix, for example
            // CaptureTagInactiveHover.
            if (!b.CreateTag(x, y, parent, 155, Pic(t + "Active").c_str(), Pic(t + "Inactive").c_str(),
                             Pic(t + "Disable").c_str(), Pic(t + "Select").c_str(), Pic(t + "Hover").c_str(),
                             Pic(t + "InactiveHover").c_str(), IBS_HOVER | IBS_TAG))
                return false;
            b.SetActive(active);
            b.SetEnabled(enabled);
            return true;
        });
    };
    Add<CImageButton>("active", false, tag(true, true));
    Aim("tag", Add<CImageButton>("inactive", false, tag(false, true)));
    Add<CImageButton>("disabled", false, tag(true, false));
    Add<CImageButton>("active, parent off", true, tag(true, true));

    Row("Slider", 20);
    auto slider = [](int pos, bool enabled) {
        return std::function<bool(CImageSlider&, HWND, int, int)>([=](CImageSlider& s, HWND parent, int x, int y) {
            // CreateDefault lifts the slider by 4 pixels.
            if (!s.CreateDefault(x, y + 4, parent, 131)) return false;
            // The range is 0 to 100, so the three sliders that follow show both ends and the
            // middle.
            s.SetRange(0, 100, false);
            s.SetPageSize(5);
            s.SetPos(pos);
            // Sliders, labels, value boxes and combo boxes are disabled with EnableWindow. Buttons
            // use SetEnabled instead.
            EnableWindow(s.GetSafeHwnd(), enabled);
            return true;
        });
    };
    Add<CImageSlider>("position 0", false, slider(0, true));
    Aim("slider", Add<CImageSlider>("position 50", false, slider(50, true)));
    Add<CImageSlider>("position 100", false, slider(100, true));
    Add<CImageSlider>("disabled, 30", false, slider(30, false));
    Add<CImageSlider>("parent off, 70", true, slider(70, true));

    Row("Label", 32);
    auto label = [](const char* base, UINT id, bool enabled) {
        return std::function<bool(CImageStatic&, HWND, int, int)>([=](CImageStatic& s, HWND parent, int x, int y) {
            if (!s.Create(x, y, parent, Pic(base).c_str(), Pic(std::string(base) + "Disable").c_str(), id))
                return false;
            EnableWindow(s.GetSafeHwnd(), enabled);
            return true;
        });
    };
    Add<CImageStatic>("enabled", false, label("ExposureIcon", 160, true));
    Add<CImageStatic>("disabled", false, label("ExposureIcon", 160, false));
    Add<CImageStatic>("parent disabled", true, label("ExposureIcon", 160, true));
    Add<CImageStatic>("wide label", false, label("SaveToLabel", NO_TOOLTIP_ID, true));

    using Edit = std::function<bool(CImageEdit&, HWND, int, int)>;
    auto value = [](const char* base, UINT flags, const char* text, bool enabled) -> Edit {
        return [=](CImageEdit& e, HWND parent, int x, int y) {
            // With no base picture the default box is made. Otherwise the named picture and its
            // Disable partner are used.
            const bool made = base ? e.Create(x, y, parent, Pic(base).c_str(), Pic(std::string(base) + "Disable").c_str(),
                                              NO_TOOLTIP_ID, flags)
                                   : e.CreateDefault(x, y, parent, NO_TOOLTIP_ID, flags);
            if (!made) return false;
            SetWindowText(e.GetSafeHwnd(), text);
            EnableWindow(e.GetSafeHwnd(), enabled);
            return true;
        };
    };
    Row("Value box", 22);
    Add<CImageEdit>("flags 1, \"42\"", false, value(nullptr, 1, "42", true));
    Add<CImageEdit>("\"1.25\"", false, value(nullptr, 1, "1.25", true));
    Add<CImageEdit>("disabled", false, value(nullptr, 1, "-50", false));
    Add<CImageEdit>("empty", false, value(nullptr, 1, "", true));
    Add<CImageEdit>("parent off", true, value(nullptr, 1, "80", true));
    Add<CImageEdit>("focus value", false, value("FocusRefValue", 1, "12.34", true));

    Row("Value box", 22);
    Add<CImageEdit>("IES_LEFT", false, value("SaveToFrame", IES_LEFT | 1, "/home/user/Pictures", true));
    Aim("edit", Add<CImageEdit>("IES_EDIT", false, value("AutoCaptureValue", IES_EDIT, "10", true)));
    Add<CImageEdit>("IES_EDIT, disabled", false, value("AutoCaptureValue", IES_EDIT, "5", false));
    // Kept in m_status so that Status can write each notification into it.
    m_status = Add<CImageEdit>("last notification", false, value("SaveToFrame", IES_LEFT | 1, "", true));
    Aim("status", m_status);

    Row("Combo box", 22);
    // The picture is set before the combo box is created, and either failing fails the control.
    // The items are added before `sel` is chosen, so the index refers to the list just filled.
    auto combo = [](const char* base, UINT id, const std::vector<const char*>& items, int sel, bool enabled) {
        return std::function<bool(CImageComboBox&, HWND, int, int)>(
            [=](CImageComboBox& c, HWND parent, int x, int y) {
                if (!c.SetPicture(Pic(base).c_str())) return false;
                if (!c.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{x, y, x + 124, y + 85}, parent, id))
                    return false;
                for (const char* item : items) c.AddString(item);
                c.SetCurSel(sel);
                EnableWindow(c.GetSafeHwnd(), enabled);
                return true;
            });
    };
    const std::vector<const char*> resolutions(std::begin(RESOLUTIONS), std::end(RESOLUTIONS));
    const std::vector<const char*> qualities{"Best", "Fine", "Normal"};
    Aim("combo", Add<CImageComboBox>("resolution", false, combo("ResolutionComboBox", 111, resolutions, 5, true)));
    Add<CImageComboBox>("quality, disabled", false, combo("QualityComboBox", 113, qualities, 0, false));
    Add<CImageComboBox>("parent off", true, combo("QualityComboBox", 113, qualities, 1, true));
}

// Paints the background, then draws each row's label at x=10 beside the row top, and each caption
// 2 pixels below its control.
bool DemoWindow::OnEraseBkgnd(Dc& dc) {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    dc.FillSolidRect(rc, PANEL_COLOR);
    DcStateSaver saver(dc);
    dc.SelectObject(m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(40, 40, 40));
    for (const auto& [y, label] : m_rowLabels) dc.TextOut(10, y + 2, label);
    dc.SetTextColor(RGB(90, 90, 110));
    for (const Caption& c : m_captions) dc.TextOut(c.under.left, c.under.bottom + 2, c.text);
    return true;
}

void DemoWindow::Status(const std::string& text) {
    if (m_status) SetWindowText(m_status->GetSafeHwnd(), text.c_str());
}

// Only CImageButton controls change state here; other senders are just reported. A toggle flips
// its check and a tag is made active. The status line shows the id, and the code only when it is
// not 0.
void DemoWindow::OnCommand(UINT id, UINT code, HWND control) {
    // What a panel does: toggles and check boxes flip, a tag becomes active.
    if (auto* b = dynamic_cast<CImageButton*>(Window::FromHandle(control))) {
        if (b->GetStyle() & IBS_TOGGLE) b->SetCheck(!b->GetCheck());
        if (b->GetStyle() & IBS_TAG) b->SetActive(true);
    }
    Status("WM_COMMAND " + std::to_string(id) + (code ? ", code " + std::to_string(code) : std::string()));
}

LRESULT DemoWindow::OnNotify(int id, NMHDR* header) {
    // Anything other than a tooltip text request goes to the base class.
    if (header->code != TTN_NEEDTEXT) return Window::OnNotify(id, header);
    // As the main window answers: the string numbered like the control.
    std::string_view text = res::LoadString(UINT(header->idFrom));
    // An empty string leaves the tooltip text as it was.
    if (!text.empty()) reinterpret_cast<NMTTDISPINFO*>(header)->lpszText = text.data();
    return 0;
}

LRESULT DemoWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Shows wParam and lParam as sent, then returns 1 without passing the message on.
    if (message == WM_SLIDER_CHANGED) {
        Status("slider " + std::to_string(wParam) + ": " + std::to_string(int(lParam)));
        return 1;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool layout = false;
    std::string screenshot = "skincontrols.png";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[i], "--layout")) {
            layout = true;
        } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: skincontrolsdemo [--headless] [--screenshot out.png] [--layout]\n");
            return 2;
        }
    }
    const char* wanted = std::getenv("ZX_DISPLAY");
    if (wanted && !std::strcmp(wanted, "headless")) headless = true;
    // The headless screen is 1024 x 768, which the 20, 20 window placement must fit in.
    if (headless)
        test::UseHeadlessDisplay(1024, 768);
    else if (!UseProgramDisplay())
        return 1;
    // Set before the skin archive is loaded, so lookups through the application directory use the
    // start directory.
    SetAppDirectory(GetCurrentDir());
    if (!LoadSkinArchive(0)) return 1;
    DemoWindow window;
    if (!window.Open()) return 1;
    // Lets queued messages run before any rectangle is read or the screenshot is taken.
    test::RunUntilIdle();
    // Prints each named control in name order, then the whole window, then "ready". The flush
    // makes a reader on a pipe see the lines while the program keeps running.
    if (layout) {
        for (const auto& [name, hwnd] : window.targets) {
            RECT r;
            GetWindowRect(hwnd, &r);
            std::printf("%s %d %d %d %d\n", name.c_str(), r.left, r.top, r.right, r.bottom);
        }
        RECT r;
        GetWindowRect(window.GetSafeHwnd(), &r);
        std::printf("window %d %d %d %d\nready\n", r.left, r.top, r.right, r.bottom);
        std::fflush(stdout);
    }
    // Headless runs do not enter the message loop. They save, destroy the window, release the
    // archive and end.
    if (headless) {
        const bool saved = test::SaveScreenshot(screenshot.c_str());
        window.DestroyWindow();
        ReleaseSkinArchive();
        return saved ? 0 : 1;
    }
    // On a display, the program runs until the window is destroyed, then releases the archive.
    const int code = RunMessageLoop();
    ReleaseSkinArchive();
    return code;
}
