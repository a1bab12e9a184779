// Message boxes of the file module: shown over the application's windows
// (no owner), with the error icon or plain.
#pragma once

#include <string>

void ShowFileMessage(const std::string& text, bool errorIcon);
// The operating system's text for an error code followed by the context (a
// file name), "%s (%s)", or alone without a context; with the error icon.
void ShowSystemErrorMessage(int errorCode, const std::string& context);
