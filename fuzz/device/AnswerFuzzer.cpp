// The vendor command channel talking to a camera that may answer anything:
// the input is a stream of operations for the channel and, interleaved as
// the requests come, the camera's result codes and reply bytes. The
// firmware record read is checked as the main window checks it.
#include <camchip/camchip_codes.h>
#include <kelvara/kelvara.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "../support/Check.h"
#include "camchip/Transport.h"
#include "device/VendorChannel.h"
#include "platform/test/TestSeam.h"

namespace {

using fuzzing::Check;

// Caps the operations run per input; bytes left after the 64th operation are ignored.
constexpr int MAX_OPERATIONS = 64;

// Hands out the fuzz input in order; once it is used up, every read yields zero bytes, so all
// requests still complete.
class InputStream {
public:
    void Reset(const uint8_t* data, size_t size) {
        m_data = data;
        m_size = size;
        m_pos = 0;
    }
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Little-endian: the low byte is read in its own statement so that it is taken first, e.g.
    // bytes 0x34 then 0x12 give 0x1234.
    uint16_t Word() {
        const uint8_t low = Byte();
        return uint16_t(low | Byte() << 8);
    }
    void Fill(void* out, size_t length) {
        auto* bytes = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < length; ++i) bytes[i] = Byte();
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
};

// Shared by the camera and the operation decoder, so operation bytes and reply bytes are drawn
// from one stream in the order the requests happen.
InputStream g_input;

// Mostly success, now and then busy or a driver error.
int ResultCode() {
    // 0 to 191 (three quarters of byte values) succeed, 192 to 223 report busy, and 224 to 255
    // give codes 1 to 32.
    const uint8_t b = g_input.Byte();
    if (b < 192) return CAMCHIP_OK;
    if (b < 224) return CAMCHIP_BUSY;
    return b - 223;
}

class FuzzedCamera : public camchip::Transport {
public:
    // Writes 64 bytes into text, so the caller's buffer must hold at least that many.
    int CheckDriver(char* text) override {
        const int code = ResultCode();
        g_input.Fill(text, 64);
        return code;
    }
    // Draws the result code before the reply bytes, so each read takes one code byte and then
    // length reply bytes.
    int VendorRead(uint8_t, uint16_t, uint16_t, uint16_t length, uint8_t* reply) override {
        const int code = ResultCode();
        g_input.Fill(reply, length);
        return code;
    }
    int Download(const uint8_t*, uint32_t, uint32_t) override { return ResultCode(); }
    // Here the data comes first and the result code after it.
    int Upload(uint8_t* buffer, uint32_t, uint32_t length, CamProgressCallback) override {
        g_input.Fill(buffer, length);
        return ResultCode();
    }
    int SaveRaw10(int, int, CamProgressCallback) override { return ResultCode(); }
};

// Returns at once, so the channel's waits cost no time during fuzzing.
class NoPause : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

// Checks that the channel keeps both strings within 8 and 4 characters even when the reply bytes
// are arbitrary; the version is given as major times 100 plus minor, e.g. 2 and 5 give 205.
void ReadFirmware(CVendorChannel& channel) {
    FirmwareInfo info;
    if (!channel.ReadFirmwareInfo(info)) return;
    Check(std::strlen(info.modelName) <= 8 && std::strlen(info.extraCode) <= 4);
    CSupportManager list;
    int required = 0;
    list.CheckSupportFW(info.modelName, info.majorVersion * 100 + info.minorVersion, &required);
}

void RunOperation(CVendorChannel& channel, std::atomic<bool>& connected) {
    unsigned r = 0, g = 0, b = 0;
    // Case 15 falls to the default, which toggles connected, so later operations run against both
    // a connected and a disconnected camera.
    switch (g_input.Byte() % 16) {
    case 0: ReadFirmware(channel); break;
    case 1: channel.ReadExposure(); break;
    case 2: channel.SetWhiteBalanceMode(false, &r, &g, &b); break;
    case 3: channel.SetWhiteBalanceMode(true); break;
    case 4: channel.HasCustomSize(); break;
    case 5: channel.SetResolution(int(g_input.Byte() % 10)); break;
    case 6: {
        std::tm now{};
        now.tm_year = g_input.Byte();
        now.tm_mon = g_input.Byte() % 12;
        now.tm_mday = 1 + g_input.Byte() % 28;
        channel.SetCameraClock(now);
        break;
    }
    case 7: channel.SendSetting(g_input.Byte(), int16_t(g_input.Word())); break;
    case 8: channel.QuickDriverCheck(); break;
    case 9: channel.WaitForDriver(g_input.Byte() % 4); break;
    case 10: channel.SetCustomSize(int16_t(g_input.Word()), int16_t(g_input.Word())); break;
    case 11: channel.SetZoom(g_input.Word()); break;
    case 12: channel.StartupInit(); break;
    case 13: channel.SetQuality(g_input.Byte() % 4); break;
    case 14: channel.SetWhiteBalanceValue(g_input.Byte() % 4 - 1, g_input.Byte()); break;
    default: connected = !connected; break;
    }
}

}  // namespace

// Installs the fuzzed transport once per process, before any input is run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZX_DISPLAY", "headless", 1);
    camchip::UseTransport(std::make_shared<FuzzedCamera>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoPause clock;
    // Each input starts with a fresh stream, a connected flag set to true and a new channel.
    g_input.Reset(data, size);
    std::atomic<bool> connected{true};
    CVendorChannel channel(connected, clock);
    for (int i = 0; i < MAX_OPERATIONS && !g_input.Empty(); ++i) RunOperation(channel, connected);
    // Clears any message boxes this input raised so that none carry over to the next input.
    plat::test::ClearMessageBoxes();
    return 0;
}
