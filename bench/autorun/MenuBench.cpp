// The disc menu on the sample disc, on the headless display, driven through
// the input path as a user would.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "autorun/FrameLoader.h"
#include "autorun/MacroDirectories.h"
#include "autorun/MenuStrings.h"
#include "autorun/MenuWnd.h"
#include "platform/test/Driver.h"
#include "platform/window/Window.h"
#include "support/CountingNew.h"

namespace {

const std::string kDisc = std::string(ZX_RUNTIME_DIR) + "/disc";

// Client points on the sample disc's first page.
constexpr plat::POINT kInstall{130, 152};
constexpr plat::POINT kMore{130, 212};
constexpr plat::POINT kBack{130, 432};

class Menu {
public:
    Menu() {
        plat::test::UseHeadlessDisplay(1280, 1024);
        MacroDirectories dirs;
        dirs.appDir = kDisc;
        SetMacroDirectories(dirs);
        m_window = std::make_unique<CMenuWnd>(m_loader);
        m_window->SetQuitOnDestroy(false);
        m_window->CreateMenuWindow();
        m_loader.SetMenuWindow(m_window->GetSafeHwnd());
        SetMenuMessageOwner(m_window->GetSafeHwnd());
        m_loader.LoadScript(kDisc + "/Autodeck3.INI");
        plat::test::RunUntilIdle();
    }
    // False (the benchmark skipped) when the sample disc did not load.
    bool Ready(benchmark::State& state) const {
        if (m_window->CurrentFrame()) return true;
        state.SkipWithError("the sample disc did not load");
        return false;
    }
    plat::POINT Screen(plat::POINT p) const {
        plat::ClientToScreen(m_window->GetSafeHwnd(), &p);
        return p;
    }
    void Click(plat::POINT client) { plat::test::Click(Screen(client)); }
    void Move(plat::POINT client) { plat::test::MoveMouse(Screen(client)); }
    CMenuFrame& Frame() { return const_cast<CMenuFrame&>(*m_window->CurrentFrame()); }

private:
    CFrameLoader m_loader;
    std::unique_ptr<CMenuWnd> m_window;
};

// More clicked: the second page's script read, its pictures loaded, the
// frame installed and painted. Back (not timed) returns to the first page.
void BM_NewFrameFromButton(benchmark::State& state) {
    Menu menu;
    if (!menu.Ready(state)) return;
    for (auto _ : state) {
        menu.Click(kMore);
        state.PauseTiming();
        menu.Click(kBack);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewFrameFromButton)->Unit(benchmark::kMillisecond);

// A move from one button onto another: highlights swapped, the description
// picture rebuilt, the changed parts painted.
void BM_MoveChangingTheHoveredButton(benchmark::State& state) {
    Menu menu;
    if (!menu.Ready(state)) return;
    bool onInstall = false;
    for (auto _ : state) {
        menu.Move(onInstall ? kMore : kInstall);
        onInstall = !onInstall;
    }
}
BENCHMARK(BM_MoveChangingTheHoveredButton)->Unit(benchmark::kMicrosecond);

// Moves inside the hovered button, straight to the frame: what the frame
// does for each, and what it allocates.
void BM_MoveInsideAButton(benchmark::State& state) {
    Menu menu;
    if (!menu.Ready(state)) return;
    menu.Move(kInstall);
    CMenuFrame& frame = menu.Frame();
    int x = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        frame.MouseMove(plat::POINT{kInstall.x - 60 + (x++ % 120), kInstall.y});
    }
    g_counting = false;
    state.counters["allocations_per_move"] =
        benchmark::Counter(double(g_allocations.load()) / double(state.iterations()));
}
BENCHMARK(BM_MoveInsideAButton);

// The same moves through the input path (WM_SETCURSOR, WM_MOUSEMOVE, the
// loop), for the whole cost a user's move has.
void BM_MoveInsideAButtonThroughInput(benchmark::State& state) {
    Menu menu;
    if (!menu.Ready(state)) return;
    menu.Move(kInstall);
    int x = 0;
    for (auto _ : state) menu.Move(plat::POINT{kInstall.x - 60 + (x++ % 120), kInstall.y});
}
BENCHMARK(BM_MoveInsideAButtonThroughInput)->Unit(benchmark::kMicrosecond);

}  // namespace
