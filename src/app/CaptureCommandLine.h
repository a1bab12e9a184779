// The capture application's command line: switches start with "-" or "/"
// and are compared exactly (case-sensitive); anything else is ignored.
// "close" asks a running copy to close, "fps" shows the frame rate, "unit"
// takes the units from "measureI.trn", "ENG", "CHT" and "JPN" choose the
// language (the last one wins).
#pragma once

class CCaptureCommandLine {
public:
    // Each argument after the program's name, in order.
    void Parse(int argc, const char* const* argv);
    // One argument; `isSwitch` when it was written with "-" or "/", which
    // `param` no longer carries.
    void ParseParam(const char* param, bool isSwitch);

    bool CloseRequested() const { return m_close; }
    // plat::res language index: 0 English, 1 traditional Chinese, 2 Japanese.
    int Language() const { return m_language; }

private:
    bool m_close = false;
    int m_language = 0;
};
