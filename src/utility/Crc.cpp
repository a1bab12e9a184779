#include <kelvara/Crc.h>

#include <cstring>

FastCrc::Table FastCrc::_table;

namespace {

// Slicing by eight: entry i of slice k is the CRC register after byte i and
// k zero bytes, so eight bytes cost eight lookups and no dependency chain
// from byte to byte. Built beside the shared table and used only while that
// table is built for the same polynomial; not exported.
constexpr int SLICES = 8;
uint32_t g_slices[SLICES][256];
uint32_t g_slicesPoly = 0;  // 0: not built

void BuildSlices(const uint32_t* entry, uint32_t poly) {
    std::memcpy(g_slices[0], entry, sizeof g_slices[0]);
    for (int k = 1; k < SLICES; ++k)
        for (int i = 0; i < 256; ++i) {
            const uint32_t prev = g_slices[k - 1][i];
            g_slices[k][i] = (prev << 8) ^ entry[prev >> 24];
        }
    g_slicesPoly = poly;
}

uint32_t BigEndianWord(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

uint32_t Crc::Done() {
    uint32_t result = m_reg;
    m_reg = 0;
    return result;
}

SlowCrc::SlowCrc(uint32_t poly) : Crc(poly) {}

void SlowCrc::PutBit(bool bit) {
    bool top = (m_reg & 0x80000000u) != 0;
    m_reg = (m_reg << 1) ^ (bit ? 1u : 0u);
    if (top)
        m_reg ^= m_poly;
}

void SlowCrc::PutByte(uint8_t b) {
    for (int i = 7; i >= 0; --i)
        PutBit(((b >> i) & 1) != 0);
}

FastCrc::Table::Table() : m_poly(0) {}

void FastCrc::Table::Init(uint32_t poly) {
    if (m_poly == poly && poly != 0)
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ poly : (r << 1);
        m_entry[i] = r;
    }
    m_poly = poly;
    if (this == &FastCrc::_table)
        BuildSlices(m_entry, poly);
}

FastCrc::FastCrc(uint32_t poly) : Crc(poly) {
    _table.Init(poly);
}

void FastCrc::PutByte(uint8_t b) {
    m_reg = (m_reg << 8) ^ _table.m_entry[(m_reg >> 24) ^ b];
}

void FastCrc::Put(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint32_t* entry = _table.m_entry;
    uint32_t reg = m_reg;
    if (_table.m_poly != 0 && g_slicesPoly == _table.m_poly) {
        for (; size >= SLICES; size -= SLICES, p += SLICES) {
            const uint32_t high = reg ^ BigEndianWord(p);
            const uint32_t low = BigEndianWord(p + 4);
            reg = g_slices[7][high >> 24] ^ g_slices[6][(high >> 16) & 0xFF] ^ g_slices[5][(high >> 8) & 0xFF] ^
                  g_slices[4][high & 0xFF] ^ g_slices[3][low >> 24] ^ g_slices[2][(low >> 16) & 0xFF] ^
                  g_slices[1][(low >> 8) & 0xFF] ^ g_slices[0][low & 0xFF];
        }
    }
    for (size_t i = 0; i < size; ++i)
        reg = (reg << 8) ^ entry[(reg >> 24) ^ p[i]];
    m_reg = reg;
}
