/*
 * Emulates Windows-style per-thread message queues. CurrentQueue creates a thread's ThreadQueue on
 * first use, and a thread_local holder marks it dead when the thread exits. Other threads post
 * into a locked ring or push sent messages, then wake the owner through its eventfd. FindMessage
 * runs sent messages first, then the display's events, then posted messages (routing raw mouse
 * input as it is taken), WM_QUIT, WM_PAINT and WM_TIMER. Wait flushes dirty surfaces and polls the
 * eventfd and display connection until the next timer is due.
 */
#include "platform/window/MessageLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/window/MessageRing.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

using Clock = std::chrono::steady_clock;

// A cross-thread SendMessage in flight. The target stores `result` before setting `done` with
// release order, so a sender that sees `done` with acquire also sees the result.
struct SentMessage {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::shared_ptr<ThreadQueue> sender;
};

// `due` is the next firing time. `elapse` is in milliseconds and never 0, because SetTimer raises
// 0 to 1.
struct Timer {
    HWND hwnd = 0;
    uintptr_t id = 0;
    UINT elapse = 0;
    Clock::time_point due;
};

// `owner` is the thread that first called CurrentQueue. Any write to the non-blocking eventfd
// makes the owner's poll return.
struct ThreadQueue {
    std::thread::id owner = std::this_thread::get_id();
    int eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    // Other threads reach these members through PostToQueue, SendMessage, SetTimer and
    // ScheduleFlush, so each access holds `lock`.
    std::mutex lock;  // guards the members up to `dead`
    MessageRing posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    std::vector<std::weak_ptr<Surface>> flushList;
    bool dead = false;

    // Owner thread only.
    MessageRing ready;
    // PostQuitMessage sets `quit` and `quitCode` only on the calling thread's own queue, so they
    // need no lock.
    bool quit = false;
    int quitCode = 0;
    // Atomic because NotifyPaintPending may set it from any thread.
    std::atomic<bool> paintPending{false};

    ~ThreadQueue() {
        if (eventFd >= 0) close(eventFd);
    }
    // The write's result is ignored. A counter that is already non-zero still wakes poll.
    void Wake() {
        uint64_t one = 1;
        ssize_t n = write(eventFd, &one, sizeof one);
        (void)n;
    }
    // Reads until the non-blocking read fails once the counter is zero, so the next poll sleeps
    // until a new Wake.
    void Drain() {
        uint64_t v;
        while (read(eventFd, &v, sizeof v) > 0) {
        }
    }
};

namespace {

// The sender is woken only after `done` is stored, so its wait loop finds the message complete
// when it rechecks.
void Complete(const std::shared_ptr<SentMessage>& sm, LRESULT result) {
    sm->result = result;
    sm->done.store(true, std::memory_order_release);
    if (sm->sender) sm->sender->Wake();
}

// Ends the thread's queue: senders waiting on it get 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Runs at thread exit. `dead` is set under the lock, so any later post or send fails instead
    // of queuing into a queue nobody reads. Pending senders get 0, and they are completed outside
    // the lock.
    ~QueueHolder() {
        if (!queue) return;
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard<std::mutex> lock(queue->lock);
            queue->dead = true;
            pending.swap(queue->sent);
        }
        for (auto& sm : pending) Complete(sm, 0);
    }
};

// Holds the queue's only owning reference from this thread; senders and windows may hold others.
thread_local QueueHolder t_holder;

struct InputHookEntry {
    int id = 0;
    InputHook hook;  // empty once removed
};
// Per thread; removed entries are dropped when no hook is running, so a
// hook may remove itself (or others) safely.
thread_local std::vector<InputHookEntry> t_inputHooks;
thread_local int t_hooksRunning = 0;

bool IsInputMessage(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONUP) ||
           (message >= WM_KEYDOWN && message <= WM_SYSKEYUP);
}

// True when hooks ran (they may have destroyed the message's window).
bool RunInputHooks(const MSG& msg) {
    if (t_inputHooks.empty() || !IsInputMessage(msg.message)) return false;
    // A count rather than a flag: a hook may dispatch messages that run hooks again, and removed
    // entries may be erased only by the outermost run.
    ++t_hooksRunning;
    // By index: a hook may add entries, which moves the vector.
    for (size_t i = 0; i < t_inputHooks.size(); ++i) {
        if (!t_inputHooks[i].hook) continue;
        // Copied so that a hook removing itself, which clears the entry, does not destroy the
        // function while it runs.
        InputHook hook = t_inputHooks[i].hook;
        hook(msg);
    }
    if (--t_hooksRunning == 0) std::erase_if(t_inputHooks, [](const InputHookEntry& e) { return !e.hook; });
    return true;
}

