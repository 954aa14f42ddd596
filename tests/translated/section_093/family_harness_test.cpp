// Section 93's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services; the shots that re-aim the particle effect checked row by row
// against their record.
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "section93_fixture.h"
#include "velquora/event_overlay/camera_shot_effect_record.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_093_rows.h"
#include "velquora/event_overlay/track_gated_actions.h"

namespace section93 {
namespace {

namespace rows = velquora::event_overlay::section_93;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The handlers and routines written by hand: the model object, the emitter's
// start and run, the counted target, blink_task_model,
// tick_periodic_effect_a and start_periodic_effect_b; light 0's blink, the
// model blink's reset, the model machine's object, start and clock mark, the
// second emitter's move, both emitters' other set-up, step and switches;
// the camera's opening and its two fixed shots; the actors' other three
// frame counts and their tasks.
constexpr uint32_t by_hand[] = {0x801E31B8, 0x801E38B0, 0x801E3938, 0x801E3EEC, 0x801E34D4, 0x801E35DC,
                                0x801E37C8, 0x801E30C0, 0x801E34C0, 0x801E366C, 0x801E36D0, 0x801E398C,
                                0x801E3584, 0x801E3660, 0x801E3820, 0x801E38A4, 0x801E33BC, 0x801E1BE0,
                                0x801E2684, 0x801E2E4C, 0x801E3E88, 0x801E4944, 0x801E49A0, 0x801E3ACC};

class FamilyHarness93 : public Section93Test {};
class ActionHarness93 : public Section93ActionTest {};

// 65 handlers and 3 routines of the first share, 13 handlers and 5 routines
// of the light, model and emitter machines, 18 camera handlers and 30
// actor, fade and idle handlers, each a row of one table or written by hand.
TEST_F(FamilyHarness93, EveryRoutineOfTheShareIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> seen(std::begin(by_hand), std::end(by_hand));
    const auto add = [&](const auto& table) {
        for (const auto& row : table) EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        return std::size(table);
    };
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 33 + 4 + 6 + 7},
        {"camera_shot_effect_record", add(rows::camera_shot_effect_record), 6 + 5},
        {"camera_shot_steps", add(rows::camera_shot_steps), 1 + 4},
        {"gated_actions", add(rows::gated_actions), 2 + 2 + 3 + (2 + 7)},  // then the clock cues
        {"light_set", add(rows::light_set), 1},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"track_copy_gate", add(rows::track_copy_gate), 1 + 1},
        {"actor_gate", add(rows::actor_gate), 3 + 4 + 6},
        {"clock_gate", add(rows::clock_gate), 1 + 2},
        {"actor_placement_post", add(rows::actor_placement_post), 3},
        {"bank_load", add(rows::bank_load), 1},
        {"bank_buffer_loads", add(rows::bank_buffer_loads), 1},
        {"track_gated_actions", add(rows::track_gated_actions), 1},
        {"scene_flag_gate", add(rows::scene_flag_gate), 1},
        {"fade_cue", add(rows::fade_cue), 1},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    EXPECT_EQ(seen.size(), 68u + 18u + 18u + 30u);
    for (const uint32_t a : seen) EXPECT_TRUE(a >= 0x801E1BE0 && a < 0x801E1BE0 + 0x2F4C) << std::hex << a;
}

TEST_F(FamilyHarness93, ConstantsGatesLightsCuesAndPlacements) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const auto& row : rows::clock_gate) check_clock_gate(row);
    for (const auto& row : rows::light_set) check_light_set(row);
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::actor_placement_post) check_actor_placement_post(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

TEST_F(ActionHarness93, GatedActionListsAndTheTrackGatedCue) {
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
    for (const auto& row : rows::track_gated_actions) check_track_gated_actions(row);
}

// Every shot that re-aims the effect: while the interpolation answers 0 the
// own state, the shot alone and the record untouched; as it answers 1 the
// steps before the record, words 0, 1, 2, 3, 5 and 6 written (word 4 keeps
// its poison), set_event_param_block(the record's address), the steps
// after it, and the next state.
TEST_F(FamilyHarness93, ShotsWriteSixWordsOfTheEffectRecordAndHandItOver) {
    const uint32_t record = at(0x3620);
    for (const auto& row : rows::camera_shot_effect_record) {
        const uint32_t routine =
            row.scalar ? s285::interpolate_camera_shot_scalar_address : s285::interpolate_camera_shot_address;
        const uint32_t frame = eo::camera_shot_effect_record_frame_size(row), ra = eo::camera_shot_effect_record_frame_ra(row);
        for (uint32_t o = 0; o < 28; o += 4) mem.write_u32(record + o, poison);
        world->set_answer(routine, 0);
        HandlerOutcome out = run_handler(row.address, frame, with_service_frames_below({}, frame), ra);
        EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{routine}) << std::hex << row.address;
        for (uint32_t o = 0; o < 28; o += 4) EXPECT_EQ(mem.u32(record + o), poison) << std::hex << row.address;
        world->set_answer(routine, 1);
        std::vector<testbench::GuestRange> allowed = with_service_frames_below({{record, 28}}, frame);
        prepare_stores(allowed, section, row.before, row.before_count);
        prepare_stores(allowed, section, row.after, row.after_count);
        out = run_handler(row.address, frame, allowed, ra);
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        std::vector<uint32_t> expected{routine};
        append_step_calls(expected, row.before, row.before_count);
        expected.push_back(s60::set_event_param_block_address);
        append_step_calls(expected, row.after, row.after_count);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        EXPECT_EQ(out.calls[1 + row.before_count].a0, record) << std::hex << row.address;
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(mem.f32(record + 4 * eo::effect_record_word_index[i]), value_of(row.words[i]))
                << std::hex << row.address << " word " << eo::effect_record_word_index[i];
        EXPECT_EQ(mem.u32(record + 16), poison) << std::hex << row.address;
    }
}

