// Dialogs from templates: layout in dialog units, initialisation, focus,
// the keys of the dialog manager, modal and modeless use, data exchange.
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "support/SampleDialogs.h"

namespace plat::testing {
namespace {

using sample::Confirmation;

// Built from the sample Confirmation template. It counts OnInitDialog calls and puts the question
// icon on static 1030. Returning true leaves focus to the dialog, which the tests expect on OK.
class ConfirmDialog : public Dialog {
public:
    ConfirmDialog() : Dialog(Confirmation()) {}
    int inits = 0;

protected:
    bool OnInitDialog() override {
        ++inits;
        SendDlgItemMessage(GetSafeHwnd(), 1030, STM_SETICON, WPARAM(LoadIcon(IDI_QUESTION)), 0);
        return true;
    }
};

// An input dialog: an edit first, OK and a hidden Cancel.
DialogTemplate Input() {
    // Cancel sits exactly where OK does but has no WS_VISIBLE, and static 1036 is also created
    // hidden until OnInitDialog shows it.
    DialogTemplate t;
    t.caption = "Input Microscope Model";
    t.cx = 158;
    t.cy = 31;
    t.fontFace = "System";
    t.pointSize = 10;
    t.items = {
        {"EDIT", "", 1035, 7, 7, 78, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
        {"STATIC", "X", 1036, 87, 11, 8, 8, SS_LEFT},
        {"BUTTON", "OK", IDOK, 101, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 101, 7, 50, 14, WS_TABSTOP},
    };
    return t;
}

class DialogTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        test::ClearDialogs();
        test::ClearDialogScripts();
        test::ClearMessageBoxes();
        test::ClearMessageBoxAnswers();
    }
};

TEST_F(DialogTest, TemplateIsLaidOutInDialogUnitsOfItsFont) {
    ConfirmDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(host.GetSafeHwnd()));
    test::RunUntilIdle();
    HWND h = dlg.GetSafeHwnd();
    // The test expects base units of 8 x 16 for this font. With them the OK button's 80-pixel
    // width corresponds to 40 dialog units.
    EXPECT_EQ(dlg.BaseUnits(), (SIZE{8, 16}));
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc, (RECT{0, 0, 270, 126}));
    EXPECT_EQ(GetWindowText(h), "Recording ?");
    EXPECT_EQ(dlg.inits, 1);
    auto clientRect = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(h, id), &r);
        POINT tl{r.left, r.top};
        ScreenToClient(h, &tl);
        return RECT{tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()};
    };
    EXPECT_EQ(clientRect(IDOK), (RECT{44, 88, 124, 112}));
    EXPECT_EQ(clientRect(IDCANCEL), (RECT{150, 88, 230, 112}));
    // The icon static takes the icon's size at its place.
    EXPECT_EQ(clientRect(1030), (RECT{14, 20, 46, 52}));
    EXPECT_EQ(SendDlgItemMessage(h, 1030, STM_GETICON, 0, 0), LRESULT(LoadIcon(IDI_QUESTION)));
    // Focus on the first tab stop, the default button.
    EXPECT_EQ(GetFocus(), GetDlgItem(h, IDOK));
    EXPECT_EQ(dlg.GetDefId(), IDOK);
    EXPECT_EQ(SendMessage(h, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(IDOK, DC_HASDEFID)));
    // The text fits its box.
    Dc probe;
    Bitmap bmp(1, 1);
    probe.SelectObject(&bmp);
    probe.SelectObject(dlg.DialogFont());
    EXPECT_LE(probe.GetTextExtent("It will start to recording clip.").cx, clientRect(1029).Width());
    dlg.DestroyWindow();
}