// Runs the messages other threads sent to this one.
bool ProcessSent(ThreadQueue& q) {
    // Window procedures run after the lock is released, so they may post or send to this thread.
    // Messages sent during the batch wait for the next call.
    std::unique_lock<std::mutex> lock(q.lock);
    // Checked first: even an empty deque allocates, and this runs for every
    // message the loop takes.
    if (q.sent.empty()) return false;
    std::deque<std::shared_ptr<SentMessage>> batch;
    batch.swap(q.sent);
    lock.unlock();
    for (auto& sm : batch) Complete(sm, CallWindowProc(sm->hwnd, sm->message, sm->wParam, sm->lParam));
    return !batch.empty();
}

// `hwnd` 0 matches any window, and `first` and `last` both 0 match any message. For example,
// WM_PAINT..WM_PAINT matches only paint messages.
bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// Messages with hwnd 0 are thread messages and never expire.
bool Alive(HWND hwnd) {
    if (hwnd == 0) return true;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return Find(hwnd) != nullptr;
}

// The next due timer as a message; false when none is due.
bool TakeDueTimer(ThreadQueue& q, MSG* msg, HWND hwnd) {
    // Takes the first due timer in vector order, optionally only one of `hwnd`'s.
    std::lock_guard<std::mutex> lock(q.lock);
    auto now = Clock::now();
    for (Timer& t : q.timers) {
        if (t.due > now || (hwnd && t.hwnd != hwnd)) continue;
        // One WM_TIMER however late the loop is.
        t.due = now + std::chrono::milliseconds(t.elapse);
        msg->hwnd = t.hwnd;
        msg->message = WM_TIMER;
        msg->wParam = t.id;
        msg->lParam = 0;
        return true;
    }
    return false;
}

// -1 makes poll wait indefinitely.
int TimeoutToNextTimer(ThreadQueue& q) {
    std::lock_guard<std::mutex> lock(q.lock);
    if (q.timers.empty()) return -1;
    auto now = Clock::now();
    auto nearest = q.timers.front().due;
    for (const Timer& t : q.timers) nearest = std::min(nearest, t.due);
    if (nearest <= now) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now).count();
    // duration_cast truncates, so 2.4 ms left becomes 2, and the +1 makes it 3. Poll then never
    // returns just before the timer is due and spins.
    return int(ms) + 1;
}

// Finds a message without waiting. Order: sent (run in place), posted,
// WM_QUIT, WM_PAINT, WM_TIMER.
bool FindMessage(ThreadQueue& q, MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    ProcessSent(q);
    CurrentDisplay().ProcessEvents();
    {
        std::lock_guard<std::mutex> lock(q.lock);
        // Moves every posted message to the owner-only ring, so the scan below runs without the
        // lock.
        q.ready.TakeAll(q.posted);
    }
    for (size_t i = 0; i < q.ready.Size();) {
        const MSG& m = q.ready[i];
        if (IsRawInput(m.message)) {
            // Routed only by a loop that takes any message, so it is first in
            // the queue here; a filtered peek leaves it for that loop.
            if (hwnd || first || last) {
                ++i;
                continue;
            }
            MSG routed = m;
            q.ready.Erase(i);
            // Input that RouteRawInput rejects, such as input with no target or to a disabled
            // window, is dropped.
            if (!RouteRawInput(&routed)) continue;
            auto owner = QueueOfWindow(routed.hwnd);
            // The routed target may belong to another thread's window. The message is reposted
            // there, and dropped if that window no longer has a queue.
            if (owner.get() != &q) {
                if (owner) PostToQueue(*owner, routed);
                continue;
            }
            *msg = routed;
            // A peek puts back the routed message, not the raw one, so the next take returns the
            // same message without routing it again.
            if (!remove) q.ready.PushFront(routed);
            return true;
        }
        if (!Alive(m.hwnd)) {
            q.ready.Erase(i);  // its window is gone
            continue;
        }
        if (Matches(m, hwnd, first, last)) {
            *msg = m;
            if (remove) q.ready.Erase(i);
            return true;
        }
        ++i;
    }
    // WM_QUIT is returned only after every posted message, and only to a retrieval not filtered by
    // window.
    if (q.quit && hwnd == 0) {
        msg->hwnd = 0;
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(q.quitCode);
        msg->lParam = 0;
        if (remove) q.quit = false;
        return true;
    }
    // Cleared before the scan, so an invalidation from another thread during
    // it sets the flag again rather than being lost.
    if (Matches(MSG{0, WM_PAINT, 0, 0, 0}, 0, first, last) && q.paintPending.exchange(false)) {
        HWND p = NextPaintWindow();
        // Set again even when the found window does not match `hwnd`, so a later unfiltered
        // retrieval still paints it.
        if (p) q.paintPending = true;  // more may follow this one
        if (p && (!hwnd || p == hwnd)) {
            *msg = MSG{p, WM_PAINT, 0, 0, 0};
            return true;
        }
    }
    // Timers are taken only when removing, because TakeDueTimer reschedules the timer. A peek
    // would otherwise consume a tick.
    if (Matches(MSG{0, WM_TIMER, 0, 0, 0}, 0, first, last) && remove && TakeDueTimer(q, msg, hwnd))
        return true;
    return false;
}

