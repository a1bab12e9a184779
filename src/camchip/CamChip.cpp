// The six exported calls: each forwards to the transport that the last
// successful Load_IniFile chose. Until then the virtual camera answers, so
// that the driver check made before loading the configuration finds it.
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "camchip/ChipConfig.h"
#include "camchip/Transport.h"
#include "camchip/camchip.h"
#include "camchip/camchip_codes.h"
#include "camchip/emulator/VirtualCamera.h"

namespace camchip {

namespace {

// Forwards each call unchanged to the process-wide virtual camera, so every VirtualTransport
// instance shares one camera state.
class VirtualTransport : public Transport {
public:
    int CheckDriver(char* text) override { return Camera().CheckDriver(text); }
    int VendorRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length, uint8_t* reply) override {
        return Camera().VendorRead(request, value, index, length, reply);
    }
    int Download(const uint8_t* buffer, uint32_t address, uint32_t length) override {
        return Camera().Download(buffer, address, length);
    }
    int Upload(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress) override {
        return Camera().Upload(buffer, address, length, progress);
    }
    int SaveRaw10(int first, int second, CamProgressCallback progress) override {
        return Camera().SaveRaw10(first, second, progress);
    }

private:
    static emu::VirtualCamera& Camera() { return emu::VirtualCamera::Instance(); }
};

// Shared by all exported calls: the transport in use and the mutex guarding its replacement; it
// starts on the virtual camera.
struct Library {
    std::mutex mutex;
    std::shared_ptr<Transport> transport = MakeVirtualTransport();
};

Library& Lib() {
    // A function-local static is built on first use, so an export called before any other library
    // code still finds a transport.
    static Library library;
    return library;
}

// A transfer may call back into the application for a long time; it runs on
// its own reference, not under the library lock.
std::shared_ptr<Transport> Current() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Returning a copy of the shared pointer keeps the old transport alive if UseTransport
    // replaces it during a call.
    return lib.transport;
}

// Case-insensitive comparison of the whole text: "virtual" matches "Virtual", but "Virtual2" fails
// because i stops at 7 while a has 8 characters.
bool SameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

// Returned as unique_ptr; UseTransport's parameter takes it over as a shared owner.
std::unique_ptr<Transport> MakeVirtualTransport() { return std::make_unique<VirtualTransport>(); }

void UseTransport(std::shared_ptr<Transport> transport) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.transport = std::move(transport);
}

}  // namespace camchip

using camchip::Current;

extern "C" int Load_IniFile(const char* path) {
    camchip::ChipConfig config;
    const int result = camchip::ReadChipConfig(path, config);
    if (result != CAMCHIP_OK) return result;
    // Only the virtual transport is accepted; on this or any earlier failure the transport chosen
    // before stays in use.
    if (!camchip::SameText(config.transport, "Virtual")) return CAMCHIP_ERR_TRANSPORT;
    // The shared camera is configured first, so the transport installed next reaches it already
    // set up.
    camchip::emu::VirtualCamera::Instance().Configure(config.camera);
    camchip::UseTransport(camchip::MakeVirtualTransport());
    return CAMCHIP_OK;
}

extern "C" int CheckBulkDriver(char* text) { return Current()->CheckDriver(text); }

extern "C" int VendorCommandBulkRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length,
                                     uint8_t* reply) {
    return Current()->VendorRead(request, value, index, length, reply);
}

// The window argument is not passed to the transport.
extern "C" int DnloadBuffer2Dram(const uint8_t* buffer, uint32_t address, uint32_t length, void* /*window*/) {
    return Current()->Download(buffer, address, length);
}

extern "C" int UploadDram2Buffer(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress) {
    return Current()->Upload(buffer, address, length, progress);
}

extern "C" int Save_DRAM_Rawdata10_Image(int first, int second, CamProgressCallback progress) {
    return Current()->SaveRaw10(first, second, progress);
}
