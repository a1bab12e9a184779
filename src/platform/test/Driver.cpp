/*
 * Drives the headless display through the plat::input path and reads back what the screen shows.
 * Each input helper feeds its events and then pumps the loop with RunUntilIdle, so a call returns
 * only after windows have reacted. Click, Drag, ClickControl, TypeText and PickComboItem are built
 * from MoveMouse, MouseDown, MouseUp and PressKey. Reading the screen either lays every visible
 * top-level surface over a desktop fill or reads one surface directly, each under that surface's
 * own lock.
 */
#include "platform/test/Driver.h"

#include <chrono>

#include "platform/controls/ComboBox.h"
#include "platform/controls/ScrollBarPart.h"
#include "platform/gfx/Png.h"
#include "platform/test/DisplayChoice.h"
#include "platform/test/HeadlessDisplay.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace plat::test {

void UseHeadlessDisplay(int width, int height) {
    SetDisplay(CreateHeadlessDisplay(SIZE{width, height}));
}

// Returns the sum of PumpPending's counts over all rounds. The first round that handles nothing
// ends the loop, so an empty queue gives 0 after one round.
int RunUntilIdle() {
    int total = 0;
    // A window that keeps posting to itself would never let the loop go
    // idle; stop after a bound rather than hang the test.
    for (int round = 0; round < 10000; ++round) {
        int n = PumpPending();
        total += n;
        if (n == 0) break;
    }
    return total;
}

// Alternates pumping with blocking waits until the deadline. With ms = 0 the loop is skipped and
// only the final pump runs.
void RunFor(unsigned ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        RunUntilIdle();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Wake for the next timer or the end, whichever comes first.
        uintptr_t id = SetTimer(0, 0x7FFFFFF0u, UINT(left.count()));
        // WaitMessage blocks until a message arrives; the timer set just above for the time left
        // makes sure one comes by the deadline. The timer is killed each round so timers do not
        // pile up.
        WaitMessage();
        KillTimer(0, id);
    }
    // A last pump handles whatever the final wait let in.
    RunUntilIdle();
}

void MoveMouse(POINT pt) {
    input::MouseMove(pt);
    RunUntilIdle();
}

void MouseDown(POINT pt, input::Button button) {
    // The move comes first so windows see the pointer at pt before the button changes.
    input::MouseMove(pt);
    input::MouseButton(pt, button, true);
    RunUntilIdle();
}

void MouseUp(POINT pt, input::Button button) {
    input::MouseMove(pt);
    input::MouseButton(pt, button, false);
    RunUntilIdle();
}

void Click(POINT pt, input::Button button) {
    MouseDown(pt, button);
    MouseUp(pt, button);
}

void Drag(POINT from, POINT to, int steps) {
    MouseDown(from);
    // Fewer than one step is raised to one, which is a single move straight to `to`.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        // Integer steps: from (0,0) to (10,0) in 4 steps moves to x = 2, 5, 7, 10. Step number
        // `steps` always lands exactly on `to`.
        MoveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    MouseUp(to);
}

POINT ControlCenter(HWND parent, int id) {
    HWND h = GetDlgItem(parent, id);
    RECT r;
    // GetWindowRect gives screen coordinates, so the centre is a screen point. The (-1, -1) result
    // covers both a missing child and a failed query.
    if (!h || !GetWindowRect(h, &r)) return POINT{-1, -1};
    return POINT{r.left + r.Width() / 2, r.top + r.Height() / 2};
}

bool ClickControl(HWND parent, int id) {
    POINT p = ControlCenter(parent, id);
    // Only x is tested for the (-1, -1) result.
    if (p.x < 0) return false;
    MoveMouse(p);
    Click(p);
    return true;
}

void PressKey(UINT vk, UINT modifiers) {
    input::Key(vk, true, modifiers);
    RunUntilIdle();
    input::Key(vk, false, modifiers);
    RunUntilIdle();
}

Bitmap ComposeScreen() {
    SIZE s = CurrentDisplay().ScreenSize();
    Bitmap screen(s.cx, s.cy);
    // COLORREF keeps red in the low byte, while the bitmap rows take 0x00RRGGBB words, so the
    // channels are swapped: RGB(1, 2, 3) becomes 0x00010203.
    const uint32_t desktop = uint32_t(GetBValue(DESKTOP_COLOR)) | uint32_t(GetGValue(DESKTOP_COLOR)) << 8 |
                             uint32_t(GetRValue(DESKTOP_COLOR)) << 16;
    for (int y = 0; y < s.cy; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(screen.Row(y));
        std::fill(row, row + s.cx, desktop);
    }
    auto order = detail::TopLevelsInZOrder();
    // Walking the list backwards paints its last entries first, so the first entries overwrite
    // them and end up on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TopLevelInfo info;
        if (!detail::GetTopLevelInfo(*it, &info) || !info.visible) continue;
        auto surface = detail::SurfaceOf(*it);
        if (!surface) continue;
        // The surface lock is held for the whole copy so a repaint cannot change the bitmap
        // mid-read.
        std::lock_guard<std::mutex> lock(surface->lock);
        const Bitmap& b = surface->bitmap;
        for (int y = 0; y < b.Height(); ++y) {
            int sy = info.rect.top + y;
            // Pixels off the screen are skipped one at a time, so a window partly off-screen shows
            // only its visible part.
            if (sy < 0 || sy >= s.cy) continue;
            const auto* src = reinterpret_cast<const uint32_t*>(b.Row(y));
            auto* dst = reinterpret_cast<uint32_t*>(screen.Row(sy));
            for (int x = 0; x < b.Width(); ++x) {
                int sx = info.rect.left + x;
                if (sx < 0 || sx >= s.cx) continue;
                // The shape is tested in window coordinates (x, y within the bitmap), not screen
                // coordinates.
                if (info.hasShape && !info.shape.Contains(x, y)) continue;
                dst[sx] = src[x];
            }
        }
    }
    return screen;
}

