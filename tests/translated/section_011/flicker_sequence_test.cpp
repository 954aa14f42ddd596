// The colour flicker over scripted neighbours: the burst's frame gating, its
// part index with the wrap, its scale and colours; the sequence's states with
// their lengths (1, a2, 96, 32 runs), the sounds 309, 310 and 311, the dark
// parts, the rising colours with their cap, the root's growth, the final
// burst's effects, the fade from 255 to 95 and the hidden root.
#include <memory>

#include "actor_parts_fixture.h"
#include "zephr/memory.h"

namespace actor_parts_test {
namespace {

// Steps the flicker sequence and its burst helper by direct guest calls, with the random numbers,
// part positions, effect spawns, sounds and sort keys faked. The sequence keeps its state at
// game_state +0xB9A and its ramp at +0xB9E, so one test can step it through or jump into the
// middle by writing them. The frame counter at +0x30 changes only when a test writes it, and its
// odd start value keeps the small bursts out of the sequence. Spawned effects are prepared blocks
// in guest memory, whose fields show what was done to each one after its spawn.
constexpr uint32_t effects = 0x80500000, effect_kinds = 0x80600000;
constexpr uint32_t growth = 0x8018CDD0, burst_scale = 0x8018CDD8, burst_rise = 0x8018CDDC, part_scale = 0x8018CDE0;

uint32_t effect(uint32_t i) { return effects + 0x100 * i; }
uint32_t effect_kind(uint32_t i) { return effect_kinds + 0x100 * i; }
// Ties x to the point index, so an x of 30 in a spawn call proves that point 3 was asked for.
float px(uint32_t k) { return 10.0f * k; }

class Flicker : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        model(4);
        // Makes part 2 the one that colouring has to skip, which leaves parts 1 and 3 as the
        // coloured ones beside the root.
        mem.write_u32(part_table_ + 4 * 2, 0xFFFFFFFF);  // part 2 has no display list
        for (uint32_t a = effects; a < effects + 0x1000; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = effect_kinds; a < effect_kinds + 0x1000; a += 4) mem.write_u32(a, 0);
        // Gives each block the chain the code follows, from the task to its object at +0x24 and on
        // to the kind at object +0x30. There are 16 blocks of 0x100 bytes, so a test that spawns
        // more needs larger loops here.
        for (uint32_t i = 0; i < 16; ++i) {
            mem.write_u32(effect(i) + 0x24, effect(i) + 0x80);
            mem.write_u32(effect(i) + 0x80 + 0x30, effect_kind(i));
        }
        // The growth is a double and takes eight bytes, right up to burst_scale at 0x8018CDD8; the
        // other three are single floats.
        mem.write_f64(growth, 0.25);
        mem.write_f32(burst_scale, 3.5f);
        mem.write_f32(burst_rise, 1.75f);
        mem.write_f32(part_scale, 0.75f);
        mem.write_u16(game_state + 0x30, 1);  // an odd frame: no bursts
        mem.write_u16(game_state + 0xB9A, 0);
        mem.write_u16(game_state + 0xBA0, 0);
        for (uint32_t i = 0; i < 4; ++i) {
            mem.write_f32(kind_of(i) + 0x18, 1.0f);
            mem.write_f32(kind_of(i) + 0x20, 1.0f);
        }
        // Stands in for the position lookup: a0 is the output address and a3 the point. It writes
        // 10, 20 and 30 times the point index, so each axis can be told apart.
        position.on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4), point = static_cast<uint32_t>(c->r7);
            zephr::store_f32(rdram, out, px(point));
            zephr::store_f32(rdram, out + 4, 20.0f * point);
            zephr::store_f32(rdram, out + 8, 30.0f * point);
        });
        // Returns the prepared effects in order, which makes the n-th recorded spawn match
        // effect(n), counted from zero.
        spawn.on_call([this](uint8_t*, zephr_context* c) { c->r2 = zephr::guest_address(effect(made_++)); });
    }
    // Runs the sequence for one frame and returns its result: 0 while it is running, 1 once the
    // fade is finished.
    int32_t step(int32_t cap = 255, uint32_t length = 2) {
        return testbench::call_guest(rdram(), &ctx, s11::run_color_flicker_sequence_address, {task, cap, length}).v0_s32();
    }
    void burst(float factor) {
        testbench::call_guest(rdram(), &ctx, s11::spawn_burst_at_next_part_address, {task, bits(factor)});
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound.calls()) out.push_back(c.a0);
        return out;
    }
    std::vector<uint8_t> rgba(uint32_t kind) const { return mem.bytes(kind + 0x48, 4); }

    uint32_t made_ = 0;
    testbench::PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    testbench::PatchedEntryFake position{s11::get_part_world_position_address, s11::get_part_world_position};
    testbench::PatchedEntryFake spawn{s11::spawn_effect_task_by_kind_address, s11::spawn_effect_task_by_kind};
    testbench::PatchedEntryFake sound{s6::play_sound_alt_address, s6::play_sound_alt};
    testbench::PatchedEntryFake sort{s6::set_object_sort_key_address, s6::set_object_sort_key};
};

