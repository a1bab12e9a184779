/*
 * The emulated camera: one process-wide instance that answers the driver's calls (vendor setting
 * and sequence requests, memory download and upload, raw save) from simulated state guarded by
 * m_mutex, logging each request. Every call first passes EarlyAnswer, where unplugging and queued
 * Busy or Error faults can refuse it; reply faults then patch the answer of a successful vendor
 * request. Stills are encoded from the live settings through tone tables into memory regions that
 * Upload reads back. Methods that report plug changes take m_listenerMutex before m_mutex and call
 * the listener after m_mutex is released. Video fault settings are packed into atomics so
 * ActiveVideoFaults reads them without the lock.
 */
#include "camchip/emulator/VirtualCamera.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "camchip/camchip_codes.h"
#include "camchip/emulator/StillPicture.h"
#include "common/LittleEndian.h"

namespace camchip::emu {

using zx::GetLe32;
using zx::PutLe32;

namespace {

// Indexed directly by m_resolutionCode, which Setting accepts as 1..8; the Reset default 5 gives
// 2048 x 1536.
constexpr int RESOLUTIONS[9][2] = {{3712, 2784}, {3264, 2448}, {2816, 2112}, {2592, 1944}, {2304, 1728},
                                   {2048, 1536}, {1600, 1200}, {1280, 960},  {640, 480}};
// Indexed by quality code 1..3, giving JPEG qualities 95, 85 and 70.
constexpr int QUALITY_FOR_CODE[4] = {0, 95, 85, 70};
constexpr int MAX_CUSTOM_WIDTH = 3712;
constexpr int MAX_CUSTOM_HEIGHT = 2784;
// Argument to setting 33 that applies the size written to the mailbox.
constexpr uint16_t CUSTOM_APPLY = 0x4000;
// The lamp is warm; automatic white balance evens it out (see TissueSlide).
constexpr int AUTO_GAIN_R = 64;
// Gains are in 1/64 units, so green 67 is about 1.05 and blue 71 about 1.11 against red's 1.0.
constexpr int AUTO_GAIN_G = 67;
constexpr int AUTO_GAIN_B = 71;
// Colour matrix in 1/64 units, rows summing to 64: a mild saturation boost.
constexpr int32_t COLOUR_MATRIX[9] = {80, -10, -6, -8, 78, -6, -4, -14, 82};

// Copies the text without its terminating NUL; the reply buffers are zeroed beforehand.
void PutText(uint8_t* reply, const char* text) { std::memcpy(reply, text, std::strlen(text)); }

// A negative field in a fault matches any value.
bool Matches(int want, int got) { return want < 0 || want == got; }

// For example 1001 becomes 1008 and 1008 stays 1008.
size_t RoundUp8(size_t n) { return (n + 7) & ~size_t(7); }

}  // namespace

VirtualCamera& VirtualCamera::Instance() {
    static VirtualCamera camera;
    return camera;
}

VirtualCamera::VirtualCamera() { Reset(); }

// m_mutex is released before the listener runs. ReleaseUpload wakes any upload parked in
// HoldUpload so it can finish against the reset state.
void VirtualCamera::Reset(const CameraConfig& config) {
    std::lock_guard listenerLock(m_listenerMutex);
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        changed = m_plugged.load() != config.plugged;
        ResetLocked(config);
    }
    ReleaseUpload();
    if (changed) NotifyPlug(config.plugged);
}

// Caller holds m_mutex. The memory map starts with a writable mailbox and a read-only block
// buffer; still and waiting pictures are added later at their own addresses.
void VirtualCamera::ResetLocked(const CameraConfig& config) {
    m_config = config;
    m_plugged = config.plugged;
    m_faults.clear();
    m_log.clear();
    m_live.exposure = 40;
    m_live.brightness = 0;
    m_live.contrast = 32;
    m_live.zoom = 100;
    m_live.focusOffset = 0;
    m_autoWhiteBalance = true;
    SetAutoGains();
    m_resolutionCode = 5;
    m_customWidth = m_customHeight = 0;
    m_qualityCode = 1;
    m_clock = ClockRecord();
    m_shots = 0;
    m_memory.clear();
    m_memory[CAMCHIP_MAILBOX_ADDRESS] = Region{std::vector<uint8_t>(MAILBOX_SIZE), true};
    m_memory[BLOCK_ADDRESS] = Region{std::vector<uint8_t>(CAMCHIP_BLOCK_SIZE), false};
    m_still = Still::Idle;
    m_stillSize = 0;
    m_blockOffset = 0;
    m_waiting = config.pictureWaiting;
    m_rawPrepared = false;
    m_raw.clear();
    m_uploadHook = nullptr;
    m_testVideo = VideoFaults();
    ArmConfiguredFaults();
    PublishVideoFaults();
    Touch();
}

