// The rising actor and the three shared actor states, state by state and
// through the shared checks.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using scene29_test::object_array;
using testbench::camera_request;
using testbench::CounterKind;
using testbench::CounterRow;

// A full run passes from wait to choose_approach in the order listed. There the player's distance
// picks turn_to_player, face_player or turn_to_lunge, and face_player leads through ready_attack
// to watch_state.
constexpr uint32_t wait = 0x802433EC;
constexpr uint32_t rise = 0x80243488;
constexpr uint32_t wait_flag72 = 0x80243510;
constexpr uint32_t hold = 0x80243564;
constexpr uint32_t intro_camera = 0x802435AC;
constexpr uint32_t intro_end = 0x802436F0;
constexpr uint32_t enter_combat = 0x80243820;
constexpr uint32_t choose_approach = 0x802438E4;
constexpr uint32_t face_player = 0x80243A4C;
constexpr uint32_t ready_attack = 0x80243B88;
constexpr uint32_t watch_state = 0x80243C48;
constexpr uint32_t turn_to_player = 0x802445F8;
constexpr uint32_t turn_to_lunge = 0x80244248;
constexpr uint32_t ring_byte = 0x8021B0E4;  // section 17's byte that the two flag routines change
constexpr uint32_t registry = 0x801BEB50;

class Scene29Rising : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        // 0.1 is the rise per frame, kept as a double; 0.625 reaches the near sound as a stack
        // argument in face_player.
        data.f64(0x8024AAD0, 0.1);
        data.f32(0x8024AAD8, 0.625f);
    }
    // The words and the parameter a one-shot contact test passed to the model test.
    void expect_contact_record(const testbench::RecordedCall& c, uint32_t record, uint32_t parameter) {
        // The record's three words are split over the call: two in a2 and a3, the third in the
        // first stack slot. The parameter is in the next slot, where only the low 16 bits are
        // compared.
        const auto words = contact_record(record);
        EXPECT_EQ(c.a2, words[0]);
        EXPECT_EQ(c.a3, words[1]);
        EXPECT_EQ(c.stack[0], words[2]);
        EXPECT_EQ(c.stack[1] & 0xFFFF, parameter);
    }
};

TEST_F(Scene29Rising, TheWaitNeedsAPassedContactTestBeforeFlag71StartsTheRiseWithCounter300) {
    const auto a = actor_at(wait, 0.0f, 0.0f, 0.0f);
    mem.write_u8(ring_byte, 1);
    // The first list scripts the one-shot contact test, the second the model collision. actor_at
    // leaves the model armed, so the contact test is really made and answers 0, then 1.
    contacts({0, 1}, {});
    set_flag(71);
    frame();
    EXPECT_EQ(handler(a.task), wait) << "armed and not met";
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
    expect_contact_record(services->blend_to_motion_ended.calls()[0], 3, 1);
    frame();
    EXPECT_EQ(armed(a), 0u) << "the hit disarms the model record";
    EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
    EXPECT_EQ(handler(a.task), rise);
    EXPECT_EQ(mem.u16(a.task + 0x94), 300u);
    EXPECT_EQ(mem.u8(ring_byte), 0u);
}

TEST_F(Scene29Rising, WithoutFlag71TheWaitOnlyRunsTheModelCollision) {
    const auto a = actor_at(wait, 0.0f, 0.0f, 0.0f);
    // Zero at 0x78 disarms the model, so the wait gets past the contact test without calling it
    // and runs the collision in all three frames.
    mem.write_u16(a.model + 0x78, 0);
    frames(3);
    EXPECT_EQ(handler(a.task), wait);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 3u);
    EXPECT_TRUE(services->blend_to_motion_ended.calls().empty()) << "an unarmed record passes at once";
}

TEST_F(Scene29Rising, TheRiseMovesOnOnThe301stFrame) {
    run_counter(CounterRow{"rise", rise, 0x94, CounterKind::countdown_s16, 300, 301, wait_flag72, true});
}

