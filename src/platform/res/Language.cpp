#include "platform/res/Language.h"

#include <dlfcn.h>

#include <atomic>

#include "platform/gfx/Font.h"

namespace plat::res {

namespace {

struct LoadedLanguage {
    void* handle = nullptr;
    int language = LANGUAGE_ENGLISH;
};

// Loading and freeing happen on the start-up thread; readers on any thread
// see either no table or a whole one.
LoadedLanguage g_loaded;
std::atomic<const StringTable*> g_table{nullptr};

struct LanguageFile {
    int language;
    const char* library;
    const char* tag;
};
constexpr LanguageFile LANGUAGE_FILES[] = {
    {LANGUAGE_CHINESE_TRADITIONAL, CHT_LIBRARY, "zh-TW"},
    {LANGUAGE_JAPANESE, JPN_LIBRARY, "ja"},
};

}  // namespace

int LoadLanguage(int language) {
    FreeLanguage();
    const LanguageFile* file = nullptr;
    for (const LanguageFile& f : LANGUAGE_FILES)
        if (f.language == language) file = &f;
    if (!file) return LANGUAGE_BUILT_IN;

    // A bare name: a name with a slash would be taken relative to the
    // current directory. The search starts at the caller's RUNPATH; dlmopen
    // into the base namespace is dlopen without the sanitizers' dlopen
    // wrapper, which would make itself the caller.
    void* handle = dlmopen(LM_ID_BASE, file->library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return LANGUAGE_MISSING;
    auto* table = static_cast<const StringTable*>(dlsym(handle, STRING_TABLE_SYMBOL));
    if (!table || !IsUsableTable(*table, file->tag)) {
        dlclose(handle);
        return LANGUAGE_NO_TABLE;
    }
    g_loaded = LoadedLanguage{handle, language};
    g_table.store(table, std::memory_order_release);
    SetFontLanguage(file->tag);
    return LANGUAGE_LOADED;
}

void FreeLanguage() {
    if (!g_loaded.handle) return;
    g_table.store(nullptr, std::memory_order_release);
    SetFontLanguage("");
    dlclose(g_loaded.handle);
    g_loaded = LoadedLanguage{};
}

int CurrentLanguage() { return g_loaded.language; }

std::string_view LoadString(UINT id) {
    if (const StringTable* table = g_table.load(std::memory_order_acquire)) {
        std::string_view text = FindString(*table, id);
        if (!text.empty()) return text;
    }
    return FindString(BUILT_IN_STRINGS, id);
}

}  // namespace plat::res
