// The knock-back wall impact: the knock-back motions and their sides, the
// ray past the leading body point, the body put against the wall, and the
// rebound played to its end.
#include <bit>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/native_addresses.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Guest addresses: check_wall is called directly by check(), bounce is the handler it leaves on
// the task after a hit, and the two on the next line are where a finished rebound can go.
constexpr uint32_t check_wall = 0x80365410, bounce = 0x80365AAC;
constexpr uint32_t end_strike = 0x8036265C, return_to_neutral = 0x80222E84;
// The five factors all differ, so a formula that picks the wrong one misses its expected value.
// Each is exact in binary, so writing it to guest memory as a double adds no rounding.
constexpr double k1 = 1.5, k2 = 2.5, k3 = 0.25, k4 = 0.5, k5 = 0.75;

// Every test drives the knock-back through two entry points. check() asks whether the motion meets
// a wall, and on a hit puts the body there and installs bounce as the handler.
// call_handler(bounce, ...) then plays a single frame of the rebound. The ray itself is faked: the
// rig's cast supplies the yes or no, and the hit point and normal are read from the words that
// SetUp writes.
class WallImpact : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_f64(0x8038A9E0, k1);
        mem.write_f64(0x8038A9E8, k2);
        mem.write_f64(0x8038A9F0, k3);
        mem.write_f64(0x8038A9F8, k4);
        mem.write_f64(0x8038AA00, k5);
        // Two different body lengths, so the tests can tell which one was used: with height 0 a
        // side-2 motion is placed by 4 x k4 = 2 from the wall, a side-1 motion by 8 x k5 = 6.
        mem.write_f32(model_a + 0x6C, 4.0f);
        mem.write_f32(model_a + 0x70, 8.0f);
        mem.write_f32(model_a + 0xA4, 0.0f);
        mem.write_f32(model_a + 0xAC, 0.0f);
        place(kind_a, 1.0f, 0.0f, 2.0f, 100);
        stand_ins = std::make_unique<StandIns>();
        // The sequence fake answers through r2, the guest's return register. It reads
        // sequence_done at each call, so a test can switch from a running sequence to a finished
        // one halfway through.
        motion->combatant_sequence.on_call([this](uint8_t*, zephr_context* c) { c->r2 = sequence_done; });
        // The hit: point (10, 1, 20), normal (3, 0, 4).
        for (const auto& [o, v] : {std::pair{0x380u, 10.0f}, {0x384u, 1.0f}, {0x388u, 20.0f}, {0x35Cu, 3.0f}, {0x360u, 0.0f}, {0x364u, 4.0f}})
            mem.write_f32(gs + o, v);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    uint32_t check() {
        // The objects are collected anew before every check, because check_wall takes object_array
        // besides the task.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        return testbench::call_guest(rdram(), &ctx, check_wall, {task_a, object_array}).v0_u32();
    }
    // Guest words are big-endian, so byte +0x31 holds bits 16 to 23 of the word at +0x30 and the
    // stance sits in that word's bits 19 and 20. Stance 2 is 0x00100000 in the word, 0x10 in the
    // byte, and 0x10 >> 3 = 2.
    uint8_t stance() const { return (mem.u8(record_a + 0x31) >> 3) & 3; }
    // Expected angles come from the translated routine itself, so they carry the same rounding as
    // the yaw under test. A full turn is 8192 units.
    int32_t atan2(float x, float z) {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32();
    }
    struct StandIns {
        testbench::PatchedEntryFake impact_task{velquora::section_14::start_two_vector_task_address, velquora::section_14::start_two_vector_task};
        testbench::PatchedEntryFake surface{velquora::section_14::task_over_marked_surface_2_address,
                                            velquora::section_14::task_over_marked_surface_2};
        testbench::PatchedEntryFake impact_sound{s156::play_impact_sound_and_rumble_address, s156::play_impact_sound_and_rumble};
        testbench::PatchedEntryFake recovery{s156::start_combatant_stance_recovery_address, s156::start_combatant_stance_recovery};
    };
    std::unique_ptr<StandIns> stand_ins;
    int32_t sequence_done = 0;
};

