// The common dialogs: their test answers (which still run the checks and
// questions) and the real dialogs driven through the input path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ControlHost.h"
#include "platform/controls/ColorDialog.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/FileDialog.h"
#include "platform/controls/FolderBrowser.h"
#include "platform/controls/ItemList.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

namespace plat::testing {
namespace {

namespace fs = std::filesystem;

// Description and pattern alternate, separated by '|', and the string ends with "||". ParseFilter
// is expected to return exactly two pairs from it.
const char* kFilter = "Color Setting Files (*.csd)|*.csd|All Files (*.*)|*.*||";

// Each test gets a fresh folder holding sub/inner, a.csd and b.txt. Every queued answer and every
// record of the test seams is cleared, so counts and back() see only this test's calls.
class CommonDialogTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The process id keeps concurrent test processes from sharing the folder. remove_all
        // clears anything an earlier run left behind.
        dir = fs::temp_directory_path() / ("zx-controls-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub" / "inner");
        std::ofstream(dir / "a.csd") << "x";
        std::ofstream(dir / "b.txt") << "y";
        test::ClearMessageBoxes();
        test::ClearMessageBoxAnswers();
        test::ClearFileDialogs();
        test::ClearFileDialogAnswers();
        test::ClearFolderAnswers();
        test::ClearColorAnswers();
        test::ClearColorDialogs();
        test::ClearDialogScripts();
    }
    void TearDown() override {
        fs::remove_all(dir);
        ControlTest::TearDown();
    }
    // Clicks row `index` of the item list `id` of a dialog.
    static void ClickRow(HWND dialog, int id, int index) {
        // Clicks 40 pixels into the row at its vertical middle. The point is converted to screen
        // coordinates because test::Click takes screen points.
        auto* list = dynamic_cast<ItemList*>(Window::FromHandle(GetDlgItem(dialog, id)));
        ASSERT_NE(list, nullptr);
        RECT r = list->RowRect(index);
        POINT p{r.left + 40, r.top + r.Height() / 2};
        ClientToScreen(list->GetSafeHwnd(), &p);
        test::Click(p);
    }
    // Returns the index of the first row whose text matches exactly, or -1. Unlike ClickRow, it
    // does not check that the item list exists.
    static int RowOf(HWND dialog, int id, const std::string& text) {
        auto* list = dynamic_cast<ItemList*>(Window::FromHandle(GetDlgItem(dialog, id)));
        for (size_t i = 0; i < list->Rows().size(); ++i)
            if (list->Rows()[i].text == text) return int(i);
        return -1;
    }
    fs::path dir;
};

TEST_F(CommonDialogTest, FileDialogAnswersGoThroughTheChecks) {
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* name;
        bool open;
        const char* answer;  // null: cancel
        int boxAnswer;       // 0: no question expected
        int result;
        std::string path;
    };
    // `answer` null queues a cancel, and a non-zero `boxAnswer` answers the one expected question.
    // "new" gains the default extension as given, making "new.CSD". "A" matches the existing a.csd
    // despite its case, so the overwrite question is asked. With OFN_FILEMUSTEXIST, "missing.csd"
    // gives one message box, answered IDOK, and the dialog ends cancelled.
    const Case cases[] = {
        {"save adds the default extension", false, "new", 0, IDOK, (dir / "new.CSD").string()},
        {"save keeps a typed extension", false, "new.bin", 0, IDOK, (dir / "new.bin").string()},
        {"overwrite refused", false, "a.csd", IDNO, IDCANCEL, ""},
        {"overwrite accepted", false, "a.csd", IDYES, IDOK, (dir / "a.csd").string()},
        {"open finds the file whatever its case", true, "a", 0, IDOK, (dir / "a.csd").string()},
        {"save over a file of another case", false, "A", IDYES, IDOK, (dir / "a.csd").string()},
        {"open of a missing file", true, "missing.csd", IDOK, IDCANCEL, ""},
        {"cancel", true, nullptr, 0, IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the message box count below sees only this case's question.
        test::ClearMessageBoxes();
        if (c.boxAnswer) test::QueueMessageBoxAnswer(c.boxAnswer);
        if (c.answer)
            test::QueueFileDialogAnswer(c.answer);
        else
            test::QueueFileDialogCancel();
        FileDialog dlg(c.open, "CSD", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | (c.open ? OFN_FILEMUSTEXIST : 0),
                       kFilter, host.GetSafeHwnd());
        dlg.initialDir = dir.string();
        EXPECT_EQ(dlg.DoModal(), c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dlg.GetPathName(), c.path);
        }
        EXPECT_EQ(test::MessageBoxes().size(), c.boxAnswer ? 1u : 0u);
        // The dialog is recorded with its settings even when a queued answer ends it. The caption
        // depends only on the open flag.
        auto rec = test::FileDialogs().back();
        EXPECT_EQ(rec.filter, kFilter);
        EXPECT_EQ(rec.defaultExt, "CSD");
        EXPECT_EQ(rec.initialDir, dir.string());
        EXPECT_EQ(rec.caption, c.open ? "Open" : "Save As");
    }
    // None of the dialogs may leave the process working directory changed.
    EXPECT_EQ(fs::current_path().string(), cwd);
    EXPECT_EQ(FileDialog::ParseFilter(kFilter),
              (std::vector<std::pair<std::string, std::string>>{{"Color Setting Files (*.csd)", "*.csd"},
                                                                {"All Files (*.*)", "*.*"}}));
}

