// The compiled form of a string table (generated from resources/ by rescomp):
// the program's built-in one, and the one a language library exports under
// STRING_TABLE_SYMBOL. Language libraries built for another layout carry
// another version and are refused.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Types.h"

namespace plat::res {

constexpr uint32_t STRING_TABLE_MAGIC = 0x5453585A;  // "ZXST"
constexpr uint32_t STRING_TABLE_VERSION = 1;
constexpr char STRING_TABLE_SYMBOL[] = "zx_res_strings";
// Numbers are 16-bit, as Windows string resources are.
constexpr uint32_t STRING_TABLE_MAX_COUNT = 65536;

struct StringEntry {
    uint32_t id;
    uint32_t length;   // bytes, without the terminating NUL
    const char* text;  // UTF-8, NUL-terminated
};

struct StringTable {
    uint32_t magic;
    uint32_t version;
    const char* language;  // "en", "zh-TW", "ja"
    uint32_t count;
    const StringEntry* entries;  // ids strictly ascending
};

// The text of `id`, NUL-terminated; empty (still a C string) when the table
// lacks it.
std::string_view FindString(const StringTable& table, UINT id);

// True when the table is one this code reads, in `language`: magic, version,
// language tag, entries in ascending order, each text terminated at its length.
bool IsUsableTable(const StringTable& table, std::string_view language);

}  // namespace plat::res
