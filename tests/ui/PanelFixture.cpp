/*
 * Sets up and tears down the panel tests. SetUp resets the headless display, the message-box and
 * file-dialog queues, the state block, the view options and the virtual camera. It also moves into
 * a scratch directory linked to the runtime's skin archive and white-balance file, then creates
 * the host window. CreatePanels places both panels in the host and then empties the camera's
 * request log, so Settings reports only what a test itself causes. TearDown destroys the windows
 * before it releases the skin and returns to the previous directory. The remaining helpers read a
 * button's check, drive a slider through the test input driver and drain the recorded message
 * boxes.
 */
#include "PanelFixture.h"

#include <unistd.h>

#include <filesystem>

#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "files/AppDirectory.h"
#include "files/ColorSettings.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/controls/ControlDefs.h"
#include "platform/res/Language.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "ui/ImageButton.h"
#include "ui/ImageSlider.h"

namespace panel_test {

plat::LRESULT Host::OnNotify(int id, plat::NMHDR* header) {
    // A null header or any notification other than a tool tip's text request goes to the base
    // window.
    if (!header || header->code != plat::TTN_NEEDTEXT) return Window::OnNotify(id, header);
    std::string_view text = plat::res::LoadString(plat::UINT(header->idFrom));
    // An empty resource string leaves the tool tip's own text in place; either way the request
    // counts as handled.
    if (!text.empty()) reinterpret_cast<plat::NMTTDISPINFO*>(header)->lpszText = text.data();
    return 1;
}

void PanelTest::SetUp() {
    plat::test::UseHeadlessDisplay(1280, 1024);
    plat::test::ClearMessageBoxes();
    plat::test::ClearMessageBoxAnswers();
    plat::test::ClearFileDialogAnswers();
    // Saved before the chdir so that TearDown can return to it.
    m_previousDir = GetCurrentDir();
    ASSERT_FALSE(m_dir.Path().empty());
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    SetAppDirectory(m_dir.Path());
    // Linked rather than copied, so the skin archive and white-balance file are read from the
    // runtime directory while being found in the scratch application directory.
    for (const char* name : {SKIN_ARCHIVE_FILE, SYSTEM_WB_FILE})
        std::filesystem::create_symlink(std::string(ZX_RUNTIME_DIR) + "/" + name, m_dir.File(name));
    ASSERT_TRUE(LoadSkinArchive(0));
    SetStateDefaults();
    ResetWhiteBalancePresets();
    GetViewOptions() = ViewOptions();
    Camera().Reset();
    CameraConnectedFlag() = true;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 891, 601, 0, 0));
}

void PanelTest::TearDown() {
    // Children go before the host, and the queued messages their destruction leaves are run before
    // the skin they draw from is released.
    adjust.DestroyWindow();
    view.DestroyWindow();
    host.DestroyWindow();
    plat::test::RunUntilIdle();
    ReleaseSkinArchive();
    SetColorFileChooser(nullptr);
    CameraConnectedFlag() = false;
    GetViewOptions() = ViewOptions();
    Camera().Reset();
    ASSERT_EQ(chdir(m_previousDir.c_str()), 0);
}

void PanelTest::CreatePanels() {
    ASSERT_TRUE(view.Create(0, 532, host.GetSafeHwnd(), 139));
    ASSERT_TRUE(adjust.Create(655, 43, host.GetSafeHwnd(), 132));
    // Lets the panels' start-up messages run, so that the requests they send are cleared here and
    // not counted by Settings.
    plat::test::RunUntilIdle();
    Camera().ClearRequests();
}

std::vector<std::pair<int, int>> PanelTest::Settings() {
    std::vector<std::pair<int, int>> out;
    for (const camchip::emu::RequestRecord& r : Camera().Requests())
        if (r.op == camchip::emu::Op::Vendor && r.request == 0xA3) out.emplace_back(r.value, r.index);
    return out;
}

bool PanelTest::Checked(plat::HWND button) {
    auto* b = dynamic_cast<CImageButton*>(plat::Window::FromHandle(button));
    // False when the handle does not wrap a CImageButton.
    return b && b->GetCheck();
}

void PanelTest::DragSlider(plat::HWND hwnd, int dx) {
    auto* slider = dynamic_cast<CImageSlider*>(plat::Window::FromHandle(hwnd));
    ASSERT_NE(slider, nullptr);
    // Three pixels into the thumb and four down, in client coordinates; the driver takes screen
    // points, hence the conversion.
    plat::POINT from{slider->GetThumbOffset() + 3, 4};
    plat::ClientToScreen(hwnd, &from);
    if (dx == 0)
        plat::test::Click(from);
    else
        plat::test::Drag(from, plat::POINT{from.x + dx, from.y});
    plat::test::RunUntilIdle();
}

std::vector<std::string> PanelTest::TakeMessages() {
    std::vector<std::string> texts;
    for (const plat::test::MessageBoxRecord& r : plat::test::MessageBoxes()) texts.push_back(r.text);
    // Cleared after copying, so the next call sees only newer boxes.
    plat::test::ClearMessageBoxes();
    return texts;
}

}  // namespace panel_test
