// The folder browser: a tree of folders from "/", a prompt, a status text,
// OK (which the caller may disable) and Cancel. The caller's callback hears
// BFFM_INITIALIZED when the dialog opens and BFFM_SELCHANGED at each change
// of the selection, and may send the dialog BFFM_SETSELECTION,
// BFFM_ENABLEOK and BFFM_SETSTATUSTEXT, subclass it (SubclassDialog) and add
// controls to it: the tree is control FOLDER_TREE_ID and the status text
// FOLDER_STATUS_ID, with room for a line between them and the prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/window/Messages.h"

namespace plat {

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;  // lParam: text
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;       // lParam: enable
constexpr UINT BFFM_SETSELECTION = WM_USER + 102;   // wParam TRUE, lParam: path

constexpr int FOLDER_TREE_ID = 14145;
constexpr int FOLDER_STATUS_ID = 14147;

// The item a folder browser returns and passes to BFFM_SELCHANGED.
struct ItemIdList {
    std::string path;
};

using BFFCALLBACK = int (*)(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner = 0;
    char* pszDisplayName = nullptr;  // receives the folder's name (260 bytes)
    const char* lpszTitle = nullptr;  // the prompt above the tree
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
};

// Runs the browser modally; the chosen folder (to be freed with ILFree), or
// null when cancelled.
ItemIdList* SHBrowseForFolder(BROWSEINFO* info);
// Copies the folder's path (at most 259 bytes and a terminator).
bool SHGetPathFromIDList(const ItemIdList* item, char* path);
void ILFree(ItemIdList* item);

}  // namespace plat