TEST_F(DialogTest, KeysAndTheCloseBoxEndTheModalDialog) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        int result;
    };
    // Each case runs a new modal dialog with a queued script acting on it. One Tab moves focus
    // from OK to Cancel, and two wrap back to OK, where Space presses it.
    const Case cases[] = {
        {"Enter presses the default button", [](HWND) { test::PressKey(VK_RETURN); }, IDOK},
        {"Esc cancels", [](HWND) { test::PressKey(VK_ESCAPE); }, IDCANCEL},
        {"the close box cancels", [](HWND d) { input::CloseRequested(d); test::RunUntilIdle(); }, IDCANCEL},
        {"a click on Cancel", [](HWND d) { test::PressDialogButton(d, IDCANCEL); }, IDCANCEL},
        {"a click on OK", [](HWND d) { test::PressDialogButton(d, IDOK); }, IDOK},
        {"Enter on the focused Cancel button",
         [](HWND) {
             test::PressKey(VK_TAB);
             test::PressKey(VK_RETURN);
         },
         IDCANCEL},
        {"Tab wraps round to OK",
         [](HWND) {
             test::PressKey(VK_TAB);
             test::PressKey(VK_TAB);
             test::PressKey(VK_SPACE);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::QueueDialogScript(c.act);
        ConfirmDialog dlg;
        EXPECT_EQ(dlg.DoModal(host.GetSafeHwnd()), c.result);
        EXPECT_FALSE(IsWindow(dlg.GetSafeHwnd()));
        auto records = test::Dialogs();
        ASSERT_FALSE(records.empty());
        // The script's own action ended the dialog; the next test shows that a dialog the script
        // leaves open is ended for the test instead.
        EXPECT_FALSE(records.back().endedForTest);
        EXPECT_EQ(records.back().caption, "Recording ?");
    }
}

// The default frame follows focus between the push buttons: whichever has focus shows
// BS_DEFPUSHBUTTON.
TEST_F(DialogTest, TheFocusedPushButtonShowsTheDefaultFrame) {
    ConfirmDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(host.GetSafeHwnd()));
    HWND h = dlg.GetSafeHwnd();
    auto type = [&](int id) { return dynamic_cast<Button*>(Window::FromHandle(GetDlgItem(h, id)))->ButtonType(); };
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
    test::PressKey(VK_TAB);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    test::PressKey(VK_TAB);
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndEndsWhenLeftAlone) {
    // Starts true, so the check fails if the script never ran.
    bool ownerEnabledDuring = true;
    test::QueueDialogScript([&](HWND d) {
        ownerEnabledDuring = IsWindowEnabled(host.GetSafeHwnd());
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_EQ(GetActiveWindow(), d);
    });
    ConfirmDialog dlg;
    EXPECT_EQ(dlg.DoModal(host.GetSafeHwnd()), IDCANCEL);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(host.GetSafeHwnd()));
    ASSERT_EQ(test::Dialogs().size(), 1u);
    EXPECT_TRUE(test::Dialogs()[0].endedForTest);
}

// Refuses an empty text with a message box and keeps the dialog open.
class InputDialog : public Dialog {
public:
    InputDialog() : Dialog(Input()) {}
    std::string text;

protected:
    // Returns false because it has set focus itself with GotoDlgCtrl.
    bool OnInitDialog() override {
        ShowWindow(GetDlgItem(GetSafeHwnd(), 1036), SW_SHOW);
        GotoDlgCtrl(GetDlgItem(GetSafeHwnd(), 1035));
        return false;
    }
    void OnOK() override {
        // Reads edit 1035 into `text`: true takes the control's value into the variable, as the
        // later false call to DdxFloat writes the other way.
        DdxText(GetSafeHwnd(), 1035, text, true, 32);
        // Returns without Dialog::OnOK, so the dialog stays open after the message box.
        if (text.empty()) {
            MessageBox(GetSafeHwnd(), "Model name can't be empty.", "Error", MB_OK | MB_ICONERROR);
            return;
        }
        Dialog::OnOK();
    }
};

TEST_F(DialogTest, InputDialogTypingEnterAndItsRefusal) {
    test::QueueDialogScript([](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 1035));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 1036)));
        test::PressKey(VK_RETURN);  // empty: refused
        EXPECT_TRUE(IsWindowVisible(d));
        test::TypeText("ZX-9");
        test::PressKey(VK_RETURN);
    });
    InputDialog dlg;
    EXPECT_EQ(dlg.DoModal(host.GetSafeHwnd()), IDOK);
    EXPECT_EQ(dlg.text, "ZX-9");
    auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Model name can't be empty.");
    EXPECT_EQ(boxes[0].icon, MB_ICONERROR);
    // The hidden Cancel button still takes Esc.
    test::QueueDialogScript([](HWND) { test::PressKey(VK_ESCAPE); });
    InputDialog again;
    EXPECT_EQ(again.DoModal(host.GetSafeHwnd()), IDCANCEL);
    EXPECT_FALSE(test::Dialogs().back().endedForTest);
}

