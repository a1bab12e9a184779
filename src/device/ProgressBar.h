// The skinned progress bar painted over the main window while a picture
// comes out of the camera's memory. One process-wide bar: its state (the
// percentage and the three flags) is shared with a worker thread that paints
// every 250 ms through one window DC of the main window, kept for the
// thread's life, while the user-interface thread is blocked in the transfer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Types.h"

class CProgressBar {
public:
    // Where the bar sits on the main window's client area, and its size.
    static constexpr int LEFT = 128;
    static constexpr int TOP = 272;
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 30;
    static constexpr unsigned FRAME_MS = 250;

    CProgressBar() = default;
    // Stops and joins a running thread.
    ~CProgressBar();
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    // The application's bar; the transfer callback reports to it.
    static CProgressBar& Instance();

    // Start-up: decodes the bar's pictures from the skin archive, in their
    // fixed order, stopping at the first one missing. False when one was
    // missing (the bar then draws without it and the ones after it).
    static bool LoadPictures();
    static void ReleasePictures();

    // The window the bar paints on (the main window); 0 paints nowhere.
    void SetWindow(plat::HWND window) { m_window.store(window); }

    // Percentage 0, stop and transfer progress clear, automatic advance as
    // given, and the painting thread started (a running one is stopped and
    // joined first, so two bars never run at once).
    void Start(bool autoAdvance);
    // Sets the stop flag, wakes the thread and joins it. The thread clears
    // the transfer progress flag and releases its DC on the way out.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    std::atomic<int>& Percentage() { return m_percentage; }
    void SetAutoAdvance(bool on) { m_autoAdvance.store(on); }
    bool AutoAdvance() const { return m_autoAdvance.load(); }
    // While on, the transfer callback sets the percentage.
    void SetTransferProgress(bool on) { m_transferProgress.store(on); }
    bool TransferProgress() const { return m_transferProgress.load(); }

    // The chip library's upload callback: (done x 100 / total) mod 101 into
    // the application bar's percentage while transfer progress is on; a
    // total of 0 is ignored. Always 0.
    static int TransferCallback(uint32_t done, uint32_t total, uint32_t reserved);
    // The same for this bar.
    void ReportTransfer(uint32_t done, uint32_t total);

    // Frames painted since the bar was made, for tests that wait for one.
    unsigned FramesPainted() const { return m_framesPainted.load(); }

private:
    void Run();

    std::atomic<plat::HWND> m_window{0};
    std::atomic<int> m_percentage{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_autoAdvance{false};
    std::atomic<bool> m_transferProgress{false};
    std::atomic<unsigned> m_framesPainted{0};

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
