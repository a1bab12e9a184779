// The compiled tables: lookup and the checks a library's table must pass,
// the English texts byte for byte, and the translations against them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/res/Language.h"

namespace plat::res {
namespace {

// A language library's raw table, opened by path (the library stays loaded).
const StringTable* LibraryTable(const std::string& file) {
    // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than later;
    // RTLD_LOCAL keeps each library's table symbol out of the global scope, so dlsym on this
    // handle finds this library's own table. The handle is never closed, which keeps the returned
    // pointer valid for the rest of the test.
    void* handle = dlopen((std::string(ZX_RUNTIME_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; dlerror's text names the reason the library failed to open.
    EXPECT_NE(handle, nullptr) << file << ": " << dlerror();
    // A failed open, or a library without the symbol, gives nullptr, and the caller's ASSERT_NE
    // stops that library's checks.
    return handle ? static_cast<const StringTable*>(dlsym(handle, STRING_TABLE_SYMBOL)) : nullptr;
}

// The printf conversions of a text in order ("%s", "%d", ...); "%%" is none.
std::vector<std::string> Conversions(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // "%%" is a literal percent sign: i steps past both characters, so "100%%" yields no
        // conversion.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // Skips flags, width, precision and length modifiers, so end lands on the conversion
        // letter. In "%-8.3lf", with i at '%', the search stops at 'f', and end - i + 1 covers all
        // seven characters.
        size_t end = text.find_first_not_of("-+ #0123456789.*hlLqjzt", i + 1);
        // With nothing after the modifiers, npos as the length takes the rest of the text, so a
        // trailing "%" comes out as "%" and still differs from a text without it.
        out.emplace_back(text.substr(i, end == std::string_view::npos ? end : end - i + 1));
        // Resumes at the conversion letter; the loop's ++i then moves past it.
        i = end == std::string_view::npos ? text.size() : end;
    }
    return out;
}

TEST(StringTableTest, FindsByNumberAndChecksALibrarysTable) {
    // Ids ascend and each length equals its text's length, as a usable table requires.
    const StringEntry entries[] = {{5, 4, "five"}, {7, 5, "seven"}, {900, 3, "big"}};
    StringTable table{STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 3, entries};
    EXPECT_EQ(FindString(table, 7), "seven");
    EXPECT_EQ(FindString(table, 900), "big");
    // Probes the three gaps a lookup can miss in: 0 below the first id, 6 between two ids, and 901
    // above the last.
    for (UINT absent : {0u, 6u, 901u}) {
        std::string_view none = FindString(table, absent);
        EXPECT_TRUE(none.empty());
        // A missing number still points at a NUL, so .data() can go straight to C string
        // functions.
        ASSERT_NE(none.data(), nullptr);  // still usable as a C string
        EXPECT_EQ(none.data()[0], '\0');
    }
    EXPECT_TRUE(IsUsableTable(table, "ja"));
    // A count of zero makes null entries acceptable; with a count of 3, null entries are refused
    // below.
    EXPECT_TRUE(IsUsableTable(StringTable{STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 0, nullptr}, "ja"));

    // Each array breaks one rule: descending ids, a repeated id, a length of 2 that stops short of
    // the text's terminating NUL, and a null text.
    const StringEntry unsorted[] = {{7, 5, "seven"}, {5, 4, "five"}};
    const StringEntry twice[] = {{5, 4, "five"}, {5, 4, "five"}};
    const StringEntry unterminated[] = {{5, 2, "five"}};
    const StringEntry noText[] = {{5, 0, nullptr}};
    struct Case {
        const char* what;
        StringTable table;
        const char* language;
    } refused[] = {
        {"other language", table, "zh-TW"},
        {"magic", {STRING_TABLE_MAGIC ^ 1, STRING_TABLE_VERSION, "ja", 3, entries}, "ja"},
        {"version", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION + 1, "ja", 3, entries}, "ja"},
        {"no language", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, nullptr, 3, entries}, "ja"},
        {"no entries", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 3, nullptr}, "ja"},
        {"count", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", STRING_TABLE_MAX_COUNT + 1, entries}, "ja"},
        {"order", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 2, unsorted}, "ja"},
        {"same number twice", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 2, twice}, "ja"},
        {"length", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 1, unterminated}, "ja"},
        {"null text", {STRING_TABLE_MAGIC, STRING_TABLE_VERSION, "ja", 1, noText}, "ja"},
    };
    // c.what labels the case that passed the checks when it should have failed.
    for (const Case& c : refused) EXPECT_FALSE(IsUsableTable(c.table, c.language)) << c.what;
}

TEST(StringTableTest, ConversionsAreReadInOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Conversions("Remove \"%s\" ?"), V{"%s"});
    // Flags, width, precision and the "l" stay with their letter; "%%" adds nothing between them.
    EXPECT_EQ(Conversions("%d%% of %-8.3lf, %s"), (V{"%d", "%-8.3lf", "%s"}));
    EXPECT_EQ(Conversions("100%"), V{"%"});  // a lone % at the end is a broken conversion, not none
    EXPECT_EQ(Conversions("none"), V{});
}

