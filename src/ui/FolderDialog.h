// CFolderDialog: the platform's folder browser with an edit box above the
// tree in which the user may type a folder. OK checks the typed path, offers
// to create a missing folder and keeps the dialog open until the path is
// usable.
//
// Paths are absolute POSIX paths; "/" is the root (accepted, nothing
// created). Every component must be a valid name: not empty, not beginning or
// ending with a tab, a blank or ".", none of " * / : < > ? \ | (so the names
// also work on the FAT cards and sticks pictures often go to). A path must
// fit the 260-byte path buffer (259 bytes and its terminator).
#pragma once

#include <string>

#include "platform/Types.h"
#include "platform/controls/FolderBrowser.h"

// The message strings (resources/), with the path inserted at "%s".
constexpr plat::UINT IDS_FOLDER_NOT_EXIST = 61223;   // Yes/No, question icon
constexpr plat::UINT IDS_FOLDER_INVALID = 61224;     // exclamation icon
constexpr plat::UINT IDS_FOLDER_NOT_CREATED = 61225; // exclamation icon

// The edit box added to the browser, above its tree.
constexpr int FOLDER_EDIT_ID = 14148;
constexpr size_t FOLDER_PATH_SIZE = 260;

class CFolderDialog {
public:
    // Only stores the values; null caption keeps the browser's, null initial
    // folder starts at the current directory.
    CFolderDialog(const char* caption, const char* prompt, const char* initialFolder, plat::HWND owner);

    // 1 when the user confirmed a usable folder (GetFolderPath), else -1.
    int DoModal();
    const char* GetFolderPath() const { return m_result.c_str(); }

    // 0 valid (and, unless checkOnly, every missing folder created), 1
    // invalid, 2 could not be created. A failed creation removes again the
    // folders this call made.
    static int CheckFolderPath(const char* path, bool checkOnly);
    // 0 when the folder exists and can be written to, or was created; -1 when
    // the user declined to create it; 1 (invalid) or 2 (not usable, not
    // created) after the message.
    int ConfirmFolder(const char* path);

private:
    static int BrowseCallback(plat::HWND dialog, plat::UINT message, plat::LPARAM lParam, plat::LPARAM data);
    void OnInitialized(plat::HWND dialog);
    void OnSelectionChanged(plat::HWND dialog, const plat::ItemIdList* item);
    void OnEditChanged(plat::HWND dialog);
    // True when the folder is confirmed and the dialog may end.
    bool OnOK(plat::HWND dialog);
    int Message(plat::UINT id, const char* path, plat::UINT type);

    std::string m_caption;
    bool m_hasCaption = false;
    std::string m_prompt;
    std::string m_initialFolder;
    bool m_hasInitialFolder = false;
    plat::HWND m_owner = 0;
    plat::HWND m_dialog = 0;
    std::string m_result;
    bool m_confirmed = false;
};
