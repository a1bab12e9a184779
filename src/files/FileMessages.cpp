/*
 * Shows the file module's messages in OK boxes, with system errors turned into the C library's
 * text for the error code plus the file name.
 */
#include "files/FileMessages.h"

#include <cstring>

#include "platform/controls/MessageBox.h"

void ShowFileMessage(const std::string& text, bool errorIcon) {
    plat::MessageBox(0, text.c_str(), APP_CAPTION, plat::MB_OK | (errorIcon ? plat::MB_ICONERROR : 0));
}

void ShowSystemErrorMessage(int errorCode, const std::string& fileName) {
    ShowFileMessage(std::string(std::strerror(errorCode)) + " (" + fileName + ")", true);
}
