// The chip library's configuration file "USB_CAM.INI":
//
//   [Transport]
//   Type=Virtual
//   [VirtualCamera]
//   Model=KV-718          FirmwareMajor=1   FirmwareMinor=0   ExtraCode=
//   CustomSize=1          RawImage=1        RawWidth=1600     RawHeight=1200
//   PictureWaiting=0      Plugged=1         BusyAnswers=0
//   FailRequest=0xA3,10   FailCode=5        (request,value[,index] that fails)
//   BadStatus=0xA0,0,1,1                    (request,value,index,first reply byte)
//   ReplyWord=0xA0,0,5,1,600000             (request,value,index,byte offset,32-bit value)
//   AbortAfterFrames=0    (the video stream ends after that many frames; 0 never)
//   VideoInUse=0          (another program holds the video device)
//   VideoWidth=0          VideoHeight=0     (the camera's own frame size; 0 for 640 x 480)
//   VideoFrameBytes=0     (every frame buffer's length; 0 for the picture's own)
//
// Raw sizes are even, 16 to 4096; video sizes 16 to 1920 x 1440, both
// given or neither; frame buffers at most 16 MiB.
//
// Section and key names are compared without regard to case; ';' and '#'
// start comment lines.
#pragma once

#include <string>

#include "camchip/emulator/VirtualCamera.h"

namespace camchip {

struct ChipConfig {
    std::string transport;
    emu::CameraConfig camera;
};

// CAMCHIP_OK, or CAMCHIP_ERR_NO_CONFIG for a malformed value.
int ParseChipConfig(const std::string& text, ChipConfig& config);
// As above; CAMCHIP_ERR_NO_CONFIG also when the file cannot be read.
int ReadChipConfig(const char* path, ChipConfig& config);

}  // namespace camchip