TEST_F(Scene29Rising, TheRiseAddsTheStepInDoublePrecisionEachFrameAndArmsTheModelAtTheEnd) {
    const auto a = actor_at(rise, 1.0f, -50.0f, 2.0f);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u16(a.task + 0x94, 300);
    float y = -50.0f;
    for (int f = 1; f <= 301; ++f) {
        frame();
        // The sum is made in double and rounded to float once per frame. 0.1 has no exact binary
        // form, so one multiplication by the frame count could differ in the last bits; the test
        // has to repeat each step.
        y = static_cast<float>(static_cast<double>(y) + 0.1);
        ASSERT_EQ(mem.f32(a.records[0] + 8), y) << "frame " << f;
    }
    EXPECT_EQ(handler(a.task), wait_flag72);
    EXPECT_EQ(armed(a), 1u);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 301u);
}

TEST_F(Scene29Rising, Flag72PlaysSound1643ThenTheHoldPassesToTheIntroduction) {
    const auto a = actor_at(wait_flag72, 0.0f, 0.0f, 0.0f);
    frames(2);
    EXPECT_EQ(handler(a.task), wait_flag72);
    set_flag(72);
    frame();
    EXPECT_EQ(handler(a.task), hold);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 1643u);
    // Clearing the flag shows that hold tests flag 72 itself and does not rely on wait_flag72
    // having seen it.
    set_flag(72, false);
    frame();
    EXPECT_EQ(handler(a.task), hold);
    set_flag(72);
    frame();
    EXPECT_EQ(handler(a.task), intro_camera);
    // 2 + 1 + 1 + 1 frames: the model collision runs once in each, whether or not the state moves
    // on.
    EXPECT_EQ(services->animate_model_ended.calls().size(), 5u);
}

TEST_F(Scene29Rising, TheIntroductionShotTargetsPart6AndNeedsAPassedTestAndAModelContact) {
    const auto a = actor_at(intro_camera, 0.0f, 0.0f, 0.0f);
    // Without flag 72 the state still asks for the part's position but makes neither the contact
    // test nor the model collision, as the call counts further down confirm.
    frame();
    EXPECT_TRUE(services->camera.calls().empty()) << "no shot without flag 72";
    ASSERT_EQ(part_position->calls().size(), 1u);
    EXPECT_EQ(part_position->calls()[0].a1, object_array);
    EXPECT_EQ(part_position->calls()[0].a2, a.model);
    EXPECT_EQ(part_position->calls()[0].a3 & 0xFFFF, 6u);

    set_flag(72);
    contacts({0, 1}, {0, 1});
    frame();  // armed, not met
    frame();  // met, no model contact
    EXPECT_EQ(handler(a.task), intro_camera);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
    frame();  // unarmed: passes; model contact
    EXPECT_EQ(handler(a.task), intro_end);
    EXPECT_EQ(armed(a), 1u);
    // Two calls for three frames with the flag set: the hit in the second frame disarmed the
    // model, so the third passes without a test. The shot is still requested in all three.
    ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 2u);
    expect_contact_record(services->blend_to_motion_ended.calls()[0], 1, 10);
    ASSERT_EQ(services->camera.calls().size(), 3u);
    const auto r = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(r.tag, 0x8024A5E0u);
    EXPECT_EQ(r.number, 492u);
    EXPECT_EQ(r.owner, a.task);
    EXPECT_EQ(r.mode, 0u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye_time, 4.0f);
    EXPECT_EQ(r.eye[0], -75.0f);
    EXPECT_EQ(r.eye[1], 57.0f);
    EXPECT_EQ(r.eye[2], -372.0f);
    EXPECT_EQ(r.target_time, 4294967296.0f);
    EXPECT_EQ(r.target[0], part_point[0]);
    EXPECT_EQ(r.target[1], part_point[1]);
    EXPECT_EQ(r.target[2], part_point[2]);
    EXPECT_EQ(r.f1, 0.0f);
    EXPECT_EQ(r.f2, 35.0f);
    EXPECT_EQ(r.w1, -1);
    EXPECT_EQ(r.w2, -1);
}

