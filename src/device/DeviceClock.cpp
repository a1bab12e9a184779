/*
 * Supplies the real IDeviceClock: one function-local SleepingClock whose Pause blocks the calling
 * thread for the given number of milliseconds.
 */
#include "device/DeviceClock.h"

#include <chrono>
#include <thread>

namespace {

class SleepingClock : public IDeviceClock {
public:
    void Pause(unsigned milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

IDeviceClock& SystemDeviceClock() {
    static SleepingClock clock;
    return clock;
}
