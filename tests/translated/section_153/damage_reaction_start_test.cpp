// The damage reaction's first states: the direction class boundaries and the
// weak push, the sound level, the guard test, the field support request only
// while section 14 is in its slot, the hit state (reaction id, damage child,
// push, hit points), and the guarded hit to its recovery or its fatal end.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
using testbench::PatchedEntryFake;

// The start state leaves its results in class_byte and side_flag for later states: hit picks its
// reaction by the class, and guard picks its record by the side. The tests of those later states
// write the bytes themselves, so they don't need a start run first.
constexpr uint32_t start = 0x80379970, hit = 0x80379F04, guard = 0x8037B240, recover = 0x8037B4E4, fatal = 0x8037B5FC;
constexpr uint32_t flight = 0x8037A320, countdown = 0x8037B86C;
constexpr uint32_t task = 0x80568000, model = 0x80568200, player = 0x80568300, player_rec = 0x80568400;
constexpr uint32_t child = 0x80568800;
constexpr uint32_t push = 0x8038A930, damage = 0x80388A68, class_byte = 0x80388A6C, side_flag = 0x8038A93D;
constexpr uint32_t status = 0x8017DC40;


// The fakes record the calls that the states make, and the tests read them back. A test that runs
// a state several times clears the ones it counts, or else counts the calls as a running total.
class DamageStart : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        bind_player(player, player_rec);
        // Eight records of 12 bytes, one per direction class, end at 0x80388A20, where the guard
        // records begin. Each first word carries its class number, so the blend call's a2 tells
        // which record was read. The low half of the second word, 2, comes back in the call's
        // stack argument.
        for (uint32_t c = 0; c < 8; ++c) mem.write_words(0x803889C0 + 12 * c, {0xAA000000 | c, 0x00010002, bits(1.0f)});
        // Each record's first word is its own address, which lets a2 name the record. The first
        // two serve the guard state and the last two the recovery, one per side in each pair.
        for (uint32_t r : {0x80388A20u, 0x80388A2Cu, 0x80388A38u, 0x80388A44u}) mem.write_words(r, {r, 0, bits(1.0f)});
        // These are the fractions of maximum hit points that the states compare damage with: 0.25
        // for the start state's sound level and 0.5 for a heavy guarded hit.
        mem.write_f64(0x803897B8, 0.25);
        mem.write_f64(0x80389808, 0.5);
        hp(100, 80);
        mem.write_u16(damage, 10);
        // The created task must be a known address, because the hit state writes the damage into
        // it at +0x94.
        create.script_returns({}, static_cast<int32_t>(child));
    }
    void hp(uint16_t max, uint16_t current) {
        mem.write_u16(status, max);
        mem.write_u16(status + 2, current);
    }
    // The middle component stays at 3.0 throughout, so the weak push cases differ from the strong
    // ones by z alone.
    void push_of(float x, float z) { mem.write_words(push, {bits(x), bits(3.0f), bits(z)}); }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // The state is stored as the current handler before it runs, so a state that decides to wait
    // is seen as its own address still in place.
    void run(uint32_t state) {
        mem.write_words(task + 0x1C, {state});
        call_handler(state, task);
    }
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake reset{s6::reset_model_part_values_address, s6::reset_model_part_values};
    PatchedEntryFake clear{s6::clear_model_flag_0001_address, s6::clear_model_flag_0001};
    PatchedEntryFake sound{s14::play_task_sound_by_scene_address, s14::play_task_sound_by_scene};
    PatchedEntryFake points{s14::update_task_part_points_address, s14::update_task_part_points};
    PatchedEntryFake rumble{s11::set_controller_rumble_address, s11::set_controller_rumble};
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    PatchedEntryFake create{s6::create_task_address, s6::create_task};
};

