/*
 * Fills in a null caption or text, lets the test hooks answer the box when they return a value,
 * and otherwise runs the dialog and returns its button.
 */
#include "platform/controls/MessageBox.h"

#include "platform/TestHooks.h"
#include "platform/controls/MessageBoxDialog.h"

namespace plat {

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (TestHooks* hooks = GetTestHooks())
        if (std::optional<int> answer = hooks->AnswerMessageBox(owner, text, caption, type)) return *answer;
    return detail::RunMessageBoxDialog(owner, text, caption, type);
}

}  // namespace plat
