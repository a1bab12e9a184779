/*
 * Looks up the menu's numbered strings and shows them formatted, either in a message box or
 * through a sink installed in its place. The owner window and the sink are written from the menu's
 * thread and read under one mutex, so a report from another thread always gets a matching owner
 * and sink.
 */
#include "autorun/MenuStrings.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/controls/MessageBox.h"


namespace {

// Set by the menu's thread, read by whichever thread reports.
std::mutex g_lock;
plat::HWND g_owner = 0;
MenuMessageSink g_sink;

}  // namespace

const char* const kMenuTitle = "Zudezid Udere Zezoze ZE Zadiv";

const char* MenuString(plat::UINT id) { return plat::res::FindString(MENU_STRINGS, id).data(); }

void SetMenuMessageSink(MenuMessageSink sink) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_sink = std::move(sink);
}

void SetMenuMessageOwner(plat::HWND owner) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_owner = owner;
}

void ShowMenuMessage(plat::UINT id, ...) {
    char text[1024];
    va_list args;
    va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is a resource string rather than a literal, which is why the warning is silenced;
    // longer output is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, MenuString(id), args);
#pragma GCC diagnostic pop
    va_end(args);
    plat::HWND owner;
    MenuMessageSink sink;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        owner = g_owner;
        sink = g_sink;
    }
    if (sink) {
        sink(owner, text);
        return;
    }
    plat::MessageBox(owner, text, kMenuTitle, plat::MB_OK);
}
