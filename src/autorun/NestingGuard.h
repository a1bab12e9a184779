// Bounds how deep frame loads and commands may call each other on one
// thread: scripts can open each other from "Before Frame", or run a driver
// check from a section the driver check runs, without end.
#pragma once

constexpr int MAX_MENU_NESTING = 16;

class CNestingGuard {
public:
    CNestingGuard() : m_allowed(++t_depth <= MAX_MENU_NESTING) {}
    ~CNestingGuard() { --t_depth; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;

    // False when this call is nested deeper than the bound.
    bool Allowed() const { return m_allowed; }

private:
    static inline thread_local int t_depth = 0;
    bool m_allowed;
};
