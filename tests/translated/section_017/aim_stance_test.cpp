// The aim stance: entering it (at once from idle, else by a blend), the
// raising transition and its reversal, the three aim heights by the stick's
// y, turning by the stick's x, the fire test, lowering and breaking the
// stance, and the ways out (a launch, a request, losing the ground). And the
// player's shot: muzzle point, direction and rumble.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// Drives the stance's per-frame handler one call at a time and, separately, the shot it fires.
// Between calls the motion id, frame and flags, the aim sub-state, the control flags and the
// task's handler word carry the state. Tests place that state just before the event of interest,
// call run with a pad, and look at the state and the recorded calls. The stance tests record the
// shot routine; the shot tests call the real one.
constexpr uint32_t stance = 0x801EFF78;
constexpr uint32_t turn = 0x801EFE0C;
constexpr uint32_t shot = 0x801F152C;
constexpr uint32_t objects_array = 0x8008DA88;
constexpr uint32_t character_handler_address = 0x801E5010;

constexpr uint32_t transition = 0x1680048, level = 0x1680049, high = 0x168004A, low = 0x168004B;
constexpr float volume_immediate = 0.75f, volume_blended = 0.5f;

class AimStance : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        variant = std::make_unique<testbench::PatchedEntryFake>(0x8013AE20, velquora::section_11::set_type_action_part_models);
        world->quads.clear();
        world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f);
        set_player(1.0f, 0.5f, 2.0f, 0x0100);
        write_triple(g::stance_enter_animation, transition, 0, 0, 1.0f);
        // An entry has 12 bytes: id, frame, flags, rate. Entries 1, 2 and 3 (level, high, low)
        // match the sub-state numbers of a blend toward them. Flag 0x1 holds an aim still until a
        // shot is asked for.
        write_triple(g::aim_animation_table + 0, transition, 9, 0x2, 1.0f);
        write_triple(g::aim_animation_table + 12, level, 0, 0x1, 1.0f);
        write_triple(g::aim_animation_table + 24, high, 0, 0x1, 1.0f);
        write_triple(g::aim_animation_table + 36, low, 0, 0x1, 1.0f);
        mem.write_f32(g::stance_sound_volume_immediate, volume_immediate);
        mem.write_f32(g::stance_sound_volume_blended, volume_blended);
        mem.write_u8(gs::address + gs::stick_y_sign, 1);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        // The handler word starts as the stance itself, so a changed word shows that the stance
        // handed the task on.
        mem.write_u32(character.task + 0x1C, stance);
        animation->write_frame = true;
    }
    void TearDown() override {
        variant.reset();
        Section17Test::TearDown();
    }
    void write_triple(uint32_t at, uint32_t id, uint16_t frame, uint16_t flags, float rate) {
        mem.write_u32(at, id);
        mem.write_u16(at + 4, frame);
        mem.write_u16(at + 6, flags);
        mem.write_f32(at + 8, rate);
    }
    // One call of the handler with the pad as given.
    void run(uint16_t held = 0x0010, uint16_t pressed = 0, int16_t sx = 0, int16_t sy = 0) {
        set_pad(held, pressed, sx, sy);
        call(velquora::section_6::collect_task_objects_address, {character.task});
        call(stance, {character.task, objects_array});
    }
    uint32_t handler_word() const { return mem.u32(character.task + 0x1C); }
    uint8_t substate() const { return mem.u8(g::aim_substate); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }

    std::unique_ptr<testbench::PatchedEntryFake> variant;  // the written part-model setter, recorded
    testbench::PatchedEntryFake sound{0x80020718, velquora::section_6::play_sound};
    testbench::PatchedEntryFake point_sound{0x801DC9C4, velquora::section_14::play_sound_at_point_from_camera};
    testbench::PatchedEntryFake launch{0x801F152C, velquora::section_17::launch_player_shot};
    std::vector<uint32_t> variants() const {
        std::vector<uint32_t> v;
        for (const auto& c : variant->calls()) v.push_back(c.a2);
        return v;
    }
};

