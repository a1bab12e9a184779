// The still capture's test fixture: the virtual camera fresh from the
// factory, a channel with a clock a test can act on, a progress bar on the
// main-window stand-in, a frame source filled by hand and a private save
// folder; helpers for faults and for what the folder and camera show.
#pragma once

#include <gtest/gtest.h>

#include <camchip/camchip_codes.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/PreviewFrame.h"
#include "device/ProgressBar.h"
#include "device/StillCapture.h"
#include "device/VendorChannel.h"
#include "files/StateFile.h"
#include "platform/controls/MessageBox.h"
#include "support/TempDir.h"

namespace device_test {

using camchip::emu::Fault;
using camchip::emu::Op;
using camchip::emu::VirtualCamera;

constexpr int SEQ = CAMCHIP_REQUEST_SEQUENCE;
const char* const DRIVER_NOT_READY = "Driver not ready.";
const char* const INIT_ERROR = "Error occur when initialing camera";
const char* const CAPTURE_ERROR = "Error occur when capturing image";
const char* const READ_ERROR = "Error occur when reading image data";
const char* const DOWNLOAD_ERROR = "Error occur when downloading image";
const char* const WRITE_ERROR = "Error occur when writing file";

// The camera's own resolution codes: one block (640 x 480, about 150 KB),
// two blocks (1600 x 1200), four blocks (3264 x 2448).
constexpr int ONE_BLOCK = 8;
constexpr int TWO_BLOCKS = 6;
constexpr int FOUR_BLOCKS = 1;

// A clock that also lets a test act at the pause after the capture step.
class HookedClock : public IDeviceClock {
public:
    void Pause(unsigned milliseconds) override {
        pauses.push_back(milliseconds);
        if (onPause) onPause(milliseconds);
    }
    std::vector<unsigned> pauses;
    std::function<void(unsigned)> onPause;
};

// A frame source a test fills by hand.
class FixedFrame : public IPreviewFrame {
public:
    std::vector<uint8_t> frame = std::vector<uint8_t>(FRAME_BYTES, 0);
    bool available = true;
    bool CopyFrame(uint8_t* out) override {
        if (available) std::memcpy(out, frame.data(), FRAME_BYTES);
        return available;
    }
};

// As CameraFault, but hitting every matching call unless told otherwise.
inline Fault MakeFault(Fault::Kind kind, Op op, int request, int value, int index, uint32_t code = 0, int offset = 0,
                       int times = -1) {
    return CameraFault(kind, op, request, value, index, code, offset, times);
}
inline Fault Driver(int value, int index, uint32_t code = 31) { return MakeFault(Fault::Kind::Error, Op::Vendor, SEQ, value, index, code); }
inline Fault Busy(int value, int index) { return MakeFault(Fault::Kind::Busy, Op::Vendor, SEQ, value, index); }
inline Fault Status(int value, int index) { return MakeFault(Fault::Kind::Status, Op::Vendor, SEQ, value, index, 1); }
inline Fault Word(int value, int index, int offset, uint32_t word, int times = -1) {
    return MakeFault(Fault::Kind::ReplyWord, Op::Vendor, SEQ, value, index, word, offset, times);
}

class StillCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRuntimeSkin();
        CProgressBar::LoadPictures();
        ASSERT_TRUE(m_main.Create());
        plat::test::RunUntilIdle();
        m_bar.SetWindow(m_main.GetSafeHwnd());
        Camera().Reset();
        plat::test::ClearMessageBoxes();
        GetStateBlock().resolution = 5;
        m_capture.SetPreviewFrame(&m_frame);
        m_capture.SetSavedPictureHook([this](const std::string& name) { m_savedNames.push_back(name); });
        m_name = m_dir.File("090307-140509.JPG");
    }
    void TearDown() override {
        Camera().SetUploadPacketHook(nullptr);
        Camera().Reset();
        plat::test::ClearMessageBoxes();
    }

    void CameraResolution(int code) {
        ASSERT_EQ(m_channel.SendSetting(16, code), 0);
        Camera().ClearRequests();
    }
    // A camera fresh from the factory at one of its resolutions, with faults
    // armed and, when asked, unplugged after the first 64 KB of an upload.
    void Arm(int camera, const std::vector<Fault>& faults, bool unplugMidTransfer) {
        Camera().Reset();
        CameraResolution(camera);
        plat::test::ClearMessageBoxes();
        for (const Fault& f : faults) Camera().AddFault(f);
        Camera().SetUploadPacketHook([unplugMidTransfer](uint32_t done, uint32_t) {
            return unplugMidTransfer && done > 65536 ? VirtualCamera::PacketAction::Unplug
                                                     : VirtualCamera::PacketAction::Continue;
        });
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The steps of the still-picture sequence the camera was sent.
    std::vector<int> StillSteps() const {
        std::vector<int> steps;
        for (const auto& r : Camera().Requests())
            if (r.op == Op::Vendor && r.request == SEQ && r.value == 0) steps.push_back(r.index);
        return steps;
    }
    size_t Uploads() const {
        size_t n = 0;
        for (const auto& r : Camera().Requests()) n += r.op == Op::Upload;
        return n;
    }
    // After a failure: its message alone, nothing in the folder, no bar.
    void ExpectCleanFailure(const char* message) {
        if (message) {
            const auto boxes = plat::test::MessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, message);
            EXPECT_EQ(boxes[0].icon, plat::MB_ICONERROR);
        } else {
            EXPECT_TRUE(BoxTexts().empty());
        }
        EXPECT_TRUE(Names().empty());
        EXPECT_FALSE(m_bar.IsRunning());
        EXPECT_TRUE(m_savedNames.empty());
    }

    MainWindowStandIn m_main;
    CProgressBar m_bar;
    std::atomic<bool> m_connected{true};
    HookedClock m_clock;
    CVendorChannel m_channel{m_connected, m_clock};
    CStillCapture m_capture{m_channel, m_bar};
    FixedFrame m_frame;
    TempDir m_dir;
    std::string m_name;
    std::vector<std::string> m_savedNames;
};

}  // namespace device_test