// Unlike Reset, this keeps settings, pictures and the log. A waiting picture is set when the
// config asks for one but is never cleared here.
void VirtualCamera::Configure(const CameraConfig& config) {
    std::lock_guard listenerLock(m_listenerMutex);
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        changed = m_plugged.load() != config.plugged;
        m_config = config;
        m_plugged = config.plugged;
        if (config.pictureWaiting) m_waiting = true;
        ArmConfiguredFaults();
        PublishVideoFaults();
    }
    if (changed) NotifyPlug(config.plugged);
}

CameraConfig VirtualCamera::Config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

// Faults added by AddFault survive; those from the previous config are dropped and the new ones
// are tagged, so the next call can find them again. A count of zero means never, so those are not
// queued.
void VirtualCamera::ArmConfiguredFaults() {
    std::erase_if(m_faults, [](const Fault& f) { return f.fromConfig; });
    for (Fault fault : m_config.faults) {
        fault.fromConfig = true;
        if (fault.times != 0) m_faults.push_back(fault);
    }
}

namespace {

// A size needs both dimensions: if either is zero or negative, both become 0, which reads as no
// size override.
VideoFaults Sanitized(VideoFaults f) {
    f.abortAfterFrames = std::max(f.abortAfterFrames, 0);
    if (f.width <= 0 || f.height <= 0) {
        f.width = f.height = 0;
    } else {
        f.width = std::clamp(f.width, VideoFaults::MIN_SIZE, VideoFaults::MAX_WIDTH);
        f.height = std::clamp(f.height, VideoFaults::MIN_SIZE, VideoFaults::MAX_HEIGHT);
    }
    f.frameBytes = std::min(f.frameBytes, VideoFaults::MAX_FRAME_BYTES);
    return f;
}

}  // namespace

// Test faults win field by field: abort count when positive, size when width is set, frame bytes
// when nonzero, and in-use when either side sets it. The size and byte count share one 64-bit word
// so a reader never sees half of an update; 640 x 480 with no byte limit packs to 0x01E00280.
void VirtualCamera::PublishVideoFaults() {
    const VideoFaults test = Sanitized(m_testVideo);
    const VideoFaults configured = Sanitized(m_config.video);
    m_abortAfterFrames = test.abortAfterFrames > 0 ? test.abortAfterFrames : configured.abortAfterFrames;
    m_videoInUse = test.inUse || configured.inUse;
    const VideoFaults& size = test.width > 0 ? test : configured;
    const uint32_t bytes = test.frameBytes ? test.frameBytes : configured.frameBytes;
    m_videoFormat = uint64_t(size.width) | uint64_t(size.height) << 16 | uint64_t(bytes) << 32;
}

void VirtualCamera::SetVideoFaults(const VideoFaults& faults) {
    std::lock_guard lock(m_mutex);
    m_testVideo = faults;
    PublishVideoFaults();
}

VideoFaults VirtualCamera::ActiveVideoFaults() const {
    VideoFaults f;
    f.abortAfterFrames = m_abortAfterFrames.load();
    f.inUse = m_videoInUse.load();
    const uint64_t format = m_videoFormat.load();
    f.width = int(format & 0xFFFF);
    f.height = int(format >> 16 & 0xFFFF);
    f.frameBytes = uint32_t(format >> 32);
    return f;
}

// The exchange succeeds only when no one holds the video; on failure `holder` receives the current
// owner, so a repeat claim by the same owner also returns true.
bool VirtualCamera::ClaimVideo(const void* owner) {
    if (!owner || !m_plugged || m_videoInUse) return false;
    const void* holder = nullptr;
    return m_videoOwner.compare_exchange_strong(holder, owner) || holder == owner;
}

// Clears ownership only if `owner` still holds it, so a stale release leaves another owner in
// place.
void VirtualCamera::ReleaseVideo(const void* owner) {
    const void* holder = owner;
    m_videoOwner.compare_exchange_strong(holder, nullptr);
}

