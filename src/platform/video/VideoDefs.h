// Results, media types, formats and event codes of the video capture layer,
// with the Windows names and values the capture code relies on.
#pragma once

#include <cstdint>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"
#include "platform/window/DeviceBroadcast.h"

namespace plat::video {

using HRESULT = int32_t;
using LONG_PTR = intptr_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = HRESULT(0x80040204u);
constexpr HRESULT VFW_E_NOT_CONNECTED = HRESULT(0x80040209u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = HRESULT(0x80040217u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = HRESULT(0x8004022Au);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = HRESULT(0x8004025Fu);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Graph events. EC_DEVICE_LOST: parameter 1 is the capture filter's
// Identity(), parameter 2 is 0 when the device went away, 1 when it came back.
constexpr long EC_ERRORABORT = 0x03;
constexpr long EC_DEVICE_LOST = 0x1F;

// The device classes are the window layer's (what WM_DEVICECHANGE carries).
using plat::GUID;
using plat::KSCATEGORY_CAPTURE;

enum class PinDirection { Input, Output };
constexpr PinDirection PINDIR_INPUT = PinDirection::Input;
constexpr PinDirection PINDIR_OUTPUT = PinDirection::Output;

// Every device here delivers 24-bit frames, bytes blue, green, red, rows
// bottom-up without gaps; RGB24 is their one subtype.
enum class MajorType { None, Video };
enum class SubType { None, RGB24 };
constexpr MajorType MEDIATYPE_Video = MajorType::Video;
constexpr SubType MEDIASUBTYPE_RGB24 = SubType::RGB24;

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    int64_t AvgTimePerFrame = 0;  // 100 ns units
    BITMAPINFOHEADER bmiHeader;
};

// A media type; `hasFormat` says whether `videoInfo` (the format block) is
// filled in.
struct AM_MEDIA_TYPE {
    AM_MEDIA_TYPE() = default;
    AM_MEDIA_TYPE(MajorType major, SubType sub) : majortype(major), subtype(sub) {}

    MajorType majortype = MajorType::None;
    SubType subtype = SubType::None;
    bool hasFormat = false;
    VIDEOINFOHEADER videoInfo;
};

// Friendly names under which the application takes a camera, compared
// exactly. The virtual camera is offered under the first; a real camera the
// user names (ZX_CAMERA) under its own name when that is one of these, else
// under the first.
constexpr const char* ACCEPTED_CAMERA_NAMES[] = {"Video Camera Device", "USB Camcorder Series",
                                                 "Q7 Video Camera Device"};

}  // namespace plat::video
