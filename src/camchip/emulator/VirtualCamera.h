// The virtual microscope camera's protocol face: what the camera does with
// the chip library's vendor requests, memory transfers and raw saves, and the
// test controls (faults, unplugging, the camera's own capture button, a log
// of what it was asked). One process-wide camera; its video face
// (FrameSource) reads the live settings from here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "camchip/camchip.h"

namespace camchip::emu {

enum class Op { Vendor, Download, Upload, SaveRaw, CheckDriver };

struct Fault {
    enum class Kind {
        Busy,        // answer 22
        Error,       // answer `code`
        Status,      // a successful reply whose first byte is `code`
        ReplyWord,   // a successful reply with the 32-bit word at `offset` replaced by `code`
        ReplyBytes,  // a successful reply with `bytes` written at `offset`
    };
    Kind kind = Kind::Busy;
    Op op = Op::Vendor;
    int request = -1;  // -1 matches any
    int value = -1;
    int index = -1;
    int times = 1;     // how many matching calls it hits; -1 for all
    uint32_t code = 0;
    int offset = 0;
    std::string bytes;
    bool fromConfig = false;  // armed by the configuration; replaced when it is loaded again
};

struct CameraConfig {
    std::string model = "KV-718";  // padded with blanks to 8 characters in the firmware reply
    int firmwareMajor = 1;
    int firmwareMinor = 0;
    std::string extraCode;         // at most 4 characters
    bool customSize = true;        // answers "RES-TP2" and takes 3712 x 2784
    bool rawImage = true;          // answers "RAWIMAGE"
    int rawWidth = 1600;           // multiples of 4
    int rawHeight = 1200;
    bool pictureWaiting = false;   // a picture taken with the camera's button waits
    bool plugged = true;
    std::vector<Fault> faults;     // armed whenever this configuration is taken
};

struct RequestRecord {
    Op op = Op::Vendor;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    std::vector<uint8_t> data;  // downloaded bytes
    int result = 0;
};

// Settings the video face reads on its streaming thread; every change bumps
// `generation`.
struct LiveSettings {
    std::atomic<int> exposure{40};
    std::atomic<int> gainR{64};
    std::atomic<int> gainG{64};
    std::atomic<int> gainB{64};
    std::atomic<int> brightness{0};
    std::atomic<int> contrast{32};
    std::atomic<int> zoom{100};
    std::atomic<int> focusOffset{0};  // added to the drifting defocus, 0..256
    std::atomic<int> defocus{0};      // the defocus of the latest frame
    std::atomic<uint32_t> generation{1};
};

// The camera's clock as it sends and takes it: seconds, minutes, hours, day
// of month, month (1..12), years since 1900, day of week, day of year,
// daylight-saving flag.
struct ClockRecord {
    int32_t fields[9] = {0, 0, 0, 1, 1, 120, 3, 0, 0};
};

class VirtualCamera {
public:
    static constexpr uint32_t STILL_ADDRESS = 0xA0000000u;
    static constexpr uint32_t WAITING_ADDRESS = 0xA4000000u;
    static constexpr uint32_t BLOCK_ADDRESS = 0xA8000000u;
    static constexpr uint32_t MAILBOX_SIZE = 512;

    static VirtualCamera& Instance();

    VirtualCamera();
    VirtualCamera(const VirtualCamera&) = delete;
    VirtualCamera& operator=(const VirtualCamera&) = delete;

    // Back to a camera fresh from the factory with this configuration: live
    // settings at their defaults, no sequence under way, faults and log
    // cleared, the configured faults armed.
    void Reset(const CameraConfig& config = CameraConfig());
    // Takes a new configuration (from the chip library's INI file) without
    // losing the live settings or a sequence under way.
    void Configure(const CameraConfig& config);
    CameraConfig Config() const;

    // The chip library's calls.
    int CheckDriver(char* text);
    int VendorRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length, uint8_t* reply);
    int Download(const uint8_t* buffer, uint32_t address, uint32_t length);
    int Upload(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress);
    int SaveRaw10(int first, int second, CamProgressCallback progress);

    // Test controls.
    void AddFault(const Fault& fault);
    void ClearFaults();
    void Unplug();
    void Replug();
    bool IsPlugged() const { return m_plugged.load(); }
    // Called with the new state after every unplug and replug.
    void SetPlugListener(std::function<void(bool plugged)> listener);
    // The camera's own capture button: the picture waits in the camera.
    void PressShutter();
    bool PictureWaiting() const;
    std::vector<RequestRecord> Requests() const;
    void ClearRequests();

    LiveSettings& Live() { return m_live; }
    ClockRecord Clock() const;
    void StillSize(int& width, int& height) const;
    int JpegQuality() const;
    bool AutoWhiteBalance() const;

private:
    struct Region {
        std::vector<uint8_t> bytes;
        bool writable = false;
    };
    enum class Still { Idle, Prepared, Captured, Single, Blocks };

    void ResetLocked(const CameraConfig& config);
    void ArmConfiguredFaults();
    static bool Hits(const Fault& fault, Op op, int request, int value, int index);
    bool TakeEarlyFault(Op op, int request, int value, int index, Fault& hit);
    // Every matching reply fault changes this answer once.
    void ApplyReplyFaults(int request, int value, int index, uint8_t* answer);
    void Log(RequestRecord record);
    // Unplugged camera, then injected busy answers and errors; 0 to go on.
    int EarlyAnswer(Op op, int request, int value, int index);
    int Setting(uint16_t command, uint16_t argument, uint8_t* reply);
    int Sequence(uint16_t procedure, uint16_t step, uint8_t* reply);
    int StillStep(uint16_t step, uint8_t* reply);
    int RawStep(uint16_t step, uint8_t* reply);
    int WaitingStep(uint16_t step, uint8_t* reply);
    int ClockStep(uint16_t step, uint8_t* reply);
    std::vector<uint8_t> TakeStill();
    void SetAutoGains();
    void Touch() { m_live.generation.fetch_add(1); }
    void StillSizeLocked(int& width, int& height) const;
    const Region* FindRegion(uint32_t address, uint32_t length) const;

    mutable std::mutex m_mutex;
    CameraConfig m_config;
    std::atomic<bool> m_plugged{true};
    std::function<void(bool)> m_plugListener;
    std::vector<Fault> m_faults;
    std::vector<RequestRecord> m_log;
    LiveSettings m_live;

    bool m_autoWhiteBalance = true;
    int m_resolutionCode = 5;
    int m_customWidth = 0;   // non-zero once a custom size was applied and chosen
    int m_customHeight = 0;
    int m_qualityCode = 1;
    ClockRecord m_clock;
    uint32_t m_shots = 0;

    std::map<uint32_t, Region> m_memory;
    Still m_still = Still::Idle;
    size_t m_stillSize = 0;
    size_t m_blockOffset = 0;
    bool m_waiting = false;
    bool m_rawPrepared = false;
    std::vector<uint16_t> m_raw;
    int m_rawWidth = 0;
    int m_rawHeight = 0;
};

}  // namespace camchip::emu
