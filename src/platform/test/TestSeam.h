// plat::test, the answers and records of the test seam (platform/TestHooks.h):
// what the next message box, modal dialog, file or folder dialog, colour
// chooser and program start answer, and what was shown, chosen, beeped,
// played, started or asked for. A program that
// links plat_test starts on the headless display with these hooks
// installed; message boxes are answered while the display shows none, and
// modal dialogs are driven by the queued scripts on the headless display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat::test {

// --- message boxes -----------------------------------------------------------
struct MessageBoxRecord {
    HWND owner = 0;
    std::string caption;
    std::string text;
    UINT type = 0;     // as passed
    UINT icon = 0;     // type & MB_ICONMASK
    UINT buttons = 0;  // type & MB_TYPEMASK
    int answer = 0;    // what MessageBox returned
};
// Every box answered since the last clear, oldest first.
std::vector<MessageBoxRecord> MessageBoxes();
void ClearMessageBoxes();
// Answers for the next boxes, in order. An answer the box does not offer
// (IDYES to an OK box) is not used: the box gets its default instead (OK,
// Yes, Retry or Abort), so a test cannot make a box return a button it
// never showed.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

// --- modal dialogs -------------------------------------------------------------
struct DialogRecord {
    HWND hwnd = 0;
    std::string caption;
    int result = 0;
    bool endedForTest = false;  // nothing left to do: ended with IDCANCEL
};
// Runs, the next time a modal dialog has nothing to do, with its window;
// the script drives it through the input path (clicks, keys). Scripts are
// taken in order, one per idle modal dialog (a dialog opened by a script
// takes the next one).
void QueueDialogScript(std::function<void(HWND dialog)> script);
void ClearDialogScripts();
// Modal dialogs that ended since the last clear, oldest first.
std::vector<DialogRecord> Dialogs();
void ClearDialogs();

// --- file dialogs ----------------------------------------------------------------
struct FileDialogRecord {
    bool open = true;
    std::string caption;
    std::string filter;
    std::string defaultExt;
    std::string initialDir;
    std::string fileName;
    DWORD flags = 0;
    int result = 0;
    std::string path;
};
// The next file dialog returns this path (relative names are taken in its
// initial folder) instead of showing itself; the checks and questions
// still run, and a refused name cancels.
void QueueFileDialogAnswer(const std::string& path);
void QueueFileDialogCancel();
void ClearFileDialogAnswers();
std::vector<FileDialogRecord> FileDialogs();
void ClearFileDialogs();

// --- folder browser ----------------------------------------------------------------
// The next folder browser selects this folder (as BFFM_SETSELECTION does)
// and then presses OK, through the caller's callback and subclass; one
// whose OK is refused is left alone and so cancelled.
void QueueFolderAnswer(const std::string& path);
void QueueFolderCancel();
void ClearFolderAnswers();

// --- colour chooser ----------------------------------------------------------------
struct ColorDialogRecord {
    COLORREF initial = 0;
    int result = 0;
    COLORREF chosen = 0;
};
void QueueColorAnswer(COLORREF color);
void QueueColorCancel();
void ClearColorAnswers();
std::vector<ColorDialogRecord> ColorDialogs();
void ClearColorDialogs();

// --- beeps and tool tips ---------------------------------------------------------
// Every MessageBeep since the last clear, as the types passed.
std::vector<UINT> Beeps();
void ClearBeeps();
// The tip shown now ("" when none) and its window.
std::string ShownToolTip();
HWND ToolTipWindow();

// --- program starts, sounds, reboots -------------------------------------------
struct ProgramStartRecord {
    std::vector<std::string> argv;
    UINT code = 0;          // what the start returned
    bool answered = false;  // true: a queued code, nothing was started
};
// Every program start since the last clear, oldest first.
std::vector<ProgramStartRecord> ProgramStarts();
void ClearProgramStarts();
// The next start returns this code without starting anything; with no code
// queued the program is really started.
void QueueProgramStartAnswer(UINT code);
void ClearProgramStartAnswers();

struct SoundRecord {
    std::string sound;
    DWORD flags = 0;
};
// Every sound handed to the sound backend since the last clear.
std::vector<SoundRecord> Sounds();
void ClearSounds();

// How many reboots were asked for since the last clear.
size_t RebootRequests();
void ClearRebootRequests();

}  // namespace plat::test
