/*
 * Runs the platform folder browser with an added edit box, and checks the folder typed there,
 * creating it if it is missing and the user agrees. DoModal passes this object through the
 * browser's lParam to BrowseCallback, which routes initialization and selection changes to member
 * handlers. OnInitialized subclasses the dialog so OK clicks and edit changes reach OnOK and
 * OnEditChanged. A tree selection writes its path into the edit box, and OnOK reads that box into
 * m_result and checks it with ConfirmFolder. m_confirmed carries the outcome, because the item the
 * browser returns is not used.
 */
#include "ui/FolderDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/FileMessages.h"
#include "platform/controls/Control.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/res/Language.h"
#include "platform/window/MessageLoop.h"

using namespace plat;

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st;
    // A failed stat, such as for a missing path, counts as not a directory.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    // Rejects ".", "..", "a." and " a", since each begins or ends with a dot or a blank.
    for (char edge : {name.front(), name.back()})
        if (edge == '\t' || edge == ' ' || edge == '.') return false;
    return name.find_first_of("\"*/:<>?\\|") == std::string_view::npos;
}

// The components after the leading "/"; false when one is not a valid name
// (an empty one is two slashes in a row or a trailing slash).
bool SplitComponents(std::string_view path, std::vector<std::string>* parts) {
    // Starts past the leading slash the caller has checked, so "/a/b" yields "a" then "b", while
    // "/a/" fails on its empty last part.
    size_t start = 1;
    for (;;) {
        size_t end = path.find('/', start);
        // With npos the part runs to the end of the path.
        std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!IsValidName(part)) return false;
        parts->emplace_back(part);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Only the first "%s" is replaced; a format without one is returned as it is.
std::string InsertPath(std::string_view format, const char* path) {
    std::string text(format);
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

std::string CurrentDirectory() {
    char buffer[4096];
    // Falls back to "/" when getcwd fails, for instance when the path does not fit the 4096-byte
    // buffer.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

}  // namespace

// The flags keep a null caption or folder apart from an empty string.
CFolderDialog::CFolderDialog(const char* caption, const char* prompt, const char* initialFolder, HWND owner)
    : m_caption(caption ? caption : ""),
      m_hasCaption(caption != nullptr),
      m_prompt(prompt ? prompt : ""),
      m_initialFolder(initialFolder ? initialFolder : ""),
      m_hasInitialFolder(initialFolder != nullptr),
      m_owner(owner) {}

int CFolderDialog::DoModal() {
    char displayName[FOLDER_PATH_SIZE] = {};
    BROWSEINFO info;
    info.hwndOwner = m_owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = m_prompt.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = &CFolderDialog::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    const bool ownerEnabled = m_owner && IsWindowEnabled(m_owner);
    // Reset so that a cancel returns -1 even after an earlier confirmed run.
    m_confirmed = false;
    // The item is only freed; the result is what OnOK left in m_result.
    if (ItemIdList* item = SHBrowseForFolder(&info)) ILFree(item);
    // Cleared so that messages shown after the browser closes use the owner as their parent.
    m_dialog = 0;
    // Re-enables the owner only when it was enabled before and the browser left it disabled.
    if (ownerEnabled && !IsWindowEnabled(m_owner)) EnableWindow(m_owner, true);
    return m_confirmed ? 1 : -1;
}

int CFolderDialog::BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
    // data is the lParam that DoModal set, the CFolderDialog itself.
    auto* self = reinterpret_cast<CFolderDialog*>(data);
    if (message == BFFM_INITIALIZED)
        self->OnInitialized(dialog);
    else if (message == BFFM_SELCHANGED)
        self->OnSelectionChanged(dialog, reinterpret_cast<const ItemIdList*>(lParam));
    return 0;
}

void CFolderDialog::OnInitialized(HWND dialog) {
    m_dialog = dialog;
    if (m_hasCaption) SetWindowText(dialog, m_caption.c_str());
    SubclassDialog(dialog, [this, dialog](UINT message, WPARAM wParam, LPARAM lParam, const auto& next) -> LRESULT {
        if (message == WM_COMMAND) {
            // Returning 0 swallows a rejected OK so the browser stays open; a confirmed OK goes on
            // to the next handler and ends the dialog.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED && !OnOK(dialog)) return 0;
            if (LOWORD(wParam) == FOLDER_EDIT_ID && HIWORD(wParam) == EN_CHANGE) {
                OnEditChanged(dialog);
                return 0;
            }
        }
        return next(message, wParam, lParam);
    });
    // The typed or selected path shows in the new edit box instead of the status line.
    ShowWindow(GetDlgItem(dialog, FOLDER_STATUS_ID), SW_HIDE);

    // As wide as the tree, from 27 to 4 pixels above it.
    RECT tree;
    GetWindowRect(GetDlgItem(dialog, FOLDER_TREE_ID), &tree);
    POINT topLeft{tree.left, tree.top};
    // Turns the tree's screen corner into dialog client coordinates; a tree top at y 60 puts the
    // edit box from y 33 to 56.
    ScreenToClient(dialog, &topLeft);
    HWND edit = CreateControl(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                              topLeft.x, topLeft.y - 27, tree.Width(), 23, dialog, FOLDER_EDIT_ID);
    // The edit box uses the dialog's own font.
    SendMessage(edit, WM_SETFONT, WPARAM(SendMessage(dialog, WM_GETFONT, 0, 0)), 0);

    const std::string start = m_hasInitialFolder ? m_initialFolder : CurrentDirectory();
    // A wParam of 1 marks lParam as a path string; start lives until SendMessage returns.
    SendMessage(dialog, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(start.c_str()));
}

void CFolderDialog::OnSelectionChanged(HWND dialog, const ItemIdList* item) {
    char path[FOLDER_PATH_SIZE] = {};
    // Only a folder of the file system, whose path fits the buffer, counts.
    if (!SHGetPathFromIDList(item, path) || path[0] != '/') path[0] = 0;
    const bool counts = path[0] != 0;
    // OK is disabled for items without a file system path.
    SendMessage(dialog, BFFM_ENABLEOK, 0, counts);
    SendMessage(dialog, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
    SetDlgItemText(dialog, FOLDER_EDIT_ID, path);
}

void CFolderDialog::OnEditChanged(HWND dialog) {
    m_result = GetDlgItemText(dialog, FOLDER_EDIT_ID);
    // Any non-empty text enables OK, even a path the tree cannot select; OnOK does the real check.
    SendMessage(dialog, BFFM_ENABLEOK, 0, !m_result.empty());
}

bool CFolderDialog::OnOK(HWND dialog) {
    m_result = GetDlgItemText(dialog, FOLDER_EDIT_ID);
    // Any non-zero result, whether declined, invalid or not created, keeps the dialog open with
    // the focus back in the box.
    if (ConfirmFolder(m_result.c_str()) != 0) {
        SetFocus(GetDlgItem(dialog, FOLDER_EDIT_ID));
        return false;
    }
    m_confirmed = true;
    return true;
}

int CFolderDialog::CheckFolderPath(const char* path, bool checkOnly) {
    // A null path counts as invalid.
    if (!path) return 1;
    const std::string_view p(path);
    // 260 bytes or more is rejected, so at most 259 characters fit; a relative path is invalid.
    if (p.empty() || p.size() >= FOLDER_PATH_SIZE || p[0] != '/') return 1;
    // The root is never created: checkOnly accepts it without touching the disk, otherwise it must
    // be a directory.
    if (p.size() == 1) return checkOnly || IsDirectory("/") ? 0 : 2;
    std::vector<std::string> parts;
    if (!SplitComponents(p, &parts)) return 1;
    // checkOnly stops after the syntax check and does not look at the disk.
    if (checkOnly) return 0;

    // Bad input changes nothing: what this call made goes again on failure.
    std::vector<std::string> created;
    std::string at;
    bool ok = true;
    for (const std::string& part : parts) {
        // Builds each prefix in turn: "/a", then "/a/b".
        at += "/" + part;
        // mkdir fails for a folder that already exists, so only folders made here are recorded and
        // the rollback never removes one that was there before.
        if (mkdir(at.c_str(), 0777) == 0) created.push_back(at);
        // A file in the way or a failed mkdir ends the walk.
        if (!IsDirectory(at)) {
            ok = false;
            break;
        }
    }
    // The last folder must be writable and searchable as well.
    if (ok && access(at.c_str(), W_OK | X_OK) == 0) return 0;
    // Removes the newest first, because rmdir removes only empty folders; having made /a/b and
    // /a/b/c, it removes c and then b.
    for (auto it = created.rbegin(); it != created.rend(); ++it) rmdir(it->c_str());
    return 2;
}

int CFolderDialog::ConfirmFolder(const char* path) {
    // A syntax check first, without the disk, so an invalid path is never created.
    int r = CheckFolderPath(path, true);
    if (r == 0) {
        struct stat st;
        if (stat(path, &st) == 0) {
            // A file, or a folder that cannot take pictures, is no save folder.
            if (!S_ISDIR(st.st_mode) || access(path, W_OK | X_OK) != 0) r = 2;
        } else if (errno == ENOENT) {
            // Declining returns -1 with no further message.
            if (Message(IDS_FOLDER_NOT_EXIST, path, MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
            r = CheckFolderPath(path, false);
        } else {
            r = 2;  // a file in the way, or a folder that cannot be searched
        }
    }
    if (r == 0) return 0;
    // Reached only with 1 or 2.
    Message(r == 1 ? IDS_FOLDER_INVALID : IDS_FOLDER_NOT_CREATED, path ? path : "", MB_OK | MB_ICONEXCLAMATION);
    return r;
}

int CFolderDialog::Message(UINT id, const char* path, UINT type) {
    const std::string text = InsertPath(res::LoadString(id), path);
    // The parent is the browser while it is open, else the owner.
    return MessageBox(m_dialog ? m_dialog : m_owner, text.c_str(), APP_CAPTION, type);
}