void VirtualCamera::SetAutoGains() {
    m_live.gainR = AUTO_GAIN_R;
    m_live.gainG = AUTO_GAIN_G;
    m_live.gainB = AUTO_GAIN_B;
}

// A count of zero has run out; a negative count never runs out.
bool VirtualCamera::Hits(const Fault& fault, Op op, int request, int value, int index) {
    return fault.op == op && fault.times != 0 && Matches(fault.request, request) && Matches(fault.value, value) &&
           Matches(fault.index, index);
}

// Only Busy and Error faults act before a request runs. The first matching one in queue order is
// used, and a positive count is spent, erasing the fault when it reaches zero.
bool VirtualCamera::TakeEarlyFault(Op op, int request, int value, int index, Fault& hit) {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        const bool early = it->kind == Fault::Kind::Busy || it->kind == Fault::Kind::Error;
        if (!early || !Hits(*it, op, request, value, index)) continue;
        hit = *it;
        if (it->times > 0 && --it->times == 0) m_faults.erase(it);
        return true;
    }
    return false;
}

// All matching reply faults apply in queue order, so a later one overwrites an earlier one's
// bytes. With a 64-byte reply a ReplyWord offset may be 0..60; ReplyBytes at offset 62 with five
// bytes copies only two.
void VirtualCamera::ApplyReplyFaults(int request, int value, int index, uint8_t* answer) {
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        const bool early = it->kind == Fault::Kind::Busy || it->kind == Fault::Kind::Error;
        if (early || !Hits(*it, Op::Vendor, request, value, index)) {
            ++it;
            continue;
        }
        if (it->kind == Fault::Kind::Status) {
            answer[0] = uint8_t(it->code);
        } else if (it->kind == Fault::Kind::ReplyWord && it->offset >= 0 && it->offset <= CAMCHIP_REPLY_LENGTH - 4) {
            PutLe32(answer + it->offset, it->code);
        } else if (it->kind == Fault::Kind::ReplyBytes && it->offset >= 0 && it->offset < CAMCHIP_REPLY_LENGTH) {
            const size_t room = size_t(CAMCHIP_REPLY_LENGTH - it->offset);
            std::memcpy(answer + it->offset, it->bytes.data(), std::min(room, it->bytes.size()));
        }
        if (it->times > 0 && --it->times == 0)
            it = m_faults.erase(it);
        else
            ++it;
    }
}

void VirtualCamera::Log(RequestRecord record) { m_log.push_back(std::move(record)); }

// Unplugging outranks every fault. An Error fault returns its own code as the result.
int VirtualCamera::EarlyAnswer(Op op, int request, int value, int index) {
    if (!m_plugged) return CAMCHIP_ERR_NO_DEVICE;
    Fault fault;
    if (TakeEarlyFault(op, request, value, index, fault))
        return fault.kind == Fault::Kind::Busy ? CAMCHIP_BUSY : int(fault.code);
    return CAMCHIP_OK;
}

// `text` must hold 64 bytes; on failure it is left as an empty string.
int VirtualCamera::CheckDriver(char* text) {
    std::lock_guard lock(m_mutex);
    const int result = EarlyAnswer(Op::CheckDriver, -1, -1, -1);
    if (text) {
        std::memset(text, 0, 64);
        std::snprintf(text, 64, "%s", result == CAMCHIP_OK ? "Virtual microscope camera bulk driver" : "");
    }
    Log({Op::CheckDriver, 0, 0, 0, 0, 0, {}, result});
    return result;
}

int VirtualCamera::VendorRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length, uint8_t* reply) {
    std::lock_guard lock(m_mutex);
    RequestRecord record{Op::Vendor, request, value, index, 0, length, {}, 0};
    uint8_t answer[CAMCHIP_REPLY_LENGTH] = {};
    // A missing reply buffer is refused before any fault is consumed.
    int result = !reply && length > 0 ? CAMCHIP_ERR_ADDRESS : EarlyAnswer(Op::Vendor, request, value, index);
    if (result == CAMCHIP_OK) {
        if (request == CAMCHIP_REQUEST_SETTING)
            result = Setting(value, index, answer);
        else if (request == CAMCHIP_REQUEST_SEQUENCE)
            result = Sequence(value, index, answer);
        else
            result = CAMCHIP_ERR_REQUEST;
    }

    // Reply faults and the copy happen only on success; a failing request leaves `reply`
    // untouched.
    if (result == CAMCHIP_OK) {
        ApplyReplyFaults(request, value, index, answer);
        // The reply is 64 bytes; a caller asking for more gets zeros after it.
        const size_t copy = std::min<size_t>(length, CAMCHIP_REPLY_LENGTH);
        std::memcpy(reply, answer, copy);
        if (length > copy) std::memset(reply + copy, 0, length - copy);
    }
    record.result = result;
    Log(std::move(record));
    return result;
}

