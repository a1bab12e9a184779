// controlsdemo: one scene per run.
//
//   controlsdemo [--headless] [--screenshot out.png] [--folder DIR] SCENE
//
// SCENE: controls (every control, a combo box opened, a tool tip), dialog
// (a confirmation dialog from its template), scale (a dialog with edits and
// a combo box), messagebox, open, save, folder, color. On X11 (the display
// DISPLAY names) the program runs until its window is closed; headless
// (--headless or ZX_DISPLAY=headless) it writes the screenshot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/controls/Button.h"
#include "platform/controls/ColorDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/FileDialog.h"
#include "platform/controls/FolderBrowser.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/Static.h"
#include "platform/controls/ToolTip.h"
#include "platform/display/DisplaySelect.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "support/SampleDialogs.h"

using namespace plat;

namespace {

// A message number past WM_USER, so it cannot clash with system messages. main sends or posts it
// once the window exists, and WindowProc then runs the chosen scene.
constexpr UINT UM_SCENE = WM_USER + 1;
// main sets these from the command line, and RunScene reads them. The folder-browser callback is a
// lambda with no captures, so it can reach g_folder only because it is a global.
std::string g_scene;
std::string g_folder = "/tmp";
std::string g_screenshot;
bool g_headless = false;

// Items of the resolution combo box. Build selects index 5, the sixth entry.
const char* kResolutions[] = {"10M(3712x2784)", "8M(3264x2448)", "6M(2816x2112)", "5M(2592x1944)", "4M(2304x1728)",
                              "3M(2048x1536)",  "2M(1600x1200)", "1M(1280x 960)", "VGA(640x480)"};

// A flat button that draws itself: face colour, etched edge, sunk while pressed.
class FlatButton : public Button {
protected:
    // Paints the whole face on every call: the fill, then the edge, then the label. BF_ADJUST
    // shrinks r to inside the edge. While ODS_SELECTED is set, the edge is sunken and the label
    // rectangle moves one pixel right and down, so the text looks pressed in.
    void DrawItem(const DRAWITEMSTRUCT& dis) override {
        Dc& dc = *dis.hDC;
        dc.FillSolidRect(dis.rcItem, RGB(223, 230, 242));
        RECT r = dis.rcItem;
        dc.DrawEdge(&r, (dis.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_ETCHED, BF_RECT | BF_ADJUST);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(GetFont());
        RECT t = r;
        if (dis.itemState & ODS_SELECTED) t = RECT{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        dc.DrawText(GetWindowText(dis.hwndItem), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

using sample::Confirmation;

// The template for the scale scene: six items in dialog units inside a 149 by 35 box. The combo
// box item lists its three entries, and ConfirmDialog selects the first one, mm, when the dialog
// starts.
DialogTemplate Scale() {
    DialogTemplate t;
    t.caption = "Define Scale";
    t.cx = 149;
    t.cy = 35;
    t.fontFace = "System";
    t.pointSize = 10;
    t.items = {
        {"STATIC", "Description :", IDC_STATIC, 4, 4, 42, 8, WS_VISIBLE},
        {"EDIT", "40X", 1035, 50, 4, 43, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL | ES_READONLY},
        {"EDIT", "0.5", 1032, 4, 19, 40, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL},
        {"COMBOBOX", "", 1034, 53, 19, 40, 41, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, {"mm", "um", "nm"}},
        {"BUTTON", "OK", IDOK, 102, 19, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 102, 19, 40, 12, WS_TABSTOP},
    };
    return t;
}

// When it starts, the dialog puts the question icon on item 1030 and selects the first entry of
// combo box 1034.
class ConfirmDialog : public Dialog {
public:
    explicit ConfirmDialog(const DialogTemplate& t) : Dialog(t) {}

protected:
    bool OnInitDialog() override {
        SendDlgItemMessage(GetSafeHwnd(), 1030, STM_SETICON, WPARAM(LoadIcon(IDI_QUESTION)), 0);
        SendDlgItemMessage(GetSafeHwnd(), 1034, CB_SETCURSEL, 0, 0);
        return true;
    }
};

class DemoWindow : public Window {
public:
    // Creates the window so that its client area is 640 by 330: AdjustWindowRectEx first grows r
    // by the caption and border. Build's layout needs that size, since its group boxes reach x 630
    // and y 322.
    bool Open() {
        WNDCLASS wc;
        wc.className = "ControlsDemo";
        wc.background = COLOR_BTNFACE + 1;
        wc.cursor = LoadCursor(IDC_ARROW);
        RegisterClass(wc);
        RECT r{0, 0, 640, 330};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        AdjustWindowRectEx(&r, style, false, 0);
        return CreateEx(0, "ControlsDemo", "Standard controls", style, 40, 40, r.Width(), r.Height(), 0, 0);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE: Build(); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case UM_SCENE: RunScene(); return 0;
        case WM_NOTIFY: {
            // Every WM_NOTIFY is read as a tool-tip text request. Only TTN_NEEDTEXT from controls
            // 111 and 177 gets text; everything else returns 0 unchanged.
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            if (info->hdr.code == TTN_NEEDTEXT && info->hdr.idFrom == 111) info->lpszText = "Image Resolution";
            if (info->hdr.code == TTN_NEEDTEXT && info->hdr.idFrom == 177) info->lpszText = "Select Color";
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            // Only static 400 is coloured here: blue text on the tint colour, with m_tint's brush
            // for the rest of the control. Other statics fall through to DefWindowProc.
            if (HWND(lParam) == GetDlgItem(GetSafeHwnd(), 400)) {
                DcFromWParam(wParam)->SetTextColor(RGB(0, 90, 170));
                DcFromWParam(wParam)->SetBkColor(m_tint.color);
                return BrushResult(&m_tint);
            }
            break;
        default: break;
        }
        return DefWindowProc(message, wParam, lParam);
    }

private:
    // Adds WS_CHILD and WS_VISIBLE to every control. The id 0xFFFF is used below for controls that
    // are never looked up.
    HWND Add(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
        return CreateControl(ex, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, GetSafeHwnd(), UINT(id));
    }

    void Build() {
        // Lays out three 200-pixel columns at x 10, 220 and 430, with a full-width row beneath
        // them. Each control that shows a state gets it right after creation, through a message or
        // EnableWindow.
        Add("BUTTON", "Buttons", BS_GROUPBOX, 10, 6, 200, 206, 0xFFFF);
        Add("BUTTON", "Default", BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 28, 84, 25, 101);
        Add("BUTTON", "Push", WS_TABSTOP, 114, 28, 84, 25, 111);
        HWND dis = Add("BUTTON", "Disabled", WS_TABSTOP, 22, 60, 84, 25, 103);
        EnableWindow(dis, false);
        // A member, so the FlatButton object lives as long as this window.
        m_flat.Create(BS_OWNERDRAW | WS_VISIBLE | WS_TABSTOP, RECT{114, 60, 198, 85}, GetSafeHwnd(), 177, "Flat");
        HWND c1 = Add("BUTTON", "Picture with Scale", BS_AUTOCHECKBOX | WS_TABSTOP, 22, 96, 180, 20, 184);
        SendMessage(c1, BM_SETCHECK, BST_CHECKED, 0);
        HWND c2 = Add("BUTTON", "Picture with Result", BS_AUTOCHECKBOX | WS_TABSTOP, 22, 118, 180, 20, 185);
        SendMessage(c2, BM_SETCHECK, BST_CHECKED, 0);
        EnableWindow(c2, false);
        Add("BUTTON", "Unchecked", BS_AUTOCHECKBOX | WS_TABSTOP, 22, 140, 180, 20, 186);
        HWND r1 = Add("BUTTON", "mm", BS_AUTORADIOBUTTON | WS_TABSTOP, 22, 166, 56, 20, 187);
        SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
        Add("BUTTON", "um", BS_AUTORADIOBUTTON, 82, 166, 56, 20, 188);
        Add("BUTTON", "nm", BS_AUTORADIOBUTTON, 142, 166, 56, 20, 189);

        Add("BUTTON", "Edits", BS_GROUPBOX, 220, 6, 200, 206, 0xFFFF);
        m_focusEdit = Add("EDIT", "Sample text", WS_TABSTOP | ES_AUTOHSCROLL, 232, 28, 176, 22, 201, WS_EX_CLIENTEDGE);
        Add("EDIT", "12345", WS_TABSTOP | ES_NUMBER, 232, 56, 176, 22, 202, WS_EX_CLIENTEDGE);
        Add("EDIT", "40X", WS_TABSTOP | ES_CENTER, 232, 84, 176, 22, 203, WS_EX_CLIENTEDGE);
        Add("EDIT", "0.500", WS_TABSTOP | ES_RIGHT, 232, 112, 176, 22, 204, WS_EX_CLIENTEDGE);
        Add("EDIT", "Read only", WS_TABSTOP | ES_READONLY, 232, 140, 176, 22, 205, WS_EX_CLIENTEDGE);
        HWND de = Add("EDIT", "Disabled", WS_TABSTOP, 232, 168, 176, 22, 206, WS_EX_CLIENTEDGE);
        EnableWindow(de, false);

        Add("BUTTON", "Combo boxes", BS_GROUPBOX, 430, 6, 200, 206, 0xFFFF);
        HWND q = Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 442, 28, 176, 120, 113);
        for (const char* s : {"Best", "Fine", "Normal"}) SendMessage(q, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(q, CB_SETCURSEL, 1, 0);
        HWND dq = Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP, 442, 60, 176, 120, 114);
        SendMessage(dq, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Disabled"));
        SendMessage(dq, CB_SETCURSEL, 0, 0);
        EnableWindow(dq, false);
        // The height is 22 + 6 * 16 + 2 = 120, the same total as the other combo boxes. The handle
        // is kept so the controls scene can drop the list open.
        m_resolution = Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 442, 92, 176, 22 + 6 * 16 + 2, 112);
        for (const char* s : kResolutions) SendMessage(m_resolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(m_resolution, CB_SETCURSEL, 5, 0);

        Add("BUTTON", "Statics and icons", BS_GROUPBOX, 10, 218, 620, 104, 0xFFFF);
        Add("STATIC", "Left text", SS_LEFT, 22, 240, 120, 18, 0xFFFF);
        Add("STATIC", "Centred text", SS_CENTER, 22, 260, 120, 18, 0xFFFF);
        Add("STATIC", "Right text", SS_RIGHT, 22, 280, 120, 18, 0xFFFF);
        Add("STATIC", "", SS_ETCHEDVERT, 152, 238, 2, 74, 0xFFFF);
        Add("STATIC", "Colours from the parent", SS_LEFT | SS_CENTERIMAGE | SS_SUNKEN, 164, 240, 190, 24, 400);
        Add("STATIC", "(X, Y) = (100,429)", SS_LEFT, 164, 276, 190, 18, 0xFFFF);
        int x = 380;
        // Five icons 48 pixels apart, at x 380, 428, 476, 524 and 572. The last 32-pixel icon ends
        // at 604, inside the group box that ends at 630.
        for (int icon : {IDI_QUESTION, IDI_HAND, IDI_ASTERISK, IDI_EXCLAMATION, IDI_APPLICATION}) {
            HWND s = Add("STATIC", "", SS_ICON, x, 246, 32, 32, 0xFFFF);
            SendMessage(s, STM_SETICON, WPARAM(LoadIcon(icon)), 0);
            x += 48;
        }
        EnableToolTips(GetSafeHwnd());
    }

    // The controls and tooltip scenes only change state and return at once. The other scenes open
    // a modal dialog, so this call returns only after that dialog ends. An unknown scene name does
    // nothing.
    void RunScene() {
        HWND self = GetSafeHwnd();
        if (g_scene == "controls") {
            SetFocus(m_focusEdit);
            // Selects characters 7 to 11 of "Sample text", which is the word "text".
            SendMessage(m_focusEdit, EM_SETSEL, 7, 11);
            SendMessage(m_resolution, CB_SHOWDROPDOWN, 1, 0);
            return;
        }
        if (g_scene == "tooltip") {
            // Puts the pointer on the middle of control 111, so its tool tip appears once the
            // tool-tip delay has passed.
            POINT p = test::ControlCenter(self, 111);
            input::MouseMove(p);
            return;
        }
        if (g_scene == "dialog") {
            ConfirmDialog(Confirmation()).DoModal(self);
        } else if (g_scene == "scale") {
            ConfirmDialog(Scale()).DoModal(self);
        } else if (g_scene == "messagebox") {
            std::string text = "The folder:\n\n" + g_folder + "/2009\n\ndoes not exist. Do you want the folder to be created?";
            MessageBox(self, text.c_str(), "Zephyrix", MB_YESNO | MB_ICONQUESTION);
        } else if (g_scene == "open" || g_scene == "save") {
            // The first argument is true only for open. Only save passes a file name, Daylight;
            // PrepareFolder has made Daylight.csd. The filter pairs labels with patterns, split by
            // | and ended by ||.
            FileDialog dlg(g_scene == "open", "CSD", g_scene == "save" ? "Daylight" : nullptr,
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Color Setting Files (*.csd)|*.csd|All Files (*.*)|*.*||", self);
            dlg.initialDir = g_folder;
            dlg.DoModal();
        } else if (g_scene == "folder") {
            BROWSEINFO bi;
            bi.hwndOwner = self;
            bi.lpszTitle = "Please select the folder for captured pictures.";
            bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
            // A lambda with no captures converts to the plain function pointer lpfn needs. At
            // initialisation it selects g_folder, with 1 saying lParam is a path. On each
            // selection change it turns the item id list into a path and shows it as status text,
            // which BIF_STATUSTEXT enables.
            bi.lpfn = [](HWND d, UINT m, LPARAM l, LPARAM) -> int {
                if (m == BFFM_INITIALIZED) SendMessage(d, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(g_folder.c_str()));
                if (m == BFFM_SELCHANGED) {
                    char path[260];
                    if (SHGetPathFromIDList(reinterpret_cast<const ItemIdList*>(l), path))
                        SendMessage(d, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
                }
                return 0;
            };
            ILFree(SHBrowseForFolder(&bi));
        } else if (g_scene == "color") {
            ColorDialog(RGB(0, 255, 0), 0, self).DoModal();
        }
    }

    FlatButton m_flat;
    HWND m_focusEdit = 0;
    HWND m_resolution = 0;
    Brush m_tint{RGB(223, 230, 242)};
};

// Gives the file and folder scenes something to list: two subfolders and four small files. Passing
// ec keeps create_directories from throwing. Failures are ignored, so the demo still runs if the
// folder cannot be written.
void PrepareFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(g_folder + "/Pictures", ec);
    fs::create_directories(g_folder + "/Settings", ec);
    for (const char* name : {"Daylight.csd", "Fluorescent.csd", "Lamp.csd", "notes.txt"})
        std::ofstream(g_folder + "/" + name) << "sample";
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument that is not an option becomes the scene, so the last one wins. An option
    // needing a value that comes last also becomes the scene name.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless")) {
            g_headless = true;
        } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            g_screenshot = argv[++i];
        } else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
            g_folder = argv[++i];
        } else {
            g_scene = argv[i];
        }
    }
    if (g_scene.empty()) g_scene = "controls";
    const char* wanted = std::getenv("ZX_DISPLAY");
    if (wanted && !std::strcmp(wanted, "headless")) g_headless = true;
    // Headless runs use a 1024 by 768 test display. Otherwise the program exits with 1 if the real
    // display cannot be used.
    if (g_headless)
        test::UseHeadlessDisplay(1024, 768);
    else if (!UseProgramDisplay())
        return 1;
    PrepareFolder();
    DemoWindow window;
    if (!window.Open()) return 1;
    ShowWindow(window.GetSafeHwnd(), SW_SHOW);
    if (g_headless) {
        // The modal scenes save the screen from inside their dialog.
        test::QueueDialogScript([](HWND) { test::SaveScreenshot(g_screenshot.c_str()); });
        // The script is queued before the scene starts, so it is waiting when a dialog opens.
        // Running until idle first lets creation and painting finish.
        test::RunUntilIdle();
        // Sent, not posted, so the scene runs now. For the modal scenes, this returns only after
        // their dialog has ended.
        SendMessage(window.GetSafeHwnd(), UM_SCENE, 0, 0);
        // Waits the tool-tip delay plus 300 ms, so the tip is on screen before the capture.
        if (g_scene == "tooltip") test::RunFor(TOOLTIP_DELAY_MS + 300);
        test::RunUntilIdle();
        if (g_scene == "controls" || g_scene == "tooltip" || g_scene == "messagebox")
            test::SaveScreenshot(g_screenshot.c_str());
        window.DestroyWindow();
        return 0;
    }
    // Posted, so the scene starts only once the message loop runs, after the window is shown.
    PostMessage(window.GetSafeHwnd(), UM_SCENE, 0, 0);
    return RunMessageLoop();
}
