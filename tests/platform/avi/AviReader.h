// Reads an AVI file written by plat::avi back and checks its structure on
// its own terms, without the writer's code: every RIFF within the segment
// size and the file, idx1 listing exactly the first RIFF's frames, the
// super index pointing at each segment's standard index and those at the
// frame chunks, and the counts of avih, strh, dmlh and the indexes agreeing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace avi_test {

struct AviChunk {
    uint64_t offset = 0;  // of the chunk's data
    uint32_t size = 0;
    bool key = true;
};

struct ReadRules {
    uint64_t segmentSize = 1ull << 30;
    // A program stopped between the two writes of a refresh leaves the last
    // segment's index a few frames ahead of the super index.
    bool lastSegmentMayLead = false;
};

struct AviReport {
    std::string error;  // empty when the structure holds

    // avih
    uint32_t microSecPerFrame = 0;
    uint32_t avihFlags = 0;
    uint32_t avihFrames = 0;
    uint32_t avihSuggested = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // strh
    uint32_t fccType = 0;
    uint32_t fccHandler = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    uint32_t length = 0;
    uint32_t suggestedBufferSize = 0;
    uint32_t quality = 0;
    int16_t frameRect[4] = {};
    std::vector<uint8_t> format;  // strf
    std::string name;             // strn
    uint32_t dmlhFrames = 0;

    std::vector<uint64_t> riffBytes;  // each RIFF found, its header included
    uint32_t segments = 0;            // super index entries in use
    bool hasIdx1 = false;
    uint32_t firstRiffFrames = 0;
    std::vector<AviChunk> frames;     // in play order
};

AviReport ReadAvi(const std::string& path, const ReadRules& rules = {});

// The bytes of one frame chunk as the file holds them.
bool ReadChunk(const std::string& path, const AviChunk& chunk, std::vector<uint8_t>& out);

}  // namespace avi_test
