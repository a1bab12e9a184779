#include "autorun/MenuStrings.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/controls/MessageBox.h"


namespace {

plat::HWND g_owner = 0;
MenuMessageSink g_sink;

}  // namespace

const char* const kMenuTitle = "Zudezid Udere Zezoze ZE Zadiv";

const char* MenuString(plat::UINT id) { return plat::res::FindString(MENU_STRINGS, id).data(); }

void SetMenuMessageSink(MenuMessageSink sink) {
    g_sink = std::move(sink);
}

void SetMenuMessageOwner(plat::HWND owner) {
    g_owner = owner;
}

void ShowMenuMessage(plat::UINT id, ...) {
    char text[1024];
    va_list args;
    va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, MenuString(id), args);
#pragma GCC diagnostic pop
    va_end(args);
    if (g_sink) {
        g_sink(g_owner, text);
        return;
    }
    plat::MessageBox(g_owner, text, kMenuTitle, plat::MB_OK);
}
