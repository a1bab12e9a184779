// The adjustment and view panels on the headless display, in a host the size
// of the main window, with the application's English skin and the virtual
// camera on-line (its registers show what reached it). Each test gets a
// scratch application directory and a state block at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"
#include "ui/AdjustPanel.h"
#include "ui/ViewPanel.h"

namespace panel_test {

// Stands in for the main window: answers the tool tips' text requests with
// the string of the control's id.
class Host : public plat::Window {
protected:
    plat::LRESULT OnNotify(int id, plat::NMHDR* header) override;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Both panels at their main-window places; the host stands in for the
    // main window (its client area starts at the screen's origin).
    void CreatePanels();

    static camchip::emu::VirtualCamera& Camera() { return camchip::emu::VirtualCamera::Instance(); }
    // The setting requests (0xA3) that reached the camera, as (command, argument).
    static std::vector<std::pair<int, int>> Settings();
    static std::string Text(plat::HWND hwnd) { return plat::GetWindowText(hwnd); }
    plat::HWND Adjust(plat::UINT id) const { return plat::GetDlgItem(adjust.GetSafeHwnd(), int(id)); }
    plat::HWND View(plat::UINT id) const { return plat::GetDlgItem(view.GetSafeHwnd(), int(id)); }
    static bool Enabled(plat::HWND hwnd) { return hwnd && plat::IsWindowEnabled(hwnd); }
    // The checked state of a skinned button.
    static bool Checked(plat::HWND button);
    // Drags a slider's thumb by dx pixels through the input path; 0 clicks
    // it (the slider then takes the keys).
    static void DragSlider(plat::HWND slider, int dx);
    // Texts of the message boxes shown since the last call.
    static std::vector<std::string> TakeMessages();

    TempDir m_dir;
    std::string m_previousDir;
    Host host;
    CAdjustPanel adjust;
    CViewPanel view;
};

}  // namespace panel_test