// Only changes that leave the switch by break reach Touch; queries and the still-size and quality
// settings return earlier.
int VirtualCamera::Setting(uint16_t command, uint16_t argument, uint8_t* reply) {
    // Brightness is sent as a signed word, so 0xFFCE arrives as -50.
    const int16_t signedArgument = int16_t(argument);
    switch (command) {
    case 6:
        if (argument > 255) return CAMCHIP_ERR_REQUEST;
        // Any byte is stored; ToneTables::ForSettings later clamps contrast to 16..48.
        m_live.contrast = argument;
        break;
    case 7:
    case 8:
    case 9: {
        if (argument > 255) return CAMCHIP_ERR_REQUEST;
        std::atomic<int>& gain = command == 7 ? m_live.gainR : (command == 8 ? m_live.gainG : m_live.gainB);
        gain = argument;
        break;
    }
    case 10: {
        // Eight model characters, two digits each of firmware major and minor, four extra-code
        // characters: 16 characters plus the NUL. Model "AB", firmware 1.2 and code "X" give "AB
        // 0102X   ", and only the 16 characters are copied.
        char text[17];
        std::snprintf(text, sizeof text, "%-8.8s%02d%02d%-4.4s", m_config.model.c_str(),
                      std::clamp(m_config.firmwareMajor, 0, 99), std::clamp(m_config.firmwareMinor, 0, 99),
                      m_config.extraCode.c_str());
        std::memcpy(reply, text, 16);
        return CAMCHIP_OK;
    }
    case 12:
        if (argument < 1 || argument > 120) return CAMCHIP_ERR_REQUEST;
        m_live.exposure = argument;
        break;
    case 14:
        return CAMCHIP_OK;
    case 15:
        switch (argument) {
        case 0:
            return CAMCHIP_OK;
        // Turning automatic white balance on restores the fixed automatic gains.
        case 1:
            m_autoWhiteBalance = true;
            SetAutoGains();
            break;
        // Turning it off keeps the current gains and reports them as R, G, B and G again.
        case 2:
            m_autoWhiteBalance = false;
            PutLe32(reply, uint32_t(m_live.gainR.load()));
            PutLe32(reply + 4, uint32_t(m_live.gainG.load()));
            PutLe32(reply + 8, uint32_t(m_live.gainB.load()));
            PutLe32(reply + 12, uint32_t(m_live.gainG.load()));
            return CAMCHIP_OK;
        case 4:
            PutLe32(reply, uint32_t(m_live.exposure.load()));
            return CAMCHIP_OK;
        default:
            return CAMCHIP_ERR_REQUEST;
        }
        break;
    case 16:
        if (argument < 1 || argument > 8) return CAMCHIP_ERR_REQUEST;
        // A preset size replaces any custom size, since StillSizeLocked prefers the custom one
        // while its width is set.
        m_resolutionCode = argument;
        m_customWidth = m_customHeight = 0;
        return CAMCHIP_OK;
    case 17:
        if (argument < 1 || argument > 3) return CAMCHIP_ERR_REQUEST;
        m_qualityCode = argument;
        return CAMCHIP_OK;
    case 24:
        if (signedArgument < -50 || signedArgument > 50) return CAMCHIP_ERR_REQUEST;
        m_live.brightness = signedArgument;
        break;
    case 26:
        if (argument != 2) return CAMCHIP_ERR_REQUEST;
        // Entries are sent as 9-bit two's complement: -10 becomes 0x1F6.
        for (int i = 0; i < 9; ++i) PutLe32(reply + i * 4, uint32_t(COLOUR_MATRIX[i]) & 0x1FFu);
        return CAMCHIP_OK;
    case 27:
        if (argument < 100 || argument > 400) return CAMCHIP_ERR_REQUEST;
        m_live.zoom = argument;
        break;
    case 33:
        // A camera without the large size answers, but not with its tag.
        if (argument == 0) {
            if (m_config.customSize) PutText(reply, "RES-TP2");
            return CAMCHIP_OK;
        }
        // The mailbox, filled earlier by Download, must start with the tag "SIZE", then width and
        // height as little-endian words at offsets 4 and 8. Each must be a multiple of 16 within
        // 16 and the maximum, so 1920 x 1080 is refused because 1080 leaves 8.
        if (argument == CUSTOM_APPLY && m_config.customSize) {
            const uint8_t* box = m_memory[CAMCHIP_MAILBOX_ADDRESS].bytes.data();
            const uint32_t w = GetLe32(box + 4);
            const uint32_t h = GetLe32(box + 8);
            if (std::memcmp(box, "SIZE", 4) != 0 || w % 16 || h % 16 || w < 16 || h < 16 || w > MAX_CUSTOM_WIDTH ||
                h > MAX_CUSTOM_HEIGHT)
                return CAMCHIP_ERR_REQUEST;
            m_customWidth = int(w);
            m_customHeight = int(h);
            return CAMCHIP_OK;
        }
        return CAMCHIP_ERR_REQUEST;
    default:
        return CAMCHIP_ERR_REQUEST;
    }
    Touch();
    return CAMCHIP_OK;
}

