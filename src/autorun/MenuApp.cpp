#include "autorun/MenuApp.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

#include "autorun/MacroDirectories.h"
#include "autorun/MenuStrings.h"
#include "platform/window/MessageLoop.h"

namespace {

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// Ends the calling thread's loop-to-be: a quit posted by a window destroyed
// outside Run must not end a later loop.
void DropQuit() {
    plat::MSG msg;
    while (plat::PeekMessage(&msg, 0, plat::WM_QUIT, plat::WM_QUIT, plat::PM_REMOVE)) {
    }
}

}  // namespace

CMenuApp::CMenuApp(std::string startDirectory)
    : m_startDirectory(startDirectory.empty() ? CurrentDirectory() : std::move(startDirectory)) {}

CMenuApp::~CMenuApp() {
    const bool open = m_window && plat::IsWindow(m_window->GetSafeHwnd());
    m_signals.Stop();
    m_session.Disconnect();
    if (open) {
        m_window->DestroyWindow();
        DropQuit();
    }
    EndWorker();
    m_window.reset();
}

bool CMenuApp::ActivateRunningCopy() {
    plat::HWND running = plat::FindWindow(nullptr, kMenuTitle);
    if (!running) return false;
    plat::HWND popup = plat::GetLastActivePopup(running);
    plat::BringWindowToTop(running);
    plat::SetForegroundWindow(running);
    if (popup && popup != running) {
        plat::BringWindowToTop(popup);
        plat::SetForegroundWindow(popup);
    }
    if (plat::IsIconic(running)) plat::ShowWindow(running, plat::SW_RESTORE);
    return true;
}

bool CMenuApp::InitInstance() {
    if (ActivateRunningCopy()) {
        m_exitCode = 0;
        return false;
    }
    m_exitCode = 1;
    RecordStartDirectory(m_startDirectory);

    m_window = std::make_unique<CMenuWnd>(m_loader);
    if (!m_window->CreateMenuWindow()) return false;
    const plat::HWND hwnd = m_window->GetSafeHwnd();
    SetMenuMessageOwner(hwnd);
    m_loader.SetMenuWindow(hwnd);

    m_firstScript = FirstScriptPath();
    if (!m_loader.StartLoading(m_firstScript)) {
        m_window->DestroyWindow();
        DropQuit();
        return false;
    }
    plat::UpdateWindow(hwnd);
    m_exitCode = 0;
    return true;
}

int CMenuApp::Run() {
    if (m_window && plat::IsWindow(m_window->GetSafeHwnd())) {
        m_exitCode = plat::RunMessageLoop();
    } else {
        // The window went while someone else ran the loop.
        DropQuit();
    }
    return ExitInstance();
}

void CMenuApp::EndWorker() {
    if (m_loader.IsWorkerRunning()) {
        // With the menu gone, what the worker still has to report has no
        // one to read it: later reports are dropped, and a box it shows now
        // is closed, or the program could not end until someone answered.
        SetMenuMessageSink([](plat::HWND, const char*) {});
        while (m_loader.IsWorkerRunning()) {
            plat::HWND box = plat::FindWindow(nullptr, kMenuTitle);
            if (box && plat::Window::FromHandle(box)) plat::PostMessage(box, plat::WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        SetMenuMessageSink(nullptr);
    }
    m_loader.WaitForWorker();
}

int CMenuApp::ExitInstance() {
    m_signals.Stop();
    m_session.Disconnect();
    EndWorker();
    m_loader.FreePostedFrames();
    return m_exitCode;
}

bool CMenuApp::ForwardTerminationSignals() {
    return m_window && m_signals.Forward(m_window->GetSafeHwnd());
}

bool CMenuApp::ConnectSessionManager(const std::string& program) {
    return m_window && m_session.Connect(m_window->GetSafeHwnd(), program);
}
