/*
 * Runs a modal folder browser. SHBrowseForFolder builds a FolderBrowserDialog from the caller's
 * BROWSEINFO, and its template holds a prompt, a status line, an ItemList tree and the OK and
 * Cancel buttons. The tree starts as one row for "/", and a row's children are read from the file
 * system only when that row is expanded. Each row's data holds its absolute path and its indent
 * holds its depth. The caller's callback hears of initialisation and of each selection change, and
 * the dialog answers the BFFM_ messages by setting the status text, enabling OK or walking the
 * tree to a path. The chosen path comes back in an ItemIdList made with new, which ILFree deletes.
 */
#include "platform/controls/FolderBrowser.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/TestHooks.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/ItemList.h"
#include "platform/window/MessageLoop.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Lists the subfolder names of path, sorted without regard to case, and skips names that start
// with '.'. An error opening or reading the folder ends the loop instead of throwing, so an
// unreadable folder gives an empty or partial list.
std::vector<std::string> SubFolders(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code e2;
        // A failing directory check counts as not a folder.
        if (it->is_directory(e2)) out.push_back(name);
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return out;
}

// Joins without doubling the slash at the root: Child("/", "usr") is "/usr" and Child("/usr",
// "lib") is "/usr/lib".
std::string Child(const std::string& parent, const std::string& name) {
    return parent == "/" ? "/" + name : parent + "/" + name;
}

