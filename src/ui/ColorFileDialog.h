// The file dialogs of the colour setting files: open (the file must exist)
// and save (with the overwrite question), "*.csd" with the extension "CSD"
// added to a bare name, starting in the application directory.
#pragma once

#include <string>

#include "platform/Types.h"

// False when the user cancels; otherwise the chosen path.
bool ChooseColorFile(plat::HWND owner, bool save, std::string& path);

// Makes ChooseColorFile, over `owner`, the chooser of the colour setting files.
void InstallColorFileDialog(plat::HWND owner);
