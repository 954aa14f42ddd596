// Vectors, a part's world position, the light sets, the mode tests, text
// clearing and the halting guard.
#include <memory>

#include "furniture_fixture.h"
#include "velquora/section_011.h"
#include <bit>

namespace state_test {
namespace {

// Scratch guest memory for the vector tests. Vectors are laid 16 bytes apart but are only 12 bytes
// long, so neighbours never overlap.
constexpr uint32_t vectors = 0x80150000;
// Base of the light sets, 24 bytes each: set 3 starts 72 bytes in, at 0x801815D8.
constexpr uint32_t lights = 0x80181590;
constexpr uint32_t game_mode = 0x801BBC1C;

// Float triples in guest memory for the tests below. The last argument of call lists the ranges
// that the routine may change, so an empty list also states that the routine writes nothing there.
class Services : public FurnitureTest {
protected:
    void write_vec(uint32_t at, float x, float y, float z) {
        mem.write_f32(at, x);
        mem.write_f32(at + 4, y);
        mem.write_f32(at + 8, z);
    }
    std::vector<float> vec(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
};

struct NormalizeCase {
    std::vector<float> in, out;
    uint32_t result;
};
class Normalize : public Services, public testing::WithParamInterface<NormalizeCase> {};

// The vector is normalised in place and the result says whether that was possible: (3, 0, 4) has
// length 5 and becomes (0.6, 0, 0.8) with result 1, while a zero vector has no direction, stays
// zero and gives 0. The floats are compared exactly, so a change in rounding fails too.
TEST_P(Normalize, GivesUnitLengthOrLeavesZero) {
    const NormalizeCase& c = GetParam();
    write_vec(vectors, c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(call(0x801475C8, {vectors}, {{vectors, 12}}).v0_u32(), c.result);
    EXPECT_EQ(vec(vectors), c.out);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Normalize,
                         testing::Values(NormalizeCase{{3, 0, 4}, {0.6f, 0, 0.8f}, 1}, NormalizeCase{{0, 0, 0}, {0, 0, 0}, 0},
                                         NormalizeCase{{0, 1, 0}, {0, 1, 0}, 1},
                                         NormalizeCase{{0, 0, -2}, {0, 0, -1}, 1}));

TEST_F(Services, DistanceAddsInTheGamesOrder) {
    write_vec(vectors, 4097, 1, 59);
    // 4097 squared lies above 2^24, where floats are 2 apart, so it rounds to 16785408. Adding
    // dy^2 = 1 is then lost, and dz^2 = 3481 brings the sum to 16788888. Summing 1 + 3481 first
    // would keep the 1 and reach 16788890, whose root is one float step higher.
    write_vec(vectors + 16, 0, 0, 0);
    // ((dy^2 + dx^2) + dz^2); dx^2 + (dy^2 + dz^2) would give 4097.4248.
    EXPECT_EQ(call(0x801476E0, {vectors, vectors + 16}, {}).f0, 4097.42432f);
    EXPECT_EQ(call(0x801476E0, {vectors, vectors}, {}).f0, 0.0f);
}

TEST_F(Services, AddAndScale) {
    write_vec(vectors, 1, 2, 3);
    write_vec(vectors + 16, 10, 20, 30);
    call(0x80147734, {vectors, vectors + 16, vectors + 32}, {{vectors + 32, 12}});
    EXPECT_EQ(vec(vectors + 32), (std::vector<float>{11, 22, 33}));
    // A float that follows a pointer argument is passed as its bit pattern in an integer argument.
    // This routine multiplies in place, by 2.5 here.
    call(0x801477C4, {vectors, std::bit_cast<uint32_t>(2.5f)}, {{vectors, 12}});
    EXPECT_EQ(vec(vectors), (std::vector<float>{2.5f, 5, 7.5f}));
    write_vec(vectors, 0, 3, 4);
    // This one sets the length instead of multiplying: (0, 3, 4) has length 5, so a length of 10
    // doubles it to (0, 6, 8). A zero vector has to come out as zeros, not as the result of a
    // division by zero.
    call(0x80147768, {vectors, std::bit_cast<uint32_t>(10.0f)}, {{vectors, 12}});
    EXPECT_EQ(vec(vectors), (std::vector<float>{0, 6, 8}));
    write_vec(vectors, 0, 0, 0);
    call(0x80147768, {vectors, std::bit_cast<uint32_t>(5.0f)}, {{vectors, 12}});
    EXPECT_EQ(vec(vectors), (std::vector<float>{0, 0, 0}));
}

TEST_F(Services, APartPositionComesFromTheModelTasksObjects) {
    testbench::PatchedEntryFake world(0x8013A334, velquora::section_11::get_part_world_position);
    // The fake plays the world-position routine: its first argument, in r4, is the output pointer,
    // so the three floats land wherever the caller asked for them.
    world.on_call([this](uint8_t*, zephr_context* c) {
        write_vec(static_cast<uint32_t>(c->r4), 1.5f, -2.0f, 9.0f);
    });
    const uint32_t first = make_object(owner, 13);
    mem.write_u32(owner + 0x5C, 0x80160000);
    // The part number is a halfword: 0x10007 must reach the routine as 7 in its low 16 bits.
    call(0x80148DDC, {vectors, owner, 0x10007u}, {{vectors, 12}, {object_array, 400}});
    EXPECT_EQ(vec(vectors), (std::vector<float>{1.5f, -2.0f, 9.0f}));
    ASSERT_EQ(world.calls().size(), 1u);
    EXPECT_EQ(world.calls()[0].a1, object_array);
    EXPECT_EQ(world.calls()[0].a2, 0x80160000u);
    EXPECT_EQ(world.calls()[0].a3 & 0xFFFF, 7u);
    EXPECT_EQ(mem.u32(object_array), first) << "the object array refreshed first";
}

TEST_F(Services, LightSetsKeepBothCopiesAndWrap) {
    const uint32_t set = lights + 24 * 3;
    // The 0x77 filling reveals bytes that the routines must leave alone, such as the fourth byte
    // of each colour.
    mem.write_bytes(set, std::vector<uint8_t>(24, 0x77));
    call(0x80147AA8, {3u, 250u, 2u, 3u}, {{set, 24}});
    // Adding wraps within a byte and uses only the low byte of an argument: 250 + 10 = 260 is
    // stored as 4, and 3 + 0x101 = 0x104 also as 4. The same three bytes go to +0 and +4, and the
    // second colour keeps its pair at +8 and +12.
    call(0x80147B38, {3u, 10u, 0u, 0x101u}, {{set, 24}});
    EXPECT_EQ(mem.bytes(set, 8), (std::vector<uint8_t>{4, 2, 4, 0x77, 4, 2, 4, 0x77}));
    call(0x80147AF0, {3u, 7u, 8u, 9u}, {{set, 24}});
    call(0x80147BB0, {3u, 1u, 1u, 255u}, {{set, 24}});
    EXPECT_EQ(mem.bytes(set + 8, 8), (std::vector<uint8_t>{8, 9, 8, 0x77, 8, 9, 8, 0x77}));
    // The colour at +16 has no second copy, so +20 to +23 keep the filling.
    call(0x80147C28, {3u, 0xFFu, 0x7Fu, 0x81u}, {{set, 24}});
    EXPECT_EQ(mem.bytes(set + 16, 4), (std::vector<uint8_t>{0xFF, 0x7F, 0x81, 0x77}));
    EXPECT_EQ(mem.bytes(set + 20, 4), (std::vector<uint8_t>{0x77, 0x77, 0x77, 0x77}));
}

struct ModeCase {
    uint16_t mode;
    uint32_t ten_or_eleven, seventeen;
};
class ModeTests : public Services, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTests, AnswerForTheGameMode) {
    mem.write_u16(game_mode, GetParam().mode);
    EXPECT_EQ(call(0x80147598, {}, {}).v0_u32(), GetParam().ten_or_eleven);
    EXPECT_EQ(call(0x80148044, {}, {}).v0_u32(), GetParam().seventeen);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTests,
                         testing::Values(ModeCase{10, 1, 0}, ModeCase{11, 1, 0}, ModeCase{12, 0, 0}, ModeCase{17, 0, 1},
                                         ModeCase{0x10A, 0, 0}));

// Blanking runs the real print_text: a slot it prints into starts over at
// (0, 0) with the empty line of the format strings.
class TextClearing : public Services {
protected:
    void SetUp() override {
        Services::SetUp();
        mem.write_u32(0x8018F9A0, 0);
        mem.write_u32(0x8018F9A4, 0);
        // Each slot gets a position away from the origin, so that (0, 0) afterwards can only come
        // from blanking.
        for (uint32_t i = 0; i < 28; ++i) {
            mem.write_u16(slot(i) + 0x02, 55);
            mem.write_u16(slot(i) + 0x04, 66);
        }
    }
    static uint32_t slot(uint32_t i) { return text_slots + 282 * i; }
    std::vector<uint32_t> blanked() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 28; ++i)
            if (mem.u16(slot(i) + 0x02) == 0 && mem.u16(slot(i) + 0x04) == 0) out.push_back(i);
        return out;
    }
    // The slots and the attributes of the glyph being placed, which printing keeps after them.
    std::vector<testbench::GuestRange> all_slots() const { return {{text_slots, 282 * 28 + 8}}; }
    static constexpr uint32_t text_slots = 0x8008EF70;  // 28 records of 282 bytes
};

TEST_F(TextClearing, BlanksTheSlotsAtTheOrigin) {
    // A count of 0 and a start index past the last slot, 27, both blank nothing. The first routine
    // clears that many slots from the front, the second clears from the index to the end, so 25
    // gives 25, 26 and 27.
    call(0x80147D60, {0u}, {});
    call(0x80147DCC, {30u}, {});
    EXPECT_TRUE(blanked().empty());
    call(0x80147D60, {0x103u}, all_slots());  // the byte 3
    EXPECT_EQ(blanked(), (std::vector<uint32_t>{0, 1, 2}));
    call(0x80147DCC, {25u}, all_slots());
    EXPECT_EQ(blanked(), (std::vector<uint32_t>{0, 1, 2, 25, 26, 27}));
}

TEST_F(TextClearing, ClearingAllBlanksEverySlotAndDestroysTheObjects) {
    make_object(owner, 13);
    std::vector<testbench::GuestRange> ranges = all_slots();
    for (const auto& r : std::vector<testbench::GuestRange>{{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}})
        ranges.push_back(r);
    call(0x80148E44, {owner}, ranges);
    EXPECT_EQ(blanked().size(), 28u);
    EXPECT_TRUE(objects_of(owner).empty());
}

TEST_F(Services, HaltIfZeroReturnsForAnyOtherValue) {
    // r2 is the return register. Its old value survives the call, so the guard returns without
    // producing a result. Only a nonzero argument is run here.
    ctx.r2 = 0x55;
    call(0x801477F8, {1u}, {});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r2), 0x55u);
}

}  // namespace
}  // namespace state_test
