// The family routines that no handler of this section's written runs uses
// yet, on hand rows with the constants of the handlers that use them (their
// guest addresses only label the rows): the calls and their arguments in
// order, the frames, the results.
#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/event_overlay/clock_actions.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/quadratic_timer.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using Kind = eo::ActorCall::Kind;

// Floats that travel in integer registers or stack words are compared by bit pattern, so the check
// is exact and independent of rounding; bits(1.0f) is 0x3F800000.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// Each test builds a row by hand, passes it with its family routine to run(), then reads the
// recorded calls from world. The log holds only the latest run, so a test must check one run's
// calls before it starts the next.
class FamilyShapes : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::event_actor11_set_target_address, s60::event_actor11_is_ready_address,
                           s60::event_actor11_motion_is_address, s60::event_actor14_busy_address,
                           s60::set_event_light_count_address, s60::set_event_light_color_address,
                           s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
                           s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
                           s60::reset_motion_sequence_address, s60::run_motion_sequence_address,
                           s60::load_bank_resources_address})
            world->record(60, a);
        // The camera, shot and bank-count services belong to section 285 and are recorded under
        // that number. A test that needs another service, such as the screen fade, has to record
        // it itself before its first run.
        for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                           s285::interpolate_camera_shot_address, s285::count_bank_record_address})
            world->record(285, a);
    }
    // Runs a family routine as its member would run; checks the home words
    // and the ra slot of the frame, and gives v0.
    template <typename Row>
    int32_t run(void (*family)(uint8_t*, zephr_context*, const Row&), const Row& row, uint32_t frame) {
        // Recognisable values go into a0, a1 and ra. The routine must save the first two in the
        // caller's home words at the entry sp and at sp + 4. ra is a sign-extended 64-bit value,
        // of which the stack keeps the low word 0x8000ABC0.
        ctx.r4 = 0x1234;
        ctx.r5 = 0x5678;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        const uint32_t entry_sp = sp();
        // The 64 words below the entry sp get a fill pattern, so a later check can tell a word the
        // routine wrote from one it left alone.
        for (uint32_t a = entry_sp - 0x100; a < entry_sp; a += 4) mem.write_stack_u32(a, 0x5EED5EED);
        // Clearing here makes calls() and recorded() count from 0 for this run; the indexes used
        // in the tests depend on it.
        world->clear_log();
        family(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u32(entry_sp), 0x1234u);
        EXPECT_EQ(mem.u32(entry_sp + 4), 0x5678u);
        // A frame of 0 stands for a routine that opens no stack frame: all 64 filled words must
        // survive. The home words checked above lie at and over the entry sp, so they are written
        // even then.
        if (frame == 0) {
            for (uint32_t a = entry_sp - 0x100; a < entry_sp; a += 4) EXPECT_EQ(mem.u32(a), 0x5EED5EEDu) << "a frame opened";
        } else {
            // Each listed size puts ra in the top word of the frame: 24 with 0x14, 32 with 0x1C
            // and 64 with 0x3C all give the entry sp minus 4. A size not named here falls through
            // to 0x14, which is the top word only for 24, so a new size needs its own branch.
            EXPECT_EQ(mem.u32(entry_sp - frame + (frame == 32 ? 0x1C : frame == 64 ? 0x3C : frame == 56 ? 0x34
                                                  : frame == 40 ? 0x24 : 0x14)),
                      0x8000ABC0u)
                << "ra in a frame of " << frame;
            // The first word under the frame must still hold the fill, which catches a routine
            // that writes just beyond the stated size.
            EXPECT_EQ(mem.u32(entry_sp - frame - 4), 0x5EED5EEDu) << "nothing below a frame of " << frame;
        }
        // v0 is read as a signed 32-bit number, the type of the step numbers in the rows.
        return static_cast<int32_t>(ctx.r2);
    }
};

