// The interface language. The program's own strings (English) are compiled
// in; a language library ("ResCHT.so", "ResJPN.so") replaces them number by
// number while it is loaded, and a number it lacks keeps the built-in text.
#pragma once

#include <string_view>

#include "platform/Types.h"
#include "platform/res/StringTable.h"

namespace plat::res {

// Language indexes, as the command line chooses them.
constexpr int LANGUAGE_ENGLISH = 0;
constexpr int LANGUAGE_CHINESE_TRADITIONAL = 1;
constexpr int LANGUAGE_JAPANESE = 2;

constexpr char CHT_LIBRARY[] = "ResCHT.so";
constexpr char JPN_LIBRARY[] = "ResJPN.so";

// Results of LoadLanguage; negative ones leave the built-in strings in use.
constexpr int LANGUAGE_LOADED = 0;      // the language library is in use
constexpr int LANGUAGE_BUILT_IN = 1;    // English (or an unknown index) asked for
constexpr int LANGUAGE_MISSING = -1;    // no library of that name could be loaded
constexpr int LANGUAGE_NO_TABLE = -2;   // it loaded but holds no string table of this
                                        // version in its language; it was freed

// Frees any loaded library, then loads the one of `language` by its bare
// name: the dynamic linker looks in the program's RUNPATH ($ORIGIN, the
// program's own folder) and the system folders, never in the current
// directory. On success the font fallback prefers the language's glyphs.
int LoadLanguage(int language);
// Frees the loaded library; the built-in strings are used again. Texts taken
// from the library before are invalid afterwards.
void FreeLanguage();
// LANGUAGE_CHINESE_TRADITIONAL or LANGUAGE_JAPANESE while its library is
// loaded, else LANGUAGE_ENGLISH.
int CurrentLanguage();

// String `id` (LoadString): the loaded language's text, else the built-in
// one; empty when neither has the number. The view is NUL-terminated, so
// data() serves as a C string, and lives until the language is freed.
std::string_view LoadString(UINT id);

// The program's own table. A program that calls LoadString links the library
// that defines it: zephyrix's is zx_strings, from resources/zephyrix/en.txt.
extern const StringTable BUILT_IN_STRINGS;

}  // namespace plat::res
