// The disc menu's strings, byte for byte, and the title its boxes carry.
#include <gtest/gtest.h>

#include <string>

#include "autorun/MenuStrings.h"

namespace {

// The count check and the loop together pin the table: it must hold exactly these fourteen ids,
// and each must map to the listed text, so adding a string to the table without adding it here
// fails.
TEST(MenuStringsTest, TextsAreByteForByteTheMenus) {
    // Pairs a string id with the exact bytes MenuString must return, including every \r\n break
    // and the doubled space in the entry message.
    struct Text {
        plat::UINT id;
        const char* text;
    } const expected[] = {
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
    // ASSERT stops the test on a count mismatch before the per-id comparisons run.
    ASSERT_EQ(MENU_STRINGS.count, std::size(expected));
    // Streaming t.id into a failure names the id whose text differs.
    for (const Text& t : expected) EXPECT_STREQ(MenuString(t.id), t.text) << t.id;
    // Boxes are titled with the first line of the title string.
    std::string title = MenuString(IDS_APP_TITLE);
    // The title string ends in six newlines, so cutting at the first '\n' leaves only the caption,
    // which must equal kMenuTitle.
    EXPECT_EQ(title.substr(0, title.find('\n')), kMenuTitle);
    // An id with no entry yields an empty string, not null: EXPECT_STREQ treats a null pointer and
    // "" as different.
    EXPECT_STREQ(MenuString(3), "");
    EXPECT_STREQ(MenuString(61204), "");
}

}  // namespace
