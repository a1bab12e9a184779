/*
 * Installs test hooks that answer message boxes, file, folder and colour dialogs and program
 * starts from queues the test fills. The same hooks record what was shown or done into bounded
 * recorders. All queues and recorders live in one process-wide Seam reached through S(). The hooks
 * take from the queues in order, one answer per request, while the public functions below only
 * push, read or clear them. Linking this file installs the hooks during static initialisation and
 * picks the headless display when none is set.
 */
#include "platform/test/TestSeam.h"

#include <optional>
#include <string_view>

#include "platform/TestHooks.h"
#include "platform/controls/FileDialog.h"
#include "platform/controls/FolderBrowser.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/AnswerQueue.h"
#include "platform/test/DisplayChoice.h"
#include "platform/test/Driver.h"
#include "platform/test/Recorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace plat::test {

namespace {

// Whether a box of this button kind shows the answer. Kinds not listed are treated as an OK box.
bool Offers(UINT buttons, int answer) {
    switch (buttons) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    default: return answer == IDOK;
    }
}

// The first button of each kind, used when no queued answer fits.
int DefaultAnswer(UINT buttons) {
    switch (buttons) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

// The queues and records, kept for the life of the process: windows may
// still be going away while static objects are destroyed.
struct Seam {
    AnswerQueue<int> boxAnswers;
    Recorder<MessageBoxRecord> boxes;
    AnswerQueue<std::function<void(HWND)>> dialogScripts;
    Recorder<DialogRecord> dialogs;
    AnswerQueue<std::optional<std::string>> fileAnswers;
    Recorder<FileDialogRecord> fileDialogs;
    AnswerQueue<std::optional<std::string>> folderAnswers;
    AnswerQueue<std::optional<COLORREF>> colorAnswers;
    Recorder<ColorDialogRecord> colorDialogs;
    Recorder<UINT> beeps;
    AnswerQueue<UINT> startAnswers;
    Recorder<ProgramStartRecord> starts;
    Recorder<SoundRecord> sounds;
    Recorder<bool> reboots;
};

Seam& S() {
    // A function-local static is made on first use, so hooks that run during static initialisation
    // still find the seam.
    static Seam* seam = new Seam;
    return *seam;
}

class Hooks : public TestHooks {
public:
    std::optional<int> AnswerMessageBox(HWND owner, const char* text, const char* caption, UINT type) override {
        // A display that shows boxes gets nullopt, so the real box runs and nothing is recorded
        // here.
        if (CurrentDisplay().ShowsMessageBoxes()) return std::nullopt;
        // answer starts at 0 and is set just below.
        MessageBoxRecord rec{owner, caption, text, type, type & MB_ICONMASK, type & MB_TYPEMASK, 0};
        rec.answer = DefaultAnswer(rec.buttons);
        // A queued answer is used up even when the box does not offer it, and the box then keeps
        // its default. So IDYES queued for an OK box is lost, and the box answers IDOK.
        if (std::optional<int> queued = S().boxAnswers.Take())
            if (Offers(rec.buttons, *queued)) rec.answer = *queued;
        S().boxes.Add(rec);
        return rec.answer;
    }

    // Only a display named "headless" lets queued scripts drive modal dialogs.
    bool DrivesModalDialogs() override { return std::string_view(CurrentDisplay().Name()) == "headless"; }

    bool DialogIdle(HWND dialog) override {
        // The script leaves the queue before it runs, so a dialog it opens gets the next script.
        // With none queued, the dialog is left to itself.
        std::optional<std::function<void(HWND)>> script = S().dialogScripts.Take();
        if (!script) return false;
        (*script)(dialog);
        return true;
    }

    void DialogEnded(HWND dialog, const std::string& caption, int result, bool endedByHooks) override {
        S().dialogs.Add(DialogRecord{dialog, caption, result, endedByHooks});
    }

    // An empty outer optional means nothing is queued and the dialog runs itself. An inner nullopt
    // is a queued cancel.
    std::optional<std::optional<std::string>> FileDialogAnswer() override { return S().fileAnswers.Take(); }

    void FileDialogEnded(const FileDialog& d, int result) override {
        S().fileDialogs.Add(FileDialogRecord{d.IsOpen(), d.Caption(), d.FilterText(), d.DefaultExt(), d.initialDir,
                                             d.InitialName(), d.Flags(), result, d.GetPathName()});
    }

    std::function<void(HWND)> FolderBrowserScript() override {
        // With no queued answer this returns an empty function, and the browser is left untouched.
        std::optional<std::optional<std::string>> answer = S().folderAnswers.Take();
        if (!answer) return nullptr;
        std::optional<std::string> path = *answer;
        // The path is copied into the lambda, so the string behind c_str() lives as long as the
        // script does, past its queue entry.
        return [path](HWND d) {
            if (!path) {
                // A queued cancel is a press of Escape through the input path.
                PressKey(VK_ESCAPE);
                return;
            }
            // wParam 1 says lParam is a path string rather than an item list.
            SendMessage(d, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(path->c_str()));
            RunUntilIdle();
            // As the OK button does, through whatever subclassed the dialog;
            // a disabled OK cannot be pressed.
            HWND ok = GetDlgItem(d, IDOK);
            if (!ok || !IsWindowEnabled(ok)) return;
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(ok));
            RunUntilIdle();
        };
    }

    std::optional<std::optional<COLORREF>> ColorAnswer() override { return S().colorAnswers.Take(); }

    void ColorChosen(COLORREF initial, int result, COLORREF chosen) override {
        S().colorDialogs.Add(ColorDialogRecord{initial, result, chosen});
    }

    void Beep(UINT type) override { S().beeps.Add(type); }

    std::optional<UINT> AnswerProgramStart(const std::vector<std::string>& argv) override {
        std::optional<UINT> code = S().startAnswers.Take();
        // Only a queued code is recorded here, marked answered. A real start is recorded by
        // ProgramStarted with answered false, so each start appears once.
        if (code) S().starts.Add(ProgramStartRecord{argv, *code, true});
        return code;
    }

    void ProgramStarted(const std::vector<std::string>& argv, UINT code) override {
        S().starts.Add(ProgramStartRecord{argv, code, false});
    }

    void SoundPlayed(const char* sound, DWORD flags) override {
        // A null sound name is recorded as an empty string.
        S().sounds.Add(SoundRecord{sound ? sound : "", flags});
    }

    void RebootRequested() override { S().reboots.Add(true); }
};

