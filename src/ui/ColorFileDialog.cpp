/*
 * Shows the platform's file dialog for colour setting files and installs it as the colour
 * settings' chooser, binding an owner window into a lambda so later open and save requests go
 * through ChooseColorFile.
 */
#include "ui/ColorFileDialog.h"

#include "files/AppDirectory.h"
#include "files/ColorSettings.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/FileDialog.h"

bool ChooseColorFile(plat::HWND owner, bool save, std::string& path) {
    const plat::DWORD flags = plat::OFN_HIDEREADONLY |
                              (save ? plat::OFN_OVERWRITEPROMPT : plat::OFN_FILEMUSTEXIST | plat::OFN_PATHMUSTEXIST);
    plat::FileDialog dialog(!save, COLOR_FILE_EXTENSION, nullptr, flags, COLOR_FILE_FILTER, owner);
    dialog.initialDir = GetAppDirectory();
    if (dialog.DoModal() != plat::IDOK) return false;
    path = dialog.GetPathName();
    // An OK that yields an empty path counts as a cancel.
    return !path.empty();
}

void InstallColorFileDialog(plat::HWND owner) {
    SetColorFileChooser([owner](bool save, std::string& path) { return ChooseColorFile(owner, save, path); });
}