// From this motion the transition is set in one call. The work flags go from 0x81 to 0x61: 0x80 is
// cleared, 0x60 set and 0x1 kept. All three velocity components are zeroed, and the sound gets the
// player's position as float bits.
TEST_F(AimStance, FromIdleTheStanceIsSetAtOnceWithTheImmediateVolume) {
    set_motion(0x1680041, 5, 0, 1.0f);
    mem.write_u32(character.task + 0x2C, 0x81);
    mem.write_f32(character.task + 0x40, 1.0f);
    mem.write_f32(character.task + 0x44, 2.0f);
    mem.write_f32(character.task + 0x48, 3.0f);
    run();
    EXPECT_EQ(motion_id(), transition);
    EXPECT_EQ(work_flags(), 0x61u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(flags() & 0x80, 0x80);
    ASSERT_EQ(point_sound.calls().size(), 1u);
    const auto& c = point_sound.calls()[0];
    EXPECT_EQ(c.a0, std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(c.a1, std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(c.a3, 0x505u);
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(volume_immediate));
    EXPECT_EQ(animation->blend.calls().size(), 0u);
}

// The blend is asked for with length 5: four calls leave it running without a sound, the fifth
// completes it, sets the transition motion and plays the sound.
TEST_F(AimStance, FromAnotherStateTheStanceIsBlendedInAndSoundsOnCompletion) {
    set_motion(0x168003F, 5, 0, 1.0f);
    for (int i = 1; i <= 4; ++i) {
        run();
        EXPECT_EQ(point_sound.calls().size(), 0u) << i;
        EXPECT_EQ(animation->blend.calls().back().stack[1], 5u);
    }
    run();
    EXPECT_EQ(motion_id(), transition);
    ASSERT_EQ(point_sound.calls().size(), 1u);
    EXPECT_EQ(point_sound.calls()[0].stack[0], std::bit_cast<uint32_t>(volume_blended));
}

struct RaiseRow {
    int16_t stick_y;
    int8_t sign;
    uint32_t entry;  // the aim table entry blended toward
};
std::ostream& operator<<(std::ostream& os, const RaiseRow& r) { return os << r.stick_y << "x" << int{r.sign}; }
class Raise : public AimStance, public ::testing::WithParamInterface<RaiseRow> {};

// The handler looks at the frame before stepping, so frame 3 is reached in the first call and acts
// in the second. The fourth call reaches the last frame, 6, and starts a blend of length 4 at
// once. The sub-state is preset to 3 to show that the end resets it.
TEST_P(Raise, TheEndOfTheRaisingChoosesTheHeightByTheStick) {
    const RaiseRow& r = GetParam();
    mem.write_u8(gs::address + gs::stick_y_sign, static_cast<uint8_t>(r.sign));
    animation->last_frame[transition] = 6;
    set_motion(transition, 2, 0, 1.0f);
    mem.write_u8(g::aim_substate, 3);
    run(0x0010, 0, 0, r.stick_y);  // frame 2 → 3
    EXPECT_TRUE(variants().empty());
    run(0x0010, 0, 0, r.stick_y);  // at frame 3 forwards: variant 2
    EXPECT_EQ(variants(), std::vector<uint32_t>{2});
    for (int i = 0; i < 2; ++i) run(0x0010, 0, 0, r.stick_y);  // 4 → 5 → 6: the end
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, r.entry);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 4u);
    EXPECT_EQ(substate(), 0);
}

// The stick is divided by 20 and multiplied by the sign: 60 becomes 3.0, which is still level, and
// 61 becomes 3.05, which is high. With sign -1, 61 aims low and -80 aims high.
INSTANTIATE_TEST_SUITE_P(Sticks, Raise,
                         ::testing::Values(RaiseRow{0, 1, level}, RaiseRow{61, 1, high}, RaiseRow{60, 1, level},
                                           RaiseRow{-61, 1, low}, RaiseRow{61, -1, low}, RaiseRow{-80, -1, high}));

