// The disc menu program: the single-instance rule, the macro directories,
// the menu window, the first script loaded by the worker, and the end.
// A program's main is InitInstance, then Run; tests drive the same object.
#pragma once

#include <memory>
#include <string>

#include "autorun/FrameLoader.h"
#include "autorun/MenuWnd.h"
#include "autorun/TerminationSignals.h"
#include "platform/os/SessionClient.h"

class CMenuApp {
public:
    // `startDirectory` is the start directory; empty takes the current one.
    explicit CMenuApp(std::string startDirectory = std::string());
    ~CMenuApp();
    CMenuApp(const CMenuApp&) = delete;
    CMenuApp& operator=(const CMenuApp&) = delete;

    // False ends the program with ExitCode(): 0 when a running copy was
    // brought to the front, 1 when the window cannot be made or the first
    // script is missing (reported) or cannot be loaded.
    bool InitInstance();
    int ExitCode() const { return m_exitCode; }
    // The message loop until the window is gone, then ExitInstance; the
    // program's exit code.
    int Run();
    // Leaves the session, ends the loader (closing a box it still shows),
    // frees the frames no window took; returns the exit code.
    int ExitInstance();

    // For the program: SIGINT and SIGTERM close the window; the session
    // manager's questions reach the window. Each after InitInstance.
    bool ForwardTerminationSignals();
    bool ConnectSessionManager(const std::string& program);

    CMenuWnd& Window() { return *m_window; }
    CFrameLoader& Loader() { return m_loader; }
    const std::string& FirstScript() const { return m_firstScript; }

private:
    // Raises a window with the menu's title, of this program or another;
    // false when there is none.
    static bool ActivateRunningCopy();
    // Waits for the worker once the window is gone.
    void EndWorker();

    std::string m_startDirectory;
    std::string m_firstScript;
    int m_exitCode = 0;
    // The window goes before the loader: its frames refer to history entries.
    CFrameLoader m_loader;
    std::unique_ptr<CMenuWnd> m_window;
    CTerminationSignals m_signals;
    plat::os::SessionClient m_session;
};