TEST_F(FamilyShapes, TrackGateAndMachineSlotGate) {
    // Track 7, machine slot 0, threshold 102, own number 5. The gate answers 5 while it holds and
    // 5 + 1 = 6 once the state is at least 102.
    const eo::TrackGateRow gate{0x801E5150, 7, 0, 102, 5};
    const struct {
        int32_t state, result;
    } cases[] = {{101, 5}, {102, 6}, {103, 6}, {-1, 5}};
    // State -1 must hold the gate, which proves a signed comparison: read as unsigned it would be
    // 0xFFFFFFFF and pass.
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        EXPECT_EQ(run(eo::track_gate, gate, 24), c.result) << c.state;
        EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::get_event_track_address});
        EXPECT_EQ(world->calls()[0].a0, 7u);
    }
    // This row reads machine slot 3 of track 4 with threshold 4. Slot 0 is put at 9, which would
    // pass, so the answer 1 shows that the gate looks at slot 3 and not at slot 0.
    const eo::TrackGateRow slot_gate{0x801EE264, 4, 3, 4, 1};
    world->set_state(4, 0, 9);
    world->set_state(4, 3, 3);
    EXPECT_EQ(run(eo::track_gate, slot_gate, 24), 1);
    world->set_state(4, 3, 4);
    EXPECT_EQ(run(eo::track_gate, slot_gate, 24), 2);
}

TEST_F(FamilyShapes, TrackAndWaitsGateAsksForTheWaitsOnlyOnceTheTrackHasReachedItsState) {
    // Track 7 must reach 4 and the armed waits must be met; then the action starts the shot timer
    // and the answer goes from 4 to 5.
    const eo::TrackWaitsGateRow row{0x801E1D84, 66, 7, 4, 4, {eo::GateAction::Kind::shot_timer, 0.0f, 0}};
    world->set_state(7, 0, 3);
    // One wait is armed: track 1, machine slot 1, state 0. The first run never gets as far as
    // asking about it, because track 7 is still at 3.
    world->arm({{1, 1, 0}});
    EXPECT_EQ(run(eo::track_waits_gate, row, 24), 4);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(7, 0, 4);
    // State 5 is above the armed 0 and still does not meet the wait, so the gate asks both
    // questions, runs no action and stays at 4.
    world->set_state(1, 1, 5);
    EXPECT_EQ(run(eo::track_waits_gate, row, 24), 4);
    EXPECT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address}));
    world->set_state(1, 1, 0);
    EXPECT_EQ(run(eo::track_waits_gate, row, 24), 5);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::get_event_track_address,
                                                              s60::event_waits_satisfied_address,
                                                              s285::start_shot_timer_address}));
}

TEST_F(FamilyShapes, ModuleFlagStepOpensNoFrameAndCallsNothing) {
    // The flag word has to start non-zero, or the zero read after the run would prove nothing
    // about the store.
    EXPECT_NE(mem.u32(0x801F45A4), 0u);
    EXPECT_EQ(run(eo::module_flag_step, eo::ModuleFlagRow{0x801EA790, 66, 0x801F45A4, 0, 9}, 0), 9);
    EXPECT_EQ(mem.u32(0x801F45A4), 0u);
    EXPECT_TRUE(world->calls().empty());
}

TEST_F(FamilyShapes, SceneFlagGateWaitsForTheFadeByteAndUnblocksInput) {
    constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354;
    mem.write_u8(fade_byte, 1);
    mem.write_u16(input_block, 0x77);
    // The two rows differ in the third field: false leaves the input word alone, true clears it
    // when the gate passes. With the fade byte at 1 both hold and answer their own numbers, 3 and
    // 1.
    EXPECT_EQ(run(eo::scene_flag_gate, eo::SceneFlagGateRow{0x801EBC74, 3, false, false, 0, 0}, 0), 3);
    EXPECT_EQ(run(eo::scene_flag_gate, eo::SceneFlagGateRow{0x801EBBBC, 1, true, false, 0, 0}, 0), 1);
    EXPECT_EQ(mem.u16(input_block), 0x77u);
    mem.write_u8(fade_byte, 0);
    EXPECT_EQ(run(eo::scene_flag_gate, eo::SceneFlagGateRow{0x801EBC74, 3, false, false, 0, 0}, 0), 4);
    // The row without the input flag passes with 4 and leaves 0x77 in place; this has to be
    // checked before the next run clears the word.
    EXPECT_EQ(mem.u16(input_block), 0x77u);
    EXPECT_EQ(run(eo::scene_flag_gate, eo::SceneFlagGateRow{0x801EBBBC, 1, true, false, 0, 0}, 0), 2);
    EXPECT_EQ(mem.u16(input_block), 0u);
    EXPECT_TRUE(world->calls().empty());
}

