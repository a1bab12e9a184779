// The measurement overlays of one preview frame into the 640 x 480 memory
// DC the frame handling draws in: the scale bar, the cursor marker with the
// colour probe and a finished circle, with the allocations per frame counted.
#include <benchmark/benchmark.h>

#include <vector>

#include "files/DataStores.h"
#include "measure/MeasureState.h"
#include "measure/MeasureToolWnd.h"
#include "platform/gfx/Dc.h"
#include "platform/test/Driver.h"
#include "support/CountingNew.h"

namespace {

void BM_PreviewOverlays(benchmark::State& state) {
    plat::test::UseHeadlessDisplay(1024, 768);
    CUnitManager& units = GetUnitManager();
    units.ReleaseAll();
    units.AddModel("Scope");
    units.AddUnit("10X", UNIT_UM, 70, 1, 1 / 70.0f);
    plat::Window owner;
    owner.CreateEx(0, nullptr, "Owner", plat::WS_POPUP | plat::WS_VISIBLE, 200, 20, 660, 500, 0, 0);
    CMeasureToolWnd tool;
    tool.SetCameraCheck([] { return true; });
    tool.Create(nullptr, owner.GetSafeHwnd());
    plat::ShowWindow(tool.GetSafeHwnd(), plat::SW_SHOW);
    plat::test::RunUntilIdle();
    tool.SetTool(TOOL_CIRCLE);
    tool.HandleClick(250, 120);
    tool.HandleClick(410, 200);
    tool.HandleClick(300, 330);

    std::vector<uint8_t> display(640 * 480 * 3, 128);
    plat::Bitmap picture(640, 480);
    plat::Dc dc;
    dc.SelectObject(&picture);
    // Fonts, glyphs and the kept DC are made once, before the frames.
    for (int x = 0; x < 600; ++x) tool.DrawPreviewOverlays(dc, {x, 240}, display.data());

    long frames = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        tool.DrawPreviewOverlays(dc, {int(frames % 600), 240}, display.data());
        ++frames;
    }
    g_counting = false;
    state.counters["allocations_per_frame"] = double(g_allocations.load()) / double(frames ? frames : 1);
    dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    tool.DestroyWindow();
    owner.DestroyWindow();
    plat::test::RunUntilIdle();
}
BENCHMARK(BM_PreviewOverlays)->Unit(benchmark::kMicrosecond);

}  // namespace
