// The virtual microscope camera's protocol face: what the camera does with
// the chip library's vendor requests, memory transfers and raw saves, and the
// test controls (faults, unplugging, the camera's own capture button, a hook
// on memory uploads, a log of what it was asked). One process-wide camera;
// its video face (FrameSource) reads the live settings, the video faults and
// the claim on the video device from here.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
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

// Faults of the video face, as FrameSource shows them.
struct VideoFaults {
    int abortAfterFrames = 0;  // the stream ends, with StreamEvent::Aborted, after this many frames; 0 never
    bool inUse = false;        // another program holds the video device: claiming it fails
    // The camera's own frame size, delivered whatever the adapter asks for;
    // 0 x 0 is the usual 640 x 480. At most MAX_WIDTH x MAX_HEIGHT.
    int width = 0;
    int height = 0;
    // The length of every frame buffer handed over, cutting the picture short
    // or padding it with zeros; 0 is the picture's own length.
    uint32_t frameBytes = 0;

    static constexpr int MIN_SIZE = 16;
    static constexpr int MAX_WIDTH = 1920;
    static constexpr int MAX_HEIGHT = 1440;
    static constexpr uint32_t MAX_FRAME_BYTES = 16u << 20;

    bool operator==(const VideoFaults&) const = default;
};

struct CameraConfig {
    std::string model = "KV-718";  // padded with blanks to 8 characters in the firmware reply
    int firmwareMajor = 1;
    int firmwareMinor = 0;
    std::string extraCode;         // at most 4 characters
    bool customSize = true;        // answers "RES-TP2" and takes 3712 x 2784
    bool rawImage = true;          // answers "RAWIMAGE"
    int rawWidth = 1600;           // even, 16..4096
    int rawHeight = 1200;          // even, 16..4096
    bool pictureWaiting = false;   // a picture taken with the camera's button waits
    bool plugged = true;
    std::vector<Fault> faults;     // armed whenever this configuration is taken
    VideoFaults video;             // likewise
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

    // What a memory upload does after one of its 64 KB packets.
    enum class PacketAction {
        Continue,
        Hold,    // wait there until ReleaseUpload()
        Unplug,  // the camera is unplugged; the upload fails with CAMCHIP_ERR_NO_DEVICE
    };
    // Called on the uploading thread, outside the camera's lock, after each
    // packet's progress report: `done` bytes of `total` moved so far.
    using UploadPacketHook = std::function<PacketAction(uint32_t done, uint32_t total)>;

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
    // Video faults set by a test. Loading the configuration again keeps them
    // (it replaces only the configured ones, as with AddFault); Reset clears
    // them. Each one set here wins over the configured one.
    void SetVideoFaults(const VideoFaults& faults);
    // The video faults in force; lock-free, for the streaming thread.
    VideoFaults ActiveVideoFaults() const;
    void Unplug();
    void Replug();
    bool IsPlugged() const { return m_plugged.load(); }
    // Called with the new state after every unplug and replug, on the thread
    // that caused it (a test's, or an upload's whose hook unplugged), in the
    // order the changes happened. The listener must not wait for other
    // threads nor call SetPlugListener; once SetPlugListener returns, the
    // previous listener is not running and is never called again.
    void SetPlugListener(std::function<void(bool plugged)> listener);
    // One hook for every later upload; null for none. Reset removes it.
    void SetUploadPacketHook(UploadPacketHook hook);
    // True once an upload waits at a Hold, within `timeout`.
    bool WaitForHeldUpload(std::chrono::milliseconds timeout);
    // Lets a held upload go on; Reset does too.
    void ReleaseUpload();

    // The video device has one owner at a time (a FrameSource). Claiming
    // fails while the camera is unplugged, while another owner holds it, or
    // while the in-use fault says another program does; the owner's second
    // claim succeeds.
    bool ClaimVideo(const void* owner);
    void ReleaseVideo(const void* owner);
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
    void PublishVideoFaults();
    void NotifyPlug(bool plugged);
    // Waits at a Hold until released.
    void HoldUpload();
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

    // Lock order: m_listenerMutex, then m_mutex.
    std::mutex m_listenerMutex;  // plug changes and their notification
    std::function<void(bool)> m_plugListener;
    mutable std::mutex m_mutex;
    CameraConfig m_config;
    std::atomic<bool> m_plugged{true};
    UploadPacketHook m_uploadHook;

    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    bool m_uploadHeld = false;

    VideoFaults m_testVideo;
    // ActiveVideoFaults' fields, published whole under m_mutex.
    std::atomic<int> m_abortAfterFrames{0};
    std::atomic<bool> m_videoInUse{false};
    std::atomic<uint64_t> m_videoFormat{0};  // width | height << 16 | frame bytes << 32
    std::atomic<const void*> m_videoOwner{nullptr};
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