TEST_F(Flicker, ABurstComesEveryEighthOrSecondFrameAtThePartThreeOnWrappingToOneTwoOrThree) {
    mem.write_u16(game_state + 0x30, 8);
    // Only this draw is scripted; the scale is (4 + 1) / 10 = 0.5.
    rng.script_returns({4});
    burst(0.0f);
    ASSERT_EQ(spawn.calls().size(), 1u);
    const auto& c = spawn.calls()[0];
    EXPECT_EQ(c.a0, task);
    EXPECT_EQ(c.a1, bits(px(3))) << "part 3";
    EXPECT_EQ(c.stack[0], bits(0.5f)) << "(4 + 1) / 10";
    EXPECT_EQ(c.stack[1], 7u);
    EXPECT_EQ(position.calls()[0].a1, parts);
    EXPECT_EQ(position.calls()[0].a2, record);
    EXPECT_EQ(rgba(effect_kind(0)), (std::vector<uint8_t>{255, 255, 200, 0}));
    EXPECT_EQ(mem.f32(effect(0) + 0x9C), 0.0f);
    mem.write_u16(game_state + 0x30, 16);
    burst(0.0f);
    // The stored index was 3, and 3 + 3 = 6 is past the last part. 6 mod 3 + 1 = 1 keeps the
    // result between 1 and 3, so the wrap never lands on the root, part 0.
    EXPECT_EQ(mem.u16(game_state + 0xBA0), 1u) << "6 reaches the part count 4: 6 mod 3 + 1";
    mem.write_u16(game_state + 0x30, 4);
    burst(0.0f);
    EXPECT_EQ(spawn.calls().size(), 2u) << "factor 0: every eighth frame only";
    mem.write_u16(game_state + 0x30, 2);
    burst(0.25f);
    ASSERT_EQ(spawn.calls().size(), 3u);
    // With a factor other than 0 the third colour byte is 255 instead of 200.
    EXPECT_EQ(rgba(effect_kind(2)), (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(mem.f32(effect(2) + 0x9C), 0.25f);
    mem.write_u16(game_state + 0x30, 3);
    burst(0.25f);
    EXPECT_EQ(spawn.calls().size(), 3u) << "other factors: every second frame";
}

TEST_F(Flicker, TheSequenceRunsItsFiveStatesWithTheirLengthsSoundsColoursAndFinalBurst) {
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{309}));
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 1u);
    EXPECT_EQ(step(), 0) << "state 1, its first of two frames";
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 1u);
    // With length 2 this second run of state 1 ends it: sound 310, the new sort key and the
    // darkening come in the same call.
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{309, 310}));
    ASSERT_EQ(sort.calls().size(), 1u);
    EXPECT_EQ(sort.calls()[0].a0, object_of(0));
    EXPECT_EQ(sort.calls()[0].a1, 0x80000900u);
    for (uint32_t p : {1u, 3u}) {
        EXPECT_EQ(rgba(kind_of(p)), (std::vector<uint8_t>{0, 0, 0, 255})) << p;
        EXPECT_EQ(mem.u32(kind_of(p) + 0x30), 0xC017AFE8u);
        EXPECT_EQ(mem.u32(kind_of(p) + 0x24) & 0x100, 0x100u);
    }
    EXPECT_EQ(mem.u32(kind_of(2) + 0x30), 0u) << "a part without a display list stays as it is";
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 2u);

    // State 2 with every random number 0: ramp 3 gives 1.5 x 3 -> 4, 3, 3.
    EXPECT_EQ(step(), 0);
    // 1.5 x 3 = 4.5 is cut to 4, not rounded, and only the first colour byte gets the factor 1.5.
    EXPECT_EQ(rgba(kind_of(1)), (std::vector<uint8_t>{4, 3, 3, 255}));
    EXPECT_EQ(mem.f32(kind_of(0) + 0x18), 1.25f);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x20), 1.25f);
    EXPECT_EQ(rng.calls().size(), 3u);
    // The step above was frame 1, so this loop covers frames 2 to 95 and the next call is the
    // 96th.
    for (int frame = 2; frame < 96; ++frame) ASSERT_EQ(step(), 0) << frame;
    EXPECT_TRUE(spawn.calls().empty()) << "no final burst before the 96th frame";
    EXPECT_EQ(step(), 0) << "the 96th frame: the final burst, then the first fade run";
    // The ramp rises by 3 a frame: 96 x 3 = 288. The first colour byte would then be 432 and is
    // held at the cap of 255.
    EXPECT_EQ(mem.u16(game_state + 0xB9E), 288u);
    EXPECT_EQ(rgba(kind_of(3)).at(0), 255u) << "capped";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{309, 310, 311}));
    ASSERT_EQ(spawn.calls().size(), 4u) << "the first effect, part 3's, two sparks";
    EXPECT_EQ(spawn.calls()[0].a1, bits(px(1)));
    EXPECT_EQ(spawn.calls()[0].stack[0], bits(3.5f));
    EXPECT_EQ(spawn.calls()[0].stack[1], 1u);
    EXPECT_EQ(mem.bytes(effect(0) + 0x90, 4), (std::vector<uint8_t>{0, 10, 10, 5}));
    EXPECT_EQ(mem.f32(effect(0) + 0x44), 1.75f);
    EXPECT_EQ(mem.u16(effect(0) + 0x3C), 30u);
    EXPECT_EQ(rgba(effect_kind(0)), (std::vector<uint8_t>{255, 255, 255, 192}));
    // Point 1 has y = 20, and the effect for part 3 is placed 2 higher, at point 1 and not at part
    // 3 itself.
    EXPECT_EQ(spawn.calls()[1].a2, bits(20.0f + 2.0f)) << "part 3's effect above point 1";
    EXPECT_EQ(spawn.calls()[1].stack[0], bits(0.75f));
    EXPECT_EQ(mem.u16(effect(1) + 0x3C), 3u);
    EXPECT_EQ(mem.bytes(effect(1) + 0x90, 4), (std::vector<uint8_t>{0, 2, 2, 2}));
    for (uint32_t i : {2u, 3u}) {
        EXPECT_EQ(spawn.calls()[i].a1, bits(px(1)));
        EXPECT_EQ(spawn.calls()[i].stack[0], bits(0.0f));
        EXPECT_EQ(spawn.calls()[i].stack[1], 6u);
    }
    EXPECT_EQ(mem.u16(effect(2) + 0x3C), 30u);
    EXPECT_EQ(mem.u16(effect(3) + 0x3C), 32u);
    // The 96th frame does not stop at the burst: the same call also makes the first fade run, 255
    // - 5 = 250.
    EXPECT_EQ(mem.u8(kind_of(0) + 0x4B), 250u) << "255, then the first fade run";
    EXPECT_EQ(mem.u8(kind_of(3) + 0x4B), 250u);
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 3u);

    for (int run = 1; run < 31; ++run) ASSERT_EQ(step(), 0) << run;
    // One fade run came with the burst and 30 in the loop, so this is the 32nd: 255 - 32 x 5 = 95.
    EXPECT_EQ(step(), 1) << "the 32nd run";
    EXPECT_EQ(mem.u8(kind_of(0) + 0x4B), 95u);
    EXPECT_EQ(mem.u8(kind_of(1) + 0x4B), 255u) << "part 1 keeps its alpha";
    EXPECT_EQ(mem.u8(object_of(0) + 0x22), 0u) << "the root hidden";
    EXPECT_EQ(step(), 1) << "state 4";
    mem.write_u16(game_state + 0xB9A, 5);
    testbench::MemorySnapshot before(rdram());
    // A state past the last one does nothing and returns 0, not the finished value 1; the snapshot
    // shows that it writes nothing either.
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
}

TEST_F(Flicker, ACapOfSixtyFourLimitsEveryColourAndLengthOneDarkensAtOnce) {
    step(64, 1);
    step(64, 1);
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 2u) << "a2 = 1: state 1 lasts one frame";
    // Sets the ramp directly instead of stepping up to it. The next run makes it 63, so the second
    // and third colours reach 64 only through the random 19 added to them.
    mem.write_u16(game_state + 0xB9E, 60);
    rng.script_returns({19, 19, 19});
    step(64, 1);
    EXPECT_EQ(rgba(kind_of(1)), (std::vector<uint8_t>{64, 64, 64, 255}));
    rng.script_returns({0, 0, 0});
    mem.write_u16(game_state + 0xB9E, 30);
    step(64, 1);
    // The ramp goes from 30 to 33, and with zero draws the colours stay under the cap of 64, so
    // this shows the plain values.
    EXPECT_EQ(rgba(kind_of(3)), (std::vector<uint8_t>{49, 33, 33, 255})) << "1.5 x 33 = 49.5";
}

}  // namespace
}  // namespace actor_parts_test