TEST_F(WallImpact, TheKnockBackMotionsAndTheirSides) {
    // Parity does not decide the side over the whole range. Up to 0x4D the odd motions give 1,
    // from 0x56 to 0x5D the even ones do, and from 0x66 it is odd again. The gaps 0x4E to 0x55 and
    // 0x5E to 0x65, like both ends of the sweep, must give 0.
    const std::set<uint32_t> one = {0x45, 0x47, 0x49, 0x4B, 0x4D, 0x56, 0x58, 0x5A, 0x5C, 0x67, 0x69};
    const std::set<uint32_t> two = {0x46, 0x48, 0x4A, 0x4C, 0x57, 0x59, 0x5B, 0x5D, 0x66, 0x68};
    // Every ray reports a hit, so the result depends on the motion alone.
    combat->cast.script_returns({}, 1);
    for (uint32_t index = 0x44; index <= 0x6A; ++index) {
        set_motion(model_a, 0x01900000 | index);
        // Written back to 0 for each motion, because a 2 here makes the check answer 0 before it
        // casts, as the last step of this test shows.
        mem.write_u16(model_a + 0x80, 0);
        const uint32_t expected = one.count(index) != 0 ? 1u : (two.count(index) != 0 ? 2u : 0u);
        EXPECT_EQ(check(), expected) << std::hex << index;
    }
    // The low byte is that of a listed motion; only the upper half differs, so matching the index
    // alone would wrongly give 1.
    set_motion(model_a, 0x01910045);
    EXPECT_EQ(check(), 0u) << "another bank";
    set_motion(model_a, 0x01900045);
    mem.write_u16(model_a + 0x80, 2);
    combat->cast.clear_calls();
    EXPECT_EQ(check(), 0u) << "the sequence only set up";
    EXPECT_TRUE(combat->cast.calls().empty());
}

TEST_F(WallImpact, WithoutAWallTheLeadingPointIsKept) {
    set_motion(model_a, 0x01900045);
    // Height 2 fits p = 28.5 in the rig's formula: 1 + 28.5 = 29.5, 2 x 28.5 = 57 and 2 - 28.5 =
    // -26.5. It is therefore a point between parts and not one part. Height 0 fits p = 32. The
    // cast is left unscripted here and the check returns 0.
    for (const auto& [height, x, y, z] : {std::tuple{2, 29.5f, 57.0f, -26.5f}, {0, 33.0f, 64.0f, -30.0f}}) {
        // The rig's part p is at the root (1, 0, 2) + (p, 2p, -p).
        mem.write_u8(record_a + 0x321, static_cast<uint8_t>(height));
        combat->cast.clear_calls();
        EXPECT_EQ(check(), 0u);
        EXPECT_EQ(mem.f32(record_a + 0x368), x) << height;
        EXPECT_EQ(mem.f32(record_a + 0x36C), y);
        EXPECT_EQ(mem.f32(record_a + 0x370), z);
        ASSERT_EQ(combat->cast.calls().size(), 1u);
        const testbench::RecordedCall& c = combat->cast.calls()[0];
        EXPECT_EQ(c.f12, 0.0f) << "from the model's position";
        EXPECT_EQ(c.f14, y);
        // Only the first two floats of the call travel in float registers; the later ones arrive
        // as raw bits in integer registers or on the stack, hence the bit casts. For height 2 the
        // ray ends at x = 1 + 1.5 x 29.5 = 45.25 and z = 2 - 2.5 x 26.5 = -64.25, at the point's
        // own height.
        EXPECT_EQ(std::bit_cast<float>(c.a3), static_cast<float>(1.0 + k1 * static_cast<double>(x))) << "past the point by K1";
        EXPECT_EQ(std::bit_cast<float>(c.stack[0]), y);
        EXPECT_EQ(std::bit_cast<float>(c.stack[1]), static_cast<float>(2.0 + k2 * static_cast<double>(z)));
    }
}

