// BM_SliderNotification: the adjustment panel takes one WM_SLIDER_CHANGED of
// its exposure slider (what every pointer move of a drag posts): the value is
// applied and stored, the command goes to the virtual camera through the
// vendor channel, and the value box is redrawn. Time per notification; run
// with --benchmark_repetitions for the median. A drag must not stall the
// preview, so the target is under 1 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "camchip/emulator/VirtualCamera.h"
#include "device/CameraConnection.h"
#include "files/AppDirectory.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "ui/AdjustPanel.h"
#include "ui/ImageSlider.h"

namespace {

void BM_SliderNotification(benchmark::State& state) {
    plat::test::UseHeadlessDisplay(1280, 1024);
    if (chdir(ZX_RUNTIME_DIR) != 0 || !LoadSkinArchive(0)) {
        state.SkipWithError("no skin archive in the runtime directory");
        return;
    }
    SetAppDirectory(ZX_RUNTIME_DIR);
    SetStateDefaults();
    GetStateBlock().autoExposure = 0;
    camchip::emu::VirtualCamera& camera = camchip::emu::VirtualCamera::Instance();
    camera.Reset();
    CameraConnectedFlag() = true;
    plat::Window host;
    CAdjustPanel panel;
    if (!host.CreateEx(0, nullptr, "Host", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 891, 601, 0, 0) ||
        !panel.Create(655, 43, host.GetSafeHwnd(), 132)) {
        state.SkipWithError("the panel could not be created");
        return;
    }
    panel.RestoreStoredSettings();
    plat::test::RunUntilIdle();

    int position = 1;
    int64_t sent = 0;
    for (auto _ : state) {
        plat::PostMessage(panel.GetSafeHwnd(), WM_SLIDER_CHANGED, CAdjustPanel::ID_EXPOSURE, position);
        plat::test::RunUntilIdle();
        position = position % 119 + 1;
        if (++sent % 4096 == 0) {
            // The camera's request log would otherwise grow through the run.
            state.PauseTiming();
            camera.ClearRequests();
            state.ResumeTiming();
        }
    }
    if (camera.Live().exposure != CAdjustPanel::EXPOSURE_SLIDER_MAX - (position == 1 ? 119 : position - 1))
        state.SkipWithError("the last exposure did not reach the camera");
    state.SetItemsProcessed(sent);
    panel.DestroyWindow();
    host.DestroyWindow();
    plat::test::RunUntilIdle();
    CameraConnectedFlag() = false;
    ReleaseSkinArchive();
}
BENCHMARK(BM_SliderNotification)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
