/*
 * Writes the disc's two sounds: a short click as a 16-bit mono PCM WAV file, and a two-part theme
 * as a single-track Standard MIDI File. Small helpers append little-endian or big-endian integers,
 * four-character tags and MIDI variable-length numbers to a byte vector. WriteFile then stores the
 * vector whole.
 */
#include "DiscSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace discgen {

namespace {

using Bytes = std::vector<uint8_t>;

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

void Le(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void Be(Bytes& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

void Tag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A MIDI variable-length quantity.
void VarLen(Bytes& out, uint32_t v) {
    // Collects 7-bit groups low first, then writes them high first, with bit 7 set on all but the
    // last: 200 becomes 0x81 0x48. Five groups hold any 32-bit value.
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

}  // namespace

bool WriteClickSound(const std::string& path) {
    // 480 samples make 60 ms at 8 kHz. The RIFF size counts everything after its own 8 bytes: 36 +
    // 960.
    const uint32_t rate = 8000, samples = rate * 60 / 1000;
    Bytes out;
    Tag(out, "RIFF");
    Le(out, 36 + samples * 2, 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Le(out, 16, 4);
    Le(out, 1, 2);  // PCM
    Le(out, 1, 2);  // mono
    Le(out, rate, 4);
    Le(out, rate * 2, 4);
    Le(out, 2, 2);
    Le(out, 16, 2);
    Tag(out, "data");
    Le(out, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        // A 1 kHz tone that falls by a factor of e every 90 samples, scaled to 12000 so it stays
        // inside 16 bits.
        double v = std::sin(2 * M_PI * 1000 * i / double(rate)) * std::exp(-double(i) / 90.0);
        Le(out, uint16_t(int16_t(v * 12000)), 2);
    }
    return WriteFile(path, out);
}

bool WriteTheme(const std::string& path) {
    constexpr uint32_t kTicks = 96;  // per quarter note
    struct Note {
        uint32_t start, length;
        uint8_t channel, key, velocity;
    };
    std::vector<Note> notes;
    // Piano: two bars of a rising and falling C major line, then G major.
    const uint8_t melody[] = {60, 64, 67, 72, 67, 64, 60, 64, 62, 67, 71, 74, 71, 67, 62, 67};
    // Melody notes last 90 ticks and bass notes 376, so each note-off comes before the next
    // note-on on its channel.
    for (uint32_t i = 0; i < 16; ++i) notes.push_back({i * kTicks, kTicks - 6, 0, melody[i], 80});
    // Bass: whole notes C, C, G, G.
    const uint8_t bass[] = {36, 36, 43, 43};
    for (uint32_t i = 0; i < 4; ++i) notes.push_back({i * 4 * kTicks, 4 * kTicks - 8, 1, bass[i], 70});

    struct Event {
        uint32_t time;
        uint8_t status, a, b;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({n.start, uint8_t(0x90 | n.channel), n.key, n.velocity});
        events.push_back({n.start + n.length, uint8_t(0x80 | n.channel), n.key, 0});
    }
    // The sort is stable, so events at the same tick keep their order. The deltas below need times
    // that never decrease.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.time < y.time; });

    Bytes track;
    // 120 beats a minute: 500,000 microseconds a quarter note.
    Be(track, 0x00FF5103, 4);
    Be(track, 500000, 3);
    const uint8_t programs[][2] = {{0xC0, 0}, {0xC1, 32}};  // acoustic grand, acoustic bass
    for (const auto& p : programs) {
        track.push_back(0);
        track.push_back(p[0]);
        track.push_back(p[1]);
    }
    uint32_t now = 0;
    for (const Event& e : events) {
        VarLen(track, e.time - now);
        now = e.time;
        track.insert(track.end(), {e.status, e.a, e.b});
    }
    Be(track, 0x00FF2F00, 4);

    Bytes out;
    Tag(out, "MThd");
    Be(out, 6, 4);
    Be(out, 0, 2);  // one track
    Be(out, 1, 2);
    Be(out, kTicks, 2);
    Tag(out, "MTrk");
    Be(out, uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return WriteFile(path, out);
}

}  // namespace discgen
