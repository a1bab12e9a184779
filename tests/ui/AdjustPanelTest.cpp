// The adjustment panel driven as a user drives it: clicks, drags and keys
// through plat::test, checked against the virtual camera's registers, the
// value boxes and the state block.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "PanelFixture.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "files/ColorSettings.h"
#include "files/StateFile.h"
#include "platform/controls/FileDialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "support/FailingFileAccess.h"

namespace panel_test {
namespace {

using A = CAdjustPanel;

// The camera answers 31 to the setting `command` (with `argument`, -1 any).
camchip::emu::Fault SettingError(int command, int argument, int times) {
    // The error is keyed on setting request 0xA3, with `command` in the value field and `argument`
    // in the index field; code 31 is what the panel reports as "Bulk driver error. (31)" in the
    // tests below.
    camchip::emu::Fault fault;
    fault.kind = camchip::emu::Fault::Kind::Error;
    fault.request = 0xA3;
    fault.value = command;
    fault.index = argument;
    fault.times = times;
    fault.code = 31;
    return fault;
}

// The three gain value boxes as text; the defaulted == lets one EXPECT_EQ compare all three at
// once.
struct Gains {
    std::string red, green, blue;
    bool operator==(const Gains&) const = default;
};

class AdjustPanelTest : public PanelTest {
protected:
    Gains Shown() const {
        return {Text(adjust.GetValueBox(A::ID_RED_GAIN)), Text(adjust.GetValueBox(A::ID_GREEN_GAIN)),
                Text(adjust.GetValueBox(A::ID_BLUE_GAIN))};
    }
    // The camera's gain registers in red, green, blue order, as the vectors in the tables list
    // them.
    std::vector<int> Registers() const {
        auto& live = Camera().Live();
        return {live.gainR, live.gainG, live.gainB};
    }
    // The gains the state block keeps, taken before and after a refused load to show nothing was
    // stored.
    std::vector<int> Stored() const {
        const StateBlock& s = GetStateBlock();
        return {s.wbGain7, s.wbGain8, s.wbGain9};
    }
    // True when any setting request since the last ClearRequests carried command 7, 8 or 9, the
    // gain commands; tests clear the requests first so that earlier clicks do not count.
    bool GainsSent() const {
        for (auto [command, argument] : Settings())
            if (command >= 7 && command <= 9) return true;
        return false;
    }
    // Pumps messages after the click so that the handler's camera requests and box updates are
    // finished before the caller checks them; a failed ASSERT returns from this helper only.
    void Click(plat::UINT id) {
        ASSERT_TRUE(plat::test::ClickControl(adjust.GetSafeHwnd(), int(id)));
        plat::test::RunUntilIdle();
    }
    // The whole file as bytes; a path that cannot be opened gives an empty string.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A colour setting file in the application directory.
    std::string WriteCsd(const std::string& name, int red, int green, int blue) {
        // EXPECT rather than ASSERT because the helper returns a value; the path comes back even
        // when saving failed.
        EXPECT_TRUE(SaveUserColorSetting(red, green, blue, m_dir.File(name).c_str()));
        return m_dir.File(name);
    }
};

TEST_F(AdjustPanelTest, ExposureSliderSendsOneHundredTwentyLessItsPosition) {
    GetStateBlock().autoExposure = 0;
    GetStateBlock().exposure = 40;
    CreatePanels();
    adjust.RestoreStoredSettings();
    const plat::HWND slider = Adjust(A::ID_EXPOSURE);
    // The box shows 120 less the register, so stored exposure 40 appears as 80.
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_EXPOSURE)), "80");
    EXPECT_EQ(Camera().Live().exposure, 40);
    EXPECT_TRUE(Enabled(slider));

    struct Step {
        int dx;       // drag
        bool left;    // then the Left arrow
        int register_;
        const char* box;
    };
    // Traced: a full left drag leaves position 1 and sends 120-1 = 119; a full right drag leaves
    // 120, which would give 0, yet 1 is sent; Left from 120 shows 119, which also sends 1; Left at
    // position 1 stays there, still 119.
    for (const Step& s : {Step{-300, false, 119, "1"}, Step{300, false, 1, "120"}, Step{0, true, 1, "119"},
                          Step{-300, true, 119, "1"}}) {
        SCOPED_TRACE(s.box);
        if (s.dx) DragSlider(slider, s.dx);
        if (s.left) plat::test::PressKey(plat::VK_LEFT);
        plat::test::RunUntilIdle();
        EXPECT_EQ(Camera().Live().exposure, s.register_);
        EXPECT_EQ(Text(adjust.GetValueBox(A::ID_EXPOSURE)), s.box);
        // The state block keeps the register value, not the slider position.
        EXPECT_EQ(GetStateBlock().exposure, s.register_);
    }
}

