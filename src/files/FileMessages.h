// Message boxes of the file module: shown over the application's windows
// (no owner), with the error icon or plain.
#pragma once

#include <string>

// The framework's message box carries the application's name as caption.
constexpr char APP_CAPTION[] = "Zephyrix";

void ShowFileMessage(const std::string& text, bool errorIcon);
// The operating system's text for an error code followed by the file name,
// "%s (%s)", with the error icon.
void ShowSystemErrorMessage(int errorCode, const std::string& fileName);
