// A combatant's rumble and sounds: a fighter made by the real actor creation
// rumbles, through the real set_controller_rumble, the controller whose state
// its pad holds after the real frame step (by side kind, scene kind and play
// mode), and no other; the mapped sound plays its id unless the remapping
// changes it, which ends in the routine's trap, the opponent's mapped sound is
// that of the other task, and a sound at a task plays through the field's real
// positional sound at the point of the task's first object.
#include <bit>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/queued_sounds.h"
#include "two_fighters_fixture.h"
#include "velquora/native_addresses.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace fight_test;
constexpr uint32_t rumble = 0x802254F8, stop_rumble = 0x80225540;
constexpr uint32_t mapped_sound = 0x802264D0, opponent_sound = 0x802266CC, sound_at_task = 0x80226710;
constexpr uint32_t play_sound = 0x80020718;
constexpr const char* remap_trap =
    "\\(play_combatant_sound_mapped\\) at 0x802264D0 is not translated: the object types for which 641 becomes a "
    "surface-specific id, and the ids that 947..957 and 635 become against object types 244..246, are not given";

// The rumble state of channels 0 and 1, the records the frame step copies
// into a fighter's pad, and the actor type table the actor creation reads.
constexpr uint32_t countdowns = 0x801BF190, patterns = 0x801BF194;
constexpr uint32_t pak_present = 0x80037780, stop_counts = 0x80037770;
constexpr uint32_t controller(uint32_t channel) { return 0x80089474 + 32 * channel; }
constexpr uint32_t neutral_record = 0x80176090;
constexpr uint32_t actor_types = 0x8017D460, owner_descriptor = 0x80306000;
constexpr uint16_t fighter_type = 41;

class CombatantFeedback : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        map_second_segment();
        sound = std::make_unique<testbench::PatchedEntryFake>(play_sound, velquora::section_6::play_sound);
    }
    void TearDown() override {
        sound.reset();
        TwoFightersTest::TearDown();
    }
    void set_types(uint16_t a, uint16_t b) {
        mem.write_u16(task_a + 0x36, a);
        mem.write_u16(task_b + 0x36, b);
    }
    std::unique_ptr<testbench::PatchedEntryFake> sound;
};

// ---- the rumble ------------------------------------------------------------------------------

// A fighter made by the real actor creation, the real frame step filling the
// game state's input records, and the real set_controller_rumble with the
// kernel's motor calls below it (the motor access itself recorded).
class CombatantRumble : public CombatantFeedback {
protected:
    void SetUp() override {
        CombatantFeedback::SetUp();
        start_task_pool();
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);  // the task root sentinel's priority
        mem.write_words(owner_descriptor, {1, 1, 0, 0, 0});
        for (uint32_t i = 0; i < 64; i += 4) mem.write_u32(actor_types + i, 0);
        mem.write_u16(actor_types + 0x04, fighter_type);
        mem.write_u8(actor_types + 0x10, 3);
        mem.write_u16(actor_types + 32 + 0x04, 0xFFFF);  // the table's end
        call(velquora::section_11::clear_actor_slots_address, {});
        motor = std::make_unique<testbench::RecordingFake>(velquora::native_addresses::__osMotorAccess_zephr);
        for (uint32_t ch = 0; ch < 4; ++ch) {
            mem.write_u32(pak_present + 4 * ch, 1);
            mem.write_u32(stop_counts + 4 * ch, 0);
        }
        for (uint32_t ch = 0; ch < 2; ++ch) {
            mem.write_u16(countdowns + 2 * ch, 0x0999);
            mem.write_u8(patterns + ch, 0x99);
        }
        // Every input record its own bytes, so a copy shows whose it is.
        for (uint32_t i = 0; i < 32; ++i) {
            for (uint32_t ch = 0; ch < 4; ++ch) mem.write_u8(controller(ch) + i, static_cast<uint8_t>(0x10 * (ch + 1) + i));
            mem.write_u8(neutral_record + i, static_cast<uint8_t>(0xA0 + i));
            mem.write_u8(gs + 0x9C + i, static_cast<uint8_t>(0xC0 + i));
            mem.write_u8(gs + 0xBC + i, static_cast<uint8_t>(0xE0 + i));
        }
        mem.write_u32(gs + 0x170, 0);  // no demo script
    }
    void TearDown() override {
        motor.reset();
        CombatantFeedback::TearDown();
    }
    // create_actor_task(owner, type, flags 0: the owner itself, side kind, default handler, 4096).
    uint32_t fighter(uint32_t side_kind) {
        const uint32_t owner = call(velquora::section_6::create_root_task_address, {owner_descriptor}).v0_u32();
        return call(velquora::section_11::create_actor_task_address,
                    {owner, uint32_t{fighter_type}, 0u, side_kind, 0u, 4096u})
            .v0_u32();
    }
    std::unique_ptr<testbench::RecordingFake> motor;
};

