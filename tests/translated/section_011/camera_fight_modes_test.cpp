// The fight framing cameras, modes 3 and 8: start, swing and follow.
#include "camera_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "zephr/overlays.h"

namespace camera_test {
namespace {

namespace s11 = velquora::section_11;
// Runs the camera handlers one frame per call on guest memory, then checks the camera record, the
// per-mode blocks and the state word at mode_task + 0x1C. In mode 3 a handler picks its successor
// by writing an address to that word: start leads to the swing, or straight to the follow when
// framing is off, and the swing leads to the follow. The yaw at the head of block3 or block8
// carries over between frames, so tests seed it or repeat the handler. Angles count 8192 units to
// a turn. run() also limits which bytes a handler may change.
constexpr uint32_t mode3_start = 0x80113148, mode3_swing = 0x801133D0, mode3_follow = 0x80113AB4;
constexpr uint32_t mode8_start = 0x80115F10, mode8_swing = 0x80116150, mode8_follow = 0x801166C8;
constexpr uint32_t block3 = 0x801BBAF0, block8 = 0x801BBB40;
constexpr uint32_t mode_task = 0x80320000, character_task = 0x80320100;
// The handlers reach the opponent through four steps: gs + 0x448 holds opponent_word, which holds
// the task, whose +0x24 holds the object, whose +0x2C holds the record with the position.
constexpr uint32_t opponent_word = 0x80340000, opponent_task = 0x80340100, opponent_object = 0x80340200,
                   opponent = 0x80340300;
constexpr uint32_t probe = 0x80233430, motion = 0x8022560C;

// Builds on CameraTest, which supplies the camera and player records. This class adds the
// opponent, the two tasks, the tuning doubles and the replaced guest entries.
class FightCamera : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // Nonzero selects framing of the two subjects; the start test clears it to reach the
        // placement points instead.
        mem.write_u32(gs + 0xF0, 1);
        mem.write_u8(gs + 0xF5, 1);
        mem.write_u32(gs + 0x448, opponent_word);
        mem.write_u32(opponent_word, opponent_task);
        mem.write_u32(opponent_task + 0x24, opponent_object);
        mem.write_u32(opponent_object + 0x2C, opponent);
        mem.write_u32(gs + 0x40, character_task);
        // Any nonzero object will do here. With zero, the follow takes its frame-counting path and
        // leaves the state word alone.
        mem.write_u32(character_task + 0x24, 0x80320800);
        mem.write_u32(mode_task + 0x24, camera_object);
        mem.write_f64(0x80188028, 40.0);  // mode 3 K_swing, E_swing, K_follow, E_follow
        mem.write_f64(0x80188030, 20.0);
        mem.write_f64(0x80188038, 50.0);
        mem.write_f64(0x80188040, 24.0);
        mem.write_f64(0x80188E20, 40.0);  // mode 8
        mem.write_f64(0x80188E28, 20.0);
        mem.write_f64(0x80188E30, 50.0);
        mem.write_f64(0x80188E38, 24.0);
        skip_cast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_skip_surfaces_2_address,
                                                                  s11::raycast_nearest_skip_surfaces_2);
        any_cast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_any_surface_address,
                                                                 s11::raycast_nearest_any_surface);
        create = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::create_object_address,
                                                               velquora::section_6::create_object);
        text = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_ex_address,
                                                             velquora::section_6::print_text_ex);
    }
    void TearDown() override {
        // The fakes were made after CameraTest::SetUp, so they are released before its TearDown.
        skip_cast.reset();
        any_cast.reset();
        create.reset();
        text.reset();
        CameraTest::TearDown();
    }
    // Both records keep their position at +0x04. Calling this again between frames moves the
    // subjects but leaves the stored yaw as it was.
    void subjects(F3 p, F3 o) {
        player_at(p);
        write_f3(opponent + 0x04, o);
        mem.write_u8(gs + 0x230, 1);
        mem.write_u8(gs + 0x231, 1);
    }
    // One list serves both modes, so it names both blocks; a mode 8 frame that wrote block3 would
    // still pass. The range at 0x80163980 spans the kept target, the player's last x and z, the
    // turn rule at 0x80163A00 and the frame counter at 0x80163A04.
    static std::vector<testbench::GuestRange> follow_writes() {
        return {{camera, 0x5C},     {block3, 0x44},         {block8, 0x40},  {0x80163980, 0x90},
                {0x80163C20, 0x80}, {mode_task + 0x1C, 4}, {gs + 0x232, 2}, {gs + 0x299, 1}};
    }
    // With the real probe: its slot byte and the ray cast's stored surface filter too.
    static std::vector<testbench::GuestRange> with_probe(testbench::GuestRange slot) {
        std::vector<testbench::GuestRange> allowed = follow_writes();
        allowed.push_back(slot);
        allowed.push_back({0x801BBAD4, 4});
        return allowed;
    }
    void run(uint32_t handler, std::vector<testbench::GuestRange> allowed = {}) {
        // An empty list means the defaults, not "no writes". A test that wants no writes passes
        // one zero-length range.
        if (allowed.empty()) allowed = follow_writes();
        call(handler, {mode_task, uint32_t{0}}, allowed);
    }
    // Read as signed because the swing leaves negative yaws until it settles; a settled yaw is
    // back in 0 to 8191.
    int16_t yaw3() const { return mem.s16(block3); }
    std::unique_ptr<testbench::PatchedEntryFake> skip_cast, any_cast, create, text;
};

