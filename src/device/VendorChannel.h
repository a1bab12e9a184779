// The vendor command channel: named camera operations over the chip
// library's VendorCommandBulkRead and DnloadBuffer2Dram, with the busy
// retries, pauses and error boxes of each. Runs on the user-interface thread
// and blocks it while the camera answers. While the camera connected flag is
// clear every setting operation is a silent no-op with its fallback result.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "device/DeviceClock.h"
#include "platform/Types.h"

// The camera's firmware information.
struct FirmwareInfo {
    char modelName[9] = {};  // 8 characters and a NUL
    int majorVersion = 0;
    int minorVersion = 0;
    char extraCode[5] = {};  // 4 characters and a NUL
};

class CVendorChannel {
public:
    static constexpr int REPLY_SIZE = 64;
    // The caption of the camera channel's message boxes.
    static constexpr const char* BOX_CAPTION = "Zephyrix";
    // Result of setting operations skipped because the camera is off-line.
    static constexpr int OFFLINE = -1;
    // Set resolution: camera off-line, no 3712 x 2784 capability, command failed.
    static constexpr int RESOLUTION_OFFLINE = -1;
    static constexpr int RESOLUTION_NO_CUSTOM_SIZE = -2;
    static constexpr int RESOLUTION_FAILED = -3;
    static constexpr int CUSTOM_WIDTH = 3712;
    static constexpr int CUSTOM_HEIGHT = 2784;
    // Exposure and gains reported when the camera cannot be asked.
    static constexpr int FALLBACK_EXPOSURE = 60;
    static constexpr unsigned FALLBACK_GAIN = 64;

    CVendorChannel(std::atomic<bool>& connected, IDeviceClock& clock);

    // The application's channel: the process-wide flag and the real clock.
    static CVendorChannel& Instance();

    // The window that owns the error boxes (none by default).
    void SetMessageOwner(plat::HWND owner) { m_owner = owner; }
    plat::HWND MessageOwner() const { return m_owner; }
    bool IsOnline() const { return Online(); }

    // The replies of setting commands land here; read right after the call.
    const uint8_t* Reply() const { return m_reply; }

    bool QuickDriverCheck();
    int WaitForDriver(int tries);
    // Request 0xA3; busy answers retried; a final failure is shown.
    int SendSetting(int command, int argument);
    bool ReadFirmwareInfo(FirmwareInfo& record);
    bool SetZoom(int factor);
    void StartupInit();
    int SetResolution(int index);
    int SetQuality(int index);
    // Channel 0, 1, 2: first (red), second (green), third (blue).
    int SetWhiteBalanceValue(int channel, int value);
    int SetBrightness(int offset);
    int SetContrast(int value);
    int SetExposure(int value);
    int ReadExposure();
    // Automatic: cmd 15 with 1. Otherwise cmd 15 with 2, and the current
    // gains into the outputs given (64 each when they cannot be read).
    int SetWhiteBalanceMode(bool automatic, unsigned* red = nullptr, unsigned* green = nullptr,
                            unsigned* blue = nullptr);
    bool HasCustomSize();
    // Sends the size, each side rounded down to a multiple of 16, and applies
    // it; 0 or the failing call's code.
    int SetCustomSize(int width, int height);
    int SetCameraClock(const std::tm& localTime);
    // One request into the reply buffer, without busy retries, whatever the
    // connected flag says; a non-zero answer is shown. Returns the answer.
    int SendOnce(uint8_t request, uint16_t value, uint16_t index);

    // Sequence request 0xA0 (procedure in the value, step in the index),
    // sent once: busy is a driver error like any other code. Shows nothing;
    // the reply lands in Reply(). Returns the driver's code.
    int SendSequence(int procedure, int step);
    // The pauses the camera needs between steps, through the channel's clock.
    void Pause(unsigned milliseconds) { m_clock.Pause(milliseconds); }

private:
    // Which answers a request is sent again after (busy ones 100 ms apart,
    // at most 10 times).
    enum class BusyRetry {
        WHILE_BUSY,                // the firmware read: only while the answer is busy
        WHILE_FAILING_AFTER_BUSY,  // settings: any failure, once the first answer was busy
    };
    int RequestWithRetries(uint16_t command, uint16_t argument, uint8_t* reply, BusyRetry rule);
    void ShowDriverError(int code);
    bool Online() const { return m_connected.load(); }

    std::atomic<bool>& m_connected;
    IDeviceClock& m_clock;
    plat::HWND m_owner = 0;
    uint8_t m_reply[REPLY_SIZE] = {};
};
