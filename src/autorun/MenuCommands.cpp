/*
 * Runs the command macros of menu scripts. RunCommand finds the first macro in a command string
 * and expands the rest as its argument. It then starts a program, closes the menu, loads a frame,
 * plays a video, checks an installed driver version or opens a web address. RunSection reads a
 * section's Run value and hands it to RunCommand, and CheckDriver uses RunSection in turn, so
 * commands nest under CNestingGuard. Registry reads supply the installed version and the browser
 * template. A video request is published through g_videoRequest while a synchronous message to the
 * menu window is in progress.
 */
#include "autorun/MenuCommands.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "autorun/FrameLoader.h"
#include "autorun/HistoryEntry.h"
#include "autorun/MenuMessages.h"
#include "autorun/MenuStrings.h"
#include "autorun/NestingGuard.h"
#include "autorun/ValueMacro.h"
#include "platform/os/ProfileParser.h"
#include "platform/os/ProgramStart.h"
#include "platform/os/Registry.h"
#include "platform/window/MessageLoop.h"

namespace {

constexpr size_t kVersionNameBuffer = 261;
constexpr size_t kBrowserTemplateBuffer = 512;

// "%EXECUTE%": starts the command line, not waiting for it.
bool Execute(const std::string& commandLine) {
    // Only the listed failures are reported and fail; every other result counts as started.
    switch (plat::os::StartProgram(commandLine)) {
    case plat::os::EXEC_OUT_OF_RESOURCES: ShowMenuMessage(IDS_OUT_OF_MEMORY); return false;
    case plat::os::EXEC_FILE_NOT_FOUND: ShowMenuMessage(IDS_FILE_NOT_FOUND, commandLine.c_str()); return false;
    case plat::os::EXEC_PATH_NOT_FOUND: ShowMenuMessage(IDS_PATH_NOT_FOUND, commandLine.c_str()); return false;
    case plat::os::EXEC_BAD_FORMAT: ShowMenuMessage(IDS_BAD_PROGRAM); return false;
    default: return true;
    }
}

// Holds the path of the video request now being sent, read by IsVideoRequest in the window's
// thread.
std::atomic<const char*> g_videoRequest{nullptr};

bool PlayVideo(const std::string& path, CHistoryEntry& context) {
    // A missing file fails the command; true means the file exists, even when there is no menu
    // window to play it.
    if (!CScriptReader::FileExists(path, true)) return false;
    plat::HWND window = context.Loader().MenuWindow();
    if (window) {
        // Exchanging and then restoring makes an outer request visible again once a nested one has
        // been answered.
        const char* previous = g_videoRequest.exchange(path.c_str());
        // SendMessage waits for the window's answer, so the path's characters stay valid while the
        // window checks and uses them.
        plat::SendMessage(window, WM_PLAY_VIDEO, 0, plat::LPARAM(path.c_str()));
        g_videoRequest = previous;
    }
    return true;
}

// The last subkey of HKEY_LOCAL_MACHINE\majorKey in enumeration order;
// empty when the key cannot be opened or has none.
std::string LastInstalledVersion(const std::string& majorKey) {
    plat::os::HKEY key = 0;
    if (plat::os::RegOpenKeyEx(plat::os::HKEY_LOCAL_MACHINE, majorKey.c_str(), 0, plat::os::KEY_READ, &key) !=
        plat::os::ERROR_SUCCESS) {
        return std::string();
    }
    std::string found;
    char name[kVersionNameBuffer];
    for (plat::DWORD index = 0;; ++index) {
        // Cleared each time so that a name shorter than the previous one leaves no stale tail.
        std::memset(name, 0, sizeof name);
        plat::LONG rc = plat::os::RegEnumKey(key, index, name, sizeof name);
        if (rc == plat::os::ERROR_NO_MORE_ITEMS) break;
        // The last name seen is kept; enumeration stops at the first index that reports no more
        // items or any other result.
        found.assign(name, strnlen(name, sizeof name));
        if (rc != plat::os::ERROR_SUCCESS) break;
    }
    plat::os::RegCloseKey(key);
    return found;
}

// "%CHECK_DRIVER%": which of the three result sections the installed
// version chooses, run with report.
bool CheckDriver(CHistoryEntry& reader) {
    const std::string section = kSectionCheckDriver;
    if (!reader.HasSection(section, true)) return false;
    bool hasMajor = reader.HasKey(section, "MajorKey", true);
    bool hasCurrent = reader.HasKey(section, "CurrentVersion", true);
    if (!hasMajor || !hasCurrent) return false;
    std::string majorKey, current;
    reader.ReadText(section, "MajorKey", majorKey, false);
    reader.ReadText(section, "CurrentVersion", current, false);
    std::string primary = reader.ReadExpanded(section, "PrimaryKeyFile");

    const char* chosen = kSectionFindNothing;
    // The version is compared only when no key file is named or the named file exists; otherwise,
    // or when no subkey is found, Find Nothing runs.
    if (primary.empty() || CScriptReader::FileExists(primary, false)) {
        std::string found = LastInstalledVersion(majorKey);
        // Byte by byte as unsigned characters: "10.0" is older than "9.0".
        if (!found.empty()) chosen = found.compare(current) < 0 ? kSectionFindOldVer : kSectionFindNewVer;
    }
    // With CurrentVersion "2.1", an installed "2.0" runs Find Old Ver, while "2.1" or "2.5" runs
    // Find New Ver; report is on, so a missing result section is reported.
    return RunSection(chosen, reader, true);
}

// The default value of HKEY_CLASSES_ROOT\HTTP\SHELL\OPEN\COMMAND; empty
// when the key or its value is missing or longer than the buffer.
std::string RegisteredBrowser() {
    plat::os::HKEY key = 0;
    if (plat::os::RegOpenKeyEx(plat::os::HKEY_CLASSES_ROOT, MenuString(IDS_BROWSER_KEY), 0, plat::os::KEY_READ,
                               &key) != plat::os::ERROR_SUCCESS) {
        return std::string();
    }
    // Zeroed, with the length bounded by strnlen, so a value stored without its terminating zero
    // still gives a bounded string.
    char value[kBrowserTemplateBuffer] = {};
    plat::DWORD size = sizeof value;
    plat::LONG rc = plat::os::RegQueryValueEx(key, nullptr, nullptr, nullptr,
                                               reinterpret_cast<plat::BYTE*>(value), &size);
    plat::os::RegCloseKey(key);
    return rc == plat::os::ERROR_SUCCESS ? std::string(value, strnlen(value, sizeof value)) : std::string();
}

}  // namespace