TEST_F(Scene29Rising, TheIntroductionEndsOnAContactHitWithFlag73) {
    const auto a = actor_at(intro_end, 0.0f, 0.0f, 0.0f);
    contacts({0, 1}, {});
    frame();
    EXPECT_EQ(handler(a.task), intro_end);
    EXPECT_FALSE(flag(73));
    frame();
    EXPECT_EQ(handler(a.task), enter_combat);
    EXPECT_TRUE(flag(73));
    EXPECT_EQ(mem.u8(game_state + 0x39C), 1u);
    expect_contact_record(services->blend_to_motion_ended.calls()[1], 5, 10);
    // The shot is requested in the waiting frame as well as in the frame of the hit, while flag 73
    // comes only with the hit.
    ASSERT_EQ(services->camera.calls().size(), 2u);
    const auto r = camera_request(services->camera.calls()[1]);
    EXPECT_EQ(r.tag, 0x8024A618u);
    EXPECT_EQ(r.number, 511u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye[2], -372.0f);
    EXPECT_EQ(r.target_time, 4294967296.0f);
    EXPECT_EQ(r.target[1], part_point[1]);
}

TEST_F(Scene29Rising, EnteringTheFightSetsItsFieldsAndRegistersTheLivePositionInOneFrame) {
    const auto a = actor_at(enter_combat, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // Both words start with one bit set, and the results hold it beside the new ones: 0x10000 with
    // 0x23E0 gives 0x123E0, and 0x100 with 0xE1 gives 0x1E1.
    mem.write_u32(a.task + 0x2C, 0x00010000);
    mem.write_u32(a.task + 0x54, 0x00000100);
    for (uint32_t i = 0; i < 48; i += 4) mem.write_u32(registry + i, 0);
    mem.write_u8(ring_byte, 0);
    // Collecting comes before the snapshot, so its own writes are not counted as changes made by
    // the state.
    call(velquora::section_6::collect_task_objects_address, {a.task});
    testbench::MemorySnapshot before(rdram());
    call(enter_combat, {a.task, object_array});
    // Each pair is an address and a length in bytes that the state may change; a change elsewhere
    // in the snapshot makes the text non-empty. If enter_combat starts to write another field, it
    // needs a pair here.
    EXPECT_EQ(unexpected_changes(before, {{a.model + 0x1C, 12}, {a.model + 0x78, 2}, {ring_byte, 1}, {a.task + 0x2C, 4},
                                          {a.task + 0x4C, 5}, {a.task + 0x54, 4}, {registry, 16}, {a.task + 0x1C, 4}}),
              "");
    const auto words = contact_record(5);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u32(a.model + 0x1C + 4 * i), words[i]);
    EXPECT_EQ(armed(a), 1u);
    EXPECT_EQ(mem.u8(ring_byte), 1u);
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0x000123E0u);
    EXPECT_EQ(mem.u8(a.task + 0x4C), 27u);
    EXPECT_EQ(mem.u8(a.task + 0x4D), 27u);
    EXPECT_EQ(mem.u8(a.task + 0x4E), 27u);
    EXPECT_EQ(mem.u8(a.task + 0x4F), 0u);
    EXPECT_EQ(mem.u8(a.task + 0x50), 10u);
    EXPECT_EQ(mem.u32(a.task + 0x54), 0x000001E1u);
    EXPECT_EQ(mem.u32(registry), a.parts[0]);
    // The entry holds the addresses of the coordinates, not copies, so a reader that follows them
    // sees the actor's current position.
    EXPECT_EQ(mem.u32(registry + 4), a.records[0] + 4);
    EXPECT_EQ(mem.u32(registry + 8), a.records[0] + 8);
    EXPECT_EQ(mem.u32(registry + 12), a.records[0] + 0xC);
    EXPECT_EQ(handler(a.task), choose_approach);
}

struct BandRow {
    float distance;  // of the player along +x from the actor at the origin
    uint32_t next;   // choose_approach: stays and turns by up to 22
};
class Bands : public Scene29Rising, public ::testing::WithParamInterface<BandRow> {};

