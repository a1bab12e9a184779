// CFolderDialog in temporary folders: typed paths checked, the creation
// question answered, the messages shown, the folders on disk afterwards;
// the edit box above the tree and how selection and typing enable OK; and
// the folders an unprivileged user may not write, in a child process that
// drops root's rights (CI runs as root, for whom permissions do not apply).
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/controls/FolderBrowser.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"
#include "support/TempDir.h"
#include "ui/FolderDialog.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Tails of the box texts; Text below builds each whole text, so that every case can list exact
// strings.
const std::string NOT_EXIST = "does not exist. Do you want the folder to be created?";
const std::string INVALID = "is invalid. Please reenter.";
const std::string NOT_CREATED = "can not be created. Please double check.\n";

std::string Text(const std::string& path, const std::string& tail) { return "The folder:\n\n" + path + "\n\n" + tail; }

// Each test gets a headless 1024x768 display, empty recorders for boxes and dialogs, and a visible
// popup owner captioned Zephyrix, the same caption the boxes checked below carry.
class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseHeadlessDisplay(1024, 768);
        test::ClearMessageBoxes();
        test::ClearMessageBoxAnswers();
        test::ClearDialogs();
        test::ClearDialogScripts();
        ASSERT_FALSE(m_dir.Path().empty());
        // Canonical, so that paths read back from the tree compare equal.
        base = fs::canonical(m_dir.Path()).string();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "Zephyrix", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0));
        test::RunUntilIdle();
    }
    void TearDown() override {
        // Pumping after the owner is destroyed lets its pending messages finish before the next
        // test sets up.
        owner.DestroyWindow();
        test::RunUntilIdle();
    }

    // Runs the dialog; the script types `typed` into the edit and presses OK,
    // noting whether the focus came back to the edit.
    int TypeAndConfirm(CFolderDialog& dlg, const std::string& typed, bool* focusBack = nullptr) {
        // The script runs inside DoModal once the dialog is up; Home then Shift+End selects the
        // initial path, so the typing replaces it. Focus is read after OK, so it can only be in
        // the edit when OK left the dialog open.
        test::QueueDialogScript([typed, focusBack](HWND d) {
            HWND edit = GetDlgItem(d, FOLDER_EDIT_ID);
            test::ClickControl(d, FOLDER_EDIT_ID);
            test::PressKey(VK_HOME);
            test::PressKey(VK_END, MOD_SHIFT);
            test::TypeText(typed);
            EXPECT_EQ(GetWindowText(edit), typed);
            test::PressDialogButton(d, IDOK);
            if (focusBack) *focusBack = GetFocus() == edit;
        });
        // 1 when OK closes the dialog, -1 when it stays open and the test ends it, as the cases
        // below expect.
        return dlg.DoModal();
    }

    TempDir m_dir;
    std::string base;
    Window owner;
};