int VirtualCamera::Sequence(uint16_t procedure, uint16_t step, uint8_t* reply) {
    switch (procedure) {
    case 0:
        return StillStep(step, reply);
    case 2:
        return RawStep(step, reply);
    case 4:
        return WaitingStep(step, reply);
    case 5:
        return ClockStep(step, reply);
    default:
        return CAMCHIP_ERR_REQUEST;
    }
}

// Caller holds m_mutex. The shot counter starts each seed at 1 after Reset, and a nonzero seed
// adds sensor noise.
std::vector<uint8_t> VirtualCamera::TakeStill() {
    ShotParams shot;
    StillSizeLocked(shot.width, shot.height);
    shot.zoom = m_live.zoom;
    shot.defocus = m_live.defocus;
    shot.noiseSeed = ++m_shots;
    const ToneTables tones = ToneTables::ForSettings(m_live.gainR, m_live.gainG, m_live.gainB, m_live.exposure,
                                                     m_live.brightness, m_live.contrast);
    return EncodeStill(shot, tones, QUALITY_FOR_CODE[m_qualityCode]);
}

// Steps run 0 (prepare), 1 (capture), then either 2 (one transfer, only for a picture shorter than
// a block) or 4 followed by repeated 5 (block by block); 3 discards the picture. Step 0 is
// accepted in any state.
int VirtualCamera::StillStep(uint16_t step, uint8_t* reply) {
    // Steps out of turn are answered with a failing status byte.
    constexpr uint8_t FAILED = 1;
    switch (step) {
    case 0:
        m_still = Still::Prepared;
        return CAMCHIP_OK;
    case 1: {
        if (m_still != Still::Prepared) break;
        std::vector<uint8_t> jpeg = TakeStill();
        if (jpeg.empty()) break;
        m_stillSize = jpeg.size();
        // The single-block transfer always moves a whole block.
        jpeg.resize(std::max<size_t>(CAMCHIP_BLOCK_SIZE, RoundUp8(jpeg.size())));
        m_memory[STILL_ADDRESS] = Region{std::move(jpeg), false};
        m_still = Still::Captured;
        PutLe32(reply + 14, uint32_t(m_stillSize));
        // Block count rounds up, so a picture of two and a half blocks reports three.
        PutLe32(reply + 18, uint32_t((m_stillSize + CAMCHIP_BLOCK_SIZE - 1) / CAMCHIP_BLOCK_SIZE));
        return CAMCHIP_OK;
    }
    case 2:
        if (m_still != Still::Captured || m_stillSize >= CAMCHIP_BLOCK_SIZE) break;
        PutLe32(reply + 1, STILL_ADDRESS);
        PutLe32(reply + 5, uint32_t(m_stillSize));
        m_still = Still::Single;
        return CAMCHIP_OK;
    case 4:
        if (m_still != Still::Captured) break;
        PutLe32(reply + 1, BLOCK_ADDRESS);
        m_blockOffset = 0;
        m_still = Still::Blocks;
        return CAMCHIP_OK;
    case 5: {
        // After the last, shorter chunk the offset equals the size, so a further step 5 fails.
        if (m_still != Still::Blocks || m_blockOffset >= m_stillSize) break;
        const size_t n = std::min<size_t>(CAMCHIP_BLOCK_SIZE, m_stillSize - m_blockOffset);
        std::memcpy(m_memory[BLOCK_ADDRESS].bytes.data(), m_memory[STILL_ADDRESS].bytes.data() + m_blockOffset, n);
        m_blockOffset += n;
        PutLe32(reply + 1, uint32_t(n));
        return CAMCHIP_OK;
    }
    case 3:
        m_still = Still::Idle;
        m_memory.erase(STILL_ADDRESS);
        m_stillSize = 0;
        return CAMCHIP_OK;
    default:
        return CAMCHIP_ERR_REQUEST;
    }
    // A refused step still returns CAMCHIP_OK; only the status byte tells the caller.
    std::memset(reply, 0, CAMCHIP_REPLY_LENGTH);
    reply[0] = FAILED;
    return CAMCHIP_OK;
}

