/*
 * Tests the library's CRC classes: FastCrc, which works from a table shared by all its instances,
 * and SlowCrc, which shifts the message through the register unaugmented. As the tests show,
 * SlowCrc agrees with FastCrc only after four zero bytes follow the message. The tests pin known
 * values, and check that Done hands back the register and clears it. They check that bulk Put
 * agrees with PutByte at every alignment and split, and that the shared table is rebuilt for
 * another polynomial and used as copied in. They also check that an appended big-endian CRC leaves
 * a zero residue.
 */
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <class C>
uint32_t CrcOf(C& crc, const std::string& text) {
    for (unsigned char c : text)
        crc.PutByte(c);
    return crc.Done();
}

TEST(Crc, KnownValues) {
    struct Case {
        const char* text;
        uint32_t fast;
        uint32_t slow;
    };
    for (const Case& c : {Case{"123456789", 0x89A1897Fu, 3434951906u},
                          Case{"abc", 0x2C17398Cu, 0x00616263u}}) {
        FastCrc fast(KELVARA_CRC_POLY);
        SlowCrc slow(KELVARA_CRC_POLY);
        EXPECT_EQ(CrcOf(fast, c.text), c.fast) << c.text;
        EXPECT_EQ(CrcOf(slow, c.text), c.slow) << c.text;
    }
}

TEST(Crc, SlowEqualsFastAfterFourZeroBytes) {
    FastCrc fast(KELVARA_CRC_POLY);
    SlowCrc slow(KELVARA_CRC_POLY);
    std::string text = "The quick brown fox";
    // Four zero bytes push the last message byte through all 32 register bits, which the table
    // method does at once.
    EXPECT_EQ(CrcOf(slow, text + std::string(4, '\0')), CrcOf(fast, text));
}

TEST(Crc, DoneResetsTheRegister) {
    FastCrc crc(KELVARA_CRC_POLY);
    EXPECT_NE(CrcOf(crc, "abc"), 0u);
    EXPECT_EQ(crc.Done(), 0u);
    EXPECT_EQ(CrcOf(crc, "abc"), 0x2C17398Cu);  // the next message starts clean
}

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> data(size);
    // A fixed-seed xorshift generator, so every run sees the same bytes; bits 11 to 18 of each
    // state become a byte.
    uint32_t x = 2463534242u;
    for (uint8_t& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 11);
    }
    return data;
}

// Put, PutByte and SlowCrc (with four zero bytes) agree on every length
// around the eight-byte steps, from every alignment, split or whole, and
// from a register that is not zero.
void ExpectBulkAgrees(uint32_t poly) {
    const std::vector<uint8_t> data = Pattern(300);
    // Offsets 0 to 7 start the data at every position relative to eight-byte steps; the largest
    // case, 7 + 291, stays inside the 300 bytes.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 31, 64, 129, 291}) {
            const uint8_t* p = data.data() + offset;
            FastCrc byByte(poly), bulk(poly), split(poly);
            SlowCrc slow(poly);
            for (size_t i = 0; i < length; ++i) {
                byByte.PutByte(p[i]);
                slow.PutByte(p[i]);
            }
            for (int i = 0; i < 4; ++i)
                slow.PutByte(0);
            bulk.Put(p, length);
            // The leading 0xA5 makes the register non-zero before the bulk Puts. length / 3 splits
            // 291 into 97 and 194, and splits 0 into two empty Puts.
            split.PutByte(0xA5);
            split.Put(p, length / 3);
            split.Put(p + length / 3, length - length / 3);
            FastCrc splitByByte(poly);
            splitByByte.PutByte(0xA5);
            for (size_t i = 0; i < length; ++i)
                splitByByte.PutByte(p[i]);
            const uint32_t expected = byByte.Done();
            EXPECT_EQ(bulk.Done(), expected) << "offset " << offset << ", length " << length;
            EXPECT_EQ(slow.Done(), expected) << "offset " << offset << ", length " << length;
            EXPECT_EQ(split.Done(), splitByByte.Done()) << "offset " << offset << ", length " << length;
        }
}

