// The three flag arrays: which byte and bit a flag number names, set, clear
// and test on each array, the three clears and their bounds, numbers outside
// the arrays, and the frame-interval word.
#include "state_fixture.h"

namespace state_test {
namespace {

// Checks three arrays of 800 flags, each packed into 100 bytes, against the guest routines that
// set, clear, test and zero them. One row per array carries its base and four routine addresses,
// so the same parameterized cases run on all three. The ranges passed to call are the bytes a
// routine may change, and an empty list means it must change none. The plain cases at the end look
// across the arrays and at the signed word in frame_interval.
struct FlagArray {
    const char* name;
    uint32_t base;
    uint32_t set, clear, test, clear_all;
};
std::ostream& operator<<(std::ostream& os, const FlagArray& a) { return os << a.name; }

const FlagArray kArrays[] = {
    {"main", flags_main, 0x80133980, 0x801339D0, 0x80133A24, 0x80133A70},
    {"b", flags_b, 0x80133740, 0x80133790, 0x801337E4, 0x80133830},
    {"c", flags_c, 0x80133860, 0x801338B0, 0x80133904, 0x80133950},
};

class FlagArrays : public StateTest, public ::testing::WithParamInterface<FlagArray> {};

// The byte is the flag number divided by 8 and the mask is 1 shifted left by the remainder: flag
// 13 gives byte 1 and mask 0x20.
struct FlagBit {
    uint32_t flag, byte;
    uint8_t mask;
};

TEST_P(FlagArrays, EachFlagIsOneBitOfOneByteAndTestAnswersTheMask) {
    const FlagArray& a = GetParam();
    for (const FlagBit& f : {FlagBit{0, 0, 0x01}, FlagBit{7, 0, 0x80}, FlagBit{8, 1, 0x01}, FlagBit{13, 1, 0x20},
                             FlagBit{799, 99, 0x80}}) {
        mem.write_u8(a.base + f.byte, 0x00);
        auto set = call(a.set, {f.flag}, {{a.base + f.byte, 1}});
        EXPECT_EQ(mem.u8(a.base + f.byte), f.mask) << f.flag;
        EXPECT_EQ(set.v0_u32(), a.base + f.byte) << "v0 keeps the changed byte's address";
        EXPECT_EQ(call(a.test, {f.flag}, {}).v0_u32(), f.mask) << f.flag;

        // Starting from all ones shows that clear drops the named bit alone, as the zero byte
        // above does for set.
        mem.write_u8(a.base + f.byte, 0xFF);
        call(a.clear, {f.flag}, {{a.base + f.byte, 1}});
        EXPECT_EQ(mem.u8(a.base + f.byte), static_cast<uint8_t>(~f.mask)) << f.flag;
        EXPECT_EQ(call(a.test, {f.flag}, {}).v0_u32(), 0u) << f.flag;
    }
}

TEST_P(FlagArrays, SettingASetFlagAndClearingAClearOneChangeNothing) {
    const FlagArray& a = GetParam();
    mem.write_u8(a.base + 5, 0x24);
    call(a.set, {uint32_t{42}}, {});    // 42 = byte 5, mask 0x04: already set
    call(a.clear, {uint32_t{41}}, {});  // mask 0x02: already clear
    EXPECT_EQ(mem.u8(a.base + 5), 0x24);
}

TEST_P(FlagArrays, NumbersOutsideTheArrayMoveNoByteAndTestZero) {
    const FlagArray& a = GetParam();
    mem.write_u8(a.base + 100, 0x00);
    // Flag 0x1000 + 800 would name byte 612, which is 100 + 0x1000 / 8. Holding 0xFF there exposes
    // a stray clear or test, and the zero in byte 100 exposes a stray set.
    mem.write_u8(a.base + 100 + 0x1000 / 8, 0xFF);
    for (uint32_t flag : {800u, 807u, 0x1000u + 800u, 0xFFFFFFFFu}) {
        call(a.set, {flag}, {});
        call(a.clear, {flag}, {});
        EXPECT_EQ(call(a.test, {flag}, {}).v0_u32(), 0u) << flag;
    }
}

TEST_P(FlagArrays, ClearZeroesTheHundredBytesAndNothingAround) {
    const FlagArray& a = GetParam();
    for (uint32_t i = 0; i < 100; ++i) mem.write_u8(a.base + i, static_cast<uint8_t>(i + 1));
    call(a.clear_all, {}, {{a.base, 100}});
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(mem.u8(a.base + i), 0) << i;
    // 37 shares no factor with 8, so the sampled flags reach every bit position of a byte.
    for (uint32_t flag = 0; flag < 800; flag += 37) EXPECT_EQ(call(a.test, {flag}, {}).v0_u32(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Arrays, FlagArrays, ::testing::ValuesIn(kArrays));

using Flags = StateTest;

TEST_F(Flags, EachClearLeavesTheOtherArraysAndTheGapBetweenBAndC) {
    for (uint32_t base : {flags_main, flags_b, flags_c})
        for (uint32_t i = 0; i < 100; ++i) mem.write_u8(base + i, 0x5A);
    mem.write_u32(flags_b + 100, 0xA5A5A5A5);  // the four bytes between B and C

    // No allowed ranges go in here, so the near edges of B and C are checked by hand.
    testbench::call_guest(rdram(), &ctx, 0x80133A70);  // the main array
    EXPECT_EQ(mem.u8(flags_b), 0x5A);
    EXPECT_EQ(mem.u8(flags_c + 99), 0x5A);
    call(0x80133830, {}, {{flags_b, 100}});  // array B
    EXPECT_EQ(mem.u32(flags_b + 100), 0xA5A5A5A5u);
    EXPECT_EQ(mem.u8(flags_c), 0x5A);
    call(0x80133950, {}, {{flags_c, 100}});  // array C
    EXPECT_EQ(mem.u32(flags_b + 100), 0xA5A5A5A5u);
    EXPECT_EQ(mem.u8(flags_c + 99), 0);
}

TEST_F(Flags, TheFrameIntervalWordKeepsWhatIsSetSigned) {
    for (int32_t value : {2, -1, 0, 0x7FFFFFFF}) {
        call(0x80133AAC, {value}, {{frame_interval, 4}});
        EXPECT_EQ(mem.u32(frame_interval), static_cast<uint32_t>(value));
        auto r = call(0x80133AA0, {}, {});
        EXPECT_EQ(r.v0_s32(), value);
        EXPECT_EQ(r.v0, static_cast<uint64_t>(static_cast<int64_t>(value))) << "sign-extended";
    }
}

}  // namespace
}  // namespace state_test
