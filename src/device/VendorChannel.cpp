/*
 * Turns named camera operations into vendor requests. Setting commands go through SendSetting,
 * which checks the connected flag, retries busy answers through RequestWithRetries and shows a
 * final failure. The answer stays in m_reply, so readers such as ReadExposure and
 * SetWhiteBalanceMode decode it straight after their request. The custom size and the camera clock
 * download a small block to the camera's mailbox with DnloadBuffer2Dram between requests, pausing
 * through the injected clock before each step. The shared state is the reply buffer, the owner
 * window of the message boxes, and the outside connected flag and clock.
 */
#include "device/VendorChannel.h"

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/CameraConnection.h"
#include "platform/controls/MessageBox.h"

namespace {

constexpr const char* DRIVER_ERROR_TEXT = "Bulk driver error. (%d)";
constexpr const char* DRIVER_NOT_READY_TEXT = "Bulk Driver no Ready !!";
constexpr int MAX_BUSY_RETRIES = 10;
constexpr unsigned BUSY_PAUSE_MS = 100;
constexpr unsigned STEP_PAUSE_MS = 50;
constexpr int FIRMWARE_DRIVER_TRIES = 10;

enum Command : uint16_t {
    CMD_CONTRAST = 6,
    CMD_WB_FIRST = 7,
    CMD_FIRMWARE = 10,
    CMD_EXPOSURE = 12,
    CMD_INIT = 14,
    CMD_CONTROL = 15,
    CMD_RESOLUTION = 16,
    CMD_QUALITY = 17,
    CMD_BRIGHTNESS = 24,
    CMD_ZOOM = 27,
    CMD_CUSTOM_SIZE = 33,
};
constexpr uint16_t CONTROL_AUTO_WB = 1;
constexpr uint16_t CONTROL_MANUAL_WB = 2;
constexpr uint16_t CONTROL_EXPOSURE = 4;
constexpr uint16_t CUSTOM_SIZE_APPLY = 0x4000;
constexpr uint16_t PROCEDURE_CLOCK = 5;
constexpr int CLOCK_FIELDS = 9;

// Little-endian: the bytes 3C 00 00 00 at offset 0 give 60.
uint32_t ReplyWord(const uint8_t* reply, int offset) {
    return uint32_t(reply[offset]) | uint32_t(reply[offset + 1]) << 8 | uint32_t(reply[offset + 2]) << 16 |
           uint32_t(reply[offset + 3]) << 24;
}

// Stores v least significant byte first, the order ReplyWord reads.
void PutWord(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Two ASCII digits of the firmware reply as a number; the field has no
// terminator of its own.
int TwoDigits(const uint8_t* p) {
    // The NUL stops atoi after the two bytes; a non-digit first byte gives 0.
    const char text[3] = {char(p[0]), char(p[1]), '\0'};
    return std::atoi(text);
}

}  // namespace

CVendorChannel::CVendorChannel(std::atomic<bool>& connected, IDeviceClock& clock)
    : m_connected(connected), m_clock(clock) {}

CVendorChannel& CVendorChannel::Instance() {
    // Built on the first call; every caller shares this one channel and its reply buffer.
    static CVendorChannel channel(CameraConnectedFlag(), SystemDeviceClock());
    return channel;
}

void CVendorChannel::ShowDriverError(int code) {
    char text[64];
    // snprintf cuts the text at 63 characters.
    std::snprintf(text, sizeof text, DRIVER_ERROR_TEXT, code);
    plat::MessageBox(m_owner, text, BOX_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
}

bool CVendorChannel::QuickDriverCheck() {
    char text[64] = {};
    // Pauses 50 ms before the check and a further 100 ms after a ready driver; a failure returns
    // at once.
    m_clock.Pause(STEP_PAUSE_MS);
    if (CheckBulkDriver(text) != CAMCHIP_OK) return false;
    m_clock.Pause(BUSY_PAUSE_MS);
    return true;
}

int CVendorChannel::WaitForDriver(int tries) {
    // Returned as it is when tries is 0 or less, since then no check runs.
    int code = CAMCHIP_ERR_NO_DEVICE;
    // Each try pauses 50 ms first, so 10 tries against a driver that never gets ready take about
    // 500 ms and return the last check's code.
    for (int i = 0; i < tries; ++i) {
        char text[64] = {};
        m_clock.Pause(STEP_PAUSE_MS);
        code = CheckBulkDriver(text);
        if (code == CAMCHIP_OK) {
            m_clock.Pause(STEP_PAUSE_MS);
            return CAMCHIP_OK;
        }
    }
    return code;
}

int CVendorChannel::RequestWithRetries(uint16_t command, uint16_t argument, uint8_t* reply, BusyRetry rule) {
    int code = VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, command, argument, REPLY_SIZE, reply);
    // Only a busy first answer leads to retries; any other first answer, success or failure, is
    // returned unchanged.
    if (code != CAMCHIP_BUSY) return code;
    for (int retry = 0; retry < MAX_BUSY_RETRIES; ++retry) {
        // At most 10 more requests, 100 ms apart: busy, busy, OK makes three requests. Under
        // WHILE_BUSY a failure that is not busy ends the loop; under WHILE_FAILING_AFTER_BUSY it
        // is retried too.
        if (code == CAMCHIP_OK || (rule == BusyRetry::WHILE_BUSY && code != CAMCHIP_BUSY)) break;
        m_clock.Pause(BUSY_PAUSE_MS);
        code = VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, command, argument, REPLY_SIZE, reply);
    }
    return code;
}