// Linking plat_test puts a program on the seam: these hooks answer, and it
// starts on the headless display (a test or demo may install another).
const bool g_installed = [] {
    // Runs during static initialisation of this file. A display already set is kept.
    SetTestHooks(new Hooks);
    if (!HasDisplay()) UseDisplay(DisplayKind::Headless);
    return true;
}();

}  // namespace

// Each reader returns a copy, oldest first, so the test may hold it while recording goes on.
std::vector<MessageBoxRecord> MessageBoxes() { return S().boxes.Items(); }
void ClearMessageBoxes() { S().boxes.Clear(); }
// Queued answers wait for the next matching request. The Clear functions drop those not yet used.
void QueueMessageBoxAnswer(int answer) { S().boxAnswers.Push(answer); }
void ClearMessageBoxAnswers() { S().boxAnswers.Clear(); }

void QueueDialogScript(std::function<void(HWND)> script) { S().dialogScripts.Push(std::move(script)); }
void ClearDialogScripts() { S().dialogScripts.Clear(); }
std::vector<DialogRecord> Dialogs() { return S().dialogs.Items(); }
void ClearDialogs() { S().dialogs.Clear(); }

// A path is pushed as a present answer and a cancel as nullopt, the two cases FileDialogAnswer
// passes back.
void QueueFileDialogAnswer(const std::string& path) { S().fileAnswers.Push(path); }
void QueueFileDialogCancel() { S().fileAnswers.Push(std::nullopt); }
void ClearFileDialogAnswers() { S().fileAnswers.Clear(); }
std::vector<FileDialogRecord> FileDialogs() { return S().fileDialogs.Items(); }
void ClearFileDialogs() { S().fileDialogs.Clear(); }

void QueueFolderAnswer(const std::string& path) { S().folderAnswers.Push(path); }
void QueueFolderCancel() { S().folderAnswers.Push(std::nullopt); }
void ClearFolderAnswers() { S().folderAnswers.Clear(); }

void QueueColorAnswer(COLORREF color) { S().colorAnswers.Push(color); }
void QueueColorCancel() { S().colorAnswers.Push(std::nullopt); }
void ClearColorAnswers() { S().colorAnswers.Clear(); }
std::vector<ColorDialogRecord> ColorDialogs() { return S().colorDialogs.Items(); }
void ClearColorDialogs() { S().colorDialogs.Clear(); }

std::vector<UINT> Beeps() { return S().beeps.Items(); }
void ClearBeeps() { S().beeps.Clear(); }

std::vector<ProgramStartRecord> ProgramStarts() { return S().starts.Items(); }
void ClearProgramStarts() { S().starts.Clear(); }
void QueueProgramStartAnswer(UINT code) { S().startAnswers.Push(code); }
void ClearProgramStartAnswers() { S().startAnswers.Clear(); }

std::vector<SoundRecord> Sounds() { return S().sounds.Items(); }
void ClearSounds() { S().sounds.Clear(); }

// Counts the recorded requests. The recorder keeps at most its default 1024 entries, so the count
// stops growing there.
size_t RebootRequests() { return S().reboots.Items().size(); }
void ClearRebootRequests() { S().reboots.Clear(); }

// Looks the tip window up by its class name. ShownToolTip gives that window's text, or an empty
// string when there is no such window.
HWND ToolTipWindow() { return FindWindow("tooltips_class32", nullptr); }
std::string ShownToolTip() {
    HWND tip = ToolTipWindow();
    return tip ? GetWindowText(tip) : std::string();
}

}  // namespace plat::test