TEST_F(FolderDialogTest, TypedPathsAreCheckedAskedAboutAndCreated) {
    std::ofstream(base + "/file.txt") << "x";
    fs::create_directory(base + "/existing");
    // 259 bytes in all: base, one slash, and 259 - base.size() - 1 letters; the extra x makes 260.
    const std::string atLimit = base + "/" + std::string(259 - base.size() - 1, 'n');
    const std::string overLimit = atLimit + "x";
    struct Case {
        const char* what;
        std::string typed;
        std::vector<int> answers;           // to the creation question
        std::vector<std::string> messages;  // texts of the boxes, in order
        int result;
        std::vector<std::string> created;   // folders that exist afterwards
        std::vector<std::string> absent;    // and those that do not
    };
    const std::string pics = base + "/Pictures";
    // The absent lists name folders each refused or declined path would have made, so a refusal
    // must leave nothing on disk.
    const std::vector<Case> cases = {
        {"the root", "/", {}, {}, 1, {}, {}},
        {"an existing folder", base + "/existing", {}, {}, 1, {}, {}},
        {"new nested folders, agreed", pics + "/2009", {IDYES}, {Text(pics + "/2009", NOT_EXIST)}, 1,
         {pics, pics + "/2009"}, {}},
        {"new nested folders, declined", base + "/Other/2009", {IDNO}, {Text(base + "/Other/2009", NOT_EXIST)}, -1,
         {}, {base + "/Other"}},
        {"a blank inside a name", base + "/My Pictures", {IDYES}, {Text(base + "/My Pictures", NOT_EXIST)}, 1,
         {base + "/My Pictures"}, {}},
        {"a trailing slash", base + "/Slash/", {}, {Text(base + "/Slash/", INVALID)}, -1, {}, {base + "/Slash"}},
        {"two slashes in a row", base + "//Twice", {}, {Text(base + "//Twice", INVALID)}, -1, {}, {base + "/Twice"}},
        {"a relative path", "Relative", {}, {Text("Relative", INVALID)}, -1, {}, {}},
        {"a leading blank", base + "/ Blank", {}, {Text(base + "/ Blank", INVALID)}, -1, {}, {base + "/ Blank"}},
        {"a trailing point", base + "/Point.", {}, {Text(base + "/Point.", INVALID)}, -1, {}, {base + "/Point."}},
        {"an asterisk", base + "/Pic*/x", {}, {Text(base + "/Pic*/x", INVALID)}, -1, {}, {base + "/Pic*"}},
        {"a file named", base + "/file.txt", {}, {Text(base + "/file.txt", NOT_CREATED)}, -1, {}, {}},
        {"a file in the way", base + "/file.txt/sub", {}, {Text(base + "/file.txt/sub", NOT_CREATED)}, -1, {}, {}},
        {"259 bytes", atLimit, {IDYES}, {Text(atLimit, NOT_EXIST)}, 1, {atLimit}, {}},
        {"260 bytes", overLimit, {}, {Text(overLimit, INVALID)}, -1, {}, {overLimit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ClearMessageBoxes();
        test::ClearDialogs();
        // Answers are queued only for cases that reach the creation question; invalid or
        // uncreatable paths get no question.
        for (int a : c.answers) test::QueueMessageBoxAnswer(a);
        CFolderDialog dlg("Save Folder", "Please select the folder for captured pictures.", base.c_str(),
                          owner.GetSafeHwnd());
        bool focusBack = false;
        EXPECT_EQ(TypeAndConfirm(dlg, c.typed, &focusBack), c.result);
        std::vector<std::string> texts;
        for (const auto& box : test::MessageBoxes()) {
            texts.push_back(box.text);
            // Only the creation question is a Yes/No box with the question icon; every other box
            // is an exclamation with OK.
            const bool question = box.text.ends_with(NOT_EXIST);
            EXPECT_EQ(box.icon, question ? MB_ICONQUESTION : MB_ICONEXCLAMATION);
            EXPECT_EQ(box.buttons, question ? MB_YESNO : MB_OK);
            EXPECT_EQ(box.caption, "Zephyrix");
        }
        EXPECT_EQ(texts, c.messages);
        if (c.result == 1) {
            EXPECT_EQ(std::string(dlg.GetFolderPath()), c.typed);
            ASSERT_EQ(test::Dialogs().size(), 1u);
            EXPECT_EQ(test::Dialogs()[0].result, IDOK);
        } else {
            // The dialog stayed open with the focus in the edit, until the
            // test had nothing more to do.
            EXPECT_TRUE(focusBack);
            ASSERT_EQ(test::Dialogs().size(), 1u);
            EXPECT_TRUE(test::Dialogs()[0].endedForTest);
        }
        for (const std::string& p : c.created) EXPECT_TRUE(fs::is_directory(p)) << p;
        for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(p)) << p;
        // The owner must be enabled again after every run, whether OK ended it or the test did.
        EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    }
}

TEST_F(FolderDialogTest, CheckFolderPathRules) {
    struct Case {
        const char* path;
        int checkOnly, create;
    };
    // 0 accepts and 1 refuses. Null, empty and relative paths, reserved characters, a leading tab,
    // a trailing tab or blank, a leading point, .., a trailing slash and a doubled slash are
    // refused in both modes, and the root alone is accepted.
    const Case cases[] = {
        {nullptr, 1, 1},  {"", 1, 1},       {"/", 0, 0},      {"a/b", 1, 1},   {"/a\\b", 1, 1},
        {"/a:b", 1, 1},   {"/a|b", 1, 1},   {"/a?b", 1, 1},   {"/a<b", 1, 1},  {"/a>b", 1, 1},
        {"/a\"b", 1, 1},  {"/\tx", 1, 1},   {"/x\t", 1, 1},   {"/x ", 1, 1},   {"/.x", 1, 1},
        {"/..", 1, 1},    {"/x/", 1, 1},    {"/x//y", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFolderDialog::CheckFolderPath(c.path, true), c.checkOnly) << (c.path ? c.path : "null");
        EXPECT_EQ(CFolderDialog::CheckFolderPath(c.path, false), c.create) << (c.path ? c.path : "null");
    }
    // Checking creates nothing; creating makes every missing folder.
    const std::string deep = base + "/a b/c.d/e";
    EXPECT_EQ(CFolderDialog::CheckFolderPath(deep.c_str(), true), 0);
    EXPECT_FALSE(fs::exists(base + "/a b"));
    EXPECT_EQ(CFolderDialog::CheckFolderPath(deep.c_str(), false), 0);
    EXPECT_TRUE(fs::is_directory(deep));
    // A valid start followed by an invalid name creates nothing either.
    EXPECT_EQ(CFolderDialog::CheckFolderPath((base + "/new/x*").c_str(), false), 1);
    EXPECT_FALSE(fs::exists(base + "/new"));
}

TEST_F(FolderDialogTest, TheEditSitsAboveTheTreeAndSelectionAndTypingEnableOk) {
    fs::create_directory(base + "/Pictures");
    // A folder whose path does not fit the 260-byte buffer.
    std::string deep = base;
    while (deep.size() < 300) deep += "/" + std::string(90, 'd');
    fs::create_directories(deep);
    CFolderDialog dlg("Save Folder", "Please select the folder for captured pictures.",
                      (base + "/Pictures").c_str(), owner.GetSafeHwnd());
    bool ran = false;
    test::QueueDialogScript([&](HWND d) {
        ran = true;
        HWND edit = GetDlgItem(d, FOLDER_EDIT_ID);
        HWND ok = GetDlgItem(d, IDOK);
        ASSERT_NE(edit, 0u);
        EXPECT_EQ(GetWindowText(d), "Save Folder");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, FOLDER_STATUS_ID)));
        EXPECT_TRUE(GetWindowExStyle(edit) & WS_EX_CLIENTEDGE);
        EXPECT_TRUE(GetWindowStyle(edit) & WS_TABSTOP);
        RECT tree, box;
        GetWindowRect(GetDlgItem(d, FOLDER_TREE_ID), &tree);
        GetWindowRect(edit, &box);
        EXPECT_EQ(box.left, tree.left);
        EXPECT_EQ(box.Width(), tree.Width());
        // The edit is 23 pixels tall and ends 4 pixels above the tree (top = tree.top-27, bottom =
        // tree.top-4), with the tree's left edge and width.
        EXPECT_EQ(box.top, tree.top - 27);
        EXPECT_EQ(box.bottom, tree.top - 4);
        EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0) != 0, true);
        // The WM_GETFONT handles are compared as Font objects, so the edit must carry a font equal
        // to the dialog's.
        EXPECT_TRUE(*reinterpret_cast<const Font*>(SendMessage(edit, WM_GETFONT, 0, 0)) ==
                    *reinterpret_cast<const Font*>(SendMessage(d, WM_GETFONT, 0, 0)));
        // The initial folder is selected and shown.
        EXPECT_EQ(GetWindowText(edit), base + "/Pictures");
        EXPECT_TRUE(IsWindowEnabled(ok));
        // An empty edit disables OK, any text enables it.
        test::ClickControl(d, FOLDER_EDIT_ID);
        test::PressKey(VK_HOME);
        test::PressKey(VK_END, MOD_SHIFT);
        test::PressKey(VK_DELETE);
        EXPECT_EQ(GetWindowText(edit), "");
        EXPECT_FALSE(IsWindowEnabled(ok));
        test::TypeText("x");
        EXPECT_TRUE(IsWindowEnabled(ok));
        // A tree item without a usable path: OK off, edit emptied.
        SendMessage(d, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(deep.c_str()));
        test::RunUntilIdle();
        EXPECT_EQ(GetWindowText(edit), "");
        EXPECT_FALSE(IsWindowEnabled(ok));
        // A folder that fits puts its path back in the edit and enables OK again; OK then returns
        // 1 with that path.
        SendMessage(d, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(base.c_str()));
        test::RunUntilIdle();
        EXPECT_EQ(GetWindowText(edit), base);
        EXPECT_TRUE(IsWindowEnabled(ok));
        test::PressDialogButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::string(dlg.GetFolderPath()), base);
    EXPECT_TRUE(test::MessageBoxes().empty());
}