// The first call still holds R and ends the raising. With R up the motion runs backwards and meets
// frame 3 again, where variant 0 is set in place of the raising's variant 2. The stick stays
// pushed to show that idle is set without a blend all the same.
TEST_F(AimStance, ReleasingRDuringTheRaisingPlaysItBackToItsStartThenIdle) {
    animation->last_frame[transition] = 6;
    set_motion(transition, 5, 0, 1.0f);
    mem.write_u16(gs::address + gs::control_flags, 0x0100);
    run(0x0010);  // 5 → 6, ended forwards: the blend begins
    animation->blend.clear_calls();
    // The cap of 20 calls ends the loop if the stance is not left; the handler check below then
    // fails and the test does not hang.
    int calls = 0;
    while (handler_word() == stance && calls++ < 20) run(0, 0, 0, 80);
    EXPECT_EQ(handler_word(), character_handler_address);
    EXPECT_EQ(variants(), (std::vector<uint32_t>{0})) << "met frame 3 on the way back";
    ASSERT_EQ(sound.calls().size(), 1u);
    EXPECT_EQ(sound.calls()[0].a0, 0x6C1u);
    EXPECT_EQ(motion_id(), data.idle_animation.motion_id) << "idle set without blend whatever the stick";
    EXPECT_EQ(animation->blend.calls().size(), 0u);
}

// The level, high and low aim with R held, by the stick's y.
struct AimRow {
    const char* name;
    uint32_t state;
    int16_t stick_y;
    int8_t sign;
    uint8_t substate;  // afterwards; 0 = the fire test ran
};
std::ostream& operator<<(std::ostream& os, const AimRow& r) { return os << r.name; }
class Aim : public AimStance, public ::testing::WithParamInterface<AimRow> {};

