#include <gtest/gtest.h>

#include "platform/controls/MessageBox.h"
#include "platform/test/TestSeam.h"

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
    test::ClearMessageBoxAnswers();
    EXPECT_EQ(MessageBox(0, "t", "c", MB_YESNO), IDYES);
}

}  // namespace
