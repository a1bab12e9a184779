// The switches: "-" or "/", exact and case-sensitive, the last language wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CaptureCommandLine.h"
#include "capture/ViewOptions.h"
#include "files/DataStores.h"

namespace {

// Languages are coded 0 for the default and "-ENG", 1 for "CHT" and 2 for "JPN"; a lower-case,
// doubled-prefix or extended spelling matches nothing, and a plain argument such as
// "something.jpg" is ignored without disturbing the switches around it.
TEST(CaptureCommandLine, SwitchesAreExactAndTheLastLanguageWins) {
    struct Case {
        std::vector<const char*> args;
        int language;
        bool close;
        bool fps;
        bool unit;
    };
    const Case cases[] = {
        {{}, 0, false, false, false},
        {{"-JPN"}, 2, false, false, false},
        {{"/CHT"}, 1, false, false, false},
        {{"-JPN", "-ENG"}, 0, false, false, false},
        {{"/ENG", "-CHT", "/JPN"}, 2, false, false, false},
        {{"-jpn"}, 0, false, false, false},
        {{"JPN"}, 0, false, false, false},    // not a switch
        {{"--JPN"}, 0, false, false, false},  // "-JPN" is no keyword
        {{"-JPNX"}, 0, false, false, false},
        {{"/close"}, 0, true, false, false},
        {{"-Close"}, 0, false, false, false},
        {{"-fps", "/unit", "-CHT", "something.jpg"}, 1, false, true, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        // Parse sets these process-wide flags and never clears them, so each case starts from
        // false or an earlier case's flags would leak in.
        FpsOverlayFlag() = false;
        UnitFileOverride() = false;
        std::vector<const char*> argv = {"zephyrix"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CCaptureCommandLine line;
        line.Parse(int(argv.size()), argv.data());
        EXPECT_EQ(line.Language(), c.language);
        EXPECT_EQ(line.CloseRequested(), c.close);
        EXPECT_EQ(FpsOverlayFlag(), c.fps);
        EXPECT_EQ(UnitFileOverride(), c.unit);
    }
    // Reset once more so later tests in the same process see the start-up values.
    FpsOverlayFlag() = false;
    UnitFileOverride() = false;
}

}  // namespace