// The framing yaw 7680 is -512 before wrapping. Ten frames reach -480; the eleventh would reach
// -528 and pass it, so the handler stores 7680 itself and moves on to the follow.
TEST_F(FightCamera, TheSwingTurns48AFrameUnwrappedThenSettlesOnTheFramingYaw) {
    subjects({0, 0, 0}, {10, 0, 0});
    for (int k = 1; k <= 10; ++k) {
        run(mode3_swing);
        EXPECT_EQ(yaw3(), -48 * k) << k;
    }
    EXPECT_EQ(mem.u32(mode_task + 0x1C), 0u);
    run(mode3_swing);
    EXPECT_EQ(yaw3(), 7680);
    EXPECT_EQ(mem.u32(mode_task + 0x1C), mode3_follow);
    EXPECT_EQ(mem.u8(gs + 0x299), 1);
    // The target is the midpoint of the subjects, raised by 8.
    expect_near3(f3(camera + 0x3C), {5, 8, 0}, 0);
    const F3 e = f3(camera + 0x30);
    EXPECT_NEAR(std::hypot(e.x - 5.0f, e.z), 55.0, 1e-3);  // 10 apart: the near distance
    EXPECT_EQ(e.y, 20.0f);
}

// At 40 apart mode 3 stands 40 * 1.25 = 50 away and mode 8 stands 60 away. At 20 apart mode 3 uses
// 55, more than the 50 above, so 55 is the distance for close subjects and not a lower bound on
// every result.
TEST_F(FightCamera, TheDistanceGrowsFasterInModeEight) {
    for (auto [handler, block, factor] : {std::tuple{mode3_swing, block3, 1.25}, {mode8_swing, block8, 1.5}}) {
        subjects({0, 0, 0}, {40, 0, 0});
        run(handler);
        const F3 e = f3(camera + 0x30);
        EXPECT_NEAR(std::hypot(e.x - 20.0f, e.z), 40.0 * factor, 1e-3) << std::hex << handler;
    }
    subjects({0, 0, 0}, {20, 0, 0});
    run(mode3_swing);
    const F3 e = f3(camera + 0x30);
    EXPECT_NEAR(std::hypot(e.x - 10.0f, e.z), 55.0, 1e-3);
}

// The eye and yaw keep their seeded values, while the target goes both to the camera record and to
// the copy at 0x80163980 that the follow continues from.
TEST_F(FightCamera, FromPhaseFourTheSwingOnlyWritesTheTarget) {
    subjects({0, 0, 0}, {10, 0, 0});
    mem.write_u8(gs + 0x1031, 4);
    eye({1, 2, 3});
    run(mode3_swing);
    expect_near3(f3(camera + 0x30), {1, 2, 3}, 0);
    expect_near3(f3(camera + 0x3C), {5, 8, 0}, 0);
    expect_near3(f3(0x80163980), {5, 8, 0}, 0);
    EXPECT_EQ(yaw3(), 0);
    EXPECT_EQ(mem.u32(mode_task + 0x1C), mode3_follow);
}

TEST_F(FightCamera, PhaseFifteenHaltsTheFollow) {
    subjects({0, 0, 0}, {10, 0, 0});
    mem.write_u8(gs + 0x1031, 15);
    // The zero-length range keeps the list non-empty, so any change outside the stack and the
    // patch state fails the test.
    run(mode3_follow, {{0, 0}});
}