TEST_F(CommonDialogTest, FileDialogListsTheFilteredFolderAndPicksByClicks) {
    std::vector<std::string> shown, shownAll;
    // The script runs while the real dialog is open. Item list 1120 first shows folders plus files
    // matching the first filter. Picking entry 1 of combo 1136 (All Files) relists it with b.txt.
    // Two clicks on the same row open the folder, and control 1137 shows the current folder.
    // Button 1138 goes back up, control 1152 takes the clicked file name, and Enter accepts it.
    test::QueueDialogScript([&](HWND d) {
        auto* list = dynamic_cast<ItemList*>(Window::FromHandle(GetDlgItem(d, 1120)));
        for (const auto& r : list->Rows()) shown.push_back(r.text);
        EXPECT_TRUE(test::PickComboItem(d, 1136, 1));
        for (const auto& r : list->Rows()) shownAll.push_back(r.text);
        // A double click on a folder opens it; Up comes back.
        int sub = RowOf(d, 1120, "sub");
        ClickRow(d, 1120, sub);
        ClickRow(d, 1120, sub);
        EXPECT_EQ(GetDlgItemText(d, 1137), (dir / "sub").string());
        test::PressDialogButton(d, 1138);
        EXPECT_EQ(GetDlgItemText(d, 1137), dir.string());
        ClickRow(d, 1120, RowOf(d, 1120, "b.txt"));
        EXPECT_EQ(GetDlgItemText(d, 1152), "b.txt");
        test::PressKey(VK_RETURN);
    });
    FileDialog dlg(true, "CSD", nullptr, OFN_FILEMUSTEXIST, kFilter, host.GetSafeHwnd());
    dlg.initialDir = dir.string();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Folders come before files in the list.
    EXPECT_EQ(shown, (std::vector<std::string>{"sub", "a.csd"}));
    EXPECT_EQ(shownAll, (std::vector<std::string>{"sub", "a.csd", "b.txt"}));
    EXPECT_EQ(dlg.GetPathName(), (dir / "b.txt").string());
    // The extension comes back without its dot.
    EXPECT_EQ(dlg.GetFileExt(), "txt");
}

// `calls` logs every callback call, with a path only for selection changes. `refuseSub` makes the
// callback disable OK for any path containing "/sub". `edit` holds the edit the callback creates,
// and `oks` counts the IDOK commands its subclass sees.
struct BrowseLog {
    std::vector<std::pair<UINT, std::string>> calls;
    bool refuseSub = false;
    HWND edit = 0;
    int oks = 0;
};

// For BFFM_SELCHANGED, lParam is an item id list. It is turned into a path, and OK is enabled or
// disabled before the path is shown as status text. For BFFM_INITIALIZED, an edit as wide as the
// tree is placed 27 pixels above it, and the dialog is subclassed. Every call is logged, and 0 is
// always returned.
int BrowseCallback(HWND d, UINT message, LPARAM lParam, LPARAM data) {
    auto* log = reinterpret_cast<BrowseLog*>(data);
    std::string path;
    if (message == BFFM_SELCHANGED) {
        char buf[260];
        EXPECT_TRUE(SHGetPathFromIDList(reinterpret_cast<const ItemIdList*>(lParam), buf));
        path = buf;
        bool ok = !(log->refuseSub && path.find("/sub") != std::string::npos);
        SendMessage(d, BFFM_ENABLEOK, 0, ok);
        SendMessage(d, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }
    if (message == BFFM_INITIALIZED) {
        // What the save-folder dialog does: a subclass and an edit above the tree.
        RECT tree;
        GetWindowRect(GetDlgItem(d, FOLDER_TREE_ID), &tree);
        POINT tl{tree.left, tree.top};
        ScreenToClient(d, &tl);
        log->edit = CreateControl(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  tl.x, tl.y - 27, tree.Width(), 23, d, 14148);
        // The log pointer is captured by value; the BrowseLog it points to must outlive the
        // dialog. Every message, IDOK included, is passed on through `next`, so OK still works.
        SubclassDialog(d, [log](UINT m, WPARAM w, LPARAM l, const auto& next) -> LRESULT {
            if (m == WM_COMMAND && LOWORD(w) == IDOK) ++log->oks;
            return next(m, w, l);
        });
    }
    log->calls.emplace_back(message, path);
    return 0;
}

TEST_F(CommonDialogTest, FolderBrowserAnswerRunsTheCallbackAndSubclass) {
    BrowseLog log;
    char name[260] = {};
    BROWSEINFO bi;
    bi.hwndOwner = host.GetSafeHwnd();
    bi.pszDisplayName = name;
    bi.lpszTitle = "Select the folder for captured pictures";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(&log);
    const std::string target = (dir / "sub" / "inner").string();
    test::QueueFolderAnswer(target);
    ItemIdList* item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    char path[260];
    ASSERT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_EQ(std::string(path), target);
    // The display name gets only the last component of the chosen path.
    EXPECT_STREQ(name, "inner");
    ILFree(item);
    // Even an answered browse runs the callback: INITIALIZED first, then a selection of "/", and
    // last the queued target. The subclass sees exactly one OK.
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0].first, BFFM_INITIALIZED);
    EXPECT_EQ(log.calls[1], (std::pair<UINT, std::string>{BFFM_SELCHANGED, "/"}));
    EXPECT_EQ(log.calls.back(), (std::pair<UINT, std::string>{BFFM_SELCHANGED, target}));
    EXPECT_EQ(log.oks, 1);
    EXPECT_NE(log.edit, HWND(0));

    // A folder the callback does not accept leaves OK disabled: cancelled.
    log = BrowseLog{};
    log.refuseSub = true;
    test::QueueFolderAnswer(target);
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    EXPECT_EQ(log.oks, 0);
    test::QueueFolderCancel();
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