TEST_F(AdjustPanelTest, AutoExposureDisablesTheSliderWhichTheMeteringMoves) {
    GetStateBlock().autoExposure = 1;
    Camera().Live().exposure = 30;
    CreatePanels();
    adjust.RestoreStoredSettings();
    const plat::HWND slider = Adjust(A::ID_EXPOSURE);
    const plat::HWND box = adjust.GetValueBox(A::ID_EXPOSURE);
    // The camera's own exposure is read and sent back.
    EXPECT_EQ(Text(box), "90");
    EXPECT_FALSE(Enabled(slider));
    EXPECT_FALSE(Enabled(box));
    EXPECT_TRUE(Checked(Adjust(A::ID_AUTO_EXPOSURE)));

    // What the frame handling's metering does on a dark picture.
    adjust.ApplyControlValue(A::ID_EXPOSURE, 120 - 29, false);
    // The metering passes a slider position, 120-29 = 91: the register gets 29, and the slider and
    // the box both move to 91.
    EXPECT_EQ(Camera().Live().exposure, 29);
    EXPECT_EQ(static_cast<CImageSlider*>(plat::Window::FromHandle(slider))->GetPos(), 91);
    EXPECT_EQ(Text(box), "91");

    // Turning auto off enables slider and box but keeps the register the metering last set, 29.
    Click(A::ID_AUTO_EXPOSURE);
    EXPECT_FALSE(Checked(Adjust(A::ID_AUTO_EXPOSURE)));
    EXPECT_EQ(GetStateBlock().autoExposure, 0);
    EXPECT_TRUE(Enabled(slider));
    EXPECT_TRUE(Enabled(box));
    EXPECT_EQ(Camera().Live().exposure, 29);

    // Turning auto back on disables the slider again and leaves the box at 91.
    Click(A::ID_AUTO_EXPOSURE);
    EXPECT_EQ(GetStateBlock().autoExposure, 1);
    EXPECT_FALSE(Enabled(slider));
    EXPECT_EQ(Text(box), "91");
}

TEST_F(AdjustPanelTest, BrightnessAndContrastAreClampedShownAndSent) {
    CreatePanels();
    struct Row {
        int brightness, contrast;
        int offset, sentContrast;
        const char *brightnessBox, *contrastBox;
    };
    // Traced: contrast 10, 60 and 32 are sent as 16, 48 and 32, and the box shows (sent-32)*50/16,
    // giving -50, 50 and 0; the state block keeps brightness as offset+50, so offset -30 stores
    // 20.
    for (const Row& r : {Row{150, 10, 50, 16, "50", "-50"}, Row{-5, 60, 50, 48, "50", "50"},
                         Row{20, 32, -30, 32, "-30", "0"}}) {
        SCOPED_TRACE(r.brightness);
        adjust.SetBrightnessContrast(r.brightness, r.contrast);
        EXPECT_EQ(Camera().Live().brightness, r.offset);
        EXPECT_EQ(Camera().Live().contrast, r.sentContrast);
        EXPECT_EQ(Text(adjust.GetValueBox(A::ID_BRIGHTNESS)), r.brightnessBox);
        EXPECT_EQ(Text(adjust.GetValueBox(A::ID_CONTRAST)), r.contrastBox);
        EXPECT_EQ(GetStateBlock().brightness, r.offset + 50);
        EXPECT_EQ(GetStateBlock().contrast, r.sentContrast);
    }
    // Brightness 0 travels as the 16-bit two's complement of -50.
    Camera().ClearRequests();
    DragSlider(Adjust(A::ID_BRIGHTNESS), -300);
    // A full left drag gives offset -50, sent under command 24 as 0xFFCE = 65536-50, while the box
    // shows -50 itself.
    EXPECT_EQ(Settings().back(), std::make_pair(24, 0xFFCE));
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_BRIGHTNESS)), "-50");
}