void Wait(ThreadQueue& q) {
    // Drawn changes reach the display before the thread sleeps. Otherwise they would stay unseen
    // until the next wake.
    FlushSurfaces();
    Display& display = CurrentDisplay();
    display.Flush();
    pollfd fds[2];
    int n = 0;
    fds[n++] = pollfd{q.eventFd, POLLIN, 0};
    int dfd = display.ConnectionFd();
    if (dfd >= 0) fds[n++] = pollfd{dfd, POLLIN, 0};
    // Events the display has already read would not make its fd readable, so poll must not block.
    int timeout = display.HasQueuedEvents() ? 0 : TimeoutToNextTimer(q);
    poll(fds, nfds_t(n), timeout);
    q.Drain();
}

}  // namespace

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws ? ws->queue : nullptr;
}

// Returns false once the owning thread has exited. The wake happens after the lock is released.
bool PostToQueue(ThreadQueue& q, const MSG& msg) {
    {
        std::lock_guard<std::mutex> lock(q.lock);
        if (q.dead) return false;
        q.posted.PushBack(msg);
    }
    q.Wake();
    return true;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_holder.queue) t_holder.queue = std::make_shared<ThreadQueue>();
    return t_holder.queue;
}

void NotifyPaintPending(const std::shared_ptr<ThreadQueue>& queue) {
    if (!queue) return;
    queue->paintPending = true;
    // The owner needs no wake: it is not sleeping while it runs this, and FindMessage checks the
    // flag before the next Wait.
    if (queue->owner != std::this_thread::get_id()) queue->Wake();
}

// A surface may be listed more than once. FlushSurfaces skips the later entries, because the first
// one takes all the dirty rectangles.
void ScheduleFlush(const std::shared_ptr<ThreadQueue>& queue, const std::shared_ptr<Surface>& s) {
    std::lock_guard<std::mutex> lock(queue->lock);
    queue->flushList.push_back(s);
}

bool FlushSurfaces(bool early) {
    auto q = CurrentQueue();
    // Buffers swapped back and forth, so a steady stream of frames does not
    // allocate here.
    thread_local std::vector<std::weak_ptr<Surface>> list;
    thread_local std::vector<RECT> rects;
    list.clear();
    {
        std::lock_guard<std::mutex> lock(q->lock);
        list.swap(q->flushList);
    }
    bool any = false;
    // Surfaces destroyed since they were scheduled are skipped through the weak_ptr.
    for (auto& w : list) {
        auto s = w.lock();
        if (!s) continue;
        rects.clear();
        {
            std::lock_guard<std::mutex> lock(s->dirtyLock);
            rects.swap(s->dirty);
        }
        if (rects.empty()) continue;
        if (early)
            CurrentDisplay().PresentEarly(s, rects.data(), int(rects.size()));
        else
            CurrentDisplay().Present(s, rects.data(), int(rects.size()));
        any = true;
    }
    // An early present has sent its part; flushing would wait for it.
    if (any && !early) CurrentDisplay().Flush();
    return any;
}

// Timers live in the queue of the window's thread, not the caller's.
void DropTimersOf(HWND hwnd) {
    auto q = QueueOfWindow(hwnd);
    if (!q) return;
    std::lock_guard<std::mutex> lock(q->lock);
    std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace detail

using namespace detail;

// Foreign windows go through the display.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == 0) return PostThreadMessage(message, wParam, lParam);  // as on Windows
    if (IsForeign(hwnd)) return CurrentDisplay().PostForeign(ForeignId(hwnd), message, wParam, lParam);
    auto q = QueueOfWindow(hwnd);
    return q && PostToQueue(*q, MSG{hwnd, message, wParam, lParam, GetTickCount()});
}

bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostToQueue(*CurrentQueue(), MSG{0, message, wParam, lParam, GetTickCount()});
}

