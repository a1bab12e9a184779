// The X server scripts/with-xvfb starts for the tests that need a real one,
// handed over in ZX_X11_TEST_DISPLAY (not DISPLAY, so the other tests stay
// headless).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/test/DisplayChoice.h"

// Installs the test server as the display and sets `name` to it. Without a
// server the test is skipped (failed in CI) and `name` stays empty: call it
// from SetUp and return when it is.
inline void UseX11TestDisplay(std::string& name) {
    name.clear();
    const char* server = std::getenv("ZX_X11_TEST_DISPLAY");
    if (!server || !*server) {
        if (std::getenv("CI")) FAIL() << "ZX_X11_TEST_DISPLAY is not set in CI: run the tests under scripts/with-xvfb";
        GTEST_SKIP() << "no X server for this test: ZX_X11_TEST_DISPLAY is not set (run under scripts/with-xvfb)";
    }
    ASSERT_TRUE(plat::UseDisplay(plat::DisplayKind::X11, server)) << "cannot open X display " << server;
    name = server;
}
