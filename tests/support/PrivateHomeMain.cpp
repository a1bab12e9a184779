// The main of test programs that need a private start directory: libkelvara
// records the directory current when it is loaded, and the unit data files
// (and the capture application's files) live there. Each test process
// therefore re-executes itself from a fresh private directory, so parallel
// test processes never share files. Link it instead of gtest_main.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/TestHome.h"

namespace {
std::string g_home;
}

const std::string& TestHome() { return g_home; }

int main(int argc, char** argv) {
    const char* home = std::getenv(TEST_HOME_VARIABLE);
    if (home == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0 ||
            setenv(TEST_HOME_VARIABLE, pattern.c_str(), 1) != 0) {
            std::perror("private test home");
            return 1;
        }
        execv("/proc/self/exe", argv);
        std::perror("re-executing the test");
        return 1;
    }
    g_home = home;
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
    return result;
}
