/*
 * Turns SIGINT and SIGTERM into WM_CLOSE through a self-pipe: the handler writes one byte and a
 * thread polling the read end posts the message, so no window call runs in the handler. An eventfd
 * wakes the same poll when Stop ends the thread.
 */
#include "autorun/TerminationSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int) {
    // The handler may interrupt code between a call and its errno check, so errno is put back
    // before returning.
    const int saved = errno;
    char one = 1;
    if (::write(g_pipe[1], &one, 1) < 0) {
        // A full pipe already holds a close request.
    }
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void ClosePipe() {
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace

CTerminationSignals::~CTerminationSignals() { Stop(); }

bool CTerminationSignals::Forward(plat::HWND window) {
    Stop();
    // Non-blocking, so the handler cannot stall on a full pipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopFd < 0) {
        ClosePipe();
        return false;
    }
    try {
        m_thread = std::thread([window, stopFd = m_stopFd, readFd = g_pipe[0]] {
            pollfd fds[2] = {{readFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            for (;;) {
                // poll is not restarted by SA_RESTART, so a signal delivered to this thread shows
                // up as EINTR and the wait resumes.
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if (fds[1].revents) return;
                char drained[64];
                // Up to 64 waiting bytes are drained per read, and each successful read posts one
                // WM_CLOSE.
                if (fds[0].revents && ::read(readFd, drained, sizeof drained) > 0)
                    plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
            }
        });
    } catch (const std::system_error&) {
        ::close(m_stopFd);
        m_stopFd = -1;
        ClosePipe();
        return false;
    }
    SetHandler(OnSignal);
    return true;
}

void CTerminationSignals::Stop() {
    if (!m_thread.joinable()) return;
    // Handlers go back to default before the pipe is closed, so they stop writing to it first.
    SetHandler(SIG_DFL);
    uint64_t one = 1;
    if (::write(m_stopFd, &one, sizeof one) < 0) {
        // Cannot happen with an eventfd below its limit.
    }
    m_thread.join();
    ::close(m_stopFd);
    m_stopFd = -1;
    ClosePipe();
}