// A full turn is 8192 units. The two assertions first pin the direction of a push along +z at 0,
// for a strong and a weak push, so that the facing alone sets the gap in the cases below.
TEST_F(DamageStart, TheDirectionClassHasItsBoundsAndAWeakPushAddsFour) {
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{5.0f}}) & 0x1FFF, 0u);
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{0.9f}}) & 0x1FFF, 0u);
    struct Case {
        uint16_t gap;
        float z;  // the push (0, z)
        uint8_t klass;
    };
    // Each class covers a quarter turn, and class 0 wraps around zero from 7168 to 1023. A push of
    // 1.0 still counts as strong, while 0.9 adds 4: gap 1024 gives class 3 with 1.0 and class 7
    // with 0.9.
    const Case cases[] = {{0, 5.0f, 0},    {1023, 5.0f, 0}, {1024, 5.0f, 3}, {3071, 5.0f, 3}, {3072, 5.0f, 1},
                          {5119, 5.0f, 1}, {5120, 5.0f, 2}, {7167, 5.0f, 2}, {7168, 5.0f, 0}, {8191, 5.0f, 0},
                          {1024, 1.0f, 3}, {1024, 0.9f, 7}, {5120, 0.9f, 6}, {0, 0.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << ", push " << c.z);
        for (auto* f : {&blend, &rumble, &points}) f->clear_calls();
        push_of(0.0f, c.z);
        // The gap is measured from the facing opposite to the push, so half a turn is added and
        // the sum wrapped. Gap 5120 gives 9216, stored as 1024.
        mem.write_u16(player_rec + 0x12, static_cast<uint16_t>((c.gap + 4096) & 0x1FFF));
        // This animation id is not one of the guard ids, which keeps the start state on the branch
        // that blends a reaction. The flag word then goes from 0xA1 to 0x61: bit 0x80 is cleared,
        // 0x40 is set, and 0x20 and 0x01 stay.
        mem.write_words(model + 0x1C, {0x01680001});
        mem.write_words(task + 0x2C, {0x000000A1});
        run(start);
        EXPECT_EQ(mem.u8(class_byte), c.klass);
        ASSERT_EQ(blend.calls().size(), 1u);
        EXPECT_EQ(blend.calls()[0].a2, 0xAA000000u | c.klass) << "the class's reaction record";
        EXPECT_EQ(blend.calls()[0].stack[1] & 0xFFFF, 2u);
        ASSERT_EQ(rumble.calls().size(), 1u);
        const auto& r = rumble.calls()[0];
        // The rumble depends on the strength of the push, not its direction: classes 0 to 3 share
        // one setting and the weak classes 4 to 7 a softer, shorter one.
        EXPECT_EQ((std::array<uint32_t, 3>{r.a0, r.a1, r.a2}),
                  (c.klass < 4 ? std::array<uint32_t, 3>{0, 7, 8} : std::array<uint32_t, 3>{0, 3, 5}));
        EXPECT_EQ(mem.u32(task + 0x2C), 0x61u);
        EXPECT_EQ(mem.u32(task + 0x54), 31u);
        ASSERT_EQ(points.calls().size(), 1u);
        EXPECT_EQ(points.calls()[0].a1, 0u);
        EXPECT_EQ(handler(), hit);
    }
}

TEST_F(DamageStart, TheSoundLevelFollowsTheDamageAgainstTheHitPoints) {
    struct Case {
        int16_t d;
        uint32_t level;
    };
    hp(100, 30);  // K1 x maximum = 25
    // Damage equal to the current 30 points already gives level 5. Below that, level 4 needs more
    // than 25, so 26 gives 4 and exactly 25 gives 3.
    for (const Case c : {Case{31, 5}, Case{30, 5}, Case{29, 4}, Case{26, 4}, Case{25, 3}, Case{0, 3}}) {
        SCOPED_TRACE(c.d);
        sound.clear_calls();
        mem.write_u16(damage, static_cast<uint16_t>(c.d));
        // The start state saves this byte at 0x8038A93E and then puts 1 in its place, so it has to
        // be refilled for each round.
        mem.write_u8(gs + 0x230, 0x42);
        push_of(0.0f, 5.0f);
        run(start);
        ASSERT_EQ(sound.calls().size(), 1u);
        EXPECT_EQ(sound.calls()[0].a0, task);
        EXPECT_EQ(sound.calls()[0].a1, c.level);
        EXPECT_EQ(mem.u8(0x8038A93E), 0x42u);
        EXPECT_EQ(mem.u8(gs + 0x230), 1u);
    }
}

TEST_F(DamageStart, AGuardAnimationTakesTheGuardBranchWithItsSide) {
    struct Case {
        uint32_t id;
        uint16_t flags, frame;
        uint8_t side;
    };
    // For id 0x01680017 the side is simply flag bit 0x10, whatever the frame. For 0x01680015 the
    // bit is inverted from frame 15 on: with the bit clear, frame 14 gives side 0 and frame 15
    // gives side 1.
    const Case cases[] = {{0x01680017, 0x10, 0, 1}, {0x01680017, 0x00, 30, 0}, {0x01680015, 0x00, 15, 1},
                          {0x01680015, 0x00, 14, 0}, {0x01680015, 0x10, 15, 0}, {0x01680015, 0x10, 14, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " flags " << c.flags << std::dec << " frame " << c.frame);
        for (auto* f : {&blend, &rumble, &clear, &reset}) f->clear_calls();
        mem.write_words(model + 0x1C, {c.id});
        mem.write_u16(model + 0x20, c.frame);
        mem.write_u16(model + 0x22, c.flags);
        // 9 is neither side, so a result of 0 must have been written too.
        mem.write_u8(side_flag, 9);
        run(start);
        EXPECT_EQ(mem.u8(side_flag), c.side);
        ASSERT_EQ(clear.calls().size(), 1u);
        EXPECT_EQ(clear.calls()[0].a1, model + 0x22);
        EXPECT_EQ(reset.calls().size(), 1u);
        EXPECT_TRUE(blend.calls().empty());
        // No blend or rumble is due yet on this branch; the guard state makes both itself.
        EXPECT_TRUE(rumble.calls().empty());
        EXPECT_EQ(handler(), guard);
    }
}

