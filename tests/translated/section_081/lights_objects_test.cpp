// Section 81's light machine and its three object machines: the family rows
// through their checks, and the module's numbers where the checks do not pin
// them (the light changes at 3 s and 9 s, the two objects' records, the
// track-3 predicate's threshold).
#include <gtest/gtest.h>

#include "section81_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/event_overlay/spawn_bank_object.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "zephr/sections.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
using testbench::EventCast;

class Lights81 : public Section81Test {};

TEST_F(Lights81, LightPreludeLightSetBankSpawnAndTrackGates) {
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::light_set) check_light_set(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
    for (const auto& row : rows::track_gate) check_track_gate(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

// The light changes set light 0 and the ambient only: the count and light 1
// of the set-up stay; the zero direction components go as they are.
TEST_F(Lights81, TheLightsChangeAtThreeAndNineSecondsAndLeaveLightOneAndTheCount) {
    const struct {
        uint32_t address;
        uint32_t time_us;
        int32_t self;
        std::vector<int32_t> colour, direction, ambient;
    } cases[] = {
        {0x801E347C, 3'000'000, 5, {0, 255, 255, 255}, {0, 0, 0, 90}, {120, 120, 120}},
        {0x801E34F4, 9'000'000, 6, {0, 0, 200, 255}, {0, 0, 0, -100}, {135, 99, 28}},
    };
    const auto words = [](const testbench::ServiceCall& c, size_t n) {
        const uint32_t w[4] = {c.a0, c.a1, c.a2, c.a3};
        std::vector<int32_t> out;
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<int32_t>(w[i]));
        return out;
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.time_us - 1);
        HandlerOutcome out = run_handler(c.address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, c.self) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(c.time_us);
        out = run_handler(c.address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, c.self + 1) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::set_event_light_color_address,
                                         s60::set_event_light_direction_address, s60::set_event_ambient_color_address}));
        EXPECT_EQ(out.calls[0].a1, c.time_us);
        EXPECT_EQ(words(out.calls[1], 4), c.colour);
        EXPECT_EQ(words(out.calls[2], 4), c.direction);
        EXPECT_EQ(words(out.calls[3], 3), c.ambient);
    }
}

// Track 2's first machine past state 0 (signed) moves the second object machine on.
TEST_F(Lights81, TheSecondObjectMachineWaitsForTrackTwoPastStateZero) {
    for (const int32_t s : {-5, 0, 1, 2}) {
        world->set_state(2, 0, s);
        EXPECT_EQ(run_handler(0x801E3768, 24, below(24)).v0, s > 0 ? 1 : 0) << s;
    }
}

// The copied state of track 3's first machine: 1 keeps 0, 2 answers 1.
TEST_F(Lights81, TheTrackThreePredicateAnswersZeroAtStateOneAndOneAtStateTwo) {
    for (const int32_t s : {1, 2}) {
        world->set_state(3, 0, s);
        const HandlerOutcome out = run_handler(0x801E3A54, eo::track_copy_frame_size, below(eo::track_copy_frame_size));
        EXPECT_EQ(out.v0, s == 2 ? 1 : 0) << s;
        EXPECT_EQ(out.calls[0].a0, 3u);
    }
}

class Objects81 : public Section81Test {
protected:
    static constexpr uint32_t task = 0x80660000;
    void SetUp() override {
        Section81Test::SetUp();
        mem.write_u32(testbench::event_cast::object_task_word, task);
        cast.build_objects(2);
    }
};

// The two objects: the calls on the track-3 task, object 0 at (0, 0, 65)
// with the scene colour bytes in the guest's order, the render word and
// +0x24; object 1 at x 5120.
TEST_F(Objects81, TheTwoObjectSetUpPlacesBothAndCopiesTheSceneColourBytes) {
    namespace gs = velquora::section11::game_state;
    for (uint32_t c = 0; c < 4; ++c) mem.write_u8(gs::address + gs::scene_colour + c, static_cast<uint8_t>(0x11 * (c + 1)));
    const uint32_t r0 = EventCast::record(0), r1 = EventCast::record(1);
    const HandlerOutcome out = run_handler(0x801E37A4, 24, {{r0, 0x50}, {r1, 0x50}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_object_address, s6::create_object_address, s6::collect_task_objects_address,
                                     s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry_address}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1}), (std::vector<uint32_t>{task, 0x8038D88C}));
    EXPECT_EQ(out.calls[2].a0, task);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a1, out.calls[3].a2, out.calls[3].a3}), (std::vector<uint32_t>{0, 1082, 2}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a1, out.calls[4].a2, out.calls[4].a3}), (std::vector<uint32_t>{1, 1082, 1}));
    EXPECT_EQ((std::vector<float>{mem.f32(r0 + 4), mem.f32(r0 + 8), mem.f32(r0 + 0xC)}), (std::vector<float>{0.0f, 0.0f, 65.0f}));
    EXPECT_EQ(mem.u32(r0 + 0x4C), 0x11223344u);
    EXPECT_EQ(mem.u32(r0 + 0x30), 0xC01DA0E8u);
    EXPECT_EQ(mem.u32(r0 + 0x24), 0x400u);
    EXPECT_EQ((std::vector<float>{mem.f32(r1 + 4), mem.f32(r1 + 8), mem.f32(r1 + 0xC)}), (std::vector<float>{5120.0f, 0.0f, 0.0f}));
    for (const uint32_t r : {r0, r1}) {
        EXPECT_EQ(mem.u16(r + 0x12), 0u);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + o), 1.0f);
    }
    EXPECT_EQ(mem.u32(r1 + 0x24), 0x5C010024u) << "object 1 keeps +0x24";
    EXPECT_EQ(mem.u32(r1 + 0x30), 0x5C010030u) << "and +0x30";
    EXPECT_EQ(mem.u32(r1 + 0x4C), 0x5C01004Cu) << "and its colour";
}

// A missing array entry takes no stores; the calls and the result stay.
TEST_F(Objects81, TheTwoObjectSetUpSkipsTheStoresOfAMissingObject) {
    mem.write_u32(testbench::event_cast::kernel_object_array + 4, 0);
    const uint32_t r0 = EventCast::record(0);
    const HandlerOutcome out = run_handler(0x801E37A4, 24, {{r0, 0x50}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(out.calls.size(), 5u);
}

// The third machine's move at event time 0: object 1 to (-160, 33, -6).
TEST_F(Objects81, TheSecondObjectMovesIntoViewOnTheFirstClockedFrame) {
    world->set_clock_us(0);
    const uint32_t r1 = EventCast::record(1);
    const HandlerOutcome out = run_handler(0x801E3AC8, eo::gated_actions_frame_size, {{r1 + 4, 12}}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ((std::vector<float>{mem.f32(r1 + 4), mem.f32(r1 + 8), mem.f32(r1 + 0xC)}), (std::vector<float>{-160.0f, 33.0f, -6.0f}));
}

class Actions81 : public Section81ActionTest {};

TEST_F(Actions81, TheGatedActionRowsRunAsGatedActions) {
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section81