TEST_F(AdjustPanelTest, ZoomSliderSendsTenTimesItsPosition) {
    CreatePanels();
    adjust.RestoreStoredSettings();
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_ZOOM)), "1.0");
    // The register is ten times the position: box 1.0 before, and a 50-pixel drag reaches 2.5 and
    // 250; SetZoom(900) is held at 400, box 4.0.
    DragSlider(Adjust(A::ID_ZOOM), 50);
    EXPECT_EQ(Camera().Live().zoom, 250);
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_ZOOM)), "2.5");
    adjust.SetZoom(900);
    EXPECT_EQ(Camera().Live().zoom, 400);
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_ZOOM)), "4.0");
}

TEST_F(AdjustPanelTest, WhiteBalanceButtonsSetTheGainsAndTheirControls) {
    CreatePanels();
    struct Row {
        plat::UINT id;
        int mode;
        Gains shown;
        std::vector<int> registers;
        bool gainsEnabled;
        bool autoWb;
    };
    // The boxes show register/64 to two decimals: 80 shows 1.25, 101 shows 1.58 (1.578 rounded),
    // 70 shows 1.09, 64 shows 1.00.
    const Row rows[] = {
        {A::ID_WB_FLUORESCENT, 1, {"1.25", "1.00", "1.58"}, {80, 64, 101}, false, false},
        {A::ID_WB_TUNGSTEN, 2, {"1.09", "1.00", "1.28"}, {70, 64, 82}, false, false},
        {A::ID_WB_USER, 4, {"1.00", "1.00", "1.00"}, {64, 64, 64}, false, false},
        // Manual shows what the camera reports and sends nothing back.
        {A::ID_WB_MANUAL, 3, {"1.00", "1.00", "1.00"}, {64, 64, 64}, true, false},
        {A::ID_WB_AUTO, 0, {"1.00", "1.00", "1.00"}, {64, 64, 64}, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        Camera().ClearRequests();
        Click(r.id);
        EXPECT_EQ(Shown(), r.shown);
        if (r.mode != 0) {
            EXPECT_EQ(Registers(), r.registers);
        }
        EXPECT_EQ(Camera().AutoWhiteBalance(), r.autoWb);
        EXPECT_EQ(GetStateBlock().wbMode, r.mode);
        // Auto (0) and manual (3) send no gain command; each of the other buttons sends all three
        // gains.
        EXPECT_EQ(GainsSent(), r.mode != 0 && r.mode != 3);
        // The gain sliders and the Save/Load buttons are enabled only in manual mode, and exactly
        // the clicked radio is checked.
        for (plat::UINT id : {A::ID_RED_GAIN, A::ID_GREEN_GAIN, A::ID_BLUE_GAIN, A::ID_WB_SAVE, A::ID_WB_LOAD})
            EXPECT_EQ(Enabled(Adjust(id)), r.gainsEnabled) << id;
        for (plat::UINT radio :
             {A::ID_WB_AUTO, A::ID_WB_USER, A::ID_WB_FLUORESCENT, A::ID_WB_TUNGSTEN, A::ID_WB_MANUAL})
            EXPECT_EQ(Checked(Adjust(radio)), radio == r.id) << radio;
    }
    // In manual mode a gain slider sends its own gain.
    Click(A::ID_WB_MANUAL);
    // A full right drag reaches 144, the top of the gain range (144/64 = 2.25), and the state
    // block stores it too.
    DragSlider(Adjust(A::ID_RED_GAIN), 300);
    EXPECT_EQ(Camera().Live().gainR, 144);
    EXPECT_EQ(Shown().red, "2.25");
    EXPECT_EQ(GetStateBlock().wbGain7, 144);
}

TEST_F(AdjustPanelTest, SystemWhiteBalanceFileChangesThePresetsWithinTheGainRange) {
    std::filesystem::remove(m_dir.File(SYSTEM_WB_FILE));
    COLORSETTINGRECORD record = MakeColorRecord();
    record.preset[0] = 0x603F70;  // fluorescent 96, 63, 112
    record.preset[1] = 0xFF1001;  // user-defined beyond the range: 144, 32, 32
    record.preset[2] = 0x464052;
    ASSERT_TRUE(WriteColorRecord(m_dir.File(SYSTEM_WB_FILE), record));
    // The presets come from the system file before the panels exist; the user-defined entry comes
    // back clamped into 32..144, shown as 2.25 and 0.50, and 63 shows as 0.98.
    ASSERT_TRUE(LoadSystemWhiteBalance(GetWhiteBalancePresets()));
    CreatePanels();
    Click(A::ID_WB_FLUORESCENT);
    EXPECT_EQ(Shown(), (Gains{"1.50", "0.98", "1.75"}));
    EXPECT_EQ(Registers(), (std::vector<int>{96, 63, 112}));
    Click(A::ID_WB_USER);
    EXPECT_EQ(Shown(), (Gains{"2.25", "0.50", "0.50"}));
    EXPECT_EQ(Registers(), (std::vector<int>{144, 32, 32}));
}

TEST_F(AdjustPanelTest, ManualOnACameraThatDoesNotAnswerShowsUnitGainsAndSendsNone) {
    CreatePanels();
    Click(A::ID_WB_FLUORESCENT);
    // Drains the messages left from the fluorescent click, so only the failure's box is compared
    // below.
    TakeMessages();
    // The error is injected once, on command 15 with argument 2, which the Manual click sends; the
    // boxes fall back to 1.00 and the fluorescent registers 80, 64, 101 stay as they were.
    Camera().AddFault(SettingError(15, 2, 1));
    Camera().ClearRequests();
    Click(A::ID_WB_MANUAL);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Bulk driver error. (31)"});
    EXPECT_EQ(Shown(), (Gains{"1.00", "1.00", "1.00"}));
    EXPECT_FALSE(GainsSent());
    EXPECT_EQ(Registers(), (std::vector<int>{80, 64, 101}));
}

TEST_F(AdjustPanelTest, StartUpRestoresTheStoredWhiteBalance) {
    struct Row {
        int storedMode;
        int gains[3];
        int mode;
        std::vector<int> registers;
        Gains shown;
    };
    // Row 1 clamps 20 up to 32 and 300 down to 144; row 2's stored mode 7 comes back as tungsten
    // (2) with that preset's gains.
    const Row rows[] = {
        // Stored manual gains are sent, out-of-range ones clamped first.
        {3, {100, 20, 300}, 3, {100, 32, 144}, {"1.56", "0.50", "2.25"}},
        {7, {64, 64, 64}, 2, {70, 64, 82}, {"1.09", "1.00", "1.28"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.storedMode);
        StateBlock& s = GetStateBlock();
        s.wbMode = r.storedMode;
        s.wbGain7 = r.gains[0];
        s.wbGain8 = r.gains[1];
        s.wbGain9 = r.gains[2];
        CreatePanels();
        adjust.RestoreStoredSettings();
        EXPECT_EQ(GetStateBlock().wbMode, r.mode);
        EXPECT_EQ(Registers(), r.registers);
        EXPECT_EQ(Shown(), r.shown);
        // Destroys both panels so that the next row's CreatePanels starts again from the changed
        // state block.
        adjust.DestroyWindow();
        view.DestroyWindow();
    }
}

TEST_F(AdjustPanelTest, StartUpSendsTheStoredSettingsInOrder) {
    StateBlock& s = GetStateBlock();
    s.wbMode = 1;
    s.brightness = 60;
    s.contrast = 40;
    s.autoExposure = 0;
    s.exposure = 50;
    s.resolution = 8;
    s.quality = 2;
    CreatePanels();
    adjust.RestoreStoredSettings();
    view.RestoreStoredFormat();
    // Settings() is compared as one ordered sequence; brightness 60 goes out as offset 10 (60-50)
    // and quality 2 as 3.
    const std::vector<std::pair<int, int>> expected = {
        {15, 2}, {7, 80}, {8, 64},  {9, 101},   // white balance (fluorescent)
        {24, 10}, {6, 40},                      // brightness, contrast
        {15, 4}, {12, 50},                      // exposure read, then the stored one sent
        {27, 100},                              // zoom 1.0
        {16, 8}, {17, 3},                       // resolution, quality
    };
    EXPECT_EQ(Settings(), expected);
}

TEST_F(AdjustPanelTest, ColourFilesSaveAndLoadTheGainsThroughTheDialogs) {
    CreatePanels();
    Click(A::ID_WB_MANUAL);
    // Manual mode enables Save; the drag sets red to 144, which differs from the 64 the user
    // preset gives, so the reload below is visible.
    DragSlider(Adjust(A::ID_RED_GAIN), 300);
    plat::test::ClearFileDialogs();
    // The answer is a bare name; the dialog's default extension makes the file mine.CSD in the
    // application directory.
    plat::test::QueueFileDialogAnswer("mine");
    Click(A::ID_WB_SAVE);
    ASSERT_TRUE(std::filesystem::exists(m_dir.File("mine.CSD")));
    ASSERT_EQ(plat::test::FileDialogs().size(), 1u);
    const plat::test::FileDialogRecord saved = plat::test::FileDialogs()[0];
    EXPECT_FALSE(saved.open);
    EXPECT_EQ(saved.filter, COLOR_FILE_FILTER);
    EXPECT_EQ(saved.defaultExt, "CSD");
    EXPECT_EQ(saved.initialDir, m_dir.Path());
    EXPECT_TRUE(saved.flags & plat::OFN_OVERWRITEPROMPT);

    // User then Manual puts the red gain back to 64 before loading.
    Click(A::ID_WB_USER);
    Click(A::ID_WB_MANUAL);
    plat::test::QueueFileDialogAnswer("mine.CSD");
    Click(A::ID_WB_LOAD);
    EXPECT_EQ(Camera().Live().gainR, 144);
    EXPECT_EQ(Shown().red, "2.25");
    EXPECT_EQ(static_cast<CImageSlider*>(plat::Window::FromHandle(Adjust(A::ID_RED_GAIN)))->GetPos(), 144);
    EXPECT_TRUE(plat::test::FileDialogs().back().open);
    EXPECT_TRUE(plat::test::FileDialogs().back().flags & plat::OFN_FILEMUSTEXIST);

    // Cancel ends silently.
    plat::test::QueueFileDialogCancel();
    Click(A::ID_WB_LOAD);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AdjustPanelTest, BadColourFilesChangeNothing) {
    CreatePanels();
    Click(A::ID_WB_MANUAL);
    // A valid file's bytes are the base for two broken copies: its first 103 bytes, and one with a
    // single bit flipped at offset 90 so that only the checksum disagrees.
    const std::string bytes = ReadAll(WriteCsd("good.csd", 90, 70, 50));
    std::string changed = bytes;
    changed[90] ^= 1;
    struct Row {
        const char* name;
        std::string content;
        const char* message;
    };
    const Row rows[] = {
        {"x.csd", bytes.substr(0, 103), "The file x.csd may be corrupted."},
        {"y.csd", changed, "CRC Error"},
        {"z.csd", "", "The file z.csd may be corrupted."},  // written below with a gain of 200
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // z.csd goes through the real saver with green 200, above the 144 limit, so it is well
        // formed but refused.
        if (r.content.empty())
            WriteCsd(r.name, 64, 200, 64);
        else
            m_dir.Write(r.name, r.content);
        TakeMessages();
        // Taken before loading, since a refused file must leave the registers, the state block and
        // the boxes as they were.
        const std::vector<int> registers = Registers(), stored = Stored();
        const Gains shown = Shown();
        plat::test::QueueFileDialogAnswer(r.name);
        Click(A::ID_WB_LOAD);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{r.message});
        EXPECT_EQ(Registers(), registers);
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(Shown(), shown);
    }
}

TEST_F(AdjustPanelTest, AFailedSaveShowsTheSystemTextAndKeepsTheOldFile) {
    CreatePanels();
    Click(A::ID_WB_MANUAL);
    const std::string old = WriteCsd("old.csd", 90, 70, 50);
    const std::string before = ReadAll(old);
    TakeMessages();
    {
        // Writes fail with ENOSPC only inside this block, so ReadAll below reads the disk
        // normally.
        testing_support::FailingFileAccess failing;
        failing.FailKind("write", ENOSPC);
        plat::test::QueueMessageBoxAnswer(plat::IDYES);  // replace it
        plat::test::QueueFileDialogAnswer("old.csd");
        Click(A::ID_WB_SAVE);
    }
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_FALSE(messages.empty());
    // The last box carries the system text for ENOSPC followed by the file name, and the old
    // file's bytes must be unchanged.
    EXPECT_EQ(messages.back(), std::string(std::strerror(ENOSPC)) + " (old.csd)");
    EXPECT_EQ(ReadAll(old), before);
}

TEST_F(AdjustPanelTest, OffLineNothingIsSentButTheControlsAndStateChange) {
    // With no camera connection no request goes out, yet the radios, boxes and state block still
    // follow the controls: brightness -50 stores 0 (offset+50), and no message box appears.
    CameraConnectedFlag() = false;
    CreatePanels();
    adjust.RestoreStoredSettings();
    Click(A::ID_WB_FLUORESCENT);
    DragSlider(Adjust(A::ID_BRIGHTNESS), -300);
    EXPECT_TRUE(Settings().empty());
    EXPECT_EQ(Shown(), (Gains{"1.25", "1.00", "1.58"}));
    EXPECT_EQ(GetStateBlock().wbMode, 1);
    EXPECT_EQ(GetStateBlock().brightness, 0);
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_BRIGHTNESS)), "-50");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AdjustPanelTest, AFailedContrastShowsOneBoxAndKeepsTheNewValue) {
    CreatePanels();
    adjust.RestoreStoredSettings();
    // A click on the thumb gives the slider the keys; Page Up is one step of 2.
    DragSlider(Adjust(A::ID_CONTRAST), 0);
    TakeMessages();
    // Contrast command 6 fails with any argument.
    Camera().AddFault(SettingError(6, -1, -1));
    plat::test::PressKey(plat::VK_PRIOR);
    plat::test::RunUntilIdle();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Bulk driver error. (31)"});
    // Page Up takes contrast from 32 to 30; the state block and the box keep the new value,
    // (30-32)*50/16 = -6.25 shown as -6, while the camera stays at 32 and one box is shown.
    EXPECT_EQ(GetStateBlock().contrast, 30);
    EXPECT_EQ(Text(adjust.GetValueBox(A::ID_CONTRAST)), "-6");
    EXPECT_EQ(Camera().Live().contrast, 32);
}

}  // namespace
}  // namespace panel_test
