// The texts of the menu's message boxes shown during one test, read from the
// platform's record of boxes; each must carry the menu's title and OK.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autorun/MenuStrings.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

// Boxes are recorded, never shown, even where DISPLAY names an X server.
class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override { plat::test::UseHeadlessDisplay(); }
};
inline ::testing::Environment* const kHeadlessEnvironment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

class MessageRecorder {
public:
    MessageRecorder() { plat::test::ClearMessageBoxes(); }
    ~MessageRecorder() { plat::test::ClearMessageBoxes(); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const plat::test::MessageBoxRecord& box : plat::test::MessageBoxes()) {
            EXPECT_EQ(box.caption, "Zudezid Udere Zezoze ZE Zadiv");
            EXPECT_EQ(box.buttons, plat::MB_OK);
            texts.push_back(box.text);
        }
        return texts;
    }
    void Clear() { plat::test::ClearMessageBoxes(); }
};
