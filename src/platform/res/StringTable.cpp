/*
 * Looks up strings by binary search over the ascending ids of a table, and checks a table loaded
 * from a library before it is used.
 */
#include "platform/res/StringTable.h"

#include <algorithm>

namespace plat::res {

std::string_view FindString(const StringTable& table, UINT id) {
    const StringEntry* end = table.entries + table.count;
    const StringEntry* found =
        std::lower_bound(table.entries, end, id, [](const StringEntry& e, UINT wanted) { return e.id < wanted; });
    // An empty view over "" rather than a default one, so data() still gives a valid C string.
    if (found == end || found->id != id) return std::string_view("", 0);
    return std::string_view(found->text, found->length);
}

bool IsUsableTable(const StringTable& table, std::string_view language) {
    if (table.magic != STRING_TABLE_MAGIC || table.version != STRING_TABLE_VERSION) return false;
    if (!table.language || language != table.language) return false;
    // The count is bounded and a non-empty table must have entries before any entry is read.
    if (table.count > STRING_TABLE_MAX_COUNT || (table.count > 0 && !table.entries)) return false;
    for (uint32_t i = 0; i < table.count; ++i) {
        const StringEntry& e = table.entries[i];
        if (!e.text || e.text[e.length] != '\0') return false;
        // Strictly ascending ids make the binary search in FindString valid and exclude duplicate
        // numbers.
        if (i > 0 && e.id <= table.entries[i - 1].id) return false;
    }
    return true;
}

}  // namespace plat::res
