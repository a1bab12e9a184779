// ffprobe and ffmpeg as outside judges of a written AVI file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace avi_test {

struct Probe {
    int exitCode = -1;
    std::map<std::string, std::string> stream;  // width, height, r_frame_rate, nb_read_frames, duration, ...
    std::string errors;
};

// ffprobe -count_frames on the first video stream.
Probe ProbeFile(const std::string& path);

struct Decode {
    int exitCode = -1;
    size_t frames = 0;  // whole frames returned
    size_t leftover = 0;  // bytes after the last whole frame
    std::string errors;
};

// Decodes every frame to raw BGR with its rows flipped back to the file's
// bottom-up order and hands each one (frameBytes long) to `onFrame`.
// `inputOptions` go before -i (demuxer options).
Decode DecodeFile(const std::string& path, size_t frameBytes,
                  const std::function<void(size_t index, const uint8_t* frame)>& onFrame,
                  const std::vector<std::string>& inputOptions = {});

}  // namespace avi_test