TEST_F(FamilyShapes, SceneFlagGateWithAFadeStartsABlackFadeUnderTheEventTask) {
    constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354;
    // The common set-up does not record the fade service, so it is added here, before the run that
    // calls it.
    world->record(285, s285::start_event_screen_fade_address);
    // The routine loads this word and hands its content, 0x80520000, to the fade as a0.
    mem.write_u32(0x801D8D60, 0x80520000);
    // Own number 0, input cleared on passing, and a fade with the values 60 and 2. The frame is 40
    // bytes because the fade takes seven arguments, three of which go on the stack above the four
    // home words.
    const eo::SceneFlagGateRow row{0x801E674C, 0, true, true, 60, 2};
    mem.write_u8(fade_byte, 1);
    mem.write_u16(input_block, 0x77);
    EXPECT_EQ(run(eo::scene_flag_gate, row, 40), 0);
    EXPECT_TRUE(world->calls().empty());
    EXPECT_EQ(mem.u16(input_block), 0x77u);
    mem.write_u8(fade_byte, 0);
    EXPECT_EQ(run(eo::scene_flag_gate, row, 40), 1);
    EXPECT_EQ(mem.u16(input_block), 0u);
    ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{s285::start_event_screen_fade_address});
    const testbench::ServiceCall& fade = world->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{0x80520000, 0, 0, 0}));
    // The recorded stack starts at the fifth argument, so these three words are arguments five to
    // seven: 60, 0 and 2.
    const uint32_t* stack = world->recorded(0).stack;
    EXPECT_EQ((std::vector<uint32_t>(stack, stack + 3)), (std::vector<uint32_t>{60, 0, 2}));
}

TEST_F(FamilyShapes, ActorStepMakesItsCallsInOrderWithTheSpeedOnTheStack) {
    // Two calls, then the answer 7. A step does not wait: it returns its number as it stands, with
    // no plus one.
    eo::ActorStepRow row{0x801E6690, {}, 2, 7};
    row.calls[0] = {Kind::value, 0, 0, 0, 0, 0.0f, s60::event_actor11_set_target_address, 1};
    row.calls[1] = {Kind::motion, 2, 0x03200004, 0, 0, 3.0f, 0, 0};
    EXPECT_EQ(run(eo::actor_step, row, 32), 7);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_actor11_set_target_address, s60::post_actor_motion_address}));
    EXPECT_EQ(world->calls()[0].a0, 1u);
    const testbench::ServiceCall& motion = world->calls()[1];
    EXPECT_EQ(motion.a0, 2u);
    EXPECT_EQ(motion.a1, 0x03200004u);
    EXPECT_EQ(motion.a2, 0u);
    EXPECT_EQ(motion.a3, 0u);
    // The speed is the fifth argument and follows four integer ones, so it travels as a raw word
    // on the stack and not in a float register.
    EXPECT_EQ(world->recorded(1).stack[0], bits(3.0f));

    // With a single call the motion is entry 0 of the log. Its fourth argument is 1 here, which
    // shows that a3 comes from the row; in the motion above it was 0.
    eo::ActorStepRow plain{0x801E7890, {}, 1, 9};
    plain.calls[0] = {Kind::motion, 3, 0x01B8001A, 0, 1, 1.0f, 0, 0};
    EXPECT_EQ(run(eo::actor_step, plain, 32), 9);
    EXPECT_EQ(world->calls()[0].a3, 1u);
    EXPECT_EQ(world->recorded(0).stack[0], bits(1.0f));
}