TEST_P(Bands, TheDistanceBandsAreTestedFromTheOutsideIn) {
    const BandRow& r = GetParam();
    place_player(r.distance, 0.0f, 0.0f);
    const auto a = actor_at(choose_approach, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), r.next);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
    const uint16_t yaw = mem.u16(a.records[0] + 0x12);
    if (r.next == choose_approach) {
        // The yaw starts at 0 and wraps at 8192, so a turn of -22 reads as 8170. Taking the
        // smaller of 8170 and 8192 - 8170 = 22 accepts a turn in either direction.
        EXPECT_EQ(std::min<int>(yaw, 8192 - yaw), 22) << "turned by the step";
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        EXPECT_EQ(armed(a), 0u);
    } else {
        EXPECT_EQ(yaw, 0u);
        // Bit 0x80 is set after a frame that stays and clear after one that leaves; leaving also
        // arms the model.
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0u);
        EXPECT_EQ(armed(a), 1u);
    }
}

// The rows sit on both sides of the limits 234, 162 and 54, and a limit belongs to the band
// outside it: 162.0 stays in choose_approach, while 161.5 goes to face_player.
INSTANTIATE_TEST_SUITE_P(Table, Bands,
                         ::testing::Values(BandRow{400.0f, turn_to_player}, BandRow{234.0f, turn_to_player},
                                           BandRow{233.5f, choose_approach}, BandRow{162.0f, choose_approach},
                                           BandRow{161.5f, face_player}, BandRow{54.0f, face_player},
                                           BandRow{53.5f, turn_to_lunge}, BandRow{0.0f, turn_to_lunge}));

TEST_F(Scene29Rising, APendingContactTestHoldsTheChoiceBeforeTheModelCollision) {
    place_player(400.0f, 0.0f, 0.0f);
    const auto a = actor_at(choose_approach, 0.0f, 0.0f, 0.0f);
    // The contact test answers 0, so the distance of 400, which picks turn_to_player in the table
    // above, has no effect yet.
    contacts({0}, {});
    frame();
    EXPECT_EQ(handler(a.task), choose_approach);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    expect_contact_record(services->blend_to_motion_ended.calls()[0], 5, 10);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
}

struct FacingRow {
    uint32_t d;  // (actor yaw - direction to the player) & 0x1FFF
    bool facing;
};
class Facing : public Scene29Rising, public ::testing::WithParamInterface<FacingRow> {};

TEST_P(Facing, TheFacingWindowIsUpTo511EitherSideWith8191Outside) {
    const FacingRow& r = GetParam();
    place_player(30.0f, 0.0f, 140.0f);
    // The direction comes from the section 6 routine and not from std::atan2, so that the offsets
    // in the table are exact to the unit.
    const uint32_t a_dir = call(velquora::section_6::atan2_13bit_address, {testbench::F32{30.0f}, testbench::F32{140.0f}})
                               .v0_u32();
    // The yaw is the direction plus d, wrapped to 13 bits, so subtracting the direction gives d
    // back. The height of 3 is there to be found again in the sound call.
    const auto a = actor_at(face_player, 0.0f, 3.0f, 0.0f, static_cast<uint16_t>((a_dir + r.d) & 0x1FFF));
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), r.facing ? ready_attack : face_player);
    EXPECT_EQ(armed(a), r.facing ? 1u : 0u);
    EXPECT_EQ(near_sound->calls().size(), r.facing ? 1u : 0u);
    if (r.facing) {
        EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1642u);
        EXPECT_EQ(near_sound->calls()[0].f14, 3.0f);
        EXPECT_EQ(scene29_test::f32_of(near_sound->calls()[0].stack[0]), 0.625f);
        EXPECT_EQ(scene29_test::f32_of(near_sound->calls()[0].stack[1]), 1.0f);
    }
    // Turned toward the player by up to 64 in the same frame.
    const uint32_t after = (mem.u16(a.records[0] + 0x12) - a_dir) & 0x1FFF;
    // Folds the 13-bit difference into an offset on either side: 7681 becomes 511. The turn
    // removes at most 64 and stops at 0, so 511 ends at 447, and 8190, which is 2 off, ends at 0.
    // It applies whether or not the actor counts as facing.
    const int off_before = static_cast<int>(std::min(r.d, 8192 - r.d));
    const int off_after = static_cast<int>(std::min(after, 8192 - after));
    EXPECT_EQ(off_after, std::max(0, off_before - 64));
}

