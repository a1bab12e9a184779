// Short media files made by the tests with GStreamer's test sources
// (gst-launch-1.0) or ffmpeg's, and broken ones made from them: a tenth of a second to
// a second each, so that playing one to its end stays quick.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Types.h"

namespace mediaclips {

inline bool Launch(const std::string& pipeline) {
    const std::string command = "gst-launch-1.0 -q " + pipeline + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ffmpeg for what GStreamer cannot write (Cinepak and Video 1 in AVI, MPEG-1
// program streams).
inline bool Ffmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -v error -y " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An MJPEG AVI of one colour, 25 pictures a second, with a 440 Hz tone
// when `sound` is set.
inline bool SolidClip(const std::string& path, plat::COLORREF colour, int frames, int width = 64, int height = 48,
                      bool sound = true) {
    const unsigned argb = 0xFF000000u | (plat::GetRValue(colour) << 16) | (plat::GetGValue(colour) << 8) |
                          plat::GetBValue(colour);
    std::string p = "videotestsrc pattern=solid-color foreground-color=" + std::to_string(argb) +
                    " num-buffers=" + std::to_string(frames) + " ! video/x-raw,width=" + std::to_string(width) +
                    ",height=" + std::to_string(height) +
                    ",framerate=25/1 ! jpegenc quality=95 ! avimux name=mux ! filesink location=\"" + path + "\"";
    if (sound) {
        // 100 ms buffers: as long as the pictures, rounded up.
        p += " audiotestsrc num-buffers=" + std::to_string((frames * 40 + 99) / 100) +
             " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1,format=S16LE ! mux.";
    }
    return Launch(p);
}

// A PCM WAVE tone of `ms` milliseconds (a multiple of 10).
inline bool Tone(const std::string& path, int ms) {
    return Launch("audiotestsrc num-buffers=" + std::to_string(ms / 10) +
                  " samplesperbuffer=441 ! audio/x-raw,rate=44100,channels=1,format=S16LE ! wavenc ! filesink "
                  "location=\"" +
                  path + "\"");
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// The clip with its picture stream's four-character code replaced by one
// no decoder knows; its sound stays good.
inline bool UnknownVideoCodec(const std::string& from, const std::string& to) {
    std::string bytes = Read(from);
    // The codes sit in the headers, before the first picture.
    const size_t headers = std::min<size_t>(bytes.size(), bytes.find("movi"));
    int replaced = 0;
    for (size_t at = bytes.find("MJPG"); at != std::string::npos && at < headers; at = bytes.find("MJPG", at + 4)) {
        bytes.replace(at, 4, "ZQ42");
        ++replaced;
    }
    return replaced > 0 && Write(to, bytes);
}

}  // namespace mediaclips