std::string BrowserCommandLine(const std::string& address) {
    std::string browser = RegisteredBrowser();
    if (browser.empty()) {
        // Without a registered template, xdg-open is used if FindInPath locates it.
        if (plat::os::FindInPath("xdg-open").empty()) {
            ShowMenuMessage(IDS_NO_BROWSER);
            return std::string();
        }
        browser = "xdg-open";
    }
    // The searches ignore case; the positions found are then used to cut the original template.
    const std::string upper = plat::os::AsciiUpper(browser);
    if (upper.find("NETSCAPE") != std::string::npos) {
        size_t exe = upper.find(".EXE");
        size_t slot = upper.find("%1");
        // A template lacking either, or with "%1" inside the program's
        // name, takes the plain rule below.
        if (exe != std::string::npos && slot != std::string::npos && exe + 5 <= slot) {
            // Example: the template NETSCAPE.EXE %1 with address A gives a quoted NETSCAPE.EXE
            // that includes the space after it, then a space, then A in place of %1, then whatever
            // followed %1.
            std::string line(1, '"');
            line.append(browser, 0, exe + 5).append("\" ");
            line.append(browser, exe + 5, slot - (exe + 5)).append(address).append(browser, slot + 2);
            return line;
        }
    }
    // Any other template gets the address appended after a space, and a %1 in it is left
    // untouched.
    return browser + " " + address;
}

bool RunCommand(const std::string& command, CHistoryEntry& context) {
    // Counts this call's depth; a chain that is too deep fails here before any work is done.
    CNestingGuard nesting;
    if (!nesting.Allowed()) return false;
    size_t percent = command.find('%');
    // Text without a macro is accepted as doing nothing.
    if (percent == std::string::npos) return true;
    // Classification starts at the first percent sign; text before it is ignored.
    const MacroInfo* macro = ClassifyMacro(std::string_view(command).substr(percent));
    if (!macro || !macro->isCommand) return false;
    // The argument is everything after the macro's text, expanded once; for NEW_FRAME and PLAY_AVI
    // it is a path.
    const std::string argument = CScriptReader::ExpandValue(command.substr(percent + macro->text.size()));

    switch (macro->id) {
    case MacroId::EXECUTE: return Execute(argument);
    case MacroId::EXIT:
        // Posted so that the window closes after this command has returned, not while it runs.
        if (plat::HWND window = context.Loader().MenuWindow()) plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
        return true;
    case MacroId::NEW_FRAME: return context.Loader().LoadScript(argument);
    case MacroId::PLAY_AVI: return PlayVideo(argument, context);
    case MacroId::CHECK_DRIVER: return CheckDriver(context);
    case MacroId::LINK_WEB: {
        std::string commandLine = BrowserCommandLine(argument);
        return !commandLine.empty() && Execute(commandLine);
    }
    default:
        // "%BACK_FRAME%", "%GET_PLATFORM_VER%", "%GET_LOCALE%": recognised, nothing to do.
        return false;
    }
}

bool IsVideoRequest(plat::LPARAM path) {
    // The test matches only the pointer currently published, not another string with equal text.
    const char* request = g_videoRequest;
    return request && plat::LPARAM(request) == path;
}

bool RunSection(const std::string& section, CHistoryEntry& reader, bool report) {
    // The report flag goes to both lookups, so a caller can run an optional section quietly.
    if (!reader.HasSection(section, report)) return false;
    std::string command;
    if (!reader.ReadText(section, kEntryRun, command, report)) return false;
    return RunCommand(command, reader);
}