int VirtualCamera::RawStep(uint16_t step, uint8_t* reply) {
    // Without raw support, step 0 still succeeds but with no tag, which is how a caller sees the
    // feature is missing.
    if (!m_config.rawImage) return step == 0 ? CAMCHIP_OK : CAMCHIP_ERR_REQUEST;
    switch (step) {
    case 0:
        PutText(reply, "RAWIMAGE");
        return CAMCHIP_OK;
    case 5:
        PutLe32(reply + 1, uint32_t(m_config.rawWidth));
        PutLe32(reply + 5, uint32_t(m_config.rawHeight));
        return CAMCHIP_OK;
    case 4: {
        ShotParams shot;
        shot.width = m_config.rawWidth;
        shot.height = m_config.rawHeight;
        shot.zoom = m_live.zoom;
        shot.defocus = m_live.defocus;
        shot.noiseSeed = ++m_shots;
        // The frame stays in m_raw until SaveRaw10 takes it.
        m_raw = CaptureRaw(shot, m_live.exposure);
        m_rawWidth = shot.width;
        m_rawHeight = shot.height;
        m_rawPrepared = !m_raw.empty();
        return m_rawPrepared ? CAMCHIP_OK : CAMCHIP_ERR_IO;
    }
    default:
        return CAMCHIP_ERR_REQUEST;
    }
}

int VirtualCamera::WaitingStep(uint16_t step, uint8_t* reply) {
    switch (step) {
    case 0:
        if (m_waiting) PutText(reply, "CAPTURE");
        return CAMCHIP_OK;
    // Hands out the waiting picture once; a second step 1 fails until the shutter is pressed
    // again.
    case 1: {
        if (!m_waiting) return CAMCHIP_ERR_SEQUENCE;
        std::vector<uint8_t> jpeg = TakeStill();
        if (jpeg.empty()) return CAMCHIP_ERR_IO;
        const size_t size = jpeg.size();
        // Readers fetch the size rounded up to 8 bytes.
        jpeg.resize(RoundUp8(size));
        m_memory[WAITING_ADDRESS] = Region{std::move(jpeg), false};
        m_waiting = false;
        // This procedure answers at offsets 0 and 4, while the still steps use 1 and 5.
        PutLe32(reply, WAITING_ADDRESS);
        PutLe32(reply + 4, uint32_t(size));
        return CAMCHIP_OK;
    }
    default:
        return CAMCHIP_ERR_REQUEST;
    }
}

int VirtualCamera::ClockStep(uint16_t step, uint8_t* reply) {
    switch (step) {
    case 0:
        PutText(reply, "SET-TIME");
        return CAMCHIP_OK;
    case 1:
        for (int i = 0; i < 9; ++i) PutLe32(reply + 4 + i * 4, uint32_t(m_clock.fields[i]));
        return CAMCHIP_OK;
    case 2: {
        const uint8_t* box = m_memory[CAMCHIP_MAILBOX_ADDRESS].bytes.data();
        ClockRecord next;
        for (int i = 0; i < 9; ++i) next.fields[i] = int32_t(GetLe32(box + i * 4));
        const int32_t* f = next.fields;
        // Only the first five fields are range-checked (0..60, 0..59, 0..23, 1..31, 1..12); the
        // other four are stored as sent.
        if (f[0] < 0 || f[0] > 60 || f[1] < 0 || f[1] > 59 || f[2] < 0 || f[2] > 23 || f[3] < 1 || f[3] > 31 ||
            f[4] < 1 || f[4] > 12)
            return CAMCHIP_ERR_REQUEST;
        m_clock = next;
        return CAMCHIP_OK;
    }
    case 3:
        return CAMCHIP_OK;
    default:
        return CAMCHIP_ERR_REQUEST;
    }
}