DialogTemplate BrowserTemplate(const char* prompt) {
    DialogTemplate t;
    t.caption = "Browse for Folder";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 212;
    t.cy = 206;
    t.fontFace = "DejaVu Sans";
    t.pointSize = 8;
    t.items = {
        {"STATIC", prompt ? prompt : "", IDC_STATIC, 8, 6, 196, 18, WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
        {"STATIC", "", FOLDER_STATUS_ID, 8, 26, 196, 9, WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
        {"ItemList", "", FOLDER_TREE_ID, 8, 40, 196, 140, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {"BUTTON", "OK", IDOK, 100, 186, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 154, 186, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return t;
}

class FolderBrowserDialog : public Dialog {
public:
    explicit FolderBrowserDialog(const BROWSEINFO& info) : Dialog(BrowserTemplate(info.lpszTitle)), m_info(info) {}
    std::string chosen;

protected:
    // The root is expanded before the callback hears BFFM_INITIALIZED, so a BFFM_SETSELECTION sent
    // from it finds the root row in place.
    bool OnInitDialog() override {
        HWND self = GetSafeHwnd();
        if (!(m_info.ulFlags & BIF_STATUSTEXT)) ShowWindow(GetDlgItem(self, FOLDER_STATUS_ID), SW_HIDE);
        Tree()->onToggle = [this](int row) { Toggle(row); };
        Tree()->onSelect = [this](int) { SelectionChanged(); };
        Tree()->onActivate = [this](int row) { Toggle(row); };
        std::vector<ItemList::Row> rows{ItemList::Row{"/", 0, ItemList::FOLDER, 0, "/"}};
        Tree()->SetRows(std::move(rows), 0);
        Expand(0);
        if (m_info.lpfn) m_info.lpfn(self, BFFM_INITIALIZED, 0, m_info.lParam);
        // The callback may have destroyed the dialog, so the controls are left alone if it is
        // gone.
        if (!IsWindow(self)) return false;
        GotoDlgCtrl(GetDlgItem(self, FOLDER_TREE_ID));
        // SetRows selected the root without notifying, so the current selection (the root, or the
        // callback's choice) is reported here.
        SelectionChanged();
        return false;
    }

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        HWND self = GetSafeHwnd();
        switch (message) {
        case BFFM_SETSTATUSTEXT:
            SetDlgItemText(self, FOLDER_STATUS_ID, lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case BFFM_ENABLEOK: EnableWindow(GetDlgItem(self, IDOK), lParam != 0); return 0;
        case BFFM_SETSELECTION:
            // wParam is ignored, and a non-null lParam is read as a path string.
            if (lParam) SelectPath(reinterpret_cast<const char*>(lParam));
            return 0;
        default: return Dialog::OnMessage(message, wParam, lParam);
        }
    }

    void OnOK() override {
        int sel = Tree()->GetSelection();
        // With nothing selected the dialog still ends with IDOK, but with an empty path.
        chosen = sel >= 0 ? Tree()->Rows()[size_t(sel)].data : std::string();
        EndDialog(IDOK);
    }

private:
    // Finds the tree through its window handle each time. The cast yields null if that child is
    // not an ItemList.
    ItemList* Tree() { return dynamic_cast<ItemList*>(Window::FromHandle(GetDlgItem(GetSafeHwnd(), FOLDER_TREE_ID))); }

    // Inserts the folder's children directly under the row, one indent deeper and in sorted order.
    // Only expand 1 stops it, so a row at -1 is read again when Expand reaches it. A folder with
    // no subfolders gets -1, and its box disappears.
    void Expand(int row) {
        auto& rows = Tree()->MutableRows();
        if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].expand == 1) return;
        const std::string path = rows[size_t(row)].data;
        const int indent = rows[size_t(row)].indent + 1;
        std::vector<ItemList::Row> kids;
        for (const std::string& name : SubFolders(path))
            kids.push_back(ItemList::Row{name, indent, ItemList::FOLDER, 0, Child(path, name)});
        rows[size_t(row)].expand = kids.empty() ? -1 : 1;
        rows.insert(rows.begin() + row + 1, kids.begin(), kids.end());
        // Re-selects the same index without notifying, which redraws and clamps the scroll
        // position for the longer list.
        Tree()->Select(Tree()->GetSelection(), false);
    }

    // Removes the following rows that are deeper than this one, which is its whole expanded
    // subtree. A selection inside the subtree moves to this row and is reported, and a selection
    // below it moves up by the count removed. Example: collapsing row 2 with rows 3 to 5 under it
    // gives end 6, and a selection at 8 becomes 5.
    void Collapse(int row) {
        auto& rows = Tree()->MutableRows();
        const int indent = rows[size_t(row)].indent;
        size_t end = size_t(row) + 1;
        while (end < rows.size() && rows[end].indent > indent) ++end;
        int sel = Tree()->GetSelection();
        bool selInside = sel > row && size_t(sel) < end;
        if (sel >= int(end)) sel -= int(end - size_t(row) - 1);
        rows.erase(rows.begin() + row + 1, rows.begin() + long(end));
        rows[size_t(row)].expand = 0;
        Tree()->Select(selInside ? row : sel, selInside);
    }

    // Rows at -1 (no subfolders) neither expand nor collapse, and a double click reaches here too
    // through onActivate.
    void Toggle(int row) {
        const auto& r = Tree()->Rows()[size_t(row)];
        if (r.expand == 1)
            Collapse(row);
        else if (r.expand == 0)
            Expand(row);
    }

    // Walks from the root one component at a time, expanding each row and searching the rows
    // beneath it for the child's path. For "/usr/lib" it finds "/usr", then "/usr/lib". It stops
    // at the deepest folder it finds and selects that folder with notification. A path that cannot
    // be resolved or is not absolute leaves the selection as it is.
    void SelectPath(const std::string& wanted) {
        std::error_code ec;
        fs::path p = fs::weakly_canonical(fs::path(wanted), ec);
        if (ec || !p.is_absolute()) return;
        int row = 0;  // "/"
        std::string at = "/";
        for (const auto& part : p.relative_path()) {
            if (part.empty()) continue;
            Expand(row);
            std::string next = Child(at, part.string());
            const auto& rows = Tree()->Rows();
            int found = -1;
            for (int i = row + 1; i < int(rows.size()) && rows[size_t(i)].indent > rows[size_t(row)].indent; ++i)
                if (rows[size_t(i)].data == next) found = i;
            if (found < 0) break;
            row = found;
            at = next;
        }
        Tree()->Select(row, true);
    }

    void SelectionChanged() {
        int sel = Tree()->GetSelection();
        if (sel < 0) return;
        // The callback gets the address of a local item that lives only for this call.
        ItemIdList item{Tree()->Rows()[size_t(sel)].data};
        if (m_info.lpfn) m_info.lpfn(GetSafeHwnd(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&item), m_info.lParam);
    }

    BROWSEINFO m_info;
};

}  // namespace

// A null info gives null, and so does a cancel. The display name is the last path component, or
// the whole path for "/", whose filename is empty. It is cut to 259 bytes plus a terminator to fit
// the 260-byte buffer.
ItemIdList* SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) return nullptr;
    FolderBrowserDialog dlg(*info);
    if (TestHooks* hooks = GetTestHooks()) dlg.SetFirstTestScript(hooks->FolderBrowserScript());
    if (dlg.DoModal(info->hwndOwner) != IDOK) return nullptr;
    if (info->pszDisplayName) {
        std::string name = fs::path(dlg.chosen).filename().string();
        if (name.empty()) name = dlg.chosen;
        std::strncpy(info->pszDisplayName, name.c_str(), 259);
        info->pszDisplayName[259] = 0;
    }
    return new ItemIdList{dlg.chosen};
}

bool SHGetPathFromIDList(const ItemIdList* item, char* path) {
    if (!item || !path) return false;
    // A path longer than 259 bytes is refused and the buffer emptied. Otherwise the copy includes
    // the terminator, so path must hold the path's size plus 1 byte.
    if (item->path.size() > 259) {
        path[0] = 0;
        return false;
    }
    std::memcpy(path, item->path.c_str(), item->path.size() + 1);
    return true;
}

void ILFree(ItemIdList* item) { delete item; }

}  // namespace plat