// {side kind, scene kind, play mode, play mode b, the channel that rumbles}
struct RumbleCase {
    uint8_t side, scene, mode, mode_b;
    std::optional<uint32_t> channel;
    const char* what;
};
std::ostream& operator<<(std::ostream& os, const RumbleCase& c) { return os << c.what; }
class FighterRumble : public CombatantRumble, public testing::WithParamInterface<RumbleCase> {};

TEST_P(FighterRumble, RumblesTheControllerItsPadCopiesThisFrameAndOnlyThatOne) {
    const RumbleCase c = GetParam();
    mem.write_u16(gs + 0x2C, c.scene);
    mem.write_u8(gs + 0x16B, c.mode);
    mem.write_u8(gs + 0x16C, c.mode_b);
    const uint32_t task = fighter(c.side);
    ASSERT_NE(task, 0u);
    call(velquora::section_11::run_frame_step_address, {});
    const uint32_t pad = mem.u32(task + 0x68);
    if (c.channel) {
        EXPECT_EQ(mem.bytes(pad, 32), mem.bytes(controller(*c.channel), 32)) << "the pad holds that controller's state";
    }

    const testbench::MemorySnapshot before(rdram());
    call(rumble, {task, uint32_t{20}, uint32_t{5}});
    if (!c.channel) {
        call(stop_rumble, {task});
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
        EXPECT_TRUE(motor->calls().empty());
        return;
    }
    const uint32_t channel = *c.channel;
    EXPECT_EQ(mem.u16(countdowns + 2 * channel), 5) << "the duration";
    EXPECT_EQ(mem.u8(patterns + channel), 20) << "the strength";
    ASSERT_EQ(motor->calls().size(), 1u);
    EXPECT_EQ(motor->calls()[0].a1, 1u) << "motor on";
    std::vector<testbench::GuestRange> changed = {{countdowns + 2 * channel, 2}, {patterns + channel, 1}};
    EXPECT_EQ(before.describe_unexpected(changed, static_cast<uint32_t>(ctx.r29)), "") << "the other channel stays";

    call(stop_rumble, {task});
    EXPECT_EQ(mem.u16(countdowns + 2 * channel), 0);
    EXPECT_EQ(mem.u32(stop_counts + 4 * channel), 3u) << "the motor's stop is armed";
    EXPECT_EQ(motor->calls().size(), 1u) << "a stop starts nothing";
    changed.push_back({stop_counts + 4 * channel, 4});
    EXPECT_EQ(before.describe_unexpected(changed, static_cast<uint32_t>(ctx.r29)), "");
}
// Play mode 2 is demo play, in which set_controller_rumble takes no rumble:
// with play mode b set the player's record copies controller 0 and still
// nothing rumbles; without it the demo plays into the record.
INSTANTIATE_TEST_SUITE_P(Sides, FighterRumble, testing::Values(
    RumbleCase{0, 3, 1, 0, 0u, "side 0, play mode 1: the player's record copies controller 0"},
    RumbleCase{0, 3, 3, 0, 0u, "side 0, play mode 3: the same"},
    RumbleCase{0, 5, 0, 0, 0u, "side 0 in scene kind 5: controller 0 whatever the play mode"},
    RumbleCase{0, 3, 0, 0, std::nullopt, "side 0, play mode 0: the neutral record"},
    RumbleCase{0, 15, 1, 0, std::nullopt, "side 0 in scene kind 15: the record is left to the AI"},
    RumbleCase{0, 3, 2, 1, std::nullopt, "side 0, demo play with play mode b: controller 0, refused"},
    RumbleCase{0, 3, 2, 0, std::nullopt, "side 0, demo play: the demo's playback"},
    RumbleCase{2, 10, 1, 0, 0u, "side 2 holds the player's record"},
    RumbleCase{1, 10, 1, 0, 1u, "side 1 in scene kind 10: the second player's record copies controller 1"},
    RumbleCase{3, 11, 0, 0, 1u, "side 3 in scene kind 11: controller 1, whatever the play mode"},
    RumbleCase{1, 10, 2, 0, std::nullopt, "side 1 in demo play: refused"},
    RumbleCase{1, 5, 1, 0, std::nullopt, "side 1 in scene kind 5: the record is left to the AI"},
    RumbleCase{3, 15, 1, 0, std::nullopt, "side 3 in scene kind 15: the same"},
    RumbleCase{4, 3, 0, 0, 0u, "side 4 holds controller 0's own record"},
    RumbleCase{7, 15, 1, 0, 0u, "side 7: the same"},
    RumbleCase{4, 3, 2, 0, std::nullopt, "side 4 in demo play: refused"}),
    [](const testing::TestParamInfo<RumbleCase>& i) { return "Case" + std::to_string(i.index); });

