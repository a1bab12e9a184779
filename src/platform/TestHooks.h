// The one seam where a test stands in for the user: product code asks the
// installed hooks at each point a person would answer (a message box, a
// modal dialog with nothing to do, a file or folder to pick, a colour) or
// that a test wants to see (a beep, a sound, a program started, a reboot
// asked for). With none installed, as in the
// programs, nothing is asked. The plat_test library installs its hooks;
// nothing else does.
//
// Adding a seam: a virtual here whose default does what the program does,
// the call at the product's point, and the override (with its
// AnswerQueue or Recorder) in platform/test/TestSeam.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat {

class FileDialog;

class TestHooks {
public:
    virtual ~TestHooks() = default;

    // The button a message box returns without being shown; nullopt shows it.
    virtual std::optional<int> AnswerMessageBox(HWND /*owner*/, const char* /*text*/, const char* /*caption*/,
                                                 UINT /*type*/) {
        return std::nullopt;
    }

    // Whether modal dialogs are driven by the hooks instead of a user; then
    // DialogIdle is asked each time a modal dialog has nothing to do.
    virtual bool DrivesModalDialogs() { return false; }
    // True when the hooks moved the dialog on; false ends it with IDCANCEL.
    virtual bool DialogIdle(HWND /*dialog*/) { return false; }
    virtual void DialogEnded(HWND /*dialog*/, const std::string& /*caption*/, int /*result*/,
                             bool /*endedByHooks*/) {}

    // The common dialogs' answers. The outer nullopt shows the dialog; an
    // inner nullopt cancels it.
    virtual std::optional<std::optional<std::string>> FileDialogAnswer() { return std::nullopt; }
    virtual void FileDialogEnded(const FileDialog& /*dialog*/, int /*result*/) {}
    // Run the first time the folder browser has nothing to do (empty: none).
    virtual std::function<void(HWND dialog)> FolderBrowserScript() { return nullptr; }
    virtual std::optional<std::optional<COLORREF>> ColorAnswer() { return std::nullopt; }
    virtual void ColorChosen(COLORREF /*initial*/, int /*result*/, COLORREF /*chosen*/) {}

    virtual void Beep(UINT /*type*/) {}

    // A program about to be started with this argument list: the code to
    // return instead of starting it; nullopt starts it.
    virtual std::optional<UINT> AnswerProgramStart(const std::vector<std::string>& /*argv*/) {
        return std::nullopt;
    }
    // What a start that was not answered returned.
    virtual void ProgramStarted(const std::vector<std::string>& /*argv*/, UINT /*code*/) {}
    // A sound handed to the sound backend.
    virtual void SoundPlayed(const char* /*sound*/, DWORD /*flags*/) {}
    // A reboot asked of the system (before the reboot handler runs).
    virtual void RebootRequested() {}
};

namespace detail {
inline std::atomic<TestHooks*> g_testHooks{nullptr};
}  // namespace detail

// The hooks in use; null in the programs.
inline TestHooks* GetTestHooks() { return detail::g_testHooks.load(std::memory_order_acquire); }
inline void SetTestHooks(TestHooks* hooks) { detail::g_testHooks.store(hooks, std::memory_order_release); }

}  // namespace plat
