/*
 * Checks how the default display is chosen from ZX_DISPLAY and DISPLAY. Each case sets both
 * through EnvVar, which restores them when the case ends. Every case shown yields headless: an
 * explicit headless wins, and an unreachable X server falls back. Creating or selecting X11 on an
 * unreachable server fails, while selecting headless succeeds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/test/DisplayChoice.h"

using namespace plat;

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        // m_had tells an unset variable from an empty one, so the destructor can restore either.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(DisplaySelectTest, EnvironmentChoosesTheDisplay) {
    struct Case {
        const char* zxDisplay;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "headless"},
        {"headless", ":0", "headless"},             // told beats DISPLAY
        {"x11", "unix:/nonexistent/none", "headless"},  // no server: falls back
        {nullptr, "unix:/nonexistent/none", "headless"},
    };
    for (const Case& c : cases) {
        EnvVar zx("ZX_DISPLAY", c.zxDisplay);
        EnvVar d("DISPLAY", c.display);
        auto display = detail::CreateDefaultDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_STREQ(display->Name(), c.expected) << (c.zxDisplay ? c.zxDisplay : "-") << " " << (c.display ? c.display : "-");
    }
    EXPECT_EQ(CreateX11Display("unix:/nonexistent/none"), nullptr);
    EXPECT_FALSE(UseDisplay(DisplayKind::X11, "unix:/nonexistent/none"));
    EXPECT_TRUE(UseDisplay(DisplayKind::Headless));
    EXPECT_STREQ(CurrentDisplay().Name(), "headless");
}

}  // namespace