TEST_F(CombatantRumble, NoTaskRumblesNothing) {
    mem.write_u8(gs + 0x16B, 1);
    const testbench::MemorySnapshot before(rdram());
    call(rumble, {uint32_t{0}, uint32_t{20}, uint32_t{5}});
    call(stop_rumble, {uint32_t{0}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_TRUE(motor->calls().empty());
}

// ---- the mapped sounds -------------------------------------------------------------------------

// {sound id argument, own type, opponent's type, id played}
struct SoundCase { uint32_t id; uint16_t own, opponent; uint32_t played; };
std::ostream& operator<<(std::ostream& os, const SoundCase& c) {
    return os << "id " << c.id << " against type " << c.opponent;
}
class MappedSound : public CombatantFeedback, public testing::WithParamInterface<SoundCase> {};
TEST_P(MappedSound, PlaysTheIdAsGivenOutsideTheRemapping) {
    const SoundCase c = GetParam();
    for (const auto& [task, own_is_a] : {std::pair{task_a, true}, std::pair{task_b, false}}) {
        own_is_a ? set_types(c.own, c.opponent) : set_types(c.opponent, c.own);
        sound->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        call(mapped_sound, {task, c.id});
        ASSERT_EQ(sound->calls().size(), 1u);
        EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, c.played);
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    }
}
INSTANTIATE_TEST_SUITE_P(Ids, MappedSound, testing::Values(
    SoundCase{957, 244, 100, 957},      // the own type does not count
    SoundCase{947, 100, 243, 947},      // below the remapping types
    SoundCase{947, 100, 247, 947},      // above them
    SoundCase{946, 100, 244, 946},      // below the remapped ids
    SoundCase{958, 100, 246, 958},      // above them
    SoundCase{636, 100, 245, 636},
    SoundCase{640, 41, 100, 640},       // beside 641
    SoundCase{642, 285, 244, 642},
    SoundCase{0x10000 | 939, 100, 244, 939}));  // only the low 16 bits are the id

// {sound id, opponent's type}: the remapping, whose ids are not known, ends
// in the trap; 641 against any type, since which types change it is not known.
struct RemapCase { uint32_t id; uint16_t opponent; };
class RemappedSound : public CombatantFeedback, public testing::WithParamInterface<RemapCase> {};
TEST_P(RemappedSound, EndsInTheRoutinesTrap) {
    const RemapCase c = GetParam();
    set_types(100, c.opponent);
    EXPECT_EXIT(call_to_the_end(mapped_sound, {task_a, c.id}), testing::ExitedWithCode(1), remap_trap);
}
INSTANTIATE_TEST_SUITE_P(Ids, RemappedSound, testing::Values(
    RemapCase{947, 244}, RemapCase{957, 246}, RemapCase{952, 245}, RemapCase{635, 244}, RemapCase{635, 246},
    RemapCase{641, 100}, RemapCase{641, 244}, RemapCase{0x10000 | 641, 0}));

TEST_F(CombatantFeedback, TheOpponentsMappedSoundIsTheOtherTasksOwn) {
    // The first task is of a remapping type, the second is not. The second
    // task's call plays through the first task, whose opponent (type 100)
    // keeps the id; the first task's plays through the second, whose
    // opponent (type 245) remaps it.
    set_types(245, 100);
    call(opponent_sound, {task_b, uint32_t{950}});
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 950u);
    EXPECT_EXIT(call_to_the_end(opponent_sound, {task_a, uint32_t{950}}), testing::ExitedWithCode(1), remap_trap);
}

// ---- the sound at a task ---------------------------------------------------------------------------