// Composes the whole screen just to read one pixel.
COLORREF ScreenPixel(int x, int y) { return ComposeScreen().GetPixel(x, y); }

COLORREF WindowPixel(HWND hwnd, int clientX, int clientY) {
    RECT c;
    // A point outside the client rectangle answers CLR_INVALID before any surface is read.
    if (!GetClientRect(hwnd, &c) || !c.Contains(POINT{clientX, clientY})) return CLR_INVALID;
    POINT p{clientX, clientY};
    ClientToScreen(hwnd, &p);
    RECT top;
    HWND t = GetTopLevel(hwnd);
    GetWindowRect(t, &top);
    auto surface = detail::SurfaceOf(t);
    if (!surface) return CLR_INVALID;
    std::lock_guard<std::mutex> lock(surface->lock);
    // The surface covers the whole top-level window, so the screen point is made relative to its
    // window rectangle. For example, client (5, 5) at screen (105, 130) in a top-level at (100,
    // 100) reads surface pixel (5, 30).
    return surface->bitmap.GetPixel(p.x - top.left, p.y - top.top);
}

bool SaveScreenshot(const char* path) { return SavePng(ComposeScreen(), path); }

bool SaveWindowScreenshot(HWND hwnd, const char* path) {
    auto surface = detail::SurfaceOf(GetTopLevel(hwnd));
    if (!surface) return false;
    std::lock_guard<std::mutex> lock(surface->lock);
    return SavePng(surface->bitmap, path);
}

std::vector<std::pair<HWND, RECT>> TakePresented() {
    auto* d = dynamic_cast<HeadlessDisplay*>(&CurrentDisplay());
    // Any display other than the headless one yields an empty list.
    return d ? d->TakePresented() : std::vector<std::pair<HWND, RECT>>{};
}

void TypeText(std::string_view text) {
    for (char ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            // Lowercase letters press the uppercase virtual key without Shift: 'a' presses 'A'.
            PressKey(UINT(ch - 'a' + 'A'));
        } else if (ch >= 'A' && ch <= 'Z') {
            // Shift goes down and up as its own key around the letter, and the letter also carries
            // MOD_SHIFT.
            input::Key(VK_SHIFT, true);
            PressKey(UINT(ch), MOD_SHIFT);
            input::Key(VK_SHIFT, false);
            RunUntilIdle();
        } else if ((ch >= '0' && ch <= '9') || ch == ' ') {
            PressKey(UINT(ch));
        } else {
            // Keys the input path has no code for arrive as their character.
            HWND focus = GetFocus();
            // The byte is widened through unsigned char so characters above 127 do not
            // sign-extend. lParam 1 is a repeat count of one.
            if (focus) PostMessage(focus, WM_CHAR, WPARAM(static_cast<unsigned char>(ch)), 1);
            RunUntilIdle();
        }
    }
}

bool PickComboItem(HWND parent, int id, int index) {
    HWND h = GetDlgItem(parent, id);
    auto* combo = dynamic_cast<ComboBox*>(Window::FromHandle(h));
    // Fails at once for a missing or non-combo control, or for an index out of range.
    if (!combo || index < 0 || index >= combo->GetCount()) return false;
    // Clicks to open only when the list is closed, and fails when the click does not open it.
    if (!combo->GetDroppedState() && !ClickControl(parent, id)) return false;
    if (!combo->GetDroppedState()) return false;
    RECT lr;
    GetWindowRect(combo->ListWindow(), &lr);
    const int rows = combo->VisibleRows();
    const int ih = combo->ItemHeight();
    // Scroll with the bar's arrows until the item shows.
    for (int guard = 0; guard < 10000; ++guard) {
        int top = combo->ListTop();
        if (index >= top && index < top + rows) break;
        const bool down = index >= top + rows;
        // The point lies in the bar's middle column, half a bar width in from the list's right
        // edge and from its bottom edge (down) or top edge (up).
        POINT arrow{lr.right - 1 - detail::SCROLLBAR_WIDTH / 2,
                    down ? lr.bottom - 1 - detail::SCROLLBAR_WIDTH / 2 : lr.top + 1 + detail::SCROLLBAR_WIDTH / 2};
        Click(arrow);
        // A click that leaves the top row unchanged would repeat without end, so the pick fails
        // instead.
        if (combo->ListTop() == top) return false;
    }
    // The click lands eight pixels in from the list's left border, centred in the item's row. For
    // example, index 5 with top 3 and 16-pixel items gives y = lr.top + 1 + 32 + 8.
    POINT item{lr.left + 1 + 8, lr.top + 1 + (index - combo->ListTop()) * ih + ih / 2};
    MoveMouse(item);
    Click(item);
    // True only when the click actually selected the item.
    return combo->GetCurSel() == index;
}

bool PressDialogButton(HWND dialog, int id) { return ClickControl(dialog, id); }

}  // namespace plat::test
