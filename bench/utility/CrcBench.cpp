// FastCrc throughput over a few megabytes, fed byte by byte as the file
// readers do and in one bulk call.
#include <benchmark/benchmark.h>

#include <kelvara/kelvara.h>

#include <cstdint>
#include <vector>

namespace {

// Fills the buffer from a linear congruential sequence seeded at 12345, keeping bits 16 to 23 of
// each state, so every run and both benchmarks hash the same bytes.
std::vector<uint8_t> MakeData(size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t x = 12345;
    for (uint8_t& b : data) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return data;
}

// Feeds the data one PutByte call at a time; with the 4 << 20 argument that is 4194304 calls per
// iteration.
void BM_FastCrcPutByte(benchmark::State& state) {
    const std::vector<uint8_t> data = MakeData(size_t(state.range(0)));
    FastCrc crc(KELVARA_CRC_POLY);
    for (auto _ : state) {
        for (uint8_t b : data)
            crc.PutByte(b);
        // Passing the result to DoNotOptimize keeps the compiler from dropping the hashing loop.
        benchmark::DoNotOptimize(crc.Done());
    }
    // Iterations times the buffer size, so throughput is reported in bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_FastCrcBulk(benchmark::State& state) {
    const std::vector<uint8_t> data = MakeData(size_t(state.range(0)));
    FastCrc crc(KELVARA_CRC_POLY);
    for (auto _ : state) {
        crc.Put(data.data(), data.size());
        benchmark::DoNotOptimize(crc.Done());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_FastCrcPutByte)->Arg(4 << 20);
BENCHMARK(BM_FastCrcBulk)->Arg(4 << 20);