TEST_F(DialogTest, TabSelectsTheWholeTextOfAnEdit) {
    InputDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(host.GetSafeHwnd()));
    HWND h = dlg.GetSafeHwnd();
    SetDlgItemText(h, 1035, "40");
    test::PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, IDOK));
    test::PressKey(VK_TAB, MOD_SHIFT);
    ASSERT_EQ(GetFocus(), GetDlgItem(h, 1035));
    // Both start at 9, so an EM_GETSEL that writes nothing cannot pass. Tab then Shift+Tab back
    // into the edit selects all of "40", that is 0..2.
    DWORD s = 9, e = 9;
    SendDlgItemMessage(h, 1035, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 2u);
    // Modeless: EndDialog hides, the window stays until destroyed.
    test::PressKey(VK_ESCAPE);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(dlg.Result(), IDCANCEL);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, NumberExchangeRefusesWhatIsNotANumber) {
    InputDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(host.GetSafeHwnd()));
    HWND h = dlg.GetSafeHwnd();
    float v = 1.0f;
    // With false, the value is written to the edit, and 1.0 shows as "1".
    ASSERT_TRUE(DdxFloat(h, 1035, v, false));
    EXPECT_EQ(GetDlgItemText(h, 1035), "1");
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Surrounding spaces are accepted. Trailing letters, empty text and 1e99, which is beyond
    // float range, are refused. On a refusal `got` keeps 42, exactly one message box appears and
    // focus returns to the edit.
    for (Case c : {Case{"0.5", true, 0.5f}, Case{" -3 ", true, -3.0f}, Case{"abc", false, 0},
                   Case{"1.5x", false, 0}, Case{"", false, 0}, Case{"1e99", false, 0}}) {
        SCOPED_TRACE(c.text);
        test::ClearMessageBoxes();
        SetDlgItemText(h, 1035, c.text);
        float got = 42.0f;
        EXPECT_EQ(DdxFloat(h, 1035, got, true), c.ok);
        if (c.ok) {
            EXPECT_EQ(got, c.value);
            EXPECT_TRUE(test::MessageBoxes().empty());
        } else {
            EXPECT_EQ(got, 42.0f);
            ASSERT_EQ(test::MessageBoxes().size(), 1u);
            EXPECT_EQ(test::MessageBoxes()[0].text, "Please enter a number.");
            EXPECT_EQ(GetFocus(), GetDlgItem(h, 1035));
        }
    }
    bool ok = true;
    SetDlgItemText(h, 1035, "12a");
    // Trailing letters give 0 with ok false, and a signed value round-trips through the edit.
    EXPECT_EQ(GetDlgItemInt(h, 1035, &ok, true), 0);
    EXPECT_FALSE(ok);
    SetDlgItemInt(h, 1035, -17, true);
    EXPECT_EQ(GetDlgItemInt(h, 1035, &ok, true), -17);
    EXPECT_TRUE(ok);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, SubclassSeesMessagesFirst) {
    ConfirmDialog dlg;
    int okSeen = 0;
    // The subclass sees messages before the dialog. Swallowing IDOK keeps the dialog open, so
    // Return is counted once and Escape then ends it with IDCANCEL.
    dlg.Subclass([&](UINT m, WPARAM w, LPARAM l, const auto& next) -> LRESULT {
        if (m == WM_COMMAND && LOWORD(w) == IDOK) {
            ++okSeen;
            return 0;  // swallowed: the dialog stays open
        }
        return next(m, w, l);
    });
    test::QueueDialogScript([](HWND) {
        test::PressKey(VK_RETURN);
        test::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(host.GetSafeHwnd()), IDCANCEL);
    EXPECT_EQ(okSeen, 1);
}

}  // namespace
}  // namespace plat::testing
