/* The camera chip maker's control library: the six calls the capture
 * application makes. Results are 0 on success, 22 when the camera is busy,
 * any other value a driver error code (listed in camchip_codes.h). */
#ifndef CAMCHIP_CAMCHIP_H
#define CAMCHIP_CAMCHIP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*CamProgressCallback)(uint32_t done, uint32_t total, uint32_t reserved);
int Load_IniFile(const char* path);
int CheckBulkDriver(char* text /* 64 bytes */);
int VendorCommandBulkRead(uint8_t request, uint16_t value, uint16_t index, uint16_t length, uint8_t* reply);
int DnloadBuffer2Dram(const uint8_t* buffer, uint32_t address, uint32_t length, void* window);
int UploadDram2Buffer(uint8_t* buffer, uint32_t address, uint32_t length, CamProgressCallback progress);
int Save_DRAM_Rawdata10_Image(int first, int second, CamProgressCallback progress);

#ifdef __cplusplus
}
#endif

#endif