// Returns 0 for foreign or unknown windows and for a target thread that has exited. On the owning
// thread, the window procedure is called directly.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsForeign(hwnd)) {
        CurrentDisplay().PostForeign(ForeignId(hwnd), message, wParam, lParam);
        return 0;
    }
    auto target = QueueOfWindow(hwnd);
    if (!target) return 0;
    if (target->owner == std::this_thread::get_id()) return CallWindowProc(hwnd, message, wParam, lParam);

    auto me = CurrentQueue();
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->message = message;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = me;
    {
        std::lock_guard<std::mutex> lock(target->lock);
        if (target->dead) return 0;
        target->sent.push_back(sm);
    }
    target->Wake();
    // While waiting, the sender still runs messages sent to it. Two threads sending to each other
    // therefore both make progress.
    while (!sm->done.load(std::memory_order_acquire)) {
        pollfd fd{me->eventFd, POLLIN, 0};
        poll(&fd, 1, -1);
        me->Drain();
        ProcessSent(*me);
    }
    return sm->result;
}

void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    q->quit = true;
    q->quitCode = exitCode;
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    auto q = CurrentQueue();
    return FindMessage(*q, msg, hwnd, first, last, (remove & PM_REMOVE) != 0);
}

bool GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    auto q = CurrentQueue();
    while (!FindMessage(*q, msg, hwnd, first, last, true)) Wait(*q);
    // False only for WM_QUIT, so a `while (GetMessage)` loop ends with the exit code in
    // `msg->wParam`.
    return msg->message != WM_QUIT;
}

void WaitMessage() {
    auto q = CurrentQueue();
    MSG m;
    // Returns at once when anything is pending, without taking it.
    if (FindMessage(*q, &m, 0, 0, 0, false)) return;
    Wait(*q);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg->hwnd) return 0;
    // Hooks may destroy the target window, and such a message is then dropped.
    if (RunInputHooks(*msg) && !IsWindow(msg->hwnd)) return 0;
    if (msg->message == WM_PAINT) {
        DispatchPaint(msg->hwnd);
        return 0;
    }
    return CallWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg)) DispatchMessage(&msg);
    return int(msg.wParam);
}

bool RunModalLoop(const std::function<bool()>& done) {
    MSG msg;
    while (!done()) {
        if (!GetMessage(&msg)) {
            // The quit flag is set again so that the enclosing loop also ends.
            PostQuitMessage(int(msg.wParam));  // the outer loop ends too
            return false;
        }
        DispatchMessage(&msg);
    }
    return true;
}

int PumpPending() {
    auto q = CurrentQueue();
    int count = 0;
    MSG msg;
    for (;;) {
        if (!FindMessage(*q, &msg, 0, 0, 0, true)) break;
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag, so it is restored for the real loop.
            PostQuitMessage(int(msg.wParam));  // left for the loop that owns it
            break;
        }
        DispatchMessage(&msg);
        ++count;
    }
    FlushSurfaces();
    CurrentDisplay().Flush();
    return count;
}

int AddInputHook(InputHook hook) {
    static std::atomic<int> nextId{1};
    // Ids come from one process-wide counter and are unique across threads, but each thread's
    // hooks see only that thread's messages.
    const int id = nextId++;
    t_inputHooks.push_back(InputHookEntry{id, std::move(hook)});
    return id;
}

// Only finds hooks added on the calling thread. During a hook run, an entry is cleared and erased
// later.
void RemoveInputHook(int id) {
    for (InputHookEntry& e : t_inputHooks)
        if (e.id == id) e.hook = nullptr;
    if (t_hooksRunning == 0) std::erase_if(t_inputHooks, [](const InputHookEntry& e) { return !e.hook; });
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse) {
    // A timer with hwnd 0 belongs to the calling thread's queue.
    std::shared_ptr<ThreadQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentQueue();
    if (!q) return 0;
    if (elapse == 0) elapse = 1;
    {
        std::lock_guard<std::mutex> lock(q->lock);
        auto due = Clock::now() + std::chrono::milliseconds(elapse);
        bool found = false;
        for (Timer& t : q->timers) {
            // The same window and id pair resets the existing timer rather than adding a second
            // one.
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = elapse;
                t.due = due;
                found = true;
            }
        }
        if (!found) q->timers.push_back(Timer{hwnd, id, elapse, due});
    }
    // Another thread's loop may be asleep past the new timer.
    if (q->owner != std::this_thread::get_id()) q->Wake();
    // An id of 0 is reported as 1.
    return id ? id : 1;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
    std::shared_ptr<ThreadQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentQueue();
    if (!q) return false;
    std::lock_guard<std::mutex> lock(q->lock);
    return std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

DWORD GetTickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds of the monotonic clock. Truncating to DWORD wraps the value about every 49.7
    // days.
    return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

}  // namespace plat
