/*
 * Keeps a timed series' deadline in clock milliseconds, so ticks never add up drift. Start sets
 * the deadline once. SecondsLeft, Due and NextTickDelay each read the clock afresh and derive
 * their answer from the gap to the deadline.
 */
#include "capture/SeriesTimer.h"

#include <chrono>
#include <limits>

namespace {

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CSeriesTimer::CSeriesTimer(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {}

void CSeriesTimer::Start(int64_t intervalSeconds) {
    // An interval of centuries must not overflow the deadline.
    constexpr int64_t LONGEST = std::numeric_limits<int64_t>::max() / 4000;
    if (intervalSeconds < 0) intervalSeconds = 0;
    if (intervalSeconds > LONGEST) intervalSeconds = LONGEST;
    m_deadline = m_clock() + intervalSeconds * 1000;
}

int64_t CSeriesTimer::MillisecondsLeft() const { return m_deadline - m_clock(); }

int64_t CSeriesTimer::SecondsLeft() const {
    const int64_t left = MillisecondsLeft();
    // Adding 500 before dividing rounds to the nearest second: 1490 ms left shows 1 and 1510 ms
    // shows 2.
    return left <= 0 ? 0 : (left + 500) / 1000;
}

bool CSeriesTimer::Due() const { return MillisecondsLeft() <= TICK_SLACK_MS; }

unsigned CSeriesTimer::NextTickDelay() const {
    const int64_t left = MillisecondsLeft();
    if (left <= TICK_SLACK_MS) return unsigned(TICK_MS);
    // With 2350 ms left the delay is 350, so the tick lands when 2000 remain. With 1010 left the
    // remainder 10 is within slack, so the delay becomes 1010 and the tick lands on the deadline.
    int64_t delay = left % TICK_MS;
    if (delay <= TICK_SLACK_MS) delay += TICK_MS;
    return unsigned(delay);
}