TEST_F(FolderDialogTest, AFolderPickedInTheTreeAndTheCurrentDirectoryAsStart) {
    fs::create_directory(base + "/Chosen");
    // The queued answer ends the first dialog as a folder picked in the tree, with no script; with
    // no initial folder, the second dialog starts at the current directory.
    test::QueueFolderAnswer(base + "/Chosen");
    CFolderDialog picked(nullptr, "Pick", nullptr, owner.GetSafeHwnd());
    EXPECT_EQ(picked.DoModal(), 1);
    EXPECT_EQ(std::string(picked.GetFolderPath()), base + "/Chosen");

    const std::string previous = fs::current_path().string();
    fs::current_path(base + "/Chosen");
    std::string shown;
    test::QueueDialogScript([&](HWND d) { shown = GetWindowText(GetDlgItem(d, FOLDER_EDIT_ID)); });
    CFolderDialog cancelled(nullptr, "Pick", nullptr, owner.GetSafeHwnd());
    // The script presses no button, so the test ends the dialog with -1; the working directory is
    // restored right after, before the check.
    EXPECT_EQ(cancelled.DoModal(), -1);
    fs::current_path(previous);
    EXPECT_EQ(shown, base + "/Chosen");
}

// What the child saw, one line per box ("icon|text") and then "result=N".
std::vector<std::string> RunAsUnprivileged(const std::function<std::vector<std::string>()>& body) {
    // Lines travel from child to parent through a pipe, each ended by the 0x1F byte, so box texts
    // holding newlines survive.
    int fds[2];
    if (pipe(fds) != 0) return {"pipe failed"};
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0) {
            // nobody/nogroup
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        }
        std::string out;
        for (const std::string& line : body()) out += line + '\x1f';
        ssize_t n = write(fds[1], out.data(), out.size());
        // _exit skips the test framework's exit handlers in the child; exit code 4 marks a short
        // write.
        _exit(n == ssize_t(out.size()) ? 0 : 4);
    }
    close(fds[1]);
    std::string all;
    char buf[4096];
    // Reads until the child closes its end, then reaps it; a child that failed to drop rights or
    // to write yields the single "child failed" line.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed " + std::to_string(status)};
    // Splits at each 0x1F; since every line ends with one, the last line is kept and nothing
    // trails.
    for (size_t start = 0, end; (end = all.find('\x1f', start)) != std::string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    return lines;
}