// One row of the turn table. The probe's answer follows from slot; rule and motion_index together
// decide the share of the gap that is closed.
struct ProbeCase {
    uint8_t slot;  // the probe's remembered direction
    uint8_t rule;
    int32_t motion_index;
    int16_t turned;
};
class FightProbe : public FightCamera, public ::testing::WithParamInterface<ProbeCase> {
protected:
    // The combat overlay's real probe, loaded at its link address, on a world
    // with nothing in the way: it answers the framing yaw (slot 4), or from
    // the opposite side (slot 0) the yaw a quarter turn short of it.
    void load_real_probe(uint8_t slot) {
        // The overlay is announced before its slot byte is written, so the load cannot replace the
        // seeded direction.
        zephr::announce_load(velquora::section_20::rom, velquora::section_20::link_address, velquora::section_20::size);
        mem.write_u32(gs + 0x50, empty_world);
        mem.write_u32(empty_world + 0x08, 0);
        mem.write_u8(probe_slot, slot);
    }
    static constexpr uint32_t empty_world = 0x80345000, probe_slot = 0x8023E390;
};

// A sixteenth is the usual share, but rule 1 with motion index 1 closes an eighth. From 1000
// towards 7680 the short way is -1512: -1512 / 16 truncates to -94, giving 906, and -1512 / 8 is
// -189, giving 811.
TEST_P(FightProbe, TheFollowTurnsASixteenthOfTheWayToTheProbedYaw) {
    const ProbeCase& c = GetParam();
    subjects({0, 0, 0}, {10, 0, 0});
    mem.write_u16(block3, 1000);
    mem.write_u8(0x80163A00, c.rule);
    load_real_probe(c.slot);
    testbench::RecordingFake motions(motion);
    motions.script_returns({}, c.motion_index);
    run(mode3_follow, with_probe({probe_slot, 1}));
    EXPECT_EQ(yaw3(), c.turned);
    EXPECT_EQ(mem.u16(gs + 0x232), static_cast<uint16_t>(c.turned));
    // The probe remembers the direction it settled on: starting from 0 it ends at 6, while 4 stays
    // 4.
    EXPECT_EQ(mem.u8(probe_slot), c.slot == 0 ? 6 : 4);
}

// Framing yaw 7680 from 1000: the probe answers 7680 (-1512 away) from slot 4
// and 5632 (-3560 away) from slot 0; the turn truncates toward zero.
INSTANTIATE_TEST_SUITE_P(Table, FightProbe,
                         ::testing::Values(ProbeCase{4, 0, 1, 906}, ProbeCase{4, 1, 1, 811}, ProbeCase{4, 1, 2, 906},
                                           ProbeCase{0, 0, 1, 778}, ProbeCase{0, 1, 1, 555}));

TEST_F(FightCamera, TheFollowAsksTheProbeWithTheFramingYawDistanceAndHeight) {
    subjects({0, 0, 0}, {10, 0, 0});
    mem.write_u16(block3, 1000);
    testbench::RecordingFake directions(probe);
    // The fifth argument sits at r29 + 0x10 and points to the halfword that receives the answer.
    // Answering 1100 from a yaw of 1000 leaves 100 / 16, truncated to 6, hence 1006.
    directions.on_call([&](uint8_t* r, zephr_context* x) {
        zephr::store_s16(r, zephr::load_u32(r, static_cast<uint32_t>(x->r29) + 0x10), 1100);
    });
    run(mode3_follow);
    EXPECT_EQ(yaw3(), 1006);
    const auto& call = directions.calls().at(0);
    EXPECT_EQ(call.a0, 7680u);                 // the framing yaw
    EXPECT_EQ(call.a1, bits(55.0f));           // R as raw float bits
    EXPECT_EQ(call.a2, bits(8.0f));            // mean height + 8
    EXPECT_EQ(call.a3, 0u);
}

TEST_F(FightCamera, TheFollowKeepsThePlayerWithin384OfTheView) {
    // Both subjects far to one side of the view: the target moves so the player is 384 off it.
    subjects({0, 0, 0}, {10, 0, 0});
    // Starting on the yaw the probe will answer leaves no turn to make, so only the target's
    // correction can change the view.
    mem.write_u16(block3, 7680);
    write_f3(0x80163980, {5, 8, 0});
    zephr::announce_load(velquora::section_20::rom, velquora::section_20::link_address, velquora::section_20::size);
    mem.write_u32(gs + 0x50, 0x80345000);  // nothing in the probe's way
    mem.write_u32(0x80345008, 0);
    mem.write_u8(0x8023E390, 4);            // the probe answers the framing yaw, 7680
    player_at({0, 0, -500});
    mem.write_u8(gs + 0x230, 1);
    run(mode3_follow, with_probe({0x8023E390, 1}));
    const F3 e = f3(camera + 0x30), t = f3(camera + 0x3C);
    const double looking = std::atan2(static_cast<double>(t.z - e.z), static_cast<double>(t.x - e.x));
    // The player stands at x = 0, z = -500, so the eye's x is simply negated. The difference is
    // wrapped to half a turn either way, and its size is compared because the player may be on
    // either side.
    const double to_player = std::atan2(-500.0 - static_cast<double>(e.z), -static_cast<double>(e.x));
    double off = (to_player - looking) * testbench::angle_units_per_radian;
    while (off > 4096) off -= 8192;
    while (off < -4096) off += 8192;
    EXPECT_NEAR(std::fabs(off), 384.0, 3.0);
    EXPECT_EQ(mem.f32(0x801639F8), 0.0f);
    EXPECT_EQ(mem.f32(0x801639FC), -500.0f);  // the player position of this frame is kept
}

