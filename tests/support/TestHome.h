// The private directory each test process starts in (see PrivateHomeMain.cpp).
#pragma once

#include <string>

inline constexpr const char* TEST_HOME_VARIABLE = "ZX_TEST_HOME";

const std::string& TestHome();