TEST_F(WallImpact, AWallPutsTheBodyAgainstItAndStartsTheRebound) {
    const int32_t angle = atan2(3.0f, 4.0f);
    // The normal (3, 0, 4) has length 5, so its unit form is (0.6, 0, 0.8). The side-2 row lands
    // at 10 + 2 x 0.6 = 11.2 and 20 + 2 x 0.8 = 21.6 and faces half a turn, 4096, away from the
    // normal's angle. The two height-0 side-1 rows land at 13.6 and 24.8 and face along it. The
    // last row leaves the normal out of its place: it steps back from the hit point by the scaled
    // leading point, to 10 - 44.25 = -34.25 and 20 + 66.25 = 86.25.
    const struct {
        uint32_t motion;
        uint8_t height, substate;
        int16_t health;
        uint32_t descriptor;
        uint8_t stance;
        uint16_t yaw;
        float x, z;
    } cases[] = {
        {0x01900046, 0, 0, 100, 0x80386550, 2, static_cast<uint16_t>((angle + 4096) & 0x1FFF), static_cast<float>(10.0 + k4 * 4.0 * 3.0 / 5.0),
         static_cast<float>(20.0 + k4 * 4.0 * 4.0 / 5.0)},
        {0x01900045, 0, 0, 100, 0x80386510, 0, static_cast<uint16_t>(angle), static_cast<float>(10.0 + k5 * 8.0 * 3.0 / 5.0),
         static_cast<float>(20.0 + k5 * 8.0 * 4.0 / 5.0)},
        {0x01900045, 0, 1, 100, 0x80386530, 1, static_cast<uint16_t>(angle), static_cast<float>(10.0 + k5 * 8.0 * 3.0 / 5.0),
         static_cast<float>(20.0 + k5 * 8.0 * 4.0 / 5.0)},
        {0x01900067, 2, 0, 0, 0x80386530, 1, static_cast<uint16_t>(angle), static_cast<float>(10.0 - k1 * 29.5), static_cast<float>(20.0 - k2 * -26.5)},
    };
    combat->cast.script_returns({}, 1);
    for (const auto& c : cases) {
        // A hit moves and turns the body, so each row starts again from the same place.
        place(kind_a, 1.0f, 0.0f, 2.0f, 100);
        set_motion(model_a, c.motion);
        mem.write_u16(model_a + 0x80, 0);
        // The substate lies just above the stance in the same word, so this write also clears the
        // stance and the later value must come from the check.
        mem.write_u32(record_a + 0x30, uint32_t{c.substate} << 25);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
        mem.write_u8(record_a + 0x321, c.height);
        neighbours->rumble->clear_calls();
        testbench::clear_queued_sounds(mem);
        stand_ins->impact_task.clear_calls();
        // Parity gives the side for the motions in this table, though not for the whole range.
        EXPECT_EQ(check(), (c.motion & 1) != 0 ? 1u : 2u);
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.descriptor) << std::hex << c.motion;
        EXPECT_EQ(stance(), c.stance);
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.yaw);
        EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x04), c.x);
        EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x0C), c.z);
        EXPECT_EQ(mem.u8(record_a + 0x2FA), 2);
        EXPECT_EQ(mem.u16(model_a + 0x82), 0);
        EXPECT_EQ(handler_of(task_a), bounce);
        ASSERT_EQ(queued_sounds().size(), 1u);
        EXPECT_EQ(queued_sounds()[0].id, 783u);
        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, 10u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, 4u);
        ASSERT_EQ(stand_ins->impact_task.calls().size(), 1u);
        EXPECT_EQ(std::bit_cast<float>(stand_ins->impact_task.calls()[0].a1), 10.0f);
        EXPECT_EQ(std::bit_cast<float>(stand_ins->impact_task.calls()[0].stack[1]), 0.0f) << "the normal's y";
    }
    // A nearly vertical wall: its normal used as it is.
    mem.write_f32(gs + 0x35C, 0.1f);
    mem.write_f32(gs + 0x364, 0.1f);
    place(kind_a, 1.0f, 0.0f, 2.0f, 100);
    set_motion(model_a, 0x01900045);
    mem.write_u16(model_a + 0x80, 0);
    mem.write_u8(record_a + 0x321, 0);
    check();
    // The horizontal length of (0.1, 0.1) is only about 0.14. Used unscaled, it gives x = 10 + 6 x
    // 0.1 = 10.6; divided by its length it would give about 14.24.
    EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x04), static_cast<float>(10.0 + k5 * 8.0 * static_cast<double>(0.1f)));
}

// The wall hit of a player's fighter on the fight layer's real rumble and
// positional sound: the first side's pad is the player's input record, which
// holds controller 0's state in play mode 1, so controller 0 takes strength
// 10 for 4 frames through set_controller_rumble, and sound 783 plays at the
// fighter's new place with its volume factor 1.2.
TEST_F(WallImpact, APlayersWallHitRumblesItsControllerAndSoundsWhereItLands) {
    // Dropping the rumble fake lets the real routine run, so the recording moves down to the motor
    // access of the system library.
    neighbours->rumble.reset();
    testbench::RecordingFake motor(velquora::native_addresses::__osMotorAccess_zephr);
    mem.write_u32(task_a + 0x68, 0x801BBC8C);  // the player's input record, as the first side's actor holds it
    mem.write_u32(0x80037780, 1);              // controller 0's rumble pak is present
    mem.write_u16(gs + 0x2C, 3);               // a scene kind that copies by the play mode
    mem.write_u8(gs + 0x16B, 1);               // play mode 1: controller 0's copy, not a demo
    mem.write_u16(0x801BF190, 0);
    // The camera's eye 10 in front of where the body lands: (10, 20) + k5 x 8 x (3, 4) / 5.
    mem.write_f32(camera_record + 0x30, 13.6f);
    // The eye shares the landing x of 13.6 and stands at z = 24.8 - 10, which puts the body
    // straight ahead of it.
    mem.write_f32(camera_record + 0x38, 14.8f);
    mem.write_f32(camera_record + 0x3C, 13.6f);  // looking along +z
    mem.write_f32(camera_record + 0x44, 200.0f);
    combat->cast.script_returns({}, 1);
    set_motion(model_a, 0x01900045);
    mem.write_u16(model_a + 0x80, 0);
    EXPECT_EQ(check(), 1u);
    EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x04), 13.6f);
    EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x0C), 24.8f);
    EXPECT_EQ(mem.u16(0x801BF190), 4) << "controller 0's countdown: the duration";
    EXPECT_EQ(mem.u8(0x801BF194), 10) << "its pattern: the strength";
    ASSERT_EQ(motor.calls().size(), 1u);
    EXPECT_EQ(motor.calls()[0].a1, 1u) << "motor on";
    // Level 200 within 21 of the eye, times 1.2.
    EXPECT_EQ(queued_sounds(), (std::vector<testbench::QueuedSound>{{783, 64, 240}}));
}

