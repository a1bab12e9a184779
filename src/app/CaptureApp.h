// The capture application object: start-up in its fixed order (single
// instance, language, archives, data files, main window, save folder), the
// message loop, and the release of what start-up loaded. The program's main
// only installs the display and calls RunCaptureApp; tests run the same
// object in-process.
#pragma once

#include <memory>
#include <string>

#include "app/CaptureCommandLine.h"
#include "app/MainFrame.h"
#include "device/ProgressBar.h"

class CCaptureApp {
public:
    CCaptureApp();
    virtual ~CCaptureApp();
    CCaptureApp(const CCaptureApp&) = delete;
    CCaptureApp& operator=(const CCaptureApp&) = delete;

    // Start-up. False ends the process without a main window: a running copy
    // was handed the focus or asked to close (exit status 0), or start-up
    // failed (status 1, StartupFailure() says why).
    bool InitInstance(int argc, const char* const* argv);
    // Dispatches messages until the main window is gone.
    int Run();
    // Frees the main window object, the archives and the language library;
    // returns the exit status.
    int ExitInstance();

    CMainFrame* GetMainWnd() const { return m_mainFrame.get(); }
    const CCaptureCommandLine& CommandLine() const { return m_commandLine; }
    int ExitStatus() const { return m_exitStatus; }
    const std::string& StartupFailure() const { return m_failure; }

protected:
    // The main window object; tests give one that records the seams.
    virtual std::unique_ptr<CMainFrame> MakeMainFrame();
    // The progress bar's pictures of the camera memory transfer.
    virtual void LoadProgressPictures() { CProgressBar::LoadPictures(); }

private:
    bool HandOverToRunningCopy(plat::HWND running);
    bool Fail(const std::string& why);
    void LoadUnits();
    // Makes the save folder current, falling back to the application directory.
    void EnterSaveFolder();

    CCaptureCommandLine m_commandLine;
    std::unique_ptr<CMainFrame> m_mainFrame;
    int m_exitStatus = 0;
    std::string m_failure;
};

// The program: the process-wide stores, then the application object's
// start-up, loop and exit. Returns the exit status; a failed start-up has
// printed one line on stderr.
int RunCaptureApp(int argc, const char* const* argv);

// When set, names a file descriptor that gets one line once the first paint
// of the main window reached the display server.
constexpr char FIRST_PAINT_FD_VARIABLE[] = "ZX_FIRST_PAINT_FD";
