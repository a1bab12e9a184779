#include "app/CaptureApp.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <kelvara/KelvaraLib.h>

#include "capture/VirtualVideoDevice.h"
#include "device/CameraConnection.h"
#include "device/ProgressBar.h"
#include "files/AppDirectory.h"
#include "files/ColorSettings.h"
#include "files/DataStores.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "platform/res/Language.h"
#include "platform/window/Display.h"
#include "platform/window/MessageLoop.h"

namespace {

constexpr char PROGRAM_NAME[] = "zephyrix";

void ReportFirstPaint() {
    const char* variable = std::getenv(FIRST_PAINT_FD_VARIABLE);
    if (!variable || !*variable) return;
    char* end = nullptr;
    const long fd = std::strtol(variable, &end, 10);
    if (*end != '\0' || fd <= STDERR_FILENO || fd > INT_MAX) return;
    plat::PumpPending();
    plat::CurrentDisplay().Sync();
    static constexpr char LINE[] = "painted\n";
    if (write(int(fd), LINE, sizeof LINE - 1) < 0) {
        // Nobody listens any more; the program runs on regardless.
    }
    // Reported once; programs started later do not inherit the pipe.
    close(int(fd));
    unsetenv(FIRST_PAINT_FD_VARIABLE);
}

}  // namespace

CCaptureApp::CCaptureApp() = default;

CCaptureApp::~CCaptureApp() = default;

std::unique_ptr<CMainFrame> CCaptureApp::MakeMainFrame() { return std::make_unique<CMainFrame>(); }

bool CCaptureApp::Fail(const std::string& why) {
    m_exitStatus = 1;
    m_failure = why;
    return false;
}

bool CCaptureApp::InitInstance(int argc, const char* const* argv) {
    // The window search comes before the command line: it is the single-instance test.
    const plat::HWND running = plat::FindWindow(MAIN_WINDOW_CLASS, nullptr);
    m_commandLine.Parse(argc, argv);
    if (m_commandLine.CloseRequested()) {
        if (running) plat::PostMessage(running, plat::WM_CLOSE, 0, 0);
        return false;
    }
    if (running) return HandOverToRunningCopy(running);
    if (!CMainFrame::RegisterWindowClass()) return Fail("cannot register the main window class");

    const int language = m_commandLine.Language();
    // A missing language library leaves the built-in strings in use.
    plat::res::LoadLanguage(language);
    // The archive has shown its message.
    if (!LoadSkinArchive(language))
        return Fail(std::string("the skin archive ") + SkinArchiveFileName(language) + " cannot be used");
    LoadToolArchive();
    LoadProgressPictures();
    CameraConnectedFlag() = false;
    SetAppDirectory(GetCurrentDir());
    LoadState();
    GetSupportManager().LoadData();
    LoadUnits();
    LoadSystemWhiteBalance(GetWhiteBalancePresets());

    m_mainFrame = MakeMainFrame();
    if (!m_mainFrame->LoadFrame()) return Fail("the main window cannot be created: its pictures are missing");
    const plat::HWND main = m_mainFrame->GetSafeHwnd();
    plat::ShowWindow(main, plat::SW_SHOW);
    plat::UpdateWindow(main);
    EnterSaveFolder();
    return true;
}

void CCaptureApp::LoadProgressPictures() { CProgressBar::LoadPictures(); }

bool CCaptureApp::HandOverToRunningCopy(plat::HWND running) {
    if (plat::IsIconic(running)) {
        plat::PostMessage(running, plat::WM_SYSCOMMAND, plat::SC_RESTORE, 0);
    } else {
        plat::BringWindowToTop(running);
        plat::SetForegroundWindow(running);
    }
    return false;
}

void CCaptureApp::LoadUnits() {
    CUnitManager& units = GetUnitManager();
    if (UnitFileOverride()) {
        units.LoadData(UNITDATA_MEASURE_I);
        return;
    }
    // The first start makes the user's own file from the shipped one (or
    // from the built-in default).
    if (units.LoadData(UNITDATA_MEASURE_II) != KV_OK) {
        units.LoadData(UNITDATA_MEASURE_I);
        units.SaveData(UNITDATA_MEASURE_II);
    }
}

void CCaptureApp::EnterSaveFolder() {
    const std::string folder = GetSaveFolder();
    // A folder that cannot be made, is not a directory or cannot be entered
    // would leave captures nowhere: the application directory takes over.
    if (!folder.empty() && CreateAllDirectories(folder.c_str()) && chdir(folder.c_str()) == 0) return;
    const std::string& app = GetAppDirectory();
    SetSaveFolder(app);
    if (chdir(app.c_str()) != 0) {
        // It was current a moment ago; if it is gone now, captures fail visibly.
    }
}

int CCaptureApp::Run() {
    plat::MSG msg;
    while (m_mainFrame && plat::IsWindow(m_mainFrame->GetSafeHwnd()) && plat::GetMessage(&msg))
        plat::DispatchMessage(&msg);
    return 0;
}

int CCaptureApp::ExitInstance() {
    m_mainFrame.reset();
    ReleaseSkinArchive();
    ReleaseToolArchive();
    plat::res::FreeLanguage();
    return m_exitStatus;
}

int RunCaptureApp(int argc, const char* const* argv) {
    // Constructed before the application object, destroyed after it.
    GetSupportManager();
    GetUnitManager();
    // With no real camera of an accepted name the program runs on this one.
    RegisterVirtualCamera();
    CCaptureApp app;
    if (!app.InitInstance(argc, argv)) {
        const int status = app.ExitInstance();
        if (status != 0) std::fprintf(stderr, "%s: start-up failed: %s\n", PROGRAM_NAME, app.StartupFailure().c_str());
        return status;
    }
    ReportFirstPaint();
    app.Run();
    const int status = app.ExitInstance();
    UnregisterVirtualCamera();
    return status;
}