TEST_F(FamilyShapes, ActorGatesTestAndActOnlyWhenTheyPass) {
    // This gate passes on a non-zero answer: 0 gives 30 and no action, 1 gives 31 after the action
    // has set actor 11's target to 0.
    eo::ActorGateRow ready{0x801EDC74, s60::event_actor11_is_ready_address, false, false, 0, 0, 30, {}};
    ready.action = {Kind::value, 0, 0, 0, 0, 0.0f, s60::event_actor11_set_target_address, 0};
    world->set_answer(s60::event_actor11_is_ready_address, 0);
    EXPECT_EQ(run(eo::actor_gate, ready, 24), 30);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_actor11_is_ready_address});
    world->set_answer(s60::event_actor11_is_ready_address, 1);
    EXPECT_EQ(run(eo::actor_gate, ready, 24), 31);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_actor11_is_ready_address, s60::event_actor11_set_target_address}));
    EXPECT_EQ(world->calls()[1].a0, 0u);

    // The true in the third field turns the test round, so the gate passes when the service
    // answers 0: answer 1 holds at 5, answer 0 gives 6.
    const eo::ActorGateRow busy{0x801ED1FC, s60::event_actor14_busy_address, true, false, 0, 0, 5, {}};
    world->set_answer(s60::event_actor14_busy_address, 1);
    EXPECT_EQ(run(eo::actor_gate, busy, 24), 5);
    world->set_answer(s60::event_actor14_busy_address, 0);
    EXPECT_EQ(run(eo::actor_gate, busy, 24), 6);

    // The fourth field makes the gate pass arguments to its test: 0x01680003 goes in a0 and 20 in
    // a1.
    const eo::ActorGateRow motion_is{0x801E0000, s60::event_actor11_motion_is_address, false, true, 0x01680003, 20, 8, {}};
    world->set_answer(s60::event_actor11_motion_is_address, 1);
    EXPECT_EQ(run(eo::actor_gate, motion_is, 24), 9);
    EXPECT_EQ(world->calls()[0].a0, 0x01680003u);
    EXPECT_EQ(world->calls()[0].a1, 20u);
}

TEST_F(FamilyShapes, ShotSetupSetsTheEyeThenTheTargetFromConstantsAndModuleFloats) {
    // Each coordinate is a pair of constant and address. A non-zero address means the float is
    // loaded from there; with address 0 the constant is used, as for both z values.
    const eo::ShotSetupRow row{0x801EBD18, 66,
                               {{0.0f, 0x801F5948}, {0.0f, 0x801F594C}, {-3.0f, 0}},
                               {{0.0f, 0x801F5950}, {0.0f, 0x801F5954}, {-24.3f, 0}},
                               false, 1};
    EXPECT_EQ(run(eo::shot_setup_step, row, 24), 1);
    ASSERT_EQ(world->call_addresses(), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
    const testbench::ServiceCall& eye = world->calls()[0];
    const testbench::ServiceCall& target = world->calls()[1];
    EXPECT_EQ(eye.f12, float_sentinel(0x801F5948));
    EXPECT_EQ(eye.f14, float_sentinel(0x801F594C));
    // The first two floats go in f12 and f14, the third in a2 as its bit pattern: -3.0 is
    // 0xC0400000.
    EXPECT_EQ(eye.a2, 0xC0400000u);
    EXPECT_EQ(target.f12, float_sentinel(0x801F5950));
    EXPECT_EQ(target.f14, float_sentinel(0x801F5954));
    EXPECT_EQ(target.a2, 0xC1C26666u);  // -24.3, the single nearest to it

    // The same row with the timer flag set must start the timer as its last call, after both
    // camera points are in place.
    eo::ShotSetupRow timed = row;
    timed.starts_shot_timer = true;
    run(eo::shot_setup_step, timed, 24);
    EXPECT_EQ(world->call_addresses().back(), s285::start_shot_timer_address);
}

TEST_F(FamilyShapes, ShotInterpolationGatePassesTenStackWords) {
    eo::ShotInterpolationRow row{0x801EF3A4, 66, {1.5f, 0}, {4.0f, 0}, {}, {}, {}, {}, 10};
    // The twelve coordinates are numbered 10 to 21 in argument order, so a swapped pair or a
    // skipped one shows up as a wrong number.
    float v = 10.0f;
    for (auto* part : {&row.eye_start, &row.eye_end, &row.target_start, &row.target_end})
        for (eo::FloatSource& c : *part) c.constant = v++;
    // The last coordinate, which would have been 21, comes from module memory instead, so the
    // tenth stack word also tests the loading path.
    row.target_end[2] = {0.0f, 0x801F5960};
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    EXPECT_EQ(run(eo::shot_interpolation_gate, row, 64), 10);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    EXPECT_EQ(run(eo::shot_interpolation_gate, row, 64), 11);
    const testbench::ServiceCall& call = world->calls()[0];
    EXPECT_EQ(call.f12, 1.5f);
    EXPECT_EQ(call.f14, 4.0f);
    EXPECT_EQ(call.a2, bits(10.0f));
    EXPECT_EQ(call.a3, bits(11.0f));
    // Of the fourteen arguments, two go in f12 and f14 and two in a2 and a3 (10 and 11). The
    // remaining ten fill the stack: 12 to 20 in words 0 to 8, then the module float in word 9.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(world->recorded(0).stack[i], bits(12.0f + static_cast<float>(i))) << i;
    EXPECT_EQ(world->recorded(0).stack[9], bits(float_sentinel(0x801F5960)));
}

TEST_F(FamilyShapes, LightSetStepAndPrelude) {
    // One light gives four calls in a fixed order: count, colour, direction, ambient. The light
    // calls take the light's index, 0, as their first argument.
    const eo::LightSetRow row{0x801E2ECC, 1, {{{102, 229, 255}, {7, -7, -100}}}, {120, 120, 120}, 2};
    EXPECT_EQ(run(eo::light_set_step, row, 24), 2);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::set_event_light_count_address, s60::set_event_light_color_address,
                                     s60::set_event_light_direction_address, s60::set_event_ambient_color_address}));
    const auto& c = world->calls();
    EXPECT_EQ(c[0].a0, 1u);
    EXPECT_EQ((std::vector<uint32_t>{c[1].a0, c[1].a1, c[1].a2, c[1].a3}), (std::vector<uint32_t>{0, 102, 229, 255}));
    // Negative directions must arrive sign-extended to 32 bits: -7 is 0xFFFFFFF9 and -100 is
    // 0xFFFFFF9C.
    EXPECT_EQ((std::vector<uint32_t>{c[2].a0, c[2].a1, c[2].a2, c[2].a3}),
              (std::vector<uint32_t>{0, 7, 0xFFFFFFF9u, 0xFFFFFF9Cu}));
    EXPECT_EQ((std::vector<uint32_t>{c[3].a0, c[3].a1, c[3].a2}), (std::vector<uint32_t>{120, 120, 120}));

    // The prelude loads these two words and passes their contents, not their addresses, to the
    // light object's initialiser.
    mem.write_u32(0x801DABB8, 0x80512300);
    mem.write_u32(0x801DABBC, 0x8008DA88);
    EXPECT_EQ(run(eo::light_set_prelude, eo::PlainRow{0x801E2E90, 1}, 24), 1);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address}));
    EXPECT_EQ(world->calls()[1].a0, 0x80512300u);
    EXPECT_EQ(world->calls()[1].a1, 0x8008DA88u);
}

