// The capture application run in-process on the headless display, in the
// test's private directory (support/PrivateHomeMain.cpp), which holds links
// to the data files of the runtime directory: the application directory of
// the program, and libkelvara's start directory for the unit files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/CaptureApp.h"
#include "files/SkinArchiveFormat.h"

// The main window with its seams recorded, in the order called.
class TestFrame : public CMainFrame {
public:
    std::vector<std::string> calls;
    int Count(const std::string& call) const;

protected:
    void ConnectCamera() override { calls.push_back("ConnectCamera"); }
    void OnFrameReady() override { calls.push_back("OnFrameReady"); }
    void OnGraphEvent() override { calls.push_back("OnGraphEvent"); }
    void StartRecording() override { calls.push_back("StartRecording"); }
    void StopRecording() override { calls.push_back("StopRecording"); }
    void TearDownGraph() override { calls.push_back("TearDownGraph"); }
    void RegisterDeviceWatch() override { calls.push_back("RegisterDeviceWatch"); }
    void UnregisterDeviceWatch() override { calls.push_back("UnregisterDeviceWatch"); }
    // Keys that reach the window (a hot key takes its key before).
    void OnKeyDown(plat::UINT vk, plat::UINT flags) override {
        calls.push_back("KeyDown " + std::to_string(vk));
        CMainFrame::OnKeyDown(vk, flags);
    }
};

class TestApp : public CCaptureApp {
public:
    TestFrame* Frame() const { return static_cast<TestFrame*>(GetMainWnd()); }

protected:
    std::unique_ptr<CMainFrame> MakeMainFrame() override { return std::make_unique<TestFrame>(); }
};

class AppTest : public ::testing::Test {
protected:
    // The data files shipped in the runtime directory.
    static const std::vector<std::string>& RuntimeFiles();

    void SetUp() override;
    void TearDown() override;

    // Start-up with these arguments (the program's name is added).
    bool Start(TestApp& app, const std::vector<std::string>& args = {});
    bool Start(const std::vector<std::string>& args = {}) { return Start(m_app, args); }
    // Ends the application as the program does after its loop.
    void Exit(TestApp& app);

    const std::string& Home() const { return m_home; }
    std::string Path(const std::string& name) const { return m_home + "/" + name; }
    bool Exists(const std::string& name) const;
    std::vector<uint8_t> ReadFile(const std::string& path) const;
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void Remove(const std::string& name) const;
    // Texts of the message boxes shown since the last call.
    std::vector<std::string> TakeMessages();

    plat::HWND MainWindow() const { return m_app.GetMainWnd() ? m_app.GetMainWnd()->GetSafeHwnd() : 0; }
    // A client point of the main window on the screen.
    plat::POINT Screen(int x, int y) const;

    TestApp m_app;
    std::string m_home;
};

// The pictures of a skin archive, and an archive made from them.
std::vector<SkinArchiveItem> ReadSkinArchiveItems(const std::vector<uint8_t>& archive);