TEST_F(FolderDialogTest, FoldersTheUserMayNotWriteAreReportedAndLeaveNothingBehind) {
    // The scratch folder is open to the unprivileged user; "locked" is not.
    ASSERT_EQ(chmod(base.c_str(), 0777), 0);
    const std::string locked = base + "/locked";
    fs::create_directory(locked);
    ASSERT_EQ(chmod(locked.c_str(), geteuid() == 0 ? 0755 : 0555), 0);
    struct Case {
        const char* what;
        std::string typed;
        mode_t umask;  // of the child: 0777 makes new folders unusable to their maker
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    // 32 goes with the creation question and 48 with the refusal, as the texts paired with them
    // show.
    const std::vector<Case> cases = {
        {"an existing folder without write access", locked, 022,
         {"48|" + Text(locked, NOT_CREATED), "result=-1"}, {}},
        {"a new folder where none may be made", locked + "/new/sub", 022,
         {"32|" + Text(locked + "/new/sub", NOT_EXIST), "48|" + Text(locked + "/new/sub", NOT_CREATED), "result=-1"},
         {locked + "/new"}},
        {"a component that fails after others were made", base + "/made/inner", 0777,
         {"32|" + Text(base + "/made/inner", NOT_EXIST), "48|" + Text(base + "/made/inner", NOT_CREATED),
          "result=-1"},
         {base + "/made"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = RunAsUnprivileged([&] {
            // Under umask 0777 "made" is created with no permissions, so inner cannot be created
            // inside it, and "made" must be gone afterwards.
            umask(c.umask);
            test::ClearMessageBoxes();
            test::QueueMessageBoxAnswer(IDYES);
            CFolderDialog dlg("Save Folder", "Pick", base.c_str(), owner.GetSafeHwnd());
            const int result = TypeAndConfirm(dlg, c.typed);
            std::vector<std::string> out;
            for (const auto& box : test::MessageBoxes()) out.push_back(std::to_string(box.icon) + "|" + box.text);
            out.push_back("result=" + std::to_string(result));
            return out;
        });
        EXPECT_EQ(lines, c.lines);
        // Checked in the parent after the child has exited, so it sees what the dialog left on
        // disk.
        for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(p)) << p;
    }
}

}  // namespace