TEST_F(FamilyShapes, MotionSequenceStepAndGate) {
    // The step resets sequence 1 and answers 46 unchanged.
    EXPECT_EQ(run(eo::motion_sequence_step, eo::MotionSequenceStepRow{0x801E4EF4, 1, 46}, 24), 46);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::reset_motion_sequence_address});
    EXPECT_EQ(world->calls()[0].a0, 1u);

    // The row describes two motions of five values each. With the sequence number that makes
    // eleven arguments, four in registers and seven on the stack, hence the 56-byte frame. Answer
    // 0 holds at 22, answer 1 moves on to 23.
    const eo::MotionSequenceGateRow gate{0x801E4738, 1, {0x801D2C10, 0x0320001F, 0, 0, 10.0f},
                                         {0x801D2C00, 0x0320001A, 0, 1, 15.0f}, 22};
    world->set_answer(s60::run_motion_sequence_address, 0);
    EXPECT_EQ(run(eo::motion_sequence_gate, gate, 56), 22);
    world->set_answer(s60::run_motion_sequence_address, 1);
    EXPECT_EQ(run(eo::motion_sequence_gate, gate, 56), 23);
    const testbench::ServiceCall& call = world->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1, call.a2, call.a3}),
              (std::vector<uint32_t>{1, 0x801D2C10, 0x0320001F, 0}));
    // The first motion is split: its first three values are in a1 to a3, its last two open the
    // stack words, and all five of the second follow.
    const uint32_t* stack = world->recorded(0).stack;
    EXPECT_EQ((std::vector<uint32_t>(stack, stack + 7)),
              (std::vector<uint32_t>{0, bits(10.0f), 0x801D2C00, 0x0320001A, 0, 1, bits(15.0f)}));
}

