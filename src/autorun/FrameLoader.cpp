/*
 * Runs menu scripts and hands their frames to the menu window. StartLoading starts one worker
 * thread that calls LoadScript. LoadScript appends a history entry, runs "Before Frame", builds
 * and posts the frame, then runs "After Frame". Until the window calls TakePostedFrame with the
 * message's LPARAM, a built frame is owned by m_posted under m_postedLock. History entries sit in
 * a list under m_historyLock. The destructor joins the worker before it frees the frames that are
 * still listed.
 */
#include "autorun/FrameLoader.h"

#include <algorithm>
#include <system_error>

#include "autorun/MenuCommands.h"
#include "autorun/MenuFrame.h"
#include "autorun/MenuMessages.h"
#include "autorun/NestingGuard.h"
#include "platform/window/MessageLoop.h"

// The worker is joined first, so it cannot push into m_posted while the listed frames are being
// freed.
CFrameLoader::~CFrameLoader() {
    WaitForWorker();
    FreePostedFrames();
}

bool CFrameLoader::StartLoading(const std::string& path) {
    if (!CScriptReader::FileExists(path, true)) return false;
    // m_workerPath is assigned before the running check, so it changes even when false is returned
    // because a worker still runs.
    m_workerPath = path;
    if (m_workerRunning) return false;
    // A worker that has finished is still joinable. It must be joined before a new std::thread is
    // assigned, since assigning over a joinable thread calls std::terminate.
    if (m_worker.joinable()) m_worker.join();
    // The flag is raised before the thread exists, so IsWorkerRunning is already true when this
    // returns. The thread lowers it itself, and the catch lowers it when creation throws.
    m_workerRunning = true;
    try {
        // The path is captured by value, so the caller's string may go away while the worker runs.
        m_worker = std::thread([this, path] {
            LoadScript(path);
            m_workerRunning = false;
        });
    } catch (const std::system_error&) {
        m_workerRunning = false;
        return false;
    }
    return true;
}

void CFrameLoader::WaitForWorker() {
    if (m_worker.joinable()) m_worker.join();
}

bool CFrameLoader::LoadScript(const std::string& path) {
    CNestingGuard nesting;
    if (!nesting.Allowed()) return false;
    if (!CScriptReader::FileExists(path, true)) return false;
    CHistoryEntry& entry = AppendEntry(path);
    entry.SetLoading(true);
    RunSection(kSectionBeforeFrame, entry, false);
    // A frame is built only when the script has a "Frame" section. When Build yields null, nothing
    // is posted, yet true is still returned.
    if (entry.HasSection(kSectionFrame, false)) {
        if (std::unique_ptr<CMenuFrame> frame = CMenuFrame::Build(entry)) PostFrame(std::move(frame));
    }
    RunSection(kSectionAfterFrame, entry, false);
    entry.SetLoading(false);
    return true;
}

CHistoryEntry& CFrameLoader::AppendEntry(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_historyLock);
    // A std::list keeps the returned reference valid across later appends, so the lock only has to
    // cover the append itself.
    return m_history.emplace_back(path, *this);
}

size_t CFrameLoader::HistorySize() const {
    std::lock_guard<std::mutex> lock(m_historyLock);
    return m_history.size();
}

CHistoryEntry& CFrameLoader::Entry(size_t index) {
    std::lock_guard<std::mutex> lock(m_historyLock);
    // Walks the list from its start. The index must be below HistorySize.
    return *std::next(m_history.begin(), long(index));
}

bool CFrameLoader::PostFrame(std::unique_ptr<CMenuFrame> frame) {
    // The address is taken before the move, because it becomes the LPARAM that identifies the
    // frame.
    CMenuFrame* raw = frame.get();
    {
        std::lock_guard<std::mutex> lock(m_postedLock);
        m_posted.push_back(std::move(frame));
    }
    plat::HWND window = m_window;
    // When there is no window or PostMessage fails, TakePostedFrame reclaims the frame. Its
    // returned pointer is dropped, which frees the frame.
    if (window && plat::PostMessage(window, WM_FRAME_READY, 0, plat::LPARAM(raw))) return true;
    TakePostedFrame(plat::LPARAM(raw));
    return false;
}

std::unique_ptr<CMenuFrame> CFrameLoader::TakePostedFrame(plat::LPARAM frame) {
    std::lock_guard<std::mutex> lock(m_postedLock);
    // Frames are matched by address. A value that names no listed frame gives null, so a second
    // take of the same value also gives null.
    auto it = std::find_if(m_posted.begin(), m_posted.end(),
                           [frame](const std::unique_ptr<CMenuFrame>& f) { return plat::LPARAM(f.get()) == frame; });
    if (it == m_posted.end()) return nullptr;
    std::unique_ptr<CMenuFrame> taken = std::move(*it);
    m_posted.erase(it);
    return taken;
}

void CFrameLoader::FreePostedFrames() {
    std::vector<std::unique_ptr<CMenuFrame>> frames;
    {
        std::lock_guard<std::mutex> lock(m_postedLock);
        // The swap empties the list under the lock. The frames are destroyed when `frames` goes
        // out of scope, after the lock is released.
        frames.swap(m_posted);
    }
}

size_t CFrameLoader::PostedFrames() {
    std::lock_guard<std::mutex> lock(m_postedLock);
    return m_posted.size();
}
