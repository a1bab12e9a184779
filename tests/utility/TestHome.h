// The private directory each test process starts in (see TestMain.cpp).
#pragma once

#include <string>

inline constexpr const char* TEST_HOME_VARIABLE = "KELVARA_TEST_HOME";

const std::string& TestHome();
