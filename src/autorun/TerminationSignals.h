// SIGINT and SIGTERM close the menu window as a user would: the signal
// handler only writes to a pipe, and a thread of its own turns each signal
// into a posted WM_CLOSE.
#pragma once

#include <thread>

#include "platform/Types.h"

class CTerminationSignals {
public:
    CTerminationSignals() = default;
    // Restores the default handling and ends the thread.
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // One instance at a time; false when the pipe, handlers or thread
    // cannot be set up (the signals then end the program as before).
    bool Forward(plat::HWND window);
    void Stop();

private:
    std::thread m_thread;
    int m_stopFd = -1;
};
