/*
 * Checks that guest memory behaves as big-endian for the game while the host buffer keeps 32-bit
 * words in host order. The aligned tests write through the access macros and read the host buffer,
 * or the other way round. The unaligned tests fill a small area with a pattern, run one left or
 * right helper, and compare the result with a model that works on plain big-endian arrays, so the
 * model cannot repeat a lane mistake made in the helpers.
 */
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "zephr/memory.h"

using testbench::GuestTest;

namespace {

class GuestMemoryLayout : public GuestTest {
protected:
    uint8_t host_byte(uint64_t offset) const { return mem.rdram()[offset]; }
};

TEST_F(GuestMemoryLayout, BytesHalfWordsAndWordsLandAtTheirLaneOffsets) {
    // The access macros are not handed the memory: they pick up the local variable of this name.
    uint8_t* rdram = mem.rdram();
    gpr base = zephr::guest_address(0x80000000);
    MEM_B(0, base) = 0x11;
    // Bytes are found at their offset XOR 3 and half-words at their offset XOR 2: byte 0 is at 3,
    // half-word 0x10 is at 0x12.
    EXPECT_EQ(host_byte(3), 0x11);

    MEM_H(0x10, base) = 0x2233;
    uint16_t half;
    std::memcpy(&half, mem.rdram() + 0x12, 2);
    EXPECT_EQ(half, 0x2233);

    MEM_W(4, base) = 0x44556677;
    uint32_t word;
    std::memcpy(&word, mem.rdram() + 4, 4);
    EXPECT_EQ(word, 0x44556677u);

    // The game sees the word as big-endian bytes.
    EXPECT_EQ(MEM_BU(4, base), 0x44);
    EXPECT_EQ(MEM_BU(7, base), 0x77);
    // Half-word 6 is at host offset 6 ^ 2 = 4, which holds the low half of the word on a
    // little-endian host.
    EXPECT_EQ(MEM_HU(6, base), 0x6677);
}

TEST_F(GuestMemoryLayout, DoubleWordsKeepTheHighWordFirst) {
    uint8_t* rdram = mem.rdram();
    gpr base = zephr::guest_address(0x80000100);
    SD(0x0123456789ABCDEFull, 8, base);
    // The high half has the lower address, so a plain 64-bit copy on a little-endian host would
    // swap the halves.
    EXPECT_EQ(mem.u32(0x80000108), 0x01234567u);
    EXPECT_EQ(mem.u32(0x8000010C), 0x89ABCDEFu);
    EXPECT_EQ(LD(8, base), 0x0123456789ABCDEFull);
    mem.write_f64(0x80000200, 1.5);
    EXPECT_EQ(mem.u32(0x80000200), 0x3FF80000u);
    EXPECT_EQ(mem.u32(0x80000204), 0u);
}

TEST_F(GuestMemoryLayout, SignedFormsSignExtendAndUnsignedFormsZeroExtend) {
    uint8_t* rdram = mem.rdram();
    gpr base = zephr::guest_address(0x80000000);
    // In guest order the bytes are 80 FF 80 01. The word, its half-word at 2 and its byte at 0
    // have their top bit set, so a missing sign extension shows in each of them.
    MEM_W(0, base) = static_cast<int32_t>(0x80FF8001);
    gpr w = static_cast<gpr>(static_cast<int64_t>(MEM_W(0, base)));
    gpr h = static_cast<gpr>(static_cast<int64_t>(MEM_H(2, base)));
    gpr b = static_cast<gpr>(static_cast<int64_t>(MEM_B(0, base)));
    EXPECT_EQ(w, 0xFFFFFFFF80FF8001ull);
    EXPECT_EQ(h, 0xFFFFFFFFFFFF8001ull);
    EXPECT_EQ(b, 0xFFFFFFFFFFFFFF80ull);
    EXPECT_EQ(MEM_WU(0, base), 0x80FF8001u);
    EXPECT_EQ(MEM_HU(0, base), 0x80FFu);
    EXPECT_EQ(MEM_BU(1, base), 0xFFu);
}

TEST_F(GuestMemoryLayout, NegativeOffsetsFromABaseRegister) {
    uint8_t* rdram = mem.rdram();
    gpr base = zephr::guest_address(0x80000010);
    MEM_W(-8, base) = 7;
    EXPECT_EQ(mem.u32(0x80000008), 7u);
}

TEST_F(GuestMemoryLayout, AnAddressOutsideTheSegmentMapsIntoTheFaultingPart) {
    EXPECT_EQ(zephr::guest_offset(zephr::guest_address(0x80000000)), 0u);
    EXPECT_EQ(zephr::guest_offset(zephr::guest_address(0x9FFFFFFF)), 0x1FFFFFFFu);
    EXPECT_EQ(zephr::guest_offset(zephr::guest_address(0x00000000)), 0x80000000u);
    EXPECT_EQ(zephr::guest_offset(zephr::guest_address(0xA0000000)), 0x20000000u);
    // This address gives the largest offset: 0x7FFFFFFF minus 0x80000000 wraps to 0xFFFFFFFF, so
    // the reserved range has to cover the full 32 bits.
    EXPECT_LT(zephr::guest_offset(zephr::guest_address(0x7FFFFFFF)), zephr::guest_memory_reserve);
}

// The unaligned accesses checked against a byte-level model of big-endian
// memory: register bytes numbered from the most significant.
struct UnalignedCase {
    const char* name;
    int width;  // 4 or 8
    bool left;  // lwl/swl/ldl/sdl
};

class UnalignedAccess : public GuestTest, public ::testing::WithParamInterface<UnalignedCase> {};

// Aligned to 16, so a position in the area has the same alignment as its guest address.
constexpr uint32_t area = 0x80001000;

// Sixteen different bytes, A0 to AF, so a byte taken from the wrong place cannot go unnoticed.
std::array<uint8_t, 16> pattern() {
    std::array<uint8_t, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(0xA0 + i);
    return p;
}

// Left loads fill the register from its top with the bytes from address to the end of the aligned
// unit. Right loads fill it from the bottom with the bytes from the unit's start up to address.
// With width 4, address 5 and a low word of 11223344, left gives A5A6A744 and right gives
// 1122A4A5.
uint64_t model_load(const std::array<uint8_t, 16>& memory, int width, bool left, uint64_t rt, unsigned address) {
    const unsigned k = address % width;
    const unsigned base = address - k;
    uint8_t reg[8];
    for (int i = 0; i < width; ++i) reg[i] = static_cast<uint8_t>(rt >> (8 * (width - 1 - i)));
    if (left) {
        for (unsigned i = 0; i < width - k; ++i) reg[i] = memory[address + i];
    } else {
        for (unsigned i = 0; i <= k; ++i) reg[width - 1 - k + i] = memory[base + i];
    }
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = v << 8 | reg[i];
    // A word result is sign-extended after merging, so A5A6A744 becomes FFFFFFFFA5A6A744.
    if (width == 4) v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
    return v;
}

// The mirror of model_load on a copy of the memory. With width 4, address 5 and 11223344, left
// writes 11 22 33 to bytes 5 to 7 and right writes 33 44 to bytes 4 and 5.
std::array<uint8_t, 16> model_store(std::array<uint8_t, 16> memory, int width, bool left, uint64_t rt, unsigned address) {
    const unsigned k = address % width;
    const unsigned base = address - k;
    uint8_t reg[8];
    for (int i = 0; i < width; ++i) reg[i] = static_cast<uint8_t>(rt >> (8 * (width - 1 - i)));
    if (left) {
        for (unsigned i = 0; i < width - k; ++i) memory[address + i] = reg[i];
    } else {
        for (unsigned i = 0; i <= k; ++i) memory[base + i] = reg[width - 1 - k + i];
    }
    return memory;
}

TEST_P(UnalignedAccess, MatchesBigEndianSemanticsAtEveryAlignment) {
    const auto c = GetParam();
    const auto bytes = pattern();
    // The ones above the word disagree with its sign, so a right load that kept them instead of
    // extending the merged word would fail.
    const uint64_t rt = c.width == 4 ? 0xFFFFFFFF11223344ull : 0x1122334455667788ull;
    for (unsigned offset = 0; offset < static_cast<unsigned>(c.width); ++offset) {
        const unsigned address = static_cast<unsigned>(c.width) + offset;  // inside the second aligned unit
        // Filled again in each round because the store below changes the area.
        mem.write_bytes(area, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const gpr guest = zephr::guest_address(area + address);

        gpr loaded = 0;
        if (c.width == 4) loaded = c.left ? zephr::do_lwl(rdram(), rt, guest) : zephr::do_lwr(rdram(), rt, guest);
        else loaded = c.left ? zephr::do_ldl(rdram(), rt, guest) : zephr::do_ldr(rdram(), rt, guest);
        EXPECT_EQ(loaded, model_load(bytes, c.width, c.left, rt, address)) << c.name << " offset " << offset;

        if (c.width == 4) c.left ? zephr::do_swl(rdram(), rt, guest) : zephr::do_swr(rdram(), rt, guest);
        else c.left ? zephr::do_sdl(rdram(), rt, guest) : zephr::do_sdr(rdram(), rt, guest);
        const auto expected = model_store(bytes, c.width, c.left, rt, address);
        // Comparing the full area also catches a store that reaches beyond its aligned unit.
        EXPECT_EQ(mem.bytes(area, 16), std::vector<uint8_t>(expected.begin(), expected.end()))
            << c.name << " store, offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(AllEightForms, UnalignedAccess,
                         ::testing::Values(UnalignedCase{"word left", 4, true}, UnalignedCase{"word right", 4, false},
                                           UnalignedCase{"double left", 8, true},
                                           UnalignedCase{"double right", 8, false}),
                         [](const ::testing::TestParamInfo<UnalignedCase>& p) {
                             // gtest accepts only letters, digits and underscores in test names,
                             // so the spaces are replaced.
                             std::string n = p.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(GuestMemoryLayout, AnUnalignedWordLoadsAsAPairOfLeftAndRight) {
    mem.write_bytes(area, {0x01, 0x02, 0x03, 0x04, 0x85, 0x06, 0x07, 0x08});
    gpr address = zephr::guest_address(area + 1);
    // The left form takes the address of the first byte and the right form that of the last. Here
    // left gives 02030400, and right at area + 4 puts 85 in the lowest byte.
    gpr v = zephr::do_lwl(rdram(), 0, address);
    v = zephr::do_lwr(rdram(), v, address + 3);
    EXPECT_EQ(v, 0x02030485u);
    address = zephr::guest_address(area + 2);
    v = zephr::do_lwl(rdram(), 0, address);
    v = zephr::do_lwr(rdram(), v, address + 3);
    EXPECT_EQ(v, 0x03048506u);
}

TEST_F(GuestMemoryLayout, HostCopiesKeepTheGamesByteOrder) {
    const std::vector<uint8_t> image = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    mem.write_bytes(0x80000021, image);
    EXPECT_EQ(mem.u8(0x80000021), 0xDE);
    // The image starts at an odd address, so the word's first byte is not part of it and is masked
    // off.
    EXPECT_EQ(mem.u32(0x80000020) & 0x00FFFFFFu, 0xDEADBEu);
    EXPECT_EQ(mem.bytes(0x80000021, 5), image);
}

}  // namespace
