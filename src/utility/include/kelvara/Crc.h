// 32-bit CRC accumulators (not reflected, initial value 0, no final XOR).
// The data files store the FastCrc of their bytes big-endian after them, so a
// reader that runs FastCrc over the whole file accepts it when the result is 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kelvara/Export.h>

class KELVARA_API Crc {
public:
    explicit Crc(uint32_t poly = 0) : m_poly(poly), m_reg(0) {}

    // Returns the CRC of the bytes fed so far and starts a new message.
    uint32_t Done();

    uint32_t m_poly;
    uint32_t m_reg;
};

// Bitwise division of the message itself; equals FastCrc only after four
// extra zero bytes have been fed.
class KELVARA_API SlowCrc : public Crc {
public:
    explicit SlowCrc(uint32_t poly);
    void PutByte(uint8_t b);

private:
    void PutBit(bool bit);
};

class KELVARA_API FastCrc : public Crc {
public:
    // Builds the shared table for poly unless it is built for it already.
    explicit FastCrc(uint32_t poly);
    void PutByte(uint8_t b);
    // Same as PutByte for each byte, without a call per byte.
    void Put(const void* data, size_t size);

    // One process-wide table, shared with the applications as data.
    class KELVARA_API Table {
    public:
        Table();
        void Init(uint32_t poly);
        uint32_t operator[](uint8_t i) const { return m_entry[i]; }

        uint32_t m_entry[256];
        uint32_t m_poly;  // 0: not built yet
    };

    static Table _table;
};

// The polynomial every data file of the system uses.
constexpr uint32_t KELVARA_CRC_POLY = 0x04C11DB7;