TEST_F(CommonDialogTest, FolderTreeOpensWithKeysAndShowsStatusText) {
    BrowseLog log;
    BROWSEINFO bi;
    bi.hwndOwner = host.GetSafeHwnd();
    bi.lpszTitle = "Pick";
    bi.ulFlags = BIF_STATUSTEXT;
    bi.lpfn = BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(&log);
    test::QueueDialogScript([&](HWND d) {
        // wParam 1 means lParam is a path string. The temporary string lives until the end of this
        // statement, which covers the synchronous SendMessage.
        SendMessage(d, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(dir.string().c_str()));
        EXPECT_EQ(GetDlgItemText(d, FOLDER_STATUS_ID), dir.string());
        SetFocus(GetDlgItem(d, FOLDER_TREE_ID));
        test::PressKey(VK_RIGHT);  // opens the folder
        test::PressKey(VK_DOWN);   // its first child, "sub"
        EXPECT_EQ(GetDlgItemText(d, FOLDER_STATUS_ID), (dir / "sub").string());
        // After the key moves, the callback has re-enabled OK for the new selection.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        test::PressDialogButton(d, IDOK);
    });
    ItemIdList* item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->path, (dir / "sub").string());
    ILFree(item);
}

TEST_F(CommonDialogTest, ColorChooserAnswersAndTheRealDialog) {
    // Queued answers end ColorDialog without any window, yet each call is still recorded with its
    // initial colour. A cancel leaves GetColor at the initial colour.
    test::QueueColorAnswer(RGB(1, 2, 3));
    ColorDialog answered(RGB(0, 255, 0), 0, host.GetSafeHwnd());
    EXPECT_EQ(answered.DoModal(), IDOK);
    EXPECT_EQ(answered.GetColor(), RGB(1, 2, 3));
    test::QueueColorCancel();
    ColorDialog cancelled(RGB(0, 255, 0), 0, host.GetSafeHwnd());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(0, 255, 0));
    EXPECT_EQ(test::ColorDialogs().size(), 2u);
    EXPECT_EQ(test::ColorDialogs()[0].initial, RGB(0, 255, 0));

    // The initial colour shows in the values; a swatch click picks another;
    // typed values make a colour of their own.
    test::QueueDialogScript([](HWND d) {
        // Controls 706, 707 and 708 hold the red, green and blue values, as the initial green
        // RGB(0,255,0) shows.
        EXPECT_EQ(GetDlgItemText(d, 706), "0");
        EXPECT_EQ(GetDlgItemText(d, 707), "255");
        EXPECT_EQ(GetDlgItemText(d, 708), "0");
        HWND grid = GetDlgItem(d, 720);
        RECT r;
        GetWindowRect(grid, &r);
        // Row 1, column 0 of the 8 x 6 basic colours: pure red.
        test::Click(POINT{r.left + r.Width() / 16, r.top + r.Height() * 3 / 12});
        EXPECT_EQ(GetDlgItemText(d, 706), "255");
        EXPECT_EQ(GetDlgItemText(d, 707), "0");
        test::PressKey(VK_RETURN);
    });
    ColorDialog real(RGB(0, 255, 0), 0, host.GetSafeHwnd());
    EXPECT_EQ(real.DoModal(), IDOK);
    EXPECT_EQ(real.GetColor(), RGB(255, 0, 0));

    test::QueueDialogScript([](HWND d) {
        // End puts the caret after the blue field's "0", so typing "7" gives "07", which is read
        // as 7.
        test::ClickControl(d, 708);
        test::PressKey(VK_END);
        test::TypeText("7");  // blue 0 -> 07
        test::PressKey(VK_RETURN);
    });
    ColorDialog typed(RGB(0, 255, 0), 0, host.GetSafeHwnd());
    EXPECT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.GetColor(), RGB(0, 255, 7));
}

}  // namespace
}  // namespace plat::testing
