/*
 * Checks MessageBox under the test seams, where it returns without showing anything. Each call
 * leaves a record of its owner, caption, text, icon, buttons and answer. Its answer comes from a
 * queue of answers, or else from the box's default. The last test instead runs RunMessageBoxDialog
 * on an 800 by 600 headless display and checks where the box is placed. SetUp clears both the
 * records and the queue, so nothing from an earlier test is seen.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/MessageBox.h"
#include "platform/controls/MessageBoxDialog.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClearMessageBoxes();
        test::ClearMessageBoxAnswers();
    }
};

TEST_F(MessageBoxTest, RecordsEveryBoxWithItsParts) {
    // The owner is stored as given, and the type is split into icon, button and remaining flags.
    EXPECT_EQ(MessageBox(0x1234, "Line one\nLine two", "Title", MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL),
              IDOK);
    EXPECT_EQ(MessageBox(0, nullptr, nullptr, MB_ICONERROR), IDOK);
    auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, HWND(0x1234));
    EXPECT_EQ(boxes[0].caption, "Title");
    EXPECT_EQ(boxes[0].text, "Line one\nLine two");
    EXPECT_EQ(boxes[0].icon, MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].buttons, MB_OKCANCEL);
    EXPECT_EQ(boxes[0].type & MB_TASKMODAL, MB_TASKMODAL);
    // A null caption is "Error" and a null text empty, as on Windows.
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_EQ(boxes[1].text, "");
    EXPECT_EQ(boxes[1].icon, MB_ICONERROR);
    test::ClearMessageBoxes();
    EXPECT_TRUE(test::MessageBoxes().empty());
}

TEST_F(MessageBoxTest, AnswersComeFromTheQueueInOrderThenDefault) {
    struct Case {
        UINT type;
        int queued;  // 0: nothing queued
        int expected;
    };
    // Each case queues at most one answer, which its own box takes; with nothing queued, YESNO
    // answers IDYES and OK answers IDOK, the first button.
    const Case cases[] = {
        {MB_YESNO, 0, IDYES},          {MB_YESNO, IDNO, IDNO},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL}, {MB_OK, 0, IDOK},
        // An answer the box does not offer falls back to its default.
        {MB_OK, IDNO, IDOK},           {MB_YESNO, IDCANCEL, IDYES},
    };
    for (const Case& c : cases) {
        if (c.queued) test::QueueMessageBoxAnswer(c.queued);
        EXPECT_EQ(MessageBox(0, "t", "c", c.type), c.expected) << "type " << c.type;
    }
    auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].answer, cases[i].expected);

    test::QueueMessageBoxAnswer(IDNO);
    test::QueueMessageBoxAnswer(IDNO);
    // Both queued IDNO answers are dropped, so the box gets its default.
    test::ClearMessageBoxAnswers();
    EXPECT_EQ(MessageBox(0, "t", "c", MB_YESNO), IDYES);
}

// The box a display that shows boxes puts up: centred on its owner, yet
// wholly on the screen wherever the owner is.
TEST_F(MessageBoxTest, ABoxStaysOnTheScreenCentredOnItsOwnerWhereItCan) {
    test::UseHeadlessDisplay(800, 600);
    struct Case {
        RECT owner;
        const char* where;
    };
    // The first owner is centred at (400, 300). The other three have their centres off the 800 by
    // 600 screen, at (850, 630), (-300, -250) and (-100, 700), so the box cannot be centred on
    // them and must be kept on the screen.
    const Case cases[] = {
        {RECT{200, 150, 600, 450}, "inside"},
        {RECT{650, 480, 1050, 780}, "past the bottom right"},
        {RECT{-500, -400, -100, -100}, "beyond the top left"},
        {RECT{-300, 500, 100, 900}, "past the bottom left"},
    };
    for (const Case& c : cases) {
        Window owner;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, c.owner.left, c.owner.top,
                                   c.owner.Width(), c.owner.Height(), 0, 0));
        RECT box{};
        // The script runs once the dialog exists, records its outer rectangle and presses Return,
        // which ends it with IDOK.
        test::QueueDialogScript([&](HWND d) {
            GetWindowRect(d, &box);
            test::PressKey(VK_RETURN);
        });
        EXPECT_EQ(detail::RunMessageBoxDialog(owner.GetSafeHwnd(), "Some text", "Caption", MB_OK), IDOK) << c.where;
        ASSERT_GT(box.Width(), 0) << c.where;
        EXPECT_GE(box.left, 0) << c.where;
        EXPECT_GE(box.top, 0) << c.where;
        EXPECT_LE(box.right, 800) << c.where;
        EXPECT_LE(box.bottom, 600) << c.where;
        // Along an axis where the owner's centre leaves room, the box stays on it.
        const int cx = (c.owner.left + c.owner.right) / 2;
        const int cy = (c.owner.top + c.owner.bottom) / 2;
        // Integer halving may shift the centre by one pixel, hence the tolerance of 1.
        if (cx - box.Width() / 2 >= 0 && cx + box.Width() / 2 <= 800) {
            EXPECT_LE(std::abs((box.left + box.right) / 2 - cx), 1) << c.where;
        }
        if (cy - box.Height() / 2 >= 0 && cy + box.Height() / 2 <= 600) {
            EXPECT_LE(std::abs((box.top + box.bottom) / 2 - cy), 1) << c.where;
        }
        owner.DestroyWindow();
    }
    test::ClearDialogScripts();
}

}  // namespace
