/*
 * Drives the measurement tool window through its lens, model and scale controls with scripted
 * dialogs and queued message-box answers, then checks the unit store, the combo boxes, the scale
 * bar text and the measured results. Each dialog script is queued before the click that opens its
 * dialog, and scripts run in queue order. When a dialog stays open after a refused entry, the next
 * queued script acts on that same dialog. Message boxes are recorded, and Boxes drains them, so
 * each check sees only the boxes raised since the last drain.
 */
#include <kelvara/UnitManager.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MeasureFixture.h"
#include "files/DataStores.h"
#include "measure/InputDialog.h"
#include "measure/MeasureOverlays.h"
#include "measure/ScaleDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

namespace {

// Returns the texts of all message boxes recorded so far and clears the record, so the next call
// starts empty.
std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : plat::test::MessageBoxes()) texts.push_back(box.text);
    plat::test::ClearMessageBoxes();
    return texts;
}

std::vector<std::string> Items(plat::HWND tool, int id) {
    // The cast yields null when the id has no combo box, and the loop condition then returns an
    // empty list instead of crashing.
    auto* combo = dynamic_cast<plat::ComboBox*>(plat::Window::FromHandle(plat::GetDlgItem(tool, id)));
    std::vector<std::string> items;
    for (int i = 0; combo && i < combo->GetCount(); ++i) items.push_back(combo->GetLBText(i));
    return items;
}

// Replaces the text of an edit of the dialog by typing.
void Retype(plat::HWND dialog, int id, const char* text) {
    // Home followed by Shift+End selects the whole current text, so the typed text replaces it
    // instead of being added to it.
    plat::test::Click(plat::test::ControlCenter(dialog, id));
    plat::test::PressKey(plat::VK_HOME);
    plat::test::PressKey(plat::VK_END, plat::MOD_SHIFT);
    plat::test::TypeText(text);
}

void QueueTyping(const char* text) {
    // The lambda captures the pointer, not a copy of the text, so callers pass string literals
    // that outlive the queued script.
    plat::test::QueueDialogScript([text](plat::HWND dialog) {
        plat::test::Click(plat::test::ControlCenter(dialog, CInputDialog::ID_TEXT));
        plat::test::TypeText(text);
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
}

void QueueScaleValue(const char* value) {
    plat::test::QueueDialogScript([value](plat::HWND dialog) {
        Retype(dialog, CScaleDialog::ID_VALUE, value);
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
}

void QueueEscape() {
    // Pressing Escape closes the dialog as cancelled; tests queue this after a value that the
    // dialog refuses, so that the refused dialog still ends.
    plat::test::QueueDialogScript([](plat::HWND) { plat::test::PressKey(plat::VK_ESCAPE); });
}

std::string ScaleText() {
    // The 48-byte buffer is the size that FormatScaleBarText is handed here; every bar text
    // checked in these tests is far shorter.
    char text[48];
    FormatScaleBarText(text);
    return text;
}

}  // namespace

TEST_F(MeasureTest, AddedLensGetsItsXAndMeasures70PixelsAsOneMicrometre) {
    std::string caption;
    plat::test::QueueDialogScript([&caption](plat::HWND dialog) {
        caption = plat::GetWindowText(dialog);
        plat::test::TypeText("40");
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
    // The queued script has to be in place before this click, because the click opens the dialog
    // and the script then runs inside it.
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS));
    EXPECT_EQ(caption, "Add Lens Magnification");
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_LENS), (std::vector<std::string>{"10X", "40X"}));
    CUnitManager& units = GetUnitManager();
    // The lens selected before stays the current one.
    EXPECT_EQ(units.GetCurSelUnit(), 0);
    // The new lens is expected to start with the same calibration as the fixture's 10X lens, so
    // its converter is 1 / 70 = 0.014285714 um per pixel.
    EXPECT_EQ(units.GetUnitPixels(1), 70.0f);
    EXPECT_EQ(units.GetUnitValue(1), 1.0f);
    EXPECT_EQ(units.GetUnitType(1), UNIT_UM);
    EXPECT_FLOAT_EQ(units.GetUnitConverter(1), 0.014285714f);

    ASSERT_TRUE(plat::test::PickComboItem(Tool(), CMeasureToolWnd::ID_LENS, 1));
    EXPECT_EQ(units.GetCurSelUnit(), 1);
    m_tool.SetTool(TOOL_LINE);
    Clicks({{0, 0}, {70, 0}});
    // A 70-pixel line times 1/70 um per pixel gives 1 um, which shows that the new lens is used
    // once it is picked.
    EXPECT_EQ(Result()[1], "1.000000 um");
}

TEST_F(MeasureTest, TheLensFieldTakesDigitsAndAPointOnly) {
    std::string shown;
    plat::test::QueueDialogScript([&shown](plat::HWND dialog) {
        plat::test::TypeText("4a");
        // The field is read between the two typings, so it shows that the refused "a" never
        // reached the edit.
        shown = plat::GetDlgItemText(dialog, CInputDialog::ID_TEXT);
        plat::test::TypeText(".5");
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS);
    EXPECT_EQ(shown, "4");
    // The single refused key gives exactly one beep; the point typed later is accepted without a
    // beep.
    EXPECT_EQ(plat::test::Beeps().size(), 1u);
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_LENS).back(), "4.5X");

    // Empty text is refused and the dialog stays; a long magnification is
    // cut so the name with its X fits the store.
    plat::test::QueueDialogScript([](plat::HWND dialog) { plat::test::PressDialogButton(dialog, plat::IDOK); });
    // The first queued script presses OK on the empty field; the dialog stays open, so this second
    // script types into the same dialog.
    QueueTyping("12345678901234567890");
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Description can't be empty."});
    char name[UNIT_UNIT_NAME_SIZE + 1];
    // Only 14 digits are kept, so that the name with its trailing X fits the store's name buffer.
    EXPECT_STREQ(GetUnitManager().GetUnitName(name, 2), "12345678901234X");
}