// A height that does not fit the stick clears the hold and starts a blend, with the target's
// number in the sub-state: level with 61 gives 2, high. A fitting height goes on to the fire test.
// High with -80 goes to low directly, not through level.
TEST_P(Aim, TheStickYChoosesTheHeight) {
    const AimRow& r = GetParam();
    mem.write_u8(gs::address + gs::stick_y_sign, static_cast<uint8_t>(r.sign));
    set_motion(r.state, 5, 0x1, 1.0f);
    mem.write_u8(g::aim_substate, 0);
    run(0x0010, 0, 0, r.stick_y);
    EXPECT_EQ(substate(), r.substate);
    if (r.substate == 0) {
        EXPECT_EQ(motion_flags() & 0x1, 0x1) << "the fire test without A keeps the hold";
        EXPECT_TRUE(animation->blend.calls().empty());
    } else {
        EXPECT_EQ(motion_flags() & 0x1, 0) << "the hold cleared";
        ASSERT_EQ(animation->blend.calls().size(), 1u);
        EXPECT_EQ(animation->blend.calls()[0].a2, std::vector<uint32_t>({0, level, high, low})[r.substate]);
        EXPECT_EQ(animation->blend.calls()[0].stack[1], 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Aim,
    ::testing::Values(AimRow{"level_up", level, 61, 1, 2}, AimRow{"level_centred_at_3", level, 60, 1, 0},
                      AimRow{"level_down", level, -61, 1, 3}, AimRow{"level_up_inverted", level, 61, -1, 3},
                      AimRow{"high_up", high, 80, 1, 0}, AimRow{"high_centred_at_3", high, 60, 1, 1},
                      AimRow{"high_down", high, -80, 1, 3}, AimRow{"low_up", low, 80, 1, 2},
                      AimRow{"low_centre", low, 0, 1, 1}, AimRow{"low_down", low, -80, 1, 0},
                      AimRow{"low_down_inverted", low, 80, -1, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Clearing the hold and stepping happen in the same call, so from frame 1 the press reaches frame
// 2 and launches at once. The stick must match the height in each row, or a blend would start in
// place of the fire test.
TEST_F(AimStance, TheFireTestShootsAtFrameTwoWithTheModeOfTheHeight) {
    const struct {
        uint32_t state;
        int16_t stick_y;
        uint32_t mode;
    } rows[] = {{level, 0, 0}, {high, 80, 1}, {low, -80, 2}};
    for (const auto& r : rows) {
        launch.clear_calls();
        set_motion(r.state, 1, 0x1, 1.0f);
        mem.write_u8(g::aim_substate, 0);
        run(0x0010, 0x8000, 0, r.stick_y);  // A: the hold goes, the step reaches frame 2
        EXPECT_EQ(motion_flags() & 0x1, 0);
        ASSERT_EQ(launch.calls().size(), 1u) << r.mode;
        EXPECT_EQ(launch.calls()[0].a0, r.mode);
        run(0x0010, 0, 0, r.stick_y);  // frame 3: no second shot
        EXPECT_EQ(launch.calls().size(), 1u);
    }
}

// Without the hold the step takes frame 3 to the last frame, 4. The aim's table entry is then set
// anew, which brings flag 0x1 back and stops the motion until the next press.
TEST_F(AimStance, AtTheEndOfTheShotMotionTheAimIsSetAgain) {
    animation->last_frame[level] = 4;
    set_motion(level, 3, 0x0, 1.0f);
    animation->vec5c_all.clear_calls();
    run();
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    EXPECT_EQ(animation->vec5c_all.calls()[0].a1, level);
    EXPECT_EQ(motion_flags() & 0x1, 0x1) << "the aim entry holds again";
    EXPECT_TRUE(launch.calls().empty());
}

// Sub-state 2 means a blend toward high is running. Frame 1 without the hold is one step from
// firing, yet the handler blends and does not step, so the press launches nothing. The blend has
// length 4: this call and three more complete it.
TEST_F(AimStance, APressDuringAHeightBlendOnlyBlends) {
    set_motion(level, 1, 0x0, 1.0f);
    mem.write_u8(g::aim_substate, 2);
    run(0x0010, 0x8000, 0, 80);
    EXPECT_TRUE(launch.calls().empty());
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, high);
    EXPECT_EQ(animation->step.calls().size(), 0u);
    EXPECT_EQ(substate(), 2);
    for (int i = 0; i < 3; ++i) run(0x0010, 0x8000, 0, 80);
    EXPECT_EQ(substate(), 0) << "cleared when the blend completes";
    EXPECT_EQ(motion_id(), high);
}

// Sub-state 4 marks the lowering, a blend of length 3 toward the transition. The stance keeps the
// task meanwhile, whereas a break hands it on in the same call.
TEST_F(AimStance, ReleasingRWithTheStickNearTheCentreLowersTheStance) {
    // sx² + sy² = 1 + 9 = 10.0 exactly still lowers.
    set_motion(level, 5, 0x1, 1.0f);
    run(0, 0, 20, 60);
    EXPECT_EQ(substate(), 4);
    EXPECT_EQ(motion_flags() & 0x1, 0);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, transition);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 3u);
    EXPECT_EQ(handler_word(), stance);
}

// 21 / 20 = 1.05, and 1.05² + 3² = 10.1025 is just over the limit. The break motion is set,
// variant 0 restored and the animation stepped twice within the one call.
TEST_F(AimStance, ReleasingRWithTheStickPushedBreaksTheStance) {
    set_motion(high, 5, 0x1, 1.0f);
    const size_t steps = animation->step.calls().size();
    run(0, 0, 21, 60);
    EXPECT_EQ(variants(), std::vector<uint32_t>{0});
    EXPECT_EQ(motion_id(), data.stance_break_animation.motion_id);
    EXPECT_EQ(animation->step.calls().size(), steps + 2);
    EXPECT_EQ(handler_word(), character_handler_address);
}

// 80 / 20 = 4.0 falls in the outermost band, whose yaw step is -80; that it equals the raw stick
// value is chance.
TEST_F(AimStance, RHeldTurnsByTheStickX) {
    set_motion(level, 5, 0x1, 1.0f);
    set_player(1.0f, 0.5f, 2.0f, 0x0100);
    run(0x0010, 0, 80, 0);
    EXPECT_EQ(player_yaw(), 0x0100 - 80);
}

struct TurnRow {
    float sx;
    int step;
};
std::ostream& operator<<(std::ostream& os, const TurnRow& r) { return os << r.sx; }
class Turn : public AimStance, public ::testing::WithParamInterface<TurnRow> {};

// The routine takes the scaled stick. A band's limit belongs to the band inside it: 3.0 turns by
// 60 and 3.5 by 80, 2.0 by 40, and up to 1.0 there is no turn. The yaw moves against the sign of
// the stick.
TEST_P(Turn, StepsTheYawByTheBand) {
    set_player(0.0f, 0.0f, 0.0f, 0x1000);
    call(turn, {testbench::F32{GetParam().sx}});
    EXPECT_EQ(player_yaw(), 0x1000 + GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Bands, Turn,
                         ::testing::Values(TurnRow{3.5f, -80}, TurnRow{3.0f, -60}, TurnRow{2.5f, -60}, TurnRow{2.0f, -40},
                                           TurnRow{1.5f, -40}, TurnRow{1.0f, 0}, TurnRow{0.0f, 0}, TurnRow{-1.0f, 0},
                                           TurnRow{-1.5f, 40}, TurnRow{-2.0f, 40}, TurnRow{-2.5f, 60},
                                           TurnRow{-3.0f, 60}, TurnRow{-3.5f, 80}));

// 0x2000 is a full turn: 0x1FD0 + 80 = 0x2020 wraps to 0x0020, and 0x0020 - 80 = -0x30 wraps to
// 0x1FD0.
TEST_F(AimStance, TheTurnStaysInThirteenBits) {
    set_player(0.0f, 0.0f, 0.0f, 0x1FD0);
    call(turn, {testbench::F32{-3.5f}});
    EXPECT_EQ(player_yaw(), 0x0020);
    set_player(0.0f, 0.0f, 0.0f, 0x0020);
    call(turn, {testbench::F32{3.5f}});
    EXPECT_EQ(player_yaw(), 0x1FD0);
}

// Leaving this way takes both no floor within 5.0 below the player and no contact bit in the task.
// The new motion starts at frame 0 with flag 0x1 but keeps the rate of 1.25, and the vertical
// speed survives while x stops. The control flags gain 0x0200 and 0x0008 on top of 0x0100.
TEST_F(AimStance, NoGroundBelowFallsBackToTheHandler) {
    world->quads.clear();
    set_motion(level, 5, 0x10, 1.25f);
    set_velocity(1.0f, 2.0f);
    mem.write_f32(character.task + 0x44, 3.0f);
    mem.write_u32(character.task + 0x2C, 0);
    mem.write_u32(character.task + 0x30, 0);
    mem.write_u16(gs::address + gs::control_flags, 0x0100);
    run();
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0x1);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.25f);
    EXPECT_EQ(work_flags(), 0x60u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(mem.f32(character.task + 0x44), 3.0f) << "y kept";
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
    EXPECT_EQ(flags(), 0x0308);
    EXPECT_EQ(variants(), std::vector<uint32_t>{0});
    EXPECT_EQ(handler_word(), character_handler_address);
    const Segment& s = world->segments.back();
    EXPECT_EQ(s.from[1], 0.5f);
    EXPECT_EQ(s.to[1], -4.5f);
}

TEST_F(AimStance, GroundContactKeepsTheStanceWithoutAFloor) {
    world->quads.clear();
    set_motion(level, 5, 0x1, 1.0f);
    // Bit 0x4 of this word is contact enough: with no floor in the world the stance still goes on.
    mem.write_u32(character.task + 0x30, 0x4);
    run();
    EXPECT_EQ(motion_id(), level);
    EXPECT_EQ(handler_word(), stance);
}

TEST_F(AimStance, ARequestOrALaunchHandsTheTaskOn) {
    set_motion(level, 5, 0x1, 1.0f);
    mem.write_u16(gs::address + gs::request_latch, 1);
    run();
    EXPECT_EQ(handler_word(), character_handler_address);
    EXPECT_EQ(variants(), std::vector<uint32_t>{0});
    EXPECT_EQ(animation->reset_parts.calls().size(), 1u);
    EXPECT_EQ(world->segments.size(), 0u) << "nothing else ran";
    // The latch goes back to 0 so that bit 0x1000 alone decides the second hand-over; the handler
    // word is put back because the first one replaced it.
    mem.write_u16(gs::address + gs::request_latch, 0);
    mem.write_u16(gs::address + gs::control_flags, 0x1000);
    mem.write_u32(character.task + 0x1C, stance);
    run();
    EXPECT_EQ(handler_word(), 0x80379970u);
    EXPECT_EQ(animation->reset_parts.calls().size(), 2u);
}

// The count goes down once a call: 2 to 1 keeps the bit (0x2080, with the stance's own 0x80), 1 to
// 0 clears it. With the bit already gone, 9 drops straight to 0 and not to 8.
TEST_F(AimStance, TheCountdownClearsBit2000WhenItRunsOut) {
    set_motion(level, 5, 0x1, 1.0f);
    mem.write_u16(gs::address + gs::control_flags, 0x2000);
    mem.write_u16(g::control_flag_2000_countdown, 2);
    run();
    EXPECT_EQ(mem.s16(g::control_flag_2000_countdown), 1);
    EXPECT_EQ(flags(), 0x2080);
    run();
    EXPECT_EQ(mem.s16(g::control_flag_2000_countdown), 0);
    EXPECT_EQ(flags(), 0x0080);
    mem.write_u16(g::control_flag_2000_countdown, 9);
    run();
    EXPECT_EQ(mem.s16(g::control_flag_2000_countdown), 0) << "without the bit the countdown is zeroed";
}

// ---- the shot -----------------------------------------------------------------

class PlayerShot : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        for (uint32_t channel = 0; channel < 2; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
        mem.write_f32(g::level_shot_distance, 6.25f);
        // Twelve heights are four shot levels of three modes, at index 3 × level + mode; the
        // values 10 to 21 and 30 to 41 tell the two tables apart.
        for (uint32_t i = 0; i < 12; ++i) {
            mem.write_f32(g::shot_height_table_a + 4 * i, 10.0f + static_cast<float>(i));
            mem.write_f32(g::shot_height_table_b + 4 * i, 30.0f + static_cast<float>(i));
        }
        set_player(100.0f, 20.0f, -50.0f, 0x0300);
    }
    // Sine and cosine come from the program's own 13-bit routines, so the products below can be
    // compared exactly, without a tolerance.
    float sin13(int32_t a) { return call(velquora::section_6::sin_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    float cos13(int32_t a) { return call(velquora::section_6::cos_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    uint32_t player_object() const { return character.objects[0]; }
};

struct ShotRow {
    uint32_t mode;
    uint8_t b;       // byte +0x22 of the player object
    uint8_t option;  // game_state +0xF4
    float distance;
    int32_t pitch;
    int32_t muzzle_offset;
    int32_t direction_offset;
};
std::ostream& operator<<(std::ostream& os, const ShotRow& r) {
    return os << "mode" << r.mode << "_b" << int{r.b} << "_f4_" << int{r.option};
}
class ShotTable : public PlayerShot, public ::testing::WithParamInterface<ShotRow> {};

// With shot level 2 and mode 1 the height index is 7, so the muzzle is 17 or 37 above the player.
// Muzzle and direction use separate angles from the yaw: in the first row 768 - 176 = 592 for the
// muzzle and 768 for the direction.
TEST_P(ShotTable, MuzzleAndDirectionByModeAndObject) {
    const ShotRow& r = GetParam();
    testbench::PatchedEntryFake launcher(0x801FD97C, velquora::section_17::launch_tracked_shot);
    mem.write_u8(player_object() + 0x22, r.b);
    mem.write_u8(gs::address + gs::shot_angle_option, r.option);
    mem.write_u8(gs::address + gs::shot_level, 2);
    call(shot, {r.mode});
    ASSERT_EQ(launcher.calls().size(), 1u);
    const auto& c = launcher.calls()[0];
    const int32_t a = static_cast<int16_t>(0x0300 + r.muzzle_offset);
    const float height = (r.b != 0 ? 10.0f : 30.0f) + static_cast<float>(2 * 3 + r.mode);
    EXPECT_EQ(c.f12, 100.0f + r.distance * sin13(a));
    EXPECT_EQ(c.f14, 20.0f + height);
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(-50.0f + r.distance * cos13(a)));
    // x and z keep the full distance whatever the pitch; the pitch adds a vertical part and does
    // not shorten them.
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(r.distance * sin13(0x0300 + r.direction_offset)));
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(r.distance * sin13(r.pitch)));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(r.distance * cos13(0x0300 + r.direction_offset)));
    if (r.mode == 0) {
        EXPECT_EQ(c.stack[0], 0u) << "level shots fly horizontally";
    }
    EXPECT_EQ(mem.u8(g::rumble_patterns), 7);
    EXPECT_EQ(mem.u16(g::rumble_countdowns), 3);
}

// The option byte matters while byte +0x22 is set, with -176 for 1 and -112 for 0; otherwise the
// offsets are 24 and 64 for either option. Pitch 682 of 8192 is about 30 degrees up, -455 about 20
// degrees down.
INSTANTIATE_TEST_SUITE_P(Rows, ShotTable,
                         ::testing::Values(ShotRow{0, 1, 1, 6.25f, 0, -176, 0}, ShotRow{0, 1, 0, 6.25f, 0, -112, 0},
                                           ShotRow{0, 0, 1, 6.25f, 0, 24, 64}, ShotRow{1, 1, 1, 5.0f, 682, -176, 0},
                                           ShotRow{1, 0, 0, 5.0f, 682, 24, 64}, ShotRow{2, 1, 0, 7.5f, -455, -112, 0},
                                           ShotRow{2, 0, 1, 7.5f, -455, 24, 64}));

// Level 4 with mode 1 would index 13, past the twelve heights. It is stored back as 0, and the
// second table then gives 30 + 1 = 31.
TEST_F(PlayerShot, AShotLevelAboveThreeIsResetAndRowZeroUsed) {
    testbench::PatchedEntryFake launcher(0x801FD97C, velquora::section_17::launch_tracked_shot);
    mem.write_u8(gs::address + gs::shot_level, 4);
    mem.write_u8(player_object() + 0x22, 0);
    call(shot, {uint32_t{1}});
    EXPECT_EQ(mem.u8(gs::address + gs::shot_level), 0);
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].f14, 20.0f + 31.0f);
}

TEST_F(PlayerShot, WithFourShotsAliveItStillRumblesButSpawnsNothing) {
    for (uint32_t i = 0; i < 4; ++i) mem.write_u32(gs::address + 0x20C + 4 * i, 0x80500000 + 0x100 * i);
    // Taken after the four slots are filled, so those writes do not count as changes. No launcher
    // recorder is set up here, so a shot would run the real routine and show up in memory.
    const testbench::MemorySnapshot before(rdram());
    call(shot, {uint32_t{0}});
    EXPECT_EQ(mem.u8(g::rumble_patterns), 7);
    EXPECT_EQ(mem.u16(g::rumble_countdowns), 3);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u32(gs::address + 0x20C + 4 * i), 0x80500000 + 0x100 * i);
    EXPECT_EQ(unexpected_changes(before, {{g::rumble_countdowns, 8}}), "") << "no task created";
}

}  // namespace
