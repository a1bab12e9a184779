/*
 * Recognises percent macros in menu script values and replaces value macros with fixed text or
 * with directories from GetMacroDirectories. ClassifyMacro matches by prefix against one table in
 * table order. ExpandValueMacros walks each '%' through it, copying the text between matches,
 * while command macros are passed over and stay in the value.
 */
#include "autorun/ValueMacro.h"

#include "autorun/MacroDirectories.h"

namespace {

// The order decides between macros that share a beginning.
constexpr MacroInfo kMacros[] = {
    {MacroId::PERCENT, "%%", false},
    {MacroId::EQ, "%EQ%", false},
    {MacroId::APP_DIR, "%APP_DIR%", false},
    {MacroId::WIN_DIR, "%WIN_DIR%", false},
    {MacroId::TEMP_DIR, "%TEMP_DIR%", false},
    {MacroId::SYS_DIR, "%SYS_DIR%", false},
    {MacroId::TWAIN_DIR, "%TWAIN_DIR%", false},
    {MacroId::TWAIN32_DIR, "%TWAIN32_DIR%", false},
    {MacroId::WIN_VOLUME, "%WIN_VOLUME%", false},
    {MacroId::CD_VOLUME, "%CD_VOLUME%", false},
    {MacroId::EXECUTE, "%EXECUTE%", true},
    {MacroId::EXIT, "%EXIT%", true},
    {MacroId::NEW_FRAME, "%NEW_FRAME%", true},
    {MacroId::BACK_FRAME, "%BACK_FRAME%", true},
    {MacroId::PLAY_AVI, "%PLAY_AVI%", true},
    {MacroId::CHECK_DRIVER, "%CHECK_DRIVER%", true},
    {MacroId::GET_PLATFORM_VER, "%GET_PLATFORM_VER%", true},
    {MacroId::GET_LOCALE, "%GET_LOCALE%", true},
    {MacroId::LINK_WEB, "%LINK_WEB%", true},
    {MacroId::CRLF, "%CRLF%", false},
};

}  // namespace

const MacroInfo* ClassifyMacro(std::string_view text) {
    // substr clamps to the text's end, so a text shorter than the macro simply fails to match.
    for (const MacroInfo& m : kMacros) {
        if (text.substr(0, m.text.size()) == m.text) return &m;
    }
    return nullptr;
}

std::string MacroReplacement(MacroId id) {
    const MacroDirectories& d = GetMacroDirectories();
    switch (id) {
    case MacroId::PERCENT: return "%";
    case MacroId::EQ: return "=";
    case MacroId::APP_DIR: return d.appDir;
    case MacroId::WIN_DIR: return d.winDir;
    case MacroId::TEMP_DIR: return d.tempDir;
    case MacroId::SYS_DIR: return d.sysDir;
    case MacroId::TWAIN_DIR: return d.twainDir;
    case MacroId::TWAIN32_DIR: return d.twain32Dir;
    case MacroId::WIN_VOLUME: return d.winVolume;
    case MacroId::CD_VOLUME: return d.cdVolume;
    case MacroId::CRLF: return "\r\n";
    default: return "";
    }
}

// The result is built apart and assigned only at the end, which is why a failure leaves value
// untouched. Example: "  a%EQ%b" starts pending at 2, copies "a", then "=", moves pending to 7 and
// copies "b", giving "a=b"; an all-space value becomes empty.
bool ExpandValueMacros(std::string& value) {
    std::string_view text = value;
    size_t pending = text.find_first_not_of(' ');
    if (pending == std::string_view::npos) pending = text.size();
    size_t scan = pending;
    std::string result;
    for (;;) {
        size_t at = text.find('%', scan);
        if (at == std::string_view::npos) break;
        const MacroInfo* macro = ClassifyMacro(text.substr(at));
        if (macro == nullptr) return false;
        // For a command macro pending stays where it was, so the command's name reaches result
        // with the next copied stretch.
        if (macro->isCommand) {
            // The command's name stays in the text; its closing '%' is met next.
            scan = at + 1;
            continue;
        }
        result.append(text.substr(pending, at - pending));
        result.append(MacroReplacement(macro->id));
        pending = scan = at + macro->text.size();
    }
    result.append(text.substr(pending));
    value = std::move(result);
    return true;
}
