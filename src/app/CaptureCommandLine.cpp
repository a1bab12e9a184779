/*
 * Turns the program's arguments into a close request, a language index and two process-wide flags
 * (the frame-rate overlay and the unit file override), each set as its switch is met.
 */
#include "app/CaptureCommandLine.h"

#include <cstring>

#include "capture/ViewOptions.h"
#include "files/DataStores.h"
#include "platform/res/Language.h"

// argv[0] is skipped. A leading '-' or '/' is stripped and reported as isSwitch, so "-ENG" and
// "/ENG" act alike. An empty argument is not a switch.
void CCaptureCommandLine::Parse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool isSwitch = arg[0] == '-' || arg[0] == '/';
        ParseParam(isSwitch ? arg + 1 : arg, isSwitch);
    }
}

void CCaptureCommandLine::ParseParam(const char* param, bool isSwitch) {
    if (!isSwitch) return;
    if (std::strcmp(param, "close") == 0)
        m_close = true;
    else if (std::strcmp(param, "fps") == 0)
        FpsOverlayFlag() = true;
    else if (std::strcmp(param, "unit") == 0)
        UnitFileOverride() = true;
    else if (std::strcmp(param, "CHT") == 0)
        m_language = plat::res::LANGUAGE_CHINESE_TRADITIONAL;
    else if (std::strcmp(param, "JPN") == 0)
        m_language = plat::res::LANGUAGE_JAPANESE;
    else if (std::strcmp(param, "ENG") == 0)
        m_language = plat::res::LANGUAGE_ENGLISH;
}