// Regions are keyed by start address: the last region starting at or below `address` must hold the
// whole range. For a 64-byte region at A, address A+60 with length 8 needs 68 bytes and fails. The
// sum is done in 64 bits so it cannot wrap.
const VirtualCamera::Region* VirtualCamera::FindRegion(uint32_t address, uint32_t length) const {
    auto it = m_memory.upper_bound(address);
    if (it == m_memory.begin()) return nullptr;
    --it;
    const uint64_t offset = uint64_t(address) - it->first;
    if (offset + length > it->second.bytes.size()) return nullptr;
    return &it->second;
}

int VirtualCamera::Download(const uint8_t* buffer, uint32_t address, uint32_t length) {
    std::lock_guard lock(m_mutex);
    RequestRecord record{Op::Download, 0, 0, 0, address, length, {}, 0};
    // The payload is logged only when it fits the mailbox size.
    if (buffer && length <= MAILBOX_SIZE) record.data.assign(buffer, buffer + length);
    const Region* region = FindRegion(address, length);
    record.result = !buffer && length > 0 ? CAMCHIP_ERR_ADDRESS : EarlyAnswer(Op::Download, -1, -1, -1);
    // Only the mailbox is writable, so downloads to any other region fail with an address error.
    if (record.result == CAMCHIP_OK && (!region || !region->writable)) record.result = CAMCHIP_ERR_ADDRESS;
    if (record.result == CAMCHIP_OK && length > 0) {
        auto it = std::prev(m_memory.upper_bound(address));
        std::memcpy(it->second.bytes.data() + (address - it->first), buffer, length);
    }
    const int result = record.result;
    Log(std::move(record));
    return result;
}

int VirtualCamera::Upload(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress) {
    int result = CAMCHIP_OK;
    UploadPacketHook hook;
    {
        std::lock_guard lock(m_mutex);
        const Region* region = FindRegion(address, length);
        result = !buffer && length > 0 ? CAMCHIP_ERR_ADDRESS : EarlyAnswer(Op::Upload, -1, -1, -1);
        if (result == CAMCHIP_OK && !region) result = CAMCHIP_ERR_ADDRESS;
        if (result != CAMCHIP_OK) {
            Log({Op::Upload, 0, 0, 0, address, length, {}, result});
            return result;
        }
        if (length > 0) {
            auto it = std::prev(m_memory.upper_bound(address));
            std::memcpy(buffer, it->second.bytes.data() + (address - it->first), length);
        }
        hook = m_uploadHook;
    }
    // The bulk pipe moves 64 KB packets; each is reported outside the lock,
    // so that a callback may look at the camera. An empty transfer reports
    // nothing: callers divide by the total.
    constexpr uint32_t PACKET = 65536;
    // Progress follows 64 KB packets: 150,000 bytes report 65,536, 131,072 and 150,000. The buffer
    // is already filled, so the hook can only cut the transfer short or park it.
    for (uint32_t done = 0; done < length;) {
        done += std::min(PACKET, length - done);
        if (progress) progress(done, length, 0);
        const PacketAction action = hook ? hook(done, length) : PacketAction::Continue;
        if (action == PacketAction::Unplug)
            Unplug();
        else if (action == PacketAction::Hold)
            HoldUpload();
        // Checked after every packet, so an unplug from the hook or from another thread ends the
        // transfer at that packet.
        if (!m_plugged) {
            // The packets not yet sent never arrive.
            std::memset(buffer + done, 0, length - done);
            result = CAMCHIP_ERR_NO_DEVICE;
            break;
        }
    }
    std::lock_guard lock(m_mutex);
    // A completed or cut-short upload is logged once, after its packets.
    Log({Op::Upload, 0, 0, 0, address, length, {}, result});
    return result;
}

// Blocks the uploading thread until ReleaseUpload; announcing the hold first lets
// WaitForHeldUpload see it.
void VirtualCamera::HoldUpload() {
    std::unique_lock lock(m_holdMutex);
    m_uploadHeld = true;
    m_holdChanged.notify_all();
    m_holdChanged.wait(lock, [this] { return !m_uploadHeld; });
}

