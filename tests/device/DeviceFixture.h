// What the device tests share: the virtual camera fresh from the factory,
// message boxes recorded, the real skin archive of the runtime directory
// (for the progress bar's pictures) and a stand-in for the main window on
// the headless display, filled with one colour so that what the bar leaves
// alone can be told from what it paints.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "device/DeviceClock.h"
#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/Window.h"

namespace device_test {

constexpr plat::COLORREF WINDOW_COLOR = plat::RGB(10, 20, 30);
constexpr int MAIN_W = 1000;
constexpr int MAIN_H = 600;

class RecordingClock : public IDeviceClock {
public:
    void Pause(unsigned milliseconds) override { pauses.push_back(milliseconds); }
    std::vector<unsigned> pauses;
};

class MainWindowStandIn : public plat::Window {
public:
    bool Create() {
        return CreateEx(0, nullptr, "Zephyrix", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, MAIN_W, MAIN_H, 0, 0);
    }

protected:
    bool OnEraseBkgnd(plat::Dc& dc) override {
        dc.FillSolidRect(0, 0, MAIN_W, MAIN_H, WINDOW_COLOR);
        return true;
    }
};

// Loads the runtime directory's skin archive once for the process.
inline void LoadRuntimeSkin() {
    if (IsSkinArchiveLoaded()) return;
    const std::string previous = GetCurrentDir();
    ASSERT_EQ(chdir(ZX_RUNTIME_DIR), 0);
    SetAppDirectory(ZX_RUNTIME_DIR);
    const bool loaded = LoadSkinArchive(0);
    ASSERT_EQ(chdir(previous.c_str()), 0);
    ASSERT_TRUE(loaded) << "no skin archive in " << ZX_RUNTIME_DIR;
}

inline camchip::emu::VirtualCamera& Camera() { return camchip::emu::VirtualCamera::Instance(); }

// A camera fault; `times` -1 hits every matching call.
inline camchip::emu::Fault CameraFault(camchip::emu::Fault::Kind kind, camchip::emu::Op op, int request, int value,
                                       int index, uint32_t code = 0, int offset = 0, int times = 1) {
    camchip::emu::Fault f;
    f.kind = kind;
    f.op = op;
    f.request = request;
    f.value = value;
    f.index = index;
    f.code = code;
    f.offset = offset;
    f.times = times;
    return f;
}

// The vendor requests the camera saw, without driver checks and transfers.
inline std::vector<camchip::emu::RequestRecord> VendorRequests() {
    std::vector<camchip::emu::RequestRecord> out;
    for (const camchip::emu::RequestRecord& r : Camera().Requests())
        if (r.op == camchip::emu::Op::Vendor) out.push_back(r);
    return out;
}

inline size_t CountRequests(camchip::emu::Op op) {
    size_t n = 0;
    for (const camchip::emu::RequestRecord& r : Camera().Requests()) n += r.op == op;
    return n;
}

inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& box : plat::test::MessageBoxes()) out.push_back(box.text);
    return out;
}

}  // namespace device_test