TEST_F(MeasureTest, ModelsAreAddedAndRemovedButNeverTheLast) {
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEL_MODEL));
    // The refusal happens before any question is asked, so no message-box answer has to be queued
    // for this click.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Action interrupted.\nThe last microscope."});
    EXPECT_EQ(GetUnitManager().GetModelCount(), 1);

    plat::test::QueueDialogScript([](plat::HWND dialog) { plat::test::PressDialogButton(dialog, plat::IDOK); });
    QueueTyping("Zoom");
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_MODEL);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Model name can't be empty."});
    // After the refused empty name, the second script's "Zoom" is accepted, and the new model
    // becomes the current one.
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_MODEL), (std::vector<std::string>{"Scope", "Zoom"}));
    EXPECT_TRUE(Items(Tool(), CMeasureToolWnd::ID_LENS).empty());
    EXPECT_EQ(GetUnitManager().GetCurSelModel(), 1);
    EXPECT_EQ(ScaleText(), "1.000 um");
    // A model with no lens still shows a bar, labelled 1.000 um and 75 pixels long, unlike the 70
    // pixels of the 10X lens.
    EXPECT_EQ(GetMeasureState().scaleBarLength, 75);

    // Without a lens there is no scale to define.
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Must select a power"});
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);

    plat::test::QueueMessageBoxAnswer(plat::IDNO);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEL_MODEL);
    // The confirmation quotes the model's name; with the answer No, the model count stays at two.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Remove \"Zoom\" ?"});
    EXPECT_EQ(GetUnitManager().GetModelCount(), 2);
    plat::test::QueueMessageBoxAnswer(plat::IDYES);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEL_MODEL);
    EXPECT_EQ(GetUnitManager().GetModelCount(), 1);
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_MODEL), std::vector<std::string>{"Scope"});
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_LENS), std::vector<std::string>{"10X"});
    EXPECT_EQ(ScaleText(), "1.000 um");
    // Removing the current model selects Scope again, and its 10X lens brings back the 70-pixel
    // bar.
    EXPECT_EQ(GetMeasureState().scaleBarLength, 70);
}

// The store is read back from its file into a separate manager, so this test checks the saved data
// and not the manager in memory.
TEST_F(MeasureTest, RemovingALensSavesTheStore) {
    QueueTyping("40");
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS);
    plat::test::QueueMessageBoxAnswer(plat::IDYES);
    // The selected lens is still 10X at index 0, because adding a lens leaves the selection
    // unchanged, so 10X is the one removed and 40X remains.
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEL_LENS);
    EXPECT_EQ(Items(Tool(), CMeasureToolWnd::ID_LENS), std::vector<std::string>{"40X"});
    CUnitManager saved;
    ASSERT_EQ(saved.LoadData(UnitFileType()), 0);
    ASSERT_EQ(saved.GetUnitCount(), 1);
    char name[UNIT_UNIT_NAME_SIZE + 1];
    EXPECT_STREQ(saved.GetUnitName(name, 0), "40X");
}

