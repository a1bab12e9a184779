// A traditional Chinese table of a layout version this program does not read.
#include "platform/res/StringTable.h"

namespace {
const plat::res::StringEntry kEntries[] = {{152, 6, "\351\227\234\351\226\211"}};
}

extern "C" [[gnu::visibility("default")]] const plat::res::StringTable zx_res_strings = {
    plat::res::STRING_TABLE_MAGIC, plat::res::STRING_TABLE_VERSION + 1, "zh-TW", 1, kEntries};
