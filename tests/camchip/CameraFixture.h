// Every test starts from a camera fresh from the factory: the camera is
// process-wide, as the chip library sees it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "camchip/camchip.h"
#include "camchip/camchip_codes.h"
#include "camchip/emulator/VirtualCamera.h"

namespace camchip_test {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { camera().Reset(); }
    void TearDown() override {
        camera().SetPlugListener(nullptr);
        camera().Reset();
    }

    static camchip::emu::VirtualCamera& camera() { return camchip::emu::VirtualCamera::Instance(); }

    static int Setting(uint16_t cmd, uint16_t arg, uint8_t* reply = nullptr) {
        uint8_t local[64];
        return VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, cmd, arg, 64, reply ? reply : local);
    }
    static int Sequence(uint16_t procedure, uint16_t step, uint8_t* reply) {
        return VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, procedure, step, 64, reply);
    }
};

inline uint32_t Word(const uint8_t* reply, int offset) {
    uint32_t v;
    std::memcpy(&v, reply + offset, 4);
    return v;
}

}  // namespace camchip_test