int CVendorChannel::SendSetting(int command, int argument) {
    // Off-line returns OFFLINE with no request and no message.
    if (!Online()) return OFFLINE;
    // Negative arguments travel as their 16-bit two's complement.
    const int code = RequestWithRetries(uint16_t(command), uint16_t(argument), m_reply,
                                        BusyRetry::WHILE_FAILING_AFTER_BUSY);
    if (code != CAMCHIP_OK) ShowDriverError(code);
    return code;
}

int CVendorChannel::SendSequence(int procedure, int step) {
    // No connected check and no retries here; callers handle the pauses and the errors.
    return VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, uint16_t(procedure), uint16_t(step), REPLY_SIZE, m_reply);
}

bool CVendorChannel::ReadFirmwareInfo(FirmwareInfo& record) {
    if (!Online()) return false;
    if (WaitForDriver(FIRMWARE_DRIVER_TRIES) != CAMCHIP_OK) {
        plat::MessageBox(m_owner, DRIVER_NOT_READY_TEXT, BOX_CAPTION, plat::MB_OK);
        return false;
    }
    uint8_t reply[REPLY_SIZE] = {};
    // A local reply buffer, so m_reply keeps the last setting's answer.
    if (RequestWithRetries(CMD_FIRMWARE, 0, reply, BusyRetry::WHILE_BUSY) != CAMCHIP_OK) return false;
    // Layout: 8 model characters, 2-digit versions at bytes 8 and 10, and 4 extra characters at
    // byte 12; each string gets its NUL here.
    std::memcpy(record.modelName, reply, 8);
    record.modelName[8] = '\0';
    record.majorVersion = TwoDigits(reply + 8);
    record.minorVersion = TwoDigits(reply + 10);
    std::memcpy(record.extraCode, reply + 12, 4);
    record.extraCode[4] = '\0';
    return true;
}

bool CVendorChannel::SetZoom(int factor) {
    // A factor of 0 is refused without any request.
    if (!Online() || factor == 0) return false;
    return SendSetting(CMD_ZOOM, factor) == CAMCHIP_OK;
}

void CVendorChannel::StartupInit() {
    // The results are ignored; SendSetting has already shown any failure.
    SendSetting(CMD_INIT, 0);
    SendSetting(CMD_CONTROL, 0);
}

int CVendorChannel::SetResolution(int index) {
    if (!Online()) return RESOLUTION_OFFLINE;
    if (index == 0) {
        if (!HasCustomSize()) return RESOLUTION_NO_CUSTOM_SIZE;
        SetCustomSize(CUSTOM_WIDTH, CUSTOM_HEIGHT);  // a failure has been shown
        return 0;
    }
    // Indexes 1 to 8 other than 5 go out as they are; 5 and anything out of range go out as 5, so
    // 9 and -1 both send 5.
    const int code = (index >= 1 && index <= 8 && index != 5) ? index : 5;
    return SendSetting(CMD_RESOLUTION, code) == CAMCHIP_OK ? 0 : RESOLUTION_FAILED;
}

int CVendorChannel::SetQuality(int index) {
    // 0 sends 1, 1 sends 2, and every other index sends 3.
    const int code = index == 0 ? 1 : (index == 1 ? 2 : 3);
    return SendSetting(CMD_QUALITY, code);
}

int CVendorChannel::SetWhiteBalanceValue(int channel, int value) {
    // A channel out of range returns OFFLINE with no request; channels 0, 1 and 2 map to commands
    // 7, 8 and 9.
    if (channel < 0 || channel > 2) return OFFLINE;
    return SendSetting(CMD_WB_FIRST + channel, value);
}

int CVendorChannel::SetBrightness(int offset) { return SendSetting(CMD_BRIGHTNESS, offset); }

