// The countdown of a timed series: the next picture is due at a deadline on
// a monotonic clock (start + interval), so ticks that come late or merge
// while the preview keeps the loop busy never stretch the interval; the
// display only asks how much is left. A transfer delays the next start
// because the next countdown starts when the picture is saved.
#pragma once

#include <cstdint>
#include <functional>

class CSeriesTimer {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    // A steady clock unless one is given.
    explicit CSeriesTimer(Clock clock = nullptr);

    // The next picture is due `intervalSeconds` from now.
    void Start(int64_t intervalSeconds);
    // Whole seconds left, rounded to the nearest (a tick a few milliseconds
    // early or late shows the same number); 0 once due.
    int64_t SecondsLeft() const;
    // The deadline has passed, or is closer than a tick could tell apart.
    bool Due() const;
    int64_t MillisecondsLeft() const;
    // When the next tick should come so that ticks fall on whole seconds
    // before the deadline (a late tick does not push the later ones back).
    unsigned NextTickDelay() const;
    int64_t Now() const { return m_clock(); }

    // How early a tick may come and still take the picture.
    static constexpr int64_t TICK_SLACK_MS = 20;
    static constexpr int64_t TICK_MS = 1000;

private:
    Clock m_clock;
    int64_t m_deadline = 0;
};
