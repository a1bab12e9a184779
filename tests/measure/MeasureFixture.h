// The measurement tool window on the headless display, owned by a plain
// window that records what is posted to it, over a unit store with one
// model "Scope" and one lens "10X" measuring 70 pixels as 1 um.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/MeasureState.h"
#include "measure/MeasureToolWnd.h"
#include "platform/window/Window.h"

class RecordingOwner : public plat::Window {
public:
    std::vector<plat::UINT> messages;

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        messages.push_back(message);
        return plat::Window::OnMessage(message, wParam, lParam);
    }
};

class MeasureTest : public ::testing::Test {
protected:
    static bool s_connected;

    void SetUp() override;
    void TearDown() override;

    // Clicks on the preview, in preview coordinates.
    void Clicks(std::initializer_list<plat::POINT> points);
    // The tool window's result lines as painted.
    std::vector<std::string> Result() const;
    plat::HWND Tool() const { return m_tool.GetSafeHwnd(); }

    RecordingOwner m_owner;
    CMeasureToolWnd m_tool;
};

// The measurement state as at start-up.
void ResetMeasureState();
