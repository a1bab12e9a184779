// How the chip library reaches a camera. The virtual microscope camera is the
// only transport today; a USB transport would be another implementation.
#pragma once

#include <cstdint>
#include <memory>

#include "camchip/camchip.h"

namespace camchip {

class Transport {
public:
    virtual ~Transport() = default;
    virtual int CheckDriver(char* text) = 0;
    virtual int VendorRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length, uint8_t* reply) = 0;
    virtual int Download(const uint8_t* buffer, uint32_t address, uint32_t length) = 0;
    virtual int Upload(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress) = 0;
    virtual int SaveRaw10(int first, int second, CamProgressCallback progress) = 0;
};

// Forwards to the process-wide virtual camera.
std::unique_ptr<Transport> MakeVirtualTransport();

// Puts `transport` in place of the current one until the next successful
// Load_IniFile: a camera of a test or a fuzz target that answers anything.
void UseTransport(std::shared_ptr<Transport> transport);

}  // namespace camchip
