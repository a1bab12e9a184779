// Records the texts of the menu's message boxes during one test.
#pragma once

#include <string>
#include <vector>

#include "autorun/MenuStrings.h"

class MessageRecorder {
public:
    MessageRecorder() {
        SetMenuMessageSink([this](plat::HWND, const char* text) { m_texts.emplace_back(text); });
    }
    ~MessageRecorder() { SetMenuMessageSink(nullptr); }
    const std::vector<std::string>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    std::vector<std::string> m_texts;
};
