// The message loop of a user-interface thread.
//
// Each thread has its own queue. Any thread may post; the owning thread
// takes the whole queue under the lock and dispatches with the lock
// released, and a message whose window is gone is dropped. Sent messages
// from other threads run on the window's thread while the sender waits (a
// waiting sender keeps answering messages sent to itself, so two threads
// sending to each other do not dead-lock). WM_PAINT is made when nothing is
// posted and a window of the thread has an update region, WM_TIMER after
// that. Waiting is one poll() over the display connection, the queue's
// event fd and the nearest timer.
#pragma once

#include <functional>

#include "platform/Types.h"
#include "platform/window/Messages.h"

namespace plat {

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

// Posts to the window's thread; false when the window is gone. Safe from any
// thread. hwnd 0 posts to the calling thread's own queue. A handle of another program's window (FindWindow on X11) is
// delivered through the display.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the calling thread's queue (hwnd 0).
bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure on the window's thread and returns its result;
// 0 when the window is gone or goes away before handling it.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Ends the calling thread's loop (GetMessage returns false) once the
// messages posted before it are handled.
void PostQuitMessage(int exitCode);

// Waits for the next message for `hwnd` (0: any) in [first, last] (both 0:
// any); false for WM_QUIT.
bool GetMessage(MSG* msg, HWND hwnd = 0, UINT first = 0, UINT last = 0);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
// Blocks until a message arrives or a timer is due.
void WaitMessage();

// Runs GetMessage/DispatchMessage until WM_QUIT; returns its exit code.
int RunMessageLoop();
// A nested modal loop: dispatches until `done` returns true (checked after
// each message) or WM_QUIT arrives, which is posted again for the outer loop.
// Returns false on WM_QUIT.
bool RunModalLoop(const std::function<bool()>& done);
// Handles everything pending (sent, posted, paints, due timers) without
// waiting; returns the number of messages dispatched.
int PumpPending();

// Input hooks: each sees the mouse and key messages (client and non-client)
// the calling thread's loops dispatch, just before their window does, as a
// message filter hook would. Tool tips follow the pointer this way instead of
// sampling it, so an idle program stays asleep. Returns an id for
// RemoveInputHook; a hook may add or remove hooks while it runs.
using InputHook = std::function<void(const MSG& msg)>;
int AddInputHook(InputHook hook);
void RemoveInputHook(int id);

// Timers: WM_TIMER (wParam id) to the window every `elapse` ms; setting an
// id again restarts it. A timer is not queued twice: a late loop gets one
// WM_TIMER, not a burst. Returns the id, 0 on failure.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse);
bool KillTimer(HWND hwnd, uintptr_t id);

// Milliseconds from a monotonic clock (GetTickCount).
DWORD GetTickCount();

}  // namespace plat