TEST_F(WallImpact, TheReboundsTurnIsStoredUnmaskedAndItsEnd) {
    mem.write_u32(model_a + 0x7C, 0x803864A0);
    mem.write_u16(model_a + 0x80, 2);
    mem.write_u16(kind_a + 0x12, 7000);
    call_handler(bounce, task_a);
    // 7000 + 6144 = 13144 is stored as it is; a mask to 13 bits would leave 4952.
    EXPECT_EQ(mem.u16(kind_a + 0x12), 7000 + 6144) << "above 8191, unmasked";
    EXPECT_EQ(mem.u8(record_a + 0x392), 1);
    ASSERT_EQ(combat->rotate_bounds.calls().size(), 1u);
    EXPECT_EQ(combat->rotate_bounds.calls()[0].a1, 6144u);
    // The stance-0 rebound of a combatant that has lost its health becomes the stance-1 one.
    mem.write_u32(model_a + 0x7C, 0x80386510);
    mem.write_u16(model_a + 0x80, 0);
    mem.write_u16(record_a + 0x02, 0);
    call_handler(bounce, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x80386530);
    EXPECT_EQ(stance(), 1);
    // From here the sequence reports its end, so each handler call below takes one of the exits.
    sequence_done = 1;
    for (const auto& [health, stance_value, next, recovers] :
         {std::tuple{0, 1, return_to_neutral, false}, {100, 0, end_strike, false}, {100, 2, 0u, true}}) {
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(model_a + 0x7C, 0x80386550);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(health));
        mem.write_u32(record_a + 0x30, static_cast<uint32_t>(stance_value) << 19);
        stand_ins->recovery.clear_calls();
        call_handler(bounce, task_a);
        EXPECT_EQ(handler_of(task_a), next) << health << " " << stance_value;
        EXPECT_EQ(stand_ins->recovery.calls().size(), recovers ? 1u : 0u);
    }
}

TEST_F(WallImpact, TheReboundsMotionEvents) {
    // Each row is a single handler call on one frame with the sequence still running. The silent
    // rows matter as much as the others: frame 8 of 0x6E lies just after an event frame, and 0x6D
    // has no sound on the frame where 0x6B and 0x6C have theirs.
    const struct {
        uint32_t motion;
        uint16_t frame;
        float speed;
        int32_t surface;
        uint32_t sound_at, impacts;
    } cases[] = {{0x0190006B, 9, 1.0f, 0, 780, 0}, {0x0190006C, 9, 1.0f, 1, 781, 0}, {0x0190006C, 30, 1.0f, 0, 0, 1},
                 {0x0190006E, 7, 1.0f, 0, 0, 1},   {0x0190006E, 21, 1.0f, 0, 0, 1}, {0x0190006E, 14, 2.0f, 0, 0, 1},
                 {0x0190006E, 8, 1.0f, 0, 0, 0},   {0x0190006D, 9, 1.0f, 0, 0, 0}};
    place(kind_a, 0.0f, 0.0f, 2.0f, 100);  // straight ahead of the camera's eye, 12 from it
    for (const auto& c : cases) {
        set_motion(model_a, c.motion, c.frame, c.speed);
        mem.write_u16(model_a + 0x80, 0);
        // The surface answer is scripted per row: the row answering 0 expects sound 780 and the
        // row answering 1 expects 781.
        stand_ins->surface.script_returns({c.surface});
        testbench::clear_queued_sounds(mem);
        stand_ins->impact_sound.clear_calls();
        call_handler(bounce, task_a);
        // At the fighter, within 21 of the camera's eye: level 200 x 1.0.
        if (c.sound_at != 0) {
            EXPECT_EQ(queued_sounds(), (std::vector<testbench::QueuedSound>{{c.sound_at, 64, 200}}))
                << std::hex << c.motion << std::dec << " " << c.frame;
        } else {
            EXPECT_TRUE(queued_sounds().empty()) << std::hex << c.motion << std::dec << " " << c.frame;
        }
        EXPECT_EQ(stand_ins->impact_sound.calls().size(), c.impacts) << std::hex << c.motion << std::dec << " " << c.frame;
    }
}

}  // namespace