TEST_F(DamageStart, TheFieldRequestIsMadeOnlyWhileSectionFourteenIsInItsSlot) {
    PatchedEntryFake request{s14::set_field_camera_case_address, s14::set_field_camera_case};
    push_of(0.0f, 5.0f);
    mem.write_u8(0x801E4010, 0);
    run(start);
    EXPECT_TRUE(request.calls().empty());
    mem.write_u8(0x801E4010, 1);
    run(start);
    ASSERT_EQ(request.calls().size(), 1u);
    EXPECT_EQ(request.calls()[0].a0, 13u);
    load_section(60);  // another module over the slot
    // The byte is set again after the load, so the slot's new owner is the reason that no request
    // follows. The call count staying at 1 proves it, as the fake isn't cleared between runs.
    mem.write_u8(0x801E4010, 1);
    run(start);
    EXPECT_EQ(request.calls().size(), 1u);
    EXPECT_EQ(handler(), hit);
}

TEST_F(DamageStart, TheHitSetsTheReactionIdThePushAndTheHitPoints) {
    struct Case {
        int16_t d;
        uint16_t current, after;
    };
    // Hit points stop at 0 instead of wrapping: 80 - 10 leaves 70, and 95 against 80 leaves 0. The
    // child still receives the full 95, and flight follows even when no points are left.
    for (const Case c : {Case{10, 80, 70}, Case{80, 80, 0}, Case{95, 80, 0}}) {
        SCOPED_TRACE(c.d);
        for (auto* f : {&blend, &parts, &create}) f->clear_calls();
        hp(100, c.current);
        mem.write_u16(damage, static_cast<uint16_t>(c.d));
        mem.write_u8(class_byte, 2);
        mem.write_words(push, {bits(1.5f), bits(2.5f), bits(-3.5f)});
        mem.write_words(model + 0x1C, {0x01680001, 0x00050011, bits(2.0f)});
        mem.write_words(task + 0x2C, {0x000000E0});
        // Filling both halves with ones shows that the state writes the damage into the upper one
        // and zero into the lower one.
        mem.write_words(child + 0x94, {0xFFFFFFFF});
        run(hit);
        ASSERT_EQ(blend.calls().size(), 1u);
        EXPECT_EQ(blend.calls()[0].a2, 0xAA000002u);
        EXPECT_EQ(mem.u32(model + 0x1C), 0x1900048u) << "class 2's reaction id";
        EXPECT_EQ(mem.u32(model + 0x20), 0u);
        EXPECT_EQ(mem.f32(model + 0x24), 1.0f);
        ASSERT_EQ(create.calls().size(), 1u);
        EXPECT_EQ(create.calls()[0].a0, task);
        EXPECT_EQ(create.calls()[0].a1, 0x802176F0u);
        EXPECT_EQ(mem.u16(child + 0x94), static_cast<uint16_t>(c.d));
        EXPECT_EQ(mem.u16(child + 0x96), 0u);
        EXPECT_EQ(mem.u32(task + 0x2C), 0x60u);
        EXPECT_EQ(mem.f32(task + 0x40), 1.5f);
        EXPECT_EQ(mem.f32(task + 0x44), 2.5f);
        EXPECT_EQ(mem.f32(task + 0x48), -3.5f);
        EXPECT_EQ(mem.u16(status + 2), c.after);
        ASSERT_EQ(parts.calls().size(), 1u);
        // The part objects get the new reaction id, frame word and speed, matching what the model
        // now holds and not the values it had before the call.
        EXPECT_EQ(parts.calls()[0].a1, 0x1900048u);
        EXPECT_EQ(parts.calls()[0].a2, 0u);
        EXPECT_EQ(parts.calls()[0].a3, bits(1.0f));
        EXPECT_EQ(handler(), flight);
    }
}

