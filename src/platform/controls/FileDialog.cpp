/*
 * Runs a file open or save dialog. FileDialog parses a '|'-separated filter string into name and
 * pattern pairs and keeps the options. DoModal takes a path either from test hooks or from a
 * FileDialogWindow built from an in-memory template. Both routes pass the chosen name through
 * Resolve, which adds the default extension, finds a case-insensitive match and applies the
 * existence and overwrite rules with message boxes. The window lists subfolders first, then files
 * that match the selected type, and lets the user move between folders.
 */
#include "platform/controls/FileDialog.h"

#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/TestHooks.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ItemList.h"
#include "platform/controls/MessageBox.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Control IDs shared by the template and the command and lookup code below.
constexpr int ID_FOLDER = 1137;
constexpr int ID_UP = 1138;
constexpr int ID_LIST = 1120;
constexpr int ID_NAME = 1152;
constexpr int ID_TYPES = 1136;

// Falls back to the root when the working directory cannot be read.
std::string CurrentDir() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string("/") : p.string();
}

// An absolute name replaces the folder, and no slash is doubled: "/" and "a" give "/a", "/home"
// and "a.txt" give "/home/a.txt".
std::string Join(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Patterns are split at ';' with leading spaces trimmed and matched without regard to case. For
// "*.txt; *.csv", "A.CSV" matches the second pattern. Empty pieces, including one after a trailing
// ';', are skipped.
bool Matches(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        // "*.*" means every file, as it always has.
        if (p == "*.*" || p == "*") return true;
        if (!p.empty() && fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Sizes are in dialog units. The folder box is read-only but scrolls, so long paths can be read,
// and the default button says Open or Save by mode.
DialogTemplate FileTemplate(const std::string& caption, bool open) {
    DialogTemplate t;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 280;
    t.cy = 180;
    t.fontFace = "DejaVu Sans";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "Look in:", IDC_STATIC, 7, 8, 40, 9, WS_VISIBLE | SS_LEFT},
        {"EDIT", "", ID_FOLDER, 50, 6, 184, 13, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
        {"BUTTON", "Up", ID_UP, 240, 5, 33, 15, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        {"ItemList", "", ID_LIST, 7, 25, 266, 106, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {"STATIC", "File name:", IDC_STATIC, 7, 141, 52, 9, WS_VISIBLE | SS_LEFT},
        {"EDIT", "", ID_NAME, 62, 139, 150, 13, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
        {"STATIC", "Files of type:", IDC_STATIC, 7, 160, 54, 9, WS_VISIBLE | SS_LEFT},
        {"COMBOBOX", "", ID_TYPES, 62, 158, 150, 70, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"BUTTON", open ? "Open" : "Save", IDOK, 222, 138, 51, 15, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 222, 157, 51, 15, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return t;
}

// Keeps a reference to its FileDialog, which must outlive it. path is set only when OnOK accepts a
// name.
class FileDialogWindow : public Dialog {
public:
    FileDialogWindow(const FileDialog& owner, std::string folder)
        : Dialog(FileTemplate(owner.Caption(), owner.IsOpen())), m_owner(owner), m_folder(std::move(folder)) {}
    std::string path;

protected:
    // The type list follows the filter order, and the first entry is selected; the constructor
    // ensures there is at least one. Selecting a file copies its name, activating a folder enters
    // it, and activating a file accepts it.
    bool OnInitDialog() override {
        HWND self = GetSafeHwnd();
        auto* types = Combo();
        for (const auto& [name, patterns] : m_owner.Filters()) types->AddString(name);
        types->SetCurSel(0);
        List()->onSelect = [this](int row) {
            const auto& r = List()->Rows()[size_t(row)];
            if (r.glyph == ItemList::FILE) SetDlgItemText(GetSafeHwnd(), ID_NAME, r.text.c_str());
        };
        List()->onActivate = [this](int row) {
            const auto& r = List()->Rows()[size_t(row)];
            if (r.glyph == ItemList::FOLDER) {
                Navigate(r.data);
            } else {
                SetDlgItemText(GetSafeHwnd(), ID_NAME, r.text.c_str());
                OnOK();
            }
        };
        SetDlgItemText(self, ID_NAME, m_owner.InitialName().c_str());
        Fill();
        GotoDlgCtrl(GetDlgItem(self, ID_NAME));
        return false;
    }

    // Up stops at the root, whose parent path equals itself: "/home/u" goes to "/home", "/" stays.
    // Changing the type refills the list under the new patterns.
    void OnCommand(UINT id, UINT code, HWND control) override {
        if (id == ID_UP && code == BN_CLICKED) {
            fs::path p(m_folder);
            if (p.has_parent_path() && p.parent_path() != p) Navigate(p.parent_path().string());
            return;
        }
        if (id == ID_TYPES && code == CBN_SELCHANGE) {
            Fill();
            return;
        }
        Dialog::OnCommand(id, code, control);
    }

    // Surrounding spaces are trimmed. An empty name enters a selected folder. A name that is a
    // folder navigates there and clears the box. Anything else must pass Resolve, or focus returns
    // to the name box and the dialog stays open.
    void OnOK() override {
        HWND self = GetSafeHwnd();
        std::string name = GetDlgItemText(self, ID_NAME);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        if (name.empty()) {
            int sel = List()->GetSelection();
            if (sel >= 0 && List()->Rows()[size_t(sel)].glyph == ItemList::FOLDER) Navigate(List()->Rows()[size_t(sel)].data);
            return;
        }
        std::error_code ec;
        std::string full = Join(m_folder, name);
        if (fs::is_directory(full, ec)) {
            Navigate(full);
            SetDlgItemText(self, ID_NAME, "");
            return;
        }
        if (!m_owner.Resolve(m_folder, name, self, &path)) {
            GotoDlgCtrl(GetDlgItem(self, ID_NAME));
            return;
        }
        EndDialog(IDOK);
    }

private:
    // Looks the control up by ID on each call; the result is null if the window is not of the
    // expected class.
    ItemList* List() { return dynamic_cast<ItemList*>(Window::FromHandle(GetDlgItem(GetSafeHwnd(), ID_LIST))); }
    ComboBox* Combo() { return dynamic_cast<ComboBox*>(Window::FromHandle(GetDlgItem(GetSafeHwnd(), ID_TYPES))); }

    // Resolves ".." and links in the parts that exist; on error the string is kept as given.
    void Navigate(const std::string& folder) {
        std::error_code ec;
        fs::path p = fs::weakly_canonical(fs::path(folder), ec);
        m_folder = ec ? folder : p.string();
        Fill();
    }

    // Uses the selected type's patterns, or "*.*" when none is selected. Names starting with '.'
    // are hidden, and folders are never filtered. A directory that cannot be opened, or an error
    // during the walk, ends the listing with what was gathered.
    void Fill() {
        SetDlgItemText(GetSafeHwnd(), ID_FOLDER, m_folder.c_str());
        int type = Combo()->GetCurSel();
        std::string patterns = type >= 0 && type < int(m_owner.Filters().size())
                                   ? m_owner.Filters()[size_t(type)].second
                                   : std::string("*.*");
        std::vector<ItemList::Row> dirs, files;
        std::error_code ec;
        for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            std::error_code e2;
            // An entry whose type cannot be read is treated as a file and must match the patterns.
            if (it->is_directory(e2))
                dirs.push_back(ItemList::Row{name, 0, ItemList::FOLDER, -1, it->path().string()});
            else if (Matches(name, patterns))
                files.push_back(ItemList::Row{name, 0, ItemList::FILE, -1, it->path().string()});
        }
        // Folders and files are each sorted without regard to case, and folders come first.
        auto byName = [](const ItemList::Row& a, const ItemList::Row& b) {
            return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
        };
        std::sort(dirs.begin(), dirs.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        dirs.insert(dirs.end(), files.begin(), files.end());
        List()->SetRows(std::move(dirs), -1);
    }

    const FileDialog& m_owner;
    std::string m_folder;
};

}  // namespace

// Null strings become empty. Open mode always requires an existing path, and an empty filter list
// gets one catch-all entry so the type box always has a selection.
FileDialog::FileDialog(bool open, const char* defaultExt, const char* fileName, DWORD flags,
                       const char* filter, HWND parent)
    : m_open(open), m_defExt(defaultExt ? defaultExt : ""), m_fileName(fileName ? fileName : ""),
      m_flags(flags), m_filter(filter ? filter : ""), m_filters(ParseFilter(filter)), m_parent(parent) {
    if (m_open) m_flags |= OFN_PATHMUSTEXIST;
    if (m_filters.empty()) m_filters.emplace_back("All Files (*.*)", "*.*");
}

// "Text|*.txt|All|*.*||" splits into Text, *.txt, All, *.*, and an empty piece; this gives two
// pairs, and the empty name stops the scan. A trailing name without patterns is dropped.
std::vector<std::pair<std::string, std::string>> FileDialog::ParseFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    std::vector<std::string> parts;
    std::string f(filter);
    size_t start = 0;
    while (start < f.size()) {
        size_t end = f.find('|', start);
        if (end == std::string::npos) end = f.size();
        parts.push_back(f.substr(start, end - start));
        start = end + 1;
    }
    // Pairs end at the first empty name (the closing "||").
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

// An explicit title wins; otherwise the caption follows the mode.
std::string FileDialog::Caption() const { return !title.empty() ? title : m_open ? "Open" : "Save As"; }

std::string FileDialog::GetFileName() const { return fs::path(m_path).filename().string(); }

// Returns the extension without its dot: "a.csd" gives "csd", and a name without one gives "".
std::string FileDialog::GetFileExt() const {
    std::string ext = fs::path(m_path).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// The default extension is added only when the name has none. A name that does not exist is looked
// up again in its folder without regard to case. The out path is written only when every check
// passes; a No to the overwrite prompt also returns false.
bool FileDialog::Resolve(const std::string& folder, const std::string& name, HWND owner, std::string* path) const {
    std::string full = Join(folder, name);
    fs::path p(full);
    if (!m_defExt.empty() && !p.has_extension()) full += "." + m_defExt;
    std::error_code ec;
    const std::string caption = Caption();
    fs::path parent = fs::path(full).parent_path();
    if (!fs::exists(full, ec)) {
        // Names were never case-sensitive for the programs' users ("a" with
        // the default extension "CSD" finds a.csd).
        const std::string leaf = fs::path(full).filename().string();
        for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
            if (!strcasecmp(it->path().filename().string().c_str(), leaf.c_str())) {
                full = it->path().string();
                break;
            }
        ec.clear();
    }
    // An empty parent, as for a bare name joined to an empty folder, skips the folder check.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        std::string text = full + "\nPath does not exist.\nCheck the path and try again.";
        MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const bool exists = fs::exists(full, ec);
    if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !exists) {
        std::string text = full + "\nFile not found.\nPlease verify the correct file name was given.";
        MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_open && (m_flags & OFN_OVERWRITEPROMPT) && exists) {
        std::string text = full + " already exists.\nDo you want to replace it?";
        if (MessageBox(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    }
    *path = full;
    return true;
}

// Clears the previous result first. The outer optional from the hooks says whether they answer at
// all; an inner empty value means cancel, and a name is resolved as if typed into the dialog. The
// hooks hear the result on both routes.
int FileDialog::DoModal() {
    m_path.clear();
    std::string folder = initialDir.empty() ? CurrentDir() : initialDir;
    TestHooks* hooks = GetTestHooks();
    std::optional<std::optional<std::string>> answer = hooks ? hooks->FileDialogAnswer() : std::nullopt;
    int result;
    if (answer) {
        std::string path;
        result = (*answer && Resolve(folder, **answer, m_parent, &path)) ? IDOK : IDCANCEL;
        if (result == IDOK) m_path = path;
    } else {
        FileDialogWindow window(*this, folder);
        result = window.DoModal(m_parent) == IDOK ? IDOK : IDCANCEL;
        if (result == IDOK) m_path = window.path;
    }
    if (hooks) hooks->FileDialogEnded(*this, result);
    return result;
}

}  // namespace plat
