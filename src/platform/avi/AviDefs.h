// Types, flags and result codes of the AVI file calls, with the names the
// system's code uses.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace plat::avi {

using HRESULT = int32_t;
using ULONG = uint32_t;
using FOURCC = DWORD;

constexpr FOURCC MakeFourCc(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}

constexpr FOURCC streamtypeVIDEO = MakeFourCc('v', 'i', 'd', 's');

// Open modes; a file is only ever written, created or truncated.
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

// Sample flag of AVIStreamWrite.
constexpr DWORD AVIIF_KEYFRAME = 0x10;

// Results. Every failure is negative; callers compare with AVIERR_OK.
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_BADPARAM = -1;     // null handle or buffer, wrong position or count, sample too big
constexpr HRESULT AVIERR_BADFLAGS = -2;     // open mode other than OF_WRITE | OF_CREATE
constexpr HRESULT AVIERR_UNSUPPORTED = -3;  // not a video stream, a second stream, a second format
constexpr HRESULT AVIERR_BADFORMAT = -4;    // format too short or not a frame size we can index
constexpr HRESULT AVIERR_FILEOPEN = -5;     // the file could not be created
constexpr HRESULT AVIERR_FILEWRITE = -6;    // a write failed or the file's index is full; the stream is ended
constexpr HRESULT AVIERR_NOMEMORY = -7;
constexpr HRESULT AVIERR_BADSTATE = -8;     // a sample before the format, or a format after the samples

struct AVISTREAMINFOA {
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwFlags = 0;
    DWORD dwCaps = 0;
    WORD wPriority = 0;
    WORD wLanguage = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0;
    DWORD dwStart = 0;
    DWORD dwLength = 0;
    DWORD dwInitialFrames = 0;
    DWORD dwSuggestedBufferSize = 0;
    DWORD dwQuality = 0;
    DWORD dwSampleSize = 0;
    RECT rcFrame;
    DWORD dwEditCount = 0;
    DWORD dwFormatChangeCount = 0;
    char szName[64] = {};
};

class AviFile;
class AviStream;
using PAVIFILE = AviFile*;
using PAVISTREAM = AviStream*;

}  // namespace plat::avi