TEST_F(DamageStart, AGuardedHitRecoversOrBreaksTheGuard) {
    struct Case {
        const char* name;
        int16_t d;
        uint16_t current;
        uint8_t side;
        uint32_t strength, length, count, record;
        uint16_t after;
        uint32_t next;
    };
    hp(100, 0);  // K2 x maximum = 50
    // Heavy means more than half the maximum, so 50 is light and 51 heavy, which changes the
    // rumble and the blend count. The side alone picks the record. Damage equal to the points left
    // leads to the fatal state even though 40 is a light hit.
    const Case cases[] = {
        {"light, side 0", 50, 80, 0, 3, 5, 5, 0x80388A20, 30, recover},
        {"heavy, side 1", 51, 80, 1, 7, 6, 15, 0x80388A2C, 29, recover},
        {"as much as left", 40, 40, 0, 3, 5, 5, 0x80388A20, 0, fatal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* f : {&blend, &rumble, &parts, &create}) f->clear_calls();
        hp(100, c.current);
        mem.write_u16(damage, static_cast<uint16_t>(c.d));
        mem.write_u8(side_flag, c.side);
        // The second word holds frame 7 in its upper half and flags 0x13 in its lower half. Both
        // outlast the first call, which lets the fatal case show the frame reset to 0 and the
        // flags cut down to 0x10.
        mem.write_words(model + 0x1C, {0x01680017, 0x00070013, bits(1.0f)});
        run(guard);
        EXPECT_EQ(handler(), guard) << "not yet in the guard pose";
        EXPECT_TRUE(create.calls().empty());
        // Reaching the pose id is what lets the damage count. Rumble and blend run in both calls,
        // but the child is created and the points are taken once: 80 - 50 leaves 30, not -20.
        mem.write_words(model + 0x1C, {0x01680037});
        call_handler(guard, task);
        ASSERT_EQ(rumble.calls().size(), 2u) << "every frame";
        EXPECT_EQ(rumble.calls()[1].a1, c.strength);
        EXPECT_EQ(rumble.calls()[1].a2, c.length);
        ASSERT_EQ(blend.calls().size(), 2u);
        EXPECT_EQ(blend.calls()[1].a2, c.record);
        EXPECT_EQ(blend.calls()[1].stack[1] & 0xFFFF, c.count);
        EXPECT_EQ(create.calls().size(), 1u);
        EXPECT_EQ(mem.u16(status + 2), c.after);
        EXPECT_EQ(handler(), c.next);
        if (c.next == fatal) {
            EXPECT_EQ(mem.u32(model + 0x1C), 0x01680038u);
            EXPECT_EQ(mem.u16(model + 0x20), 0u);
            EXPECT_EQ(mem.u16(model + 0x22), 0x0010u) << "only the side bit stays";
            EXPECT_EQ(mem.f32(model + 0x24), 8.0f);
            EXPECT_EQ(parts.calls().size(), 1u);
        }
    }
}

TEST_F(DamageStart, TheGuardRecoveryAndTheFatalGuardEndTheirWays) {
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake alt{s6::play_sound_alt_address, s6::play_sound_alt};
    // The recovery waits while the model still has the guard pose id, blending toward the record
    // for its side, and finishes once the id is 0x01680017.
    mem.write_words(model + 0x1C, {0x01680037, 0x00000010});
    mem.write_words(task + 0x2C, {0x00000001});
    mem.write_u16(gs + 0xEF0, 0x1001);
    run(recover);
    EXPECT_EQ(handler(), recover);
    ASSERT_EQ(blend.calls().size(), 1u);
    EXPECT_EQ(blend.calls()[0].a2, 0x80388A44u) << "side bit set";
    mem.write_words(model + 0x1C, {0x01680017, 0x00000000});
    call_handler(recover, task);
    EXPECT_EQ(blend.calls()[1].a2, 0x80388A38u);
    // Bits 0xE0 are switched on again, including the 0x80 that the start and hit states cleared.
    // In the halfword at gs + 0xEF0, 0x1000 gives way to 0x2000 and the low bit is kept.
    EXPECT_EQ(mem.u32(task + 0x2C), 0xE1u);
    EXPECT_EQ(mem.u16(0x80216BF8), 90u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x2001u);
    EXPECT_EQ(handler(), 0x801E5010u);

    // The animation step reports 0 and then 1, so the fatal state has to stay for one call and
    // move on at the next. Only then is the sound played and the countdown installed.
    step.script_returns({0, 1});
    mem.write_u8(0x8038A93C, 5);
    run(fatal);
    EXPECT_EQ(handler(), fatal);
    EXPECT_TRUE(alt.calls().empty());
    call_handler(fatal, task);
    EXPECT_EQ(mem.u8(0x8038A93C), 0u);
    ASSERT_EQ(alt.calls().size(), 1u);
    EXPECT_EQ(alt.calls()[0].a0, 10u);
    EXPECT_EQ(handler(), countdown);
}

}  // namespace
