#include <kelvara/Crc.h>

FastCrc::Table FastCrc::_table;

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
    for (size_t i = 0; i < size; ++i)
        reg = (reg << 8) ^ entry[(reg >> 24) ^ p[i]];
    m_reg = reg;
}