// Returns false if no upload parks within the timeout.
bool VirtualCamera::WaitForHeldUpload(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_holdMutex);
    return m_holdChanged.wait_for(lock, timeout, [this] { return m_uploadHeld; });
}

void VirtualCamera::ReleaseUpload() {
    {
        std::lock_guard lock(m_holdMutex);
        m_uploadHeld = false;
    }
    m_holdChanged.notify_all();
}

void VirtualCamera::SetUploadPacketHook(UploadPacketHook hook) {
    std::lock_guard lock(m_mutex);
    m_uploadHook = std::move(hook);
}

// Only the arguments 0 and 1 are accepted. The frame is swapped out under the lock and written
// without it, so a second save fails with a sequence error until RawStep captures again.
int VirtualCamera::SaveRaw10(int first, int second, CamProgressCallback progress) {
    std::vector<uint16_t> raw;
    int width, height;
    {
        std::lock_guard lock(m_mutex);
        int result = EarlyAnswer(Op::SaveRaw, -1, -1, -1);
        if (result == CAMCHIP_OK && (first != 0 || second != 1)) result = CAMCHIP_ERR_REQUEST;
        if (result == CAMCHIP_OK && !m_rawPrepared) result = CAMCHIP_ERR_SEQUENCE;
        Log({Op::SaveRaw, 0, uint16_t(first), uint16_t(second), 0, 0, {}, result});
        if (result != CAMCHIP_OK) return result;
        raw.swap(m_raw);
        m_rawPrepared = false;
        width = m_rawWidth;
        height = m_rawHeight;
    }
    return WriteRawFiles(raw, width, height, progress) ? CAMCHIP_OK : CAMCHIP_ERR_IO;
}

// A fault with a count of zero would never fire, so it is not queued.
void VirtualCamera::AddFault(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    if (fault.times != 0) m_faults.push_back(fault);
}

// Removes config faults too; they return at the next Configure or Reset.
void VirtualCamera::ClearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void VirtualCamera::Unplug() {
    std::lock_guard listenerLock(m_listenerMutex);
    {
        std::lock_guard lock(m_mutex);
        // `exchange` returns the earlier state, so unplugging twice notifies only once.
        if (!m_plugged.exchange(false)) return;
        // Whatever was under way is lost with the power.
        m_still = Still::Idle;
        m_rawPrepared = false;
    }
    NotifyPlug(false);
}

void VirtualCamera::Replug() {
    std::lock_guard listenerLock(m_listenerMutex);
    // Replugging does not restore the still or raw frame dropped on unplug.
    if (m_plugged.exchange(true)) return;
    NotifyPlug(true);
}

void VirtualCamera::NotifyPlug(bool plugged) {
    if (m_plugListener) m_plugListener(plugged);
}

void VirtualCamera::SetPlugListener(std::function<void(bool)> listener) {
    std::lock_guard lock(m_listenerMutex);
    m_plugListener = std::move(listener);
}

void VirtualCamera::PressShutter() {
    std::lock_guard lock(m_mutex);
    m_waiting = true;
}

bool VirtualCamera::PictureWaiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

std::vector<RequestRecord> VirtualCamera::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void VirtualCamera::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

ClockRecord VirtualCamera::Clock() const {
    std::lock_guard lock(m_mutex);
    return m_clock;
}

void VirtualCamera::StillSize(int& width, int& height) const {
    std::lock_guard lock(m_mutex);
    StillSizeLocked(width, height);
}

// Caller holds m_mutex. A custom size, set only when both dimensions passed validation, overrides
// the resolution code.
void VirtualCamera::StillSizeLocked(int& width, int& height) const {
    if (m_customWidth > 0) {
        width = m_customWidth;
        height = m_customHeight;
        return;
    }
    width = RESOLUTIONS[m_resolutionCode][0];
    height = RESOLUTIONS[m_resolutionCode][1];
}

int VirtualCamera::JpegQuality() const {
    std::lock_guard lock(m_mutex);
    return QUALITY_FOR_CODE[m_qualityCode];
}

bool VirtualCamera::AutoWhiteBalance() const {
    std::lock_guard lock(m_mutex);
    return m_autoWhiteBalance;
}

}  // namespace camchip::emu