TEST(Crc, BulkPutMatchesPutByteAndSlowCrc) {
    ExpectBulkAgrees(KELVARA_CRC_POLY);
    // The shared table rebuilt for another polynomial, and back again.
    ExpectBulkAgrees(0x1EDC6F41);
    ExpectBulkAgrees(KELVARA_CRC_POLY);
}

TEST(Crc, BulkPutFollowsTheSharedTable) {
    // A table copied in whole (as the applications may do) is what Put uses.
    const std::vector<uint8_t> data = Pattern(100);
    FastCrc usual(KELVARA_CRC_POLY);
    const FastCrc::Table saved = FastCrc::_table;
    FastCrc::Table other;
    other.Init(0x1EDC6F41);
    FastCrc::_table = other;
    FastCrc byByte(0x1EDC6F41), bulk(0x1EDC6F41);  // built already: the copy stays
    for (uint8_t b : data)
        byByte.PutByte(b);
    bulk.Put(data.data(), data.size());
    EXPECT_EQ(bulk.Done(), byByte.Done());
    FastCrc::_table = saved;
    // bulk was built for the other polynomial but now follows the restored usual table, so its
    // result must match a usual FastCrc.
    bulk.Put(data.data(), data.size());
    for (uint8_t b : data)
        usual.PutByte(b);
    EXPECT_EQ(bulk.Done(), usual.Done());
}

TEST(Crc, TrailingBigEndianCrcGivesZeroResidue) {
    std::vector<uint8_t> message = {'Z', 'E', 'P', 0, 1, 2, 0xFF, 0x80, 'x'};
    FastCrc crc(KELVARA_CRC_POLY);
    crc.Put(message.data(), message.size());
    uint32_t value = crc.Done();
    for (int shift = 24; shift >= 0; shift -= 8)
        message.push_back(uint8_t(value >> shift));

    crc.Put(message.data(), message.size());
    // Running the same CRC over the message and its appended CRC leaves zero.
    EXPECT_EQ(crc.Done(), 0u);

    for (size_t i = 0; i < message.size(); ++i) {
        std::vector<uint8_t> damaged = message;
        // Flipping the lowest bit of each byte in turn, the CRC bytes included, must give a
        // non-zero residue every time.
        damaged[i] ^= 0x01;
        crc.Put(damaged.data(), damaged.size());
        EXPECT_NE(crc.Done(), 0u) << "byte " << i;
    }
}

TEST(Crc, SharedTableEntriesAndRebuild) {
    FastCrc crc(KELVARA_CRC_POLY);
    EXPECT_EQ(FastCrc::_table[1], 0x04C11DB7u);
    EXPECT_EQ(FastCrc::_table[255], 0xB1F740B4u);
    EXPECT_EQ(FastCrc::_table.m_poly, KELVARA_CRC_POLY);

    uint32_t before[256];
    std::memcpy(before, FastCrc::_table.m_entry, sizeof before);
    FastCrc::_table.Init(KELVARA_CRC_POLY);
    EXPECT_EQ(std::memcmp(before, FastCrc::_table.m_entry, sizeof before), 0);

    FastCrc::_table.Init(0x1EDC6F41);
    EXPECT_EQ(FastCrc::_table[1], 0x1EDC6F41u);
    EXPECT_EQ(FastCrc::_table.m_poly, 0x1EDC6F41u);

    // Constructing with the usual polynomial rebuilds the table for it.
    FastCrc again(KELVARA_CRC_POLY);
    EXPECT_EQ(CrcOf(again, "123456789"), 0x89A1897Fu);
}

TEST(Crc, FieldLayoutIsPolynomialThenRegister) {
    // Each object is two 32-bit words, and the table holds 256 entries plus the polynomial word.
    static_assert(sizeof(Crc) == 8 && sizeof(FastCrc) == 8 && sizeof(SlowCrc) == 8);
    static_assert(sizeof(FastCrc::Table) == 257 * 4);
    FastCrc crc(KELVARA_CRC_POLY);
    crc.PutByte('a');
    uint32_t words[2];
    std::memcpy(words, &crc, sizeof words);
    // The first word is the polynomial and the second the register, which is non-zero after one
    // byte.
    EXPECT_EQ(words[0], KELVARA_CRC_POLY);
    EXPECT_EQ(words[1], crc.m_reg);
    EXPECT_NE(words[1], 0u);
}

}  // namespace