TEST_F(FamilyShapes, BankLoadStepCountsTheCountedRecords) {
    // The false in the record means it is loaded but not counted, so only one call is made.
    eo::BankLoadRow one{0x801EF910, {{723, 0x8038DD68, false}}, 1, 1};
    EXPECT_EQ(run(eo::bank_load_step, one, 24), 1);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::load_bank_resources_address});
    EXPECT_EQ(world->calls()[0].a0, 723u);
    EXPECT_EQ(world->calls()[0].a1, 0x8038DD68u);

    // Both records are marked as counted. Each load is followed by its own count before the next
    // load, so the second load is entry 2 of the log.
    eo::BankLoadRow two{0x801E3014, {{726, 0x8038DD90, true}, {727, 0x8038DDA8, true}}, 2, 1};
    EXPECT_EQ(run(eo::bank_load_step, two, 24), 1);
    EXPECT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address,
                                     s60::load_bank_resources_address, s285::count_bank_record_address}));
    EXPECT_EQ(world->calls()[2].a0, 727u);
    EXPECT_EQ(world->calls()[2].a1, 0x8038DDA8u);
}

TEST_F(FamilyShapes, PlacementGateWaitsForTheTasksObjectThenPlacesAndPosts) {
    // The routine follows pointers: t0 at + 8 gives t1, t1 at + 0x24 the object, the object at +
    // 0x2C the record that holds the position. The tests make or break the chain at t1 + 0x24.
    constexpr uint32_t t0 = 0x80510000, t1 = 0x80510100, object = 0x80510200, record = 0x80510300;
    mem.write_u32(0x801DAB14, t0);
    mem.write_u32(t0 + 8, t1);
    mem.write_u32(t1 + 0x24, 0);
    mem.write_u32(object + 0x2C, record);
    // A gate on task 1 with own number 2. The mask 0xF selects all four fields: x, y and z at
    // record + 4, + 8 and + 0xC, and the halfword 4096 at + 0x12.
    eo::PlacementRow gate{0x801F0320, 1, true, {1.5f, -2.0f, 300.25f}, 4096, 0xF, {}, 2};
    gate.motion = {Kind::motion, 0, 0x03200004, 0, 1, 2.0f, 0, 0};
    // While the object pointer is null the gate neither stores nor posts and answers 2; once it is
    // set, the same row does both and answers 3.
    EXPECT_EQ(run(eo::placement, gate, 32), 2);
    EXPECT_TRUE(world->calls().empty());

    mem.write_u32(t1 + 0x24, object);
    EXPECT_EQ(run(eo::placement, gate, 32), 3);
    EXPECT_EQ(mem.f32(record + 4), 1.5f);
    EXPECT_EQ(mem.f32(record + 8), -2.0f);
    EXPECT_EQ(mem.f32(record + 0xC), 300.25f);
    EXPECT_EQ(mem.u16(record + 0x12), 4096u);
    ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::post_actor_motion_address});
    EXPECT_EQ(world->recorded(0).stack[0], bits(2.0f));

    // A step on a task whose object is gone skips the stores and still posts.
    eo::PlacementRow step = gate;
    step.gate = false;
    // Mask 0x2 selects y alone. As a step the row answers 2 whether or not the object exists.
    step.fields = 0x2;
    step.position[1] = 9.0f;
    mem.write_u32(t1 + 0x24, 0);
    EXPECT_EQ(run(eo::placement, step, 32), 2);
    // y keeps the -2.0 of the earlier run, so the 9.0 was not stored while the object was missing.
    EXPECT_EQ(mem.f32(record + 8), -2.0f);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::post_actor_motion_address});
    mem.write_u32(t1 + 0x24, object);
    EXPECT_EQ(run(eo::placement, step, 32), 2);
    EXPECT_EQ(mem.f32(record + 8), 9.0f);
    EXPECT_EQ(mem.f32(record + 4), 1.5f);  // only the fields the row names
}