// 511 and 7681 are both 511 units off, on opposite sides, and 512 and 7680 lie just outside. 8191
// is only one unit off yet does not count as facing, so the upper side of the window runs from
// 7681 to 8190.
INSTANTIATE_TEST_SUITE_P(Table, Facing,
                         ::testing::Values(FacingRow{0, true}, FacingRow{511, true}, FacingRow{512, false},
                                           FacingRow{4096, false}, FacingRow{7680, false}, FacingRow{7681, true},
                                           FacingRow{8190, true}, FacingRow{8191, false}));

TEST_F(Scene29Rising, TheAttackWaitStartsTheWatchOnAModelContactWithACounterOf512To767) {
    for (uint16_t seed : {uint16_t{0}, uint16_t{1234}, uint16_t{4000}}) {
        SCOPED_TRACE(seed);
        mem.write_u16(game_state + 0x2A, seed);
        const auto a = actor_at(ready_attack, 0.0f, 0.0f, 0.0f);
        place_player(400.0f, 0.0f, 0.0f);
        mem.write_u16(a.model + 0x78, 0);
        // With the model disarmed only the collision needs a script: no contact, then contact, for
        // one frame of waiting and one of leaving.
        contacts({}, {0, 1});
        frame();
        EXPECT_EQ(handler(a.task), ready_attack);
        frame();
        EXPECT_EQ(handler(a.task), watch_state);
        EXPECT_EQ(armed(a), 1u);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        const uint16_t n = mem.u16(a.task + 0x94);
        // Only the range is checked, 512 plus 0 to 255, since the value may differ with the seed.
        EXPECT_GE(n, 512u);
        EXPECT_LE(n, 767u);
        retire(a.task);
    }
}

TEST_F(Scene29Rising, ThePendingContactOfRecord4HoldsTheAttackWait) {
    const auto a = actor_at(ready_attack, 0.0f, 0.0f, 0.0f);
    place_player(400.0f, 0.0f, 0.0f);
    // The collision would answer 1 and let the state go on, but the contact test ends the frame
    // before it is asked.
    contacts({0}, {1});
    frame();
    EXPECT_EQ(handler(a.task), ready_attack);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    expect_contact_record(services->blend_to_motion_ended.calls()[0], 4, 10);
}

// The shared states end the frame at once when the checks replaced the handler.
struct OverrideRow {
    const char* name;
    uint32_t next;
};
TEST_F(Scene29Rising, EachSharedStateEndsItsFrameWhenTheChecksReplaceItsHandler) {
    for (uint32_t state : {choose_approach, face_player, ready_attack}) {
        for (const OverrideRow& o : {OverrideRow{"bit 435", 0x80244F98}, OverrideRow{"fall", 0x80245AFC},
                                     OverrideRow{"flag 104", 0x80244C38}}) {
            SCOPED_TRACE(testing::Message() << std::hex << state << " " << o.name);
            // Memory and flags last from round to round, so each round sets one condition and puts
            // the other two back: the byte at 0x435, the player at y -140, or flag 104.
            mem.write_u8(game_state + 0x435, o.next == 0x80244F98 ? 1 : 0);
            mem.write_u16(game_state + 0x04, 13);
            place_player(400.0f, o.next == 0x80245AFC ? -140.0f : 0.0f, 0.0f);
            set_flag(104, o.next == 0x80244C38);
            const auto a = actor_at(state, 0.0f, 0.0f, 0.0f);
            // Emptied so that the checks below speak for this round alone.
            services->blend_to_motion_ended.clear_calls();
            services->animate_model_ended.clear_calls();
            call_state(state, a.task);
            EXPECT_EQ(handler(a.task), o.next);
            EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
            EXPECT_TRUE(services->animate_model_ended.calls().empty());
            // Still armed as actor_at left it: the frame ended before a contact hit could disarm
            // the model.
            EXPECT_EQ(armed(a), 1u);
            retire(a.task);
        }
    }
}

}  // namespace
