// The pauses the camera channel makes between requests. Tests give the
// channel a clock that records them instead of sleeping.
#pragma once

class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    virtual void Pause(unsigned milliseconds) = 0;
};

// Sleeps for real.
IDeviceClock& SystemDeviceClock();