TEST_F(FamilyShapes, ClockGatesWithAShotSetUpOrAPlacementAsTheirAction) {
    const eo::ShotSetupRow shot{0x801E1BE0, 66, {{1.0f, 0}, {2.0f, 0}, {3.0f, 0}}, {{4.0f, 0}, {5.0f, 0}, {6.0f, 0}},
                                true, 0};
    const eo::ClockShotSetupRow gate{0x801E1BE0, 26'000'000, shot, 39};
    // One microsecond short of 26,000,000 only the clock is asked and the answer stays 39. At
    // exactly 26,000,000 the gate passes with 40, so the limit itself counts as reached.
    world->set_clock_us(25'999'999);
    EXPECT_EQ(run(eo::clock_shot_setup, gate, 24), 39);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(26'000'000);
    EXPECT_EQ(run(eo::clock_shot_setup, gate, 24), 40);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::start_shot_timer_address}));
    // The clock question is entry 0 of the log, so the eye is entry 1 and the target entry 2.
    EXPECT_EQ(world->calls()[1].f12, 1.0f);
    EXPECT_EQ(world->calls()[2].a2, bits(6.0f));

    constexpr uint32_t t0 = 0x80510000, t1 = 0x80510100, object = 0x80510200, record = 0x80510300;
    mem.write_u32(0x801DAB14, t0);
    mem.write_u32(t0 + 8, t1);
    mem.write_u32(t1 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    // The clock gate with a placement as its action is a gated action list:
    // the clock, the placement of chain task 1 (slot 0) found at its store,
    // the motion.
    eo::GatedActionsRow placed{};
    placed.address = 0x801E7E80;
    placed.section = 66;
    placed.gate[0] = {eo::GateCondition::Kind::clock, 0, 4'000'000};
    placed.gate_count = 1;
    placed.actions[0].kind = eo::EventAction::Kind::place;
    // The position becomes 7, 8, 9; the checks below read x and z back as 7 and 9.
    for (int i = 0; i < 3; ++i) placed.actions[0].floats[i] = {7.0f + static_cast<float>(i), 0};
    placed.actions[0].fields = 0x7 | eo::untested_record;
    // Four integer arguments, then 2.0 as the fifth, which is why the speed is looked for on the
    // stack.
    placed.actions[1] = {eo::EventAction::Kind::post, s60::post_actor_motion_address, 4, {4, 0x03200004, 0, 1}, {}, 2.0f, 0};
    placed.action_count = 2;
    // This row names both answers, 5 while waiting and 6 after passing, instead of deriving the
    // second from the first.
    placed.own = 5;
    placed.next = 6;
    world->set_clock_us(3'999'999);
    EXPECT_EQ(run(eo::gated_actions, placed, 32), 5);
    EXPECT_EQ(mem.f32(record + 4), 0.0f);
    world->set_clock_us(4'000'000);
    EXPECT_EQ(run(eo::gated_actions, placed, 32), 6);
    EXPECT_EQ(mem.f32(record + 4), 7.0f);
    EXPECT_EQ(mem.f32(record + 0xC), 9.0f);
    // The placement writes memory directly and calls no service, so the log holds just the clock
    // question and the post, and the post is entry 1.
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address}));
    EXPECT_EQ(world->calls()[1].a0, 4u);
    EXPECT_EQ(world->recorded(1).stack[0], bits(2.0f));
}