// The application's texts exactly as the user sees them in English.
TEST(StringTableTest, EnglishTextsAreByteForByteTheApplications) {
    struct Text {
        UINT id;
        const char* text;
    } const expected[] = {
        {101, "Snap"},
        {103, "Auto Exposure"},
        {111, "Image Resolution"},
        {113, "Compression Quality"},
        {133, "Full Screen"},
        {134, "Vertical Flip"},
        {135, "Horizontal Flip"},
        {136, "R channel"},
        {137, "G channel"},
        {138, "B channel"},
        {148, "Record AVI"},
        {152, "Close"},
        {153, "Minimize"},
        {154, "About Zephyrix"},
        {155, "Camera Mode"},
        {156, "Interval"},
        {157, "Video"},
        {159, "Stop"},
        {160, "Exposure"},
        {161, "Digital Zoom"},
        {162, "Brightness"},
        {163, "Contrast"},
        {164, "White Balance"},
        {165, "Def."},
        {166, "Measure Length"},
        {167, "Circle"},
        {168, "Capture RGB bitmap Image"},
        {169, "Measure Tools"},
        {170, "Diameter"},
        {171, "Microscope"},
        {172, "ADD"},
        {173, "ADD"},
        {174, "DEL"},
        {175, "DEL"},
        {177, "Select Color"},
        {178, "Measure Angle"},
        {179, "Model of Microscope"},
        {180, "Objective Lens"},
        {181, "Function Tools"},
        {182, "Color Select :"},
        {184, "Picture with Scale"},
        {185, "Picture with Result"},
        {186, "Picture with Date"},
        {187, "Picture with Time"},
        {1016, "Browse"},
        {61205, "Error occur when initialing camera"},
        {61213, "Insufficient disk space."},
        {61214, "Error occur when recording AVI file."},
        {61219, "The driver is not ready or\nthe camera is not connected"},
        {61222, "Camera off-line"},
        {61223, "The folder:\n\n%s\n\ndoes not exist. Do you want the folder to be created?"},
        {61224, "The folder:\n\n%s\n\nis invalid. Please reenter."},
        {61225, "The folder:\n\n%s\n\ncan not be created. Please double check.\n"},
        {61230, "Number of pictures may not less than 1"},
        {61231, "Interval may not less than 10 seconds"},
        {61232, "Best"},
        {61233, "Fine"},
        {61234, "Normal"},
        {61237, "Error occur when rendering preview stream."},
        {61238, "Please select two points to set the unit of length."},
        {61239, "The camera does not support 10M resolution."},
        {61242, "Measure Tools"},
        {61243, "Scale value can not be ZERO."},
        {61244, "Scale value can not exceed 9999."},
        {61245, "Model name can't be empty."},
        {61246, "Must select a power"},
        {61247, "Description can't be empty."},
        {61248, "Remove \"%s\" ?"},
        {61249, "Action interrupted.\nThe last microscope."},
        {61250, "Add Lens Magnification"},
    };
    // The built-in table has to pass the same checks that a library's table must pass, under "en".
    ASSERT_TRUE(IsUsableTable(BUILT_IN_STRINGS, "en"));
    // An equal count, together with the index-by-index id check below, pins both the set of
    // numbers and their order. Repeated texts (172 and 173) are fine; only the numbers must be
    // unique.
    ASSERT_EQ(BUILT_IN_STRINGS.count, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(BUILT_IN_STRINGS.entries[i].id, expected[i].id);
        EXPECT_EQ(FindString(BUILT_IN_STRINGS, expected[i].id), expected[i].text) << expected[i].id;
    }
}

// Each language library holds every number of the English table, translated
// (not a copy of the English), with the same conversions in the same order,
// so that a formatted message reads its arguments the same way.
TEST(StringTableTest, TranslationsMatchTheEnglishNumbersAndConversions) {
    struct Library {
        const char* file;
        const char* language;
    } const libraries[] = {{CHT_LIBRARY, "zh-TW"}, {JPN_LIBRARY, "ja"}};
    for (const Library& lib : libraries) {
        SCOPED_TRACE(lib.file);
        const StringTable* table = LibraryTable(lib.file);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(IsUsableTable(*table, lib.language));
        std::vector<UINT> ids, englishIds;
        // Collects both id sequences, so the comparison catches a missing, extra or reordered
        // number, not just a different set.
        for (uint32_t i = 0; i < table->count; ++i) ids.push_back(table->entries[i].id);
        for (uint32_t i = 0; i < BUILT_IN_STRINGS.count; ++i) englishIds.push_back(BUILT_IN_STRINGS.entries[i].id);
        EXPECT_EQ(ids, englishIds);
        for (uint32_t i = 0; i < table->count; ++i) {
            const StringEntry& e = table->entries[i];
            // The translation is bounded by its stored length, while the English text comes
            // through the same lookup the application uses.
            std::string_view text(e.text, e.length), english = FindString(BUILT_IN_STRINGS, e.id);
            EXPECT_EQ(Conversions(text), Conversions(english)) << e.id << ": " << text;
            // An ASCII-only text has no byte with the high bit set; any UTF-8 Chinese or Japanese
            // character has one. This catches an untranslated English copy.
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
                << e.id << " is not translated: " << text;
            // A message ending in a line feed keeps it.
            EXPECT_EQ(text.back() == '\n', english.back() == '\n') << e.id;
        }
    }
}

}  // namespace
}  // namespace plat::res