int CVendorChannel::SetContrast(int value) { return SendSetting(CMD_CONTRAST, value); }

int CVendorChannel::SetExposure(int value) { return SendSetting(CMD_EXPOSURE, value); }

int CVendorChannel::ReadExposure() {
    if (SendSetting(CMD_CONTROL, CONTROL_EXPOSURE) != CAMCHIP_OK) return FALLBACK_EXPOSURE;
    // The first reply word is the exposure; it must be read before another request overwrites
    // m_reply.
    return int(ReplyWord(m_reply, 0));
}

int CVendorChannel::SetWhiteBalanceMode(bool automatic, unsigned* red, unsigned* green, unsigned* blue) {
    if (automatic) return SendSetting(CMD_CONTROL, CONTROL_AUTO_WB);
    const int code = SendSetting(CMD_CONTROL, CONTROL_MANUAL_WB);
    unsigned* outputs[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
        if (outputs[i]) *outputs[i] = code == CAMCHIP_OK ? ReplyWord(m_reply, i * 4) : FALLBACK_GAIN;
    return code;
}

bool CVendorChannel::HasCustomSize() {
    // An off-line camera or a failed query gives false before the reply is compared with the
    // 7-byte marker.
    return Online() && SendSetting(CMD_CUSTOM_SIZE, 0) == CAMCHIP_OK && std::memcmp(m_reply, "RES-TP2", 7) == 0;
}

int CVendorChannel::SetCustomSize(int width, int height) {
    uint8_t block[12];
    std::memcpy(block, "SIZE", 4);
    // Negative sides become 0, and & ~15 rounds down to a multiple of 16: 3720 becomes 3712, while
    // 3712 and 2784 pass unchanged.
    PutWord(block + 4, uint32_t(width > 0 ? width : 0) & ~15u);
    PutWord(block + 8, uint32_t(height > 0 ? height : 0) & ~15u);
    m_clock.Pause(STEP_PAUSE_MS);
    // The 12-byte block of marker, width and height reaches the mailbox before the apply request.
    int code = DnloadBuffer2Dram(block, CAMCHIP_MAILBOX_ADDRESS, sizeof block, nullptr);
    if (code != CAMCHIP_OK) {
        ShowDriverError(code);
        return code;
    }
    m_clock.Pause(STEP_PAUSE_MS);
    return SendOnce(CAMCHIP_REQUEST_SETTING, CMD_CUSTOM_SIZE, CUSTOM_SIZE_APPLY);
}

int CVendorChannel::SendOnce(uint8_t request, uint16_t value, uint16_t index) {
    const int code = VendorCommandBulkRead(request, value, index, REPLY_SIZE, m_reply);
    if (code != CAMCHIP_OK) ShowDriverError(code);
    return code;
}

int CVendorChannel::SetCameraClock(const std::tm& localTime) {
    // The clock answers 0 or the code of the call that failed; off-line none is made.
    if (!Online()) return CAMCHIP_OK;
    auto step = [&](uint16_t index) {
        m_clock.Pause(STEP_PAUSE_MS);
        return VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, PROCEDURE_CLOCK, index, REPLY_SIZE, m_reply);
    };
    // Step 0 asks whether the camera wants the time; a reply without SET-TIME ends the procedure
    // with 0 and nothing sent.
    int code = step(0);
    if (code != CAMCHIP_OK) return code;
    if (std::memcmp(m_reply, "SET-TIME", 8) != 0) return 0;
    if ((code = step(1)) != CAMCHIP_OK) return code;

    // The reply carries the camera's own record from byte 4; every one of its
    // fields is replaced by the local time, with January as month 1.
    uint8_t record[CLOCK_FIELDS * 4];
    const int fields[CLOCK_FIELDS] = {localTime.tm_sec,     localTime.tm_min,  localTime.tm_hour,
                                      localTime.tm_mday,    localTime.tm_mon + 1, localTime.tm_year,
                                      localTime.tm_wday,    localTime.tm_yday, localTime.tm_isdst};
    // tm_year goes out unchanged, as years since 1900.
    for (int i = 0; i < CLOCK_FIELDS; ++i) PutWord(record + i * 4, uint32_t(fields[i]));
    m_clock.Pause(STEP_PAUSE_MS);
    // The record goes down between steps 1 and 2; each later step runs only after the earlier call
    // succeeded, and step 3's code is the result.
    if ((code = DnloadBuffer2Dram(record, CAMCHIP_MAILBOX_ADDRESS, sizeof record, nullptr)) != CAMCHIP_OK)
        return code;
    if ((code = step(2)) != CAMCHIP_OK) return code;
    return step(3);
}