TEST_F(MeasureTest, DefiningTheScaleOfALens) {
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please select two points to set the unit of length."});
    ASSERT_EQ(m_tool.GetTool(), TOOL_SCALE);
    // Both clicks land on the same point; the second one is ignored and leaves a single click, and
    // no dialog opens.
    Clicks({{100, 100}, {100, 100}});
    // A second click on the first point is no scale line.
    EXPECT_EQ(m_tool.GetClickCount(), 1);
    EXPECT_TRUE(plat::test::Dialogs().empty());

    std::string description;
    plat::test::QueueDialogScript([&description](plat::HWND dialog) {
        description = plat::GetDlgItemText(dialog, CScaleDialog::ID_DESCRIPTION);
        Retype(dialog, CScaleDialog::ID_VALUE, "0.5");
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
    // This third click is 200 pixels from the first one, which ends the scale line and opens the
    // Define Scale dialog.
    Clicks({{300, 100}});
    ASSERT_EQ(plat::test::Dialogs().size(), 1u);
    EXPECT_EQ(plat::test::Dialogs()[0].caption, "Define Scale");
    EXPECT_EQ(plat::test::Dialogs()[0].result, plat::IDOK);
    // The dialog's description field is filled with the name of the current lens.
    EXPECT_EQ(description, "10X");
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);

    CUnitManager saved;
    ASSERT_EQ(saved.LoadData(UnitFileType()), 0);
    EXPECT_EQ(saved.GetUnitPixels(-1), 200.0f);
    EXPECT_EQ(saved.GetUnitValue(-1), 0.5f);
    EXPECT_EQ(saved.GetUnitType(-1), UNIT_MM);
    // 0.5 mm over 200 pixels gives a converter of 0.5 / 200 = 0.0025 mm per pixel.
    EXPECT_FLOAT_EQ(saved.GetUnitConverter(-1), 0.0025f);
    EXPECT_EQ(ScaleText(), "0.100 mm");
    m_tool.SetTool(TOOL_LINE);
    Clicks({{100, 100}, {300, 100}});
    // The same 200-pixel span now reads 200 × 0.0025 = 0.5 mm.
    EXPECT_EQ(Result()[1], "0.500000 mm");
}

TEST_F(MeasureTest, TheDefineScaleDialogRefusesZeroTooLargeAndNoNumber) {
    struct Case {
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"0", "Scale value can not be ZERO."},
        {"9999.5", "Scale value can not exceed 9999."},
        {"abc", "Please enter a number."},
    };
    for (const Case& c : cases) {
        // The trace labels every failure in the loop with the value that was typed.
        SCOPED_TRACE(c.value);
        // Each round starts from no tool, so the Define click below latches the scale tool instead
        // of switching it off.
        m_tool.SetTool(TOOL_NONE);
        plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
        // Drains the two-points prompt, so that the check below sees only the refusal message.
        Boxes();
        QueueScaleValue(c.value);
        // A refused value keeps the dialog open; this second script then cancels it.
        QueueEscape();
        Clicks({{100, 100}, {300, 100}});
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        // Cancelled: the lens is as it was and the definition has ended.
        EXPECT_EQ(GetUnitManager().GetUnitPixels(-1), 70.0f);
        EXPECT_EQ(GetUnitManager().GetUnitValue(-1), 1.0f);
        EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);
        // The scale line is reset to step 0 after the cancel, so the next round starts a fresh
        // line.
        EXPECT_EQ(GetMeasureState().scaleLine.GetCurStep(), 0);
    }
}

TEST_F(MeasureTest, ANegativeScaleValuePassesButLeavesTheDisplayUnit) {
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    QueueScaleValue("-1");
    Clicks({{100, 100}, {300, 100}});
    EXPECT_TRUE(Boxes().size() == 1);  // only the two-points prompt
    // The negative value is stored for the lens as it was entered, together with the 200-pixel
    // span.
    EXPECT_EQ(GetUnitManager().GetUnitValue(-1), -1.0f);
    EXPECT_EQ(GetUnitManager().GetUnitPixels(-1), 200.0f);
    // The bar is unchanged because ApplyUnit skips values that are not above 0, as MeasureToolTest
    // shows.
    EXPECT_EQ(ScaleText(), "1.000 um");
    EXPECT_EQ(GetMeasureState().scaleBarLength, 70);
}

TEST_F(MeasureTest, DefineScaleDoesNothingWithoutACameraAndEndsWhenPressedAgain) {
    // The fixture's camera check reads this flag, so clearing it makes the tool act as if no
    // camera were connected.
    s_connected = false;
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);
    EXPECT_TRUE(Boxes().empty());
    s_connected = true;
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_SCALE);
    // A second press of Define ends the scale definition and returns the tool to none.
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);
}

TEST_F(MeasureTest, AFailedSaveIsShownNotLost) {
    // A folder where the unit file belongs: the file cannot replace it.
    std::filesystem::remove("measureII.trn");
    // With a directory at the unit file's path, writing the file fails, which forces the error
    // path of the save.
    ASSERT_TRUE(std::filesystem::create_directory("measureII.trn"));
    QueueTyping("40");
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS);
    plat::test::QueueMessageBoxAnswer(plat::IDYES);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEL_LENS);
    const auto boxes = plat::test::MessageBoxes();
    // The first box is the removal question; the second is the save error, and it must carry an
    // error icon and some text.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].icon, plat::MB_ICONERROR);
    EXPECT_FALSE(boxes[1].text.empty());
    // The directory is removed again so that later tests can save the unit file.
    std::filesystem::remove("measureII.trn");
}