TEST_F(FightCamera, ModeEightPrintsTheDistanceAndDoesNotProbe) {
    subjects({0, 0, 0}, {12.5f, 0, 0});
    run(mode8_follow);
    ASSERT_EQ(text->calls().size(), 1u);
    EXPECT_EQ(text->calls()[0].a0, 8u);
    EXPECT_EQ(text->calls()[0].a3, 0x80188DE0u);
    // The distance 12.5 is passed as two integers, the whole part 12 and the tenths digit 5.
    EXPECT_EQ(text->calls()[0].stack[0], 12u);
    EXPECT_EQ(text->calls()[0].stack[1], 5u);
    EXPECT_TRUE(skip_cast->calls().empty());
    // The turn is -128, stored wrapped as 8064.
    EXPECT_EQ(mem.s16(block8), (-2048 / 16) & 0x1FFF);  // framing yaw 6144 from 0: a sixteenth of -2048
}

// The state word, the kept target and gs + 0x232 are absent from these ranges, so this path may
// not touch them.
TEST_F(FightCamera, AFollowWithoutAnObjectOnTheCharacterTaskCountsFrames) {
    subjects({0, 0, 0}, {10, 0, 0});
    mem.write_u32(character_task + 0x24, 0);
    run(mode3_follow, {{camera, 0x5C}, {block3, 0x44}, {0x80163A04, 4}});
    run(mode3_follow, {{camera, 0x5C}, {block3, 0x44}, {0x80163A04, 4}});
    EXPECT_EQ(mem.u32(0x80163A04), 2u);
}

TEST_F(FightCamera, TheStartFramesTheSubjectsOrFallsBackToThePlacementPoints) {
    mem.write_f64(0x8018B398, 60.0);
    mem.write_f64(0x8018B3A0, 12.0);
    subjects({0, 0, 0}, {10, 0, 0});
    // The start receives the fixture's own camera object as the newly created one, so its writes
    // land in the record the test reads.
    create->script_returns({}, static_cast<int32_t>(camera_object));
    run(mode3_start, {{camera, 0x5C}, {block3, 0x44}, {0x80163980, 12}, {mode_task + 0x1C, 4}, {gs + 0x54, 4},
                      {gs + 0xE4, 4}, {gs + 0xE8, 4}, {gs + 0x299, 1}, {gs + 0x248, 0x70}, {gs + 0x232, 2}});
    EXPECT_EQ(mem.u32(mode_task + 0x1C), mode3_swing);
    EXPECT_EQ(mem.f32(block3 + 0x28), 10.0f);  // the stored second point
    expect_near3(f3(camera + 0x3C), {5, 8, 0}, 0);
    // 1536 is a quarter turn less 512, the same 512 by which the swing's 7680 falls short of a
    // full turn.
    EXPECT_EQ(mem.u16(block3), 1536);  // the framing heading of the two points
    mem.write_u32(gs + 0xF0, 0);        // no framing: the placement points
    write_f3(gs + 0x198, {7, 0, 9});
    mem.write_u8(gs + 0x1031, 2);
    entry(0, {1, 1, 1}, {2, 2, 2});
    mem.write_f64(0x80189E80, 0.5);
    run(mode3_start, {{camera, 0x5C}, {block3, 0x44}, {0x80163980, 12}, {mode_task + 0x1C, 4}, {gs + 0x54, 4},
                      {gs + 0xE4, 4}, {gs + 0xE8, 4}, {gs + 0x299, 1}, {gs + 0x248, 0x70}, {gs + 0x232, 2}});
    EXPECT_EQ(mem.f32(block3 + 0x1C), 7.0f);
    // The second point starts at +0x28, so +0x30 is its z: 9 + 40 = 49. The first point starts at
    // +0x1C.
    EXPECT_EQ(mem.f32(block3 + 0x30), 49.0f);  // 40 ahead along heading 0
    expect_near3(f3(camera + 0x30), {1, 1, 1}, 0);  // fight phase set: entry 0
    // Without framing there is nothing to swing to, so the swing state is skipped.
    EXPECT_EQ(mem.u32(mode_task + 0x1C), mode3_follow);
}

}  // namespace
}  // namespace camera_test