// The field around the fight: section 14 with its positional curve (C1..C4,
// values no literal of the code would match), the camera's eye at the origin
// looking along +z.
class SoundAtTask : public CombatantFeedback {
protected:
    static constexpr uint32_t camera_object = 0x80305200, camera_record = 0x80305300;
    void SetUp() override {
        CombatantFeedback::SetUp();
        load_section(14);
        const uint32_t curve = 0x801BF1A0 + 0x24B90;
        mem.write_f64(curve, 1234.5);
        mem.write_f64(curve + 0x08, 3.25);
        mem.write_f64(curve + 0x10, 180.5);
        mem.write_f64(curve + 0x18, 37.75);
        for (uint32_t i = 0; i < 0x48; i += 4) mem.write_u32(camera_record + i, 0);
        mem.write_f32(camera_record + 0x44, 100.0f);
        mem.write_u32(gs + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        testbench::clear_queued_sounds(mem);
    }
    void put_point(uint32_t kind, float x, float y, float z) {
        mem.write_f32(kind + 0x04, x);
        mem.write_f32(kind + 0x08, y);
        mem.write_f32(kind + 0x0C, z);
    }
    std::vector<testbench::QueuedSound> play(uint32_t task, uint32_t id, float factor) {
        testbench::clear_queued_sounds(mem);
        call(sound_at_task, {task, id, std::bit_cast<uint32_t>(factor)});
        return testbench::queued_sounds(mem);
    }
};

// {x, y, z of the task's first object, volume factor, request}: the distance
// sets the level (trunc(1234.5 / (d + 3.25)), 200 within 21), the factor
// scales it up to the limit 180.5, the side sets the pan (64 +- 37.75).
struct PointCase { float x, y, z, factor; testbench::QueuedSound request; };
std::ostream& operator<<(std::ostream& os, const PointCase& c) {
    return os << "(" << c.x << ", " << c.y << ", " << c.z << ") x " << c.factor;
}
class SoundAtTaskPoints : public SoundAtTask, public testing::WithParamInterface<PointCase> {};
TEST_P(SoundAtTaskPoints, PlaysAtTheFirstObjectsPointWithTheFactorAsItsScale) {
    const PointCase c = GetParam();
    put_point(kind_b, c.x, c.y, c.z);
    put_point(kind_a, 500.0f, 0.0f, 500.0f);  // the other fighter's point is not the one
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(play(task_b, 0x2A5, c.factor), (std::vector<testbench::QueuedSound>{c.request}));
    EXPECT_EQ(before.describe_unexpected({{velquora::sound::sound_requests::queue, 32},
                                          {velquora::sound::sound_requests::count, 1}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
}
INSTANTIATE_TEST_SUITE_P(Points, SoundAtTaskPoints, testing::Values(
    PointCase{0.0f, 0.0f, 21.0f, 1.0f, {0x2A5, 64, 50}},     // trunc(1234.5 / 24.25)
    PointCase{0.0f, 0.0f, 21.0f, 0.5f, {0x2A5, 64, 25}},     // half of it
    PointCase{0.0f, 40.0f, 30.0f, 1.0f, {0x2A5, 64, 23}},    // 50 away: trunc(1234.5 / 53.25)
    PointCase{0.0f, 0.0f, 5.0f, 0.75f, {0x2A5, 64, 150}},    // near: 200 x 0.75
    PointCase{0.0f, 0.0f, 5.0f, 1.0f, {0x2A5, 64, 255}},     // 200 is above the limit
    PointCase{0.0f, 0.0f, 21.0f, 0.0f, {0x2A5, 64, 0}},      // no volume field
    PointCase{30.0f, 0.0f, 0.0f, 1.0f, {0x2A5, 26, 37}},     // a quarter turn to the side
    PointCase{-30.0f, 0.0f, 0.0f, 1.0f, {0x2A5, 101, 37}}));

TEST_F(SoundAtTask, OnlyTheLowHalfOfTheIdCounts) {
    put_point(kind_a, 0.0f, 0.0f, 21.0f);
    EXPECT_EQ(play(task_a, 0xFFFF0000u | 939u, 1.0f), (std::vector<testbench::QueuedSound>{{939, 64, 50}}));
}

TEST_F(SoundAtTask, ATaskWithoutAFirstObjectOrItsKindRecordPlaysNothing) {
    put_point(kind_a, 0.0f, 0.0f, 21.0f);
    mem.write_u32(object_a + 0x2C, 0);
    EXPECT_TRUE(play(task_a, 0x2A5, 1.0f).empty()) << "no kind record";
    mem.write_u32(task_a + 0x24, 0);
    EXPECT_TRUE(play(task_a, 0x2A5, 1.0f).empty()) << "no first object";
    const testbench::MemorySnapshot before(rdram());
    EXPECT_TRUE(play(0, 0x2A5, 1.0f).empty()) << "no task";
    EXPECT_EQ(before.describe_unexpected({{velquora::sound::sound_requests::count, 1}}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
