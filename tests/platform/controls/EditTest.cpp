// The single-line edit driven through clicks and keys.
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "platform/controls/Edit.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

namespace plat::testing {
namespace {

class EditTest : public ControlTest {
protected:
    // Creates an edit with id 100 on the host; the default box is 200 by 22 pixels at (10, 10) of
    // the host's client area. RunUntilIdle lets the creation messages settle before a test types
    // or reads pixels.
    Edit* Make(DWORD style, const char* text = "", RECT rc = RECT{10, 10, 210, 32}) {
        auto* e = new Edit;
        EXPECT_TRUE(e->Create(style | WS_VISIBLE | WS_TABSTOP, rc, host.GetSafeHwnd(), 100, text, WS_EX_CLIENTEDGE));
        e->SetAutoDelete(true);
        test::RunUntilIdle();
        return e;
    }
    // Clicks 4 pixels in from the right edge at mid-height, which gives the edit the focus and
    // puts the caret past any text. host.notices is then cleared so what the click produced is not
    // mixed with what the test sends next.
    void Focus(Edit* e) {
        RECT r;
        GetWindowRect(e->GetSafeHwnd(), &r);
        test::Click(POINT{r.right - 4, r.top + r.Height() / 2});
        host.notices.clear();
    }
};

// Of the four keys only 'a' is refused, so the edit holds three digits and beeps once, and the
// host sees one EN_UPDATE, EN_CHANGE pair per digit.
TEST_F(EditTest, NumberEditRefusesLettersWithABeepAndNotifiesEachDigit) {
    Edit* e = Make(ES_NUMBER | ES_AUTOHSCROLL);
    Focus(e);
    test::TypeText("12a3");
    EXPECT_EQ(e->GetText(), "123");
    EXPECT_EQ(GetWindowText(e->GetSafeHwnd()), "123");
    EXPECT_EQ(test::Beeps().size(), 1u);
    // Each accepted key: EN_UPDATE before EN_CHANGE; the letter sends nothing.
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditTest, KeysMoveTheCaretAndEditTheText) {
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, bool>> keys;  // key, with Shift
        const char* text;
        int selStart, selEnd;
    };
    // Each case starts from "abcd" typed into a fresh edit, so the caret is at 4. For example,
    // "shift+left selects" moves the caret to 3 then 2 while the anchor stays at 4, giving the
    // selection 2 to 4. In "delete removes the selection", 1 to 4 ("bcd") is selected and Delete
    // leaves "a" with the caret at 1. An unshifted 'X' key types a lower-case x.
    const Case cases[] = {
        {"home then type", {{VK_HOME, false}, {'X', false}}, "xabcd", 1, 1},
        {"left and backspace", {{VK_LEFT, false}, {VK_BACK, false}}, "abd", 2, 2},
        {"home and delete", {{VK_HOME, false}, {VK_DELETE, false}}, "bcd", 0, 0},
        {"delete at the end", {{VK_END, false}, {VK_DELETE, false}}, "abcd", 4, 4},
        {"backspace at the start", {{VK_HOME, false}, {VK_BACK, false}}, "abcd", 0, 0},
        {"shift+left selects", {{VK_LEFT, true}, {VK_LEFT, true}}, "abcd", 2, 4},
        {"typing replaces the selection", {{VK_HOME, false}, {VK_RIGHT, true}, {VK_RIGHT, true}, {'Z', false}}, "zcd", 1, 1},
        {"delete removes the selection", {{VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_DELETE, false}}, "a", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit* e = Make(ES_AUTOHSCROLL);
        Focus(e);
        test::TypeText("abcd");
        for (auto [vk, shift] : c.keys) {
            // Shift is held down through input::Key as well as passed as MOD_SHIFT, and released
            // after the press so the next key of the case is unshifted.
            if (shift) input::Key(VK_SHIFT, true);
            test::PressKey(vk, shift ? MOD_SHIFT : 0);
            if (shift) input::Key(VK_SHIFT, false);
            test::RunUntilIdle();
        }
        EXPECT_EQ(e->GetText(), c.text);
        int s, en;
        e->GetSel(&s, &en);
        EXPECT_EQ(s, c.selStart);
        EXPECT_EQ(en, c.selEnd);
        // Destroyed before the next case so that only one edit with id 100 is on the host.
        e->DestroyWindow();
    }
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects) {
    Edit* e = Make(ES_AUTOHSCROLL, "hello world");
    RECT r;
    GetWindowRect(e->GetSafeHwnd(), &r);
    const int y = r.top + r.Height() / 2;
    // 3 pixels in from the left is before the first character, giving caret 0 and the focus; 5
    // pixels in from the right is past the text, giving caret 11, the length of "hello world".
    test::Click(POINT{r.left + 3, y});
    EXPECT_EQ(GetFocus(), e->GetSafeHwnd());
    EXPECT_EQ(e->GetCaret(), 0);
    test::Click(POINT{r.right - 5, y});
    EXPECT_EQ(e->GetCaret(), 11);
    test::Drag(POINT{r.left + 3, y}, POINT{r.right - 5, y});
    int s, en;
    e->GetSel(&s, &en);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(en, 11);
    // Two quick clicks on a word select it.
    test::Click(POINT{r.left + 60, y});
    test::Click(POINT{r.left + 60, y});
    e->GetSel(&s, &en);
    // 60 pixels in falls inside "world", so the selection is 6 to 11, without the space before it.
    EXPECT_EQ(s, 6);
    EXPECT_EQ(en, 11);
}

TEST_F(EditTest, LimitAndBoxWidthRefuseTypingWithABeep) {
    Edit* limited = Make(ES_AUTOHSCROLL);
    // The limit of 3 refuses '4' and '5', one beep each, and the last notification the host gets
    // is EN_MAXTEXT.
    SendMessage(limited->GetSafeHwnd(), EM_LIMITTEXT, 3, 0);
    Focus(limited);
    test::TypeText("12345");
    EXPECT_EQ(limited->GetText(), "123");
    EXPECT_EQ(test::Beeps().size(), 2u);
    EXPECT_EQ(host.Codes(100).back(), UINT(EN_MAXTEXT));
    limited->DestroyWindow();

    // Without ES_AUTOHSCROLL the text stops where the box ends.
    test::ClearBeeps();
    // Beeps were cleared just above, so the check below counts only what this 40-pixel box
    // refuses: some of the ten wide letters fit and the rest beep.
    Edit* narrow = Make(0, "", RECT{10, 10, 50, 32});
    Focus(narrow);
    test::TypeText("wwwwwwwwww");
    EXPECT_LT(narrow->GetText().size(), 10u);
    EXPECT_FALSE(narrow->GetText().empty());
    EXPECT_FALSE(test::Beeps().empty());
    narrow->DestroyWindow();

    // And with it the text scrolls on.
    Edit* scrolling = Make(ES_AUTOHSCROLL, "", RECT{10, 10, 50, 32});
    Focus(scrolling);
    test::TypeText("wwwwwwwwww");
    EXPECT_EQ(scrolling->GetText(), "wwwwwwwwww");
}

TEST_F(EditTest, ReadOnlyRefusesTypingButSetTextWorksAndNotifies) {
    Edit* e = Make(ES_READONLY | ES_AUTOHSCROLL, "fixed");
    Focus(e);
    test::TypeText("x");
    test::PressKey(VK_BACK);
    EXPECT_EQ(e->GetText(), "fixed");
    // One beep is expected in all for the refused 'x' and Backspace, and neither key sends a
    // notification.
    EXPECT_EQ(test::Beeps().size(), 1u);
    EXPECT_TRUE(host.Codes(100).empty());
    // SetWindowText goes past the read-only style and still sends EN_UPDATE then EN_CHANGE.
    SetWindowText(e->GetSafeHwnd(), "new");
    EXPECT_EQ(e->GetText(), "new");
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
}

// A parent that puts the last accepted text back from EN_CHANGE and returns
// the caret, as a filtering dialog does; the edit must survive the re-entry.
class FilteringHost : public ControlHost {
public:
    // Last text the filter let through; empty until the first accepted change.
    std::string accepted;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
            HWND edit = HWND(lParam);
            std::string text = GetWindowText(edit);
            if (text.find_first_not_of("0123456789.") == std::string::npos) {
                accepted = text;
            } else {
                DWORD caret = 0;
                // EM_GETSEL writes the selection end to the DWORD at lParam; after a typed
                // character it is just past that character, so caret - 1 is where it went in.
                SendMessage(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
                // SetWindowText here sends a nested EN_CHANGE with the restored text, which passes
                // the filter and sets accepted to the same value.
                SetWindowText(edit, accepted.c_str());
                MessageBeep(MB_OK);
                SendMessage(edit, EM_SETSEL, caret - 1, caret - 1);
            }
        }
        return ControlHost::WindowProc(message, wParam, lParam);
    }
};

TEST(EditFilterTest, ParentFilterRestoresTextAndCaret) {
    // This test has no fixture, so it sets up its own display and clears the beep record itself.
    test::UseHeadlessDisplay(800, 600);
    test::ClearBeeps();
    FilteringHost host;
    ASSERT_TRUE(host.Open());
    auto* e = new Edit;
    ASSERT_TRUE(e->Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{10, 10, 200, 32}, host.GetSafeHwnd(), 7));
    e->SetAutoDelete(true);
    test::ClickControl(host.GetSafeHwnd(), 7);
    // "1.5" passes the filter; Left puts the caret at 2, 'k' makes "1.k5" with the caret at 3, and
    // the filter restores "1.5", beeps once and sets the caret to 3 - 1 = 2.
    test::TypeText("1.5");
    test::PressKey(VK_LEFT);
    test::TypeText("k");
    EXPECT_EQ(e->GetText(), "1.5");
    EXPECT_EQ(e->GetCaret(), 2);
    EXPECT_EQ(test::Beeps().size(), 1u);
    host.DestroyWindow();
}

TEST_F(EditTest, AlignmentPlacesTheText) {
    // Dark text pixels fall in the left, middle or right third of the box.
    struct Case {
        DWORD style;
        int third;
    };
    for (Case c : {Case{ES_LEFT, 0}, Case{ES_CENTER, 1}, Case{ES_RIGHT, 2}}) {
        // The text "88" must lie wholly within one third of the box for the checks below to pass.
        Edit* e = Make(0, "88");
        // Set after creation, as a dialog that aligns its edit when it opens.
        e->ModifyStyle(ES_CENTER | ES_RIGHT, c.style);
        test::RunUntilIdle();
        RECT rc;
        GetClientRect(e->GetSafeHwnd(), &rc);
        int dark[3] = {0, 0, 0};
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                if (GetGValue(test::WindowPixel(e->GetSafeHwnd(), x, y)) < 100) ++dark[x * 3 / rc.right];
        for (int t = 0; t < 3; ++t) {
            if (t == c.third)
                EXPECT_GT(dark[t], 0) << "style " << c.style;
            else
                EXPECT_EQ(dark[t], 0) << "style " << c.style << " third " << t;
        }
        e->DestroyWindow();
    }
}

}  // namespace
}  // namespace plat::testing
