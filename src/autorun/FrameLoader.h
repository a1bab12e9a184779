// Loading menu scripts and the frame history: the first script in a
// worker thread, later ones in the thread of the "%NEW_FRAME%" command.
// Built frames travel to the menu window in WM_FRAME_READY; until the
// window takes one it stays listed here, so that a frame whose message is
// never handled is freed and a message naming no listed frame is ignored.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "autorun/HistoryEntry.h"
#include "platform/Types.h"

class CMenuFrame;

constexpr const char* kSectionFrame = "Frame";
constexpr const char* kSectionBeforeFrame = "Before Frame";
constexpr const char* kSectionAfterFrame = "After Frame";

class CFrameLoader {
public:
    CFrameLoader() = default;
    // Waits for the worker, then frees the frames no window took.
    ~CFrameLoader();
    CFrameLoader(const CFrameLoader&) = delete;
    CFrameLoader& operator=(const CFrameLoader&) = delete;

    // The window frames are posted to, WM_CLOSE is posted to and videos
    // are sent to.
    void SetMenuWindow(plat::HWND window) { m_window = window; }
    plat::HWND MenuWindow() const { return m_window; }

    // Checks the script exists (reporting it when not) and starts the
    // worker on it. False when it is missing, the worker still runs or no
    // thread can be started.
    bool StartLoading(const std::string& path);
    bool IsWorkerRunning() const { return m_workerRunning; }
    // Waits until the worker has ended.
    void WaitForWorker();

    // Loads a script in the calling thread: a history entry, "Before
    // Frame", the frame built and posted, "After Frame". False when the
    // file is missing or the call is nested too deep; true otherwise,
    // whether or not a frame could be built.
    bool LoadScript(const std::string& path);

    // History entries never move; appending takes a lock.
    CHistoryEntry& AppendEntry(const std::string& path);
    size_t HistorySize() const;
    CHistoryEntry& Entry(size_t index);

    // Posts WM_FRAME_READY with the frame; a frame the window cannot get
    // (the window is gone) is freed at once and false returned.
    bool PostFrame(std::unique_ptr<CMenuFrame> frame);
    // The frame a WM_FRAME_READY names, now the caller's; null for a value
    // that names no posted frame.
    std::unique_ptr<CMenuFrame> TakePostedFrame(plat::LPARAM frame);
    // Frees every frame still on its way (at the end of the program).
    void FreePostedFrames();
    size_t PostedFrames();

private:
    std::atomic<plat::HWND> m_window{0};

    std::string m_workerPath;
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};

    mutable std::mutex m_historyLock;
    std::list<CHistoryEntry> m_history;

    std::mutex m_postedLock;
    std::vector<std::unique_ptr<CMenuFrame>> m_posted;
};