// The lead object is entry 0 of the event object table, the follower cast
// task T1; the runtime's timer runs for real on the world's clock, with one
// unit of t a second and c = -2.
TEST_F(FamilyShapes, QuadraticTimerLeadAndFollow) {
    constexpr uint32_t table = 0x80510000, lead = 0x80510100, lead_record = 0x80510200;
    constexpr uint32_t t0 = 0x80510400, t1 = 0x80510500, follower = 0x80510600, follower_record = 0x80510700;
    constexpr uint32_t lead_base = 0x801F3BA0, follow_base = 0x801F3BD4;
    mem.write_f64(0x801DD218, 1'000'000.0);  // microseconds in one unit of t
    mem.write_f32(0x801DD220, -2.0f);         // c
    mem.write_u32(0x801DA288, 0);             // the timer not running
    // The lead is reached through the table and keeps its record pointer at + 0x30, while the
    // follower's is at + 0x2C. Both records hold the moving value at + 8: 40 for the lead, 10 for
    // the follower.
    mem.write_u32(0x8038D8D0, table);
    mem.write_u32(table, lead);
    mem.write_u32(lead + 0x30, lead_record);
    mem.write_f32(lead_record + 8, 40.0f);
    mem.write_u32(0x801DAB14, t0);
    mem.write_u32(t0 + 8, t1);
    mem.write_u32(t1 + 0x24, follower);
    mem.write_u32(follower + 0x2C, follower_record);
    mem.write_f32(follower_record + 8, 10.0f);
    using Shape = eo::QuadraticRow::Shape;
    using Target = eo::QuadraticRow::Target;
    // The starts wait for their moment and save the object's current value in their base word; the
    // steps then write base plus c times t squared. The lead and the follower need separate base
    // words, because both use the same timer.
    const eo::QuadraticRow start{0x801E38A4, 66, Shape::start, 26'000'000, Target::event_object, 0, lead_base, 9};
    const eo::QuadraticRow lead_step{0x801E390C, 66, Shape::lead_step, 0, Target::event_object, 0, lead_base, 10};
    const eo::QuadraticRow follow_start{0x801E3B18, 66, Shape::follow_start, 26'000'000, Target::cast_task, 1,
                                        follow_base, 10};
    const eo::QuadraticRow follow_step{0x801E3B84, 66, Shape::follow_step, 0, Target::cast_task, 1, follow_base, 11};

    // The clock has reached the follower's moment, yet it holds at 10: it also needs the timer
    // running, and only the lead's start sets that going. So the lead has to start first.
    world->set_clock_us(26'000'000);
    EXPECT_EQ(run(eo::quadratic_timer_handler, follow_start, 24), 10) << "no timer running yet";
    world->set_clock_us(25'999'999);
    EXPECT_EQ(run(eo::quadratic_timer_handler, start, 24), 9);
    EXPECT_EQ(mem.u32(0x801DA288), 0u);
    world->set_clock_us(26'000'000);
    EXPECT_EQ(run(eo::quadratic_timer_handler, start, 24), 10);
    EXPECT_EQ(mem.u32(0x801DA288), 64644u);
    // The saved bases are 40 and 10. Every later value is computed from them, not from the
    // previous position, so skipped frames do not add up to an error.
    EXPECT_EQ(mem.f32(lead_base), 40.0f);
    EXPECT_EQ(run(eo::quadratic_timer_handler, follow_start, 24), 11);
    EXPECT_EQ(mem.f32(follow_base), 10.0f);

    world->set_clock_us(27'000'000);  // t = 1: the offset -2
    const uint32_t entry_sp = sp();
    EXPECT_EQ(run(eo::quadratic_timer_handler, lead_step, 24), 10);
    EXPECT_EQ(mem.f32(lead_record + 8), 38.0f);
    // The frame is closed by now, but its words remain until the next run refills them, so this
    // must be read before the follower's step.
    EXPECT_EQ(mem.f32(entry_sp - 24 + 0x10), -2.0f) << "the offset in the frame's free word";
    // The follower applies the same offset to its own base: 10 - 2 = 8.
    EXPECT_EQ(run(eo::quadratic_timer_handler, follow_step, 24), 11);
    EXPECT_EQ(mem.f32(follower_record + 8), 8.0f);
    // The offset is -2 times 9 = -18, so the lead goes to 40 - 18 = 22. The follower is not run at
    // this time and keeps 8.
    world->set_clock_us(29'000'000);  // t = 3
    EXPECT_EQ(run(eo::quadratic_timer_handler, lead_step, 24), 10);
    EXPECT_EQ(mem.f32(lead_record + 8), 22.0f);

    // The formula would now give 40 - 50 = -10. Instead the lead's step clears the timer word,
    // leaves the record at 22 and answers 11.
    world->set_clock_us(31'000'000);  // t = 5: the lead stops the timer
    EXPECT_EQ(run(eo::quadratic_timer_handler, lead_step, 24), 11);
    EXPECT_EQ(mem.f32(lead_record + 8), 22.0f) << "the last call stores nothing";
    EXPECT_EQ(mem.u32(0x801DA288), 0u);
    // The follower's step finds the timer stopped, so it moves on with 12 and leaves its value at
    // 8. This depends on the lead's step having run first.
    EXPECT_EQ(run(eo::quadratic_timer_handler, follow_step, 24), 12);
    EXPECT_EQ(mem.f32(follower_record + 8), 8.0f);
}

}  // namespace
}  // namespace section66
