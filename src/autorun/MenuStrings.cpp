#include "autorun/MenuStrings.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/controls/MessageBox.h"


namespace {

struct MenuStringEntry {
    plat::UINT id;
    const char* text;
};

const MenuStringEntry kStrings[] = {
    {IDS_SECTION_NOT_FOUND, "The section [%s] cannot be found \r\nin the file \"%s\"."},
    {IDS_ENTRY_NOT_FOUND, "The entry \"%s\" cannot be found \r\nin section [%s], which is \r\nin  the file \"%s\"."},
    {IDS_FILE_NOT_FOUND, "The specified file was not found, named \r\n%s ."},
    {IDS_BITMAP_UNKNOWN, "This bitmap cannot be congnized. The file name \r\nis \"%s\"."},
    {IDS_DEPTH_UNSUPPORTED, "This program cannot support 1, 4, and 32 bits image."},
    {IDS_REBOOT_ON_EXIT,
     "You need to reboot your system to complete your software installation. Click YES to reboot now. "
     "Click NO to exit the installer program and reboot later."},
    {IDS_REBOOT_REQUESTED,
     "You have chosen to reboot your system before installing all of the programs on this CD. We recommend "
     "that you continue installing all programs, then reboot after exiting the installer. If you want to "
     "reboot later, click YES. If you want to reboot now, click NO."},
    {IDS_BROWSER_KEY, "HTTP\\SHELL\\OPEN\\COMMAND"},
    {IDS_PATH_NOT_FOUND, "The specified path was not found, named \r\n%s ."},
    {IDS_BAD_PROGRAM, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
    {IDS_OUT_OF_MEMORY, "The system is out of memory or resources."},
    {IDS_NO_BROWSER, "It have no browser to view homepage in this system."},
    {IDS_FIRST_SCRIPT, "Autodeck3.INI"},
    {IDS_APP_TITLE, "Zudezid Udere Zezoze ZE Zadiv\n\n\n\n\n\n"},
};

plat::HWND g_owner = 0;
MenuMessageSink g_sink;

}  // namespace

const char* const kMenuTitle = "Zudezid Udere Zezoze ZE Zadiv";

const char* MenuString(plat::UINT id) {
    for (const MenuStringEntry& s : kStrings) {
        if (s.id == id) return s.text;
    }
    return "";
}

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