// The module's numbers: the scalar shots' records (40, 50, -100, 1 with
// [+0x3408], [+0x340C]; ...; 30, 50, -130, [+0x35D0] with [+0x35D4],
// [+0x35D8]); which of them restart the shot timer; the opening shot's
// scalar 13.5 and restart before its record (40, 50, 50, 0.5; [+0x33BC],
// [+0x33C0]); the first shot's record (100, 50, 10, 1; [+0x3394],
// [+0x3398]) before its scalar [+0x339C] and restart; 0x801E25B0 ends with
// no step at all.
TEST_F(FamilyHarness93, TheShotsRecordsAndRestartsAreTheModulesOwn) {
    const struct {
        uint32_t address;
        float words[4];
        uint32_t scale, drop;
        int32_t next;
        std::vector<uint32_t> before, after;
        uint32_t after_scalar = 0;  // the scalar set after the record: [+this]
    } cases[] = {
        {0x801E1E3C, {40.0f, 50.0f, 50.0f, 0.5f}, 0x33BC, 0x33C0, 4,
         {s285::set_camera_scalar_address, s285::start_shot_timer_address}, {}},
        {0x801E2048, {40.0f, 50.0f, -100.0f, 1.0f}, 0x3408, 0x340C, 6, {}, {s285::start_shot_timer_b_address}},
        {0x801E2168, {40.0f, 50.0f, 50.0f, 0.5f}, 0x3434, 0x3438, 7, {}, {s285::start_shot_timer_b_address}},
        {0x801E2498, {40.0f, 50.0f, 50.0f, 0.5f}, 0x34AC, 0x34B0, 10, {}, {s285::start_shot_timer_b_address}},
        {0x801E2A24, {30.0f, 50.0f, -130.0f, float_at(0x3574)}, 0x3578, 0x357C, 16, {}, {s285::start_shot_timer_b_address}},
        {0x801E2D2C, {30.0f, 50.0f, -130.0f, float_at(0x35D0)}, 0x35D4, 0x35D8, 19, {}, {}},
        {0x801E1D0C, {100.0f, 50.0f, 10.0f, 1.0f}, 0x3394, 0x3398, 2, {},
         {s285::set_camera_scalar_address, s285::start_shot_timer_address}, 0x339C},
        {0x801E2294, {40.0f, 50.0f, 70.0f, 1.5f}, 0x3460, 0x3464, 8, {}, {s285::start_shot_timer_b_address}},
        {0x801E27E4, {40.0f, 50.0f, -100.0f, 1.0f}, 0x351C, 0x3520, 14, {}, {s285::start_shot_timer_b_address}},
        {0x801E2904, {30.0f, 50.0f, -40.0f, 2.0f}, 0x3540, 0x3544, 15, {}, {s285::start_shot_timer_b_address}},
        {0x801E2C20, {40.0f, 50.0f, 50.0f, 0.5f}, 0x35AC, 0x35B0, 18, {}, {s285::start_shot_timer_b_address}},
    };
    const uint32_t record = at(0x3620);
    for (const auto& c : cases) {
        const bool scalar = c.address != 0x801E1E3C && c.address != 0x801E1D0C;
        const uint32_t routine = scalar ? s285::interpolate_camera_shot_scalar_address : s285::interpolate_camera_shot_address;
        world->set_answer(routine, 1);
        const uint32_t frame = scalar ? 72 : 64;
        const HandlerOutcome out = run_handler(c.address, frame, with_service_frames_below({{record, 28}}, frame), scalar ? 0x44 : 0x3C);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        std::vector<uint32_t> expected{routine};
        expected.insert(expected.end(), c.before.begin(), c.before.end());
        expected.push_back(s60::set_event_param_block_address);
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        if (!c.before.empty()) {
            EXPECT_EQ(out.calls[1].f12, 13.5f);
        }
        if (c.after_scalar != 0) {
            EXPECT_EQ(out.calls[2].f12, float_at(c.after_scalar)) << std::hex << c.address;
        }
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.f32(record + 4 * i), c.words[i]) << std::hex << c.address << " " << i;
        EXPECT_EQ(mem.f32(record + 20), float_at(c.scale)) << std::hex << c.address;
        EXPECT_EQ(mem.f32(record + 24), float_at(c.drop)) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 16), poison);
    }
    // The opening shot's interpolation: 0.0 to 4.0 s, eye from (205.7, 9.8, [+0x33A0]).
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    const HandlerOutcome out = run_handler(0x801E1E3C, 64, with_service_frames_below({}, 64), 0x3C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{out.calls[0].f12, out.calls[0].f14}), (std::vector<float>{0.0f, 4.0f}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a2, out.calls[0].a3}), (std::vector<uint32_t>{bits(205.7f), bits(9.8f)}));
    const std::vector<uint32_t> stack = {bits(float_at(0x33A0)), bits(float_at(0x33A4)), bits(9.5f), bits(float_at(0x33A8)),
                                         bits(float_at(0x33AC)), bits(43.0f), bits(83.5f), bits(float_at(0x33B0)),
                                         bits(float_at(0x33B4)), bits(float_at(0x33B8))};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), stack[static_cast<size_t>(w)]) << w;
    // 0x801E25B0: a scalar shot whose end is the next state alone.
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    const HandlerOutcome end = run_handler(0x801E25B0, 72, with_service_frames_below({}, 72), 0x44);
    EXPECT_EQ(end.v0, 11);
    EXPECT_EQ(call_addresses(end.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
}

}  // namespace
}  // namespace section93
