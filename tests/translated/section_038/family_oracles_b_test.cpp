// Section 38's family oracles (second group): the animated scene objects'
// set-ups, the empty final states and the rooms, the first member of each
// table and one with an unusual value, as their handlers' descriptions give
// them. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_038_rows.h"

namespace section38 {
namespace {

namespace rows = velquora::event_overlay::section_38;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// The module's data at its link address: module offset 0 is 0x802408F0.
constexpr uint32_t module_data(uint32_t offset) { return 0x802408F0u + offset; }

// anchor_fader_init: sort key 0x80000300, bank 3 entry 2, animation 1201
// entry 0, render word OR 0x60300, set-up word 0x80175C58 (section-11 data),
// over the anchor 43.0 up, rotation not written, scale the module float at
// offset 0x1D358 three times, colour 1 FF FF FF alpha 0, colour 2 FF 1A 40,
// counter +0x90 cleared, then anchor_fader_fade_in (0x802564DC).
// player_swirl_init: sort key 0x80000300, bank 1200 entry 0, animation 1200
// entry 1, render word AND NOT 0x60000 then OR 0x300, set-up word module
// offset 0x190E0, at the player 2.0 down (a constant, not a double),
// rotation 0, 0, 0, scale offsets 0x1D390, 0x1D394, 0x1D390, colour 1
// FF FF FF alpha 0xF0, colour 2 FF FF 00, no counter cleared, then
// player_swirl_run (0x80257114).
TEST(FamilyOraclesB38, AnimatedObjectSetUps) {
    using Place = eo::AnimatedObjectRow::Place;
    const struct {
        uint32_t handler, sort_key;
        uint16_t bank, entry, animation_bank, animation_entry;
        uint32_t render_clear, render_set, display;
        bool module_display;
        Place place;
        float anchor_height;
        F rise;
        bool rise_double, rotation_written;
        std::vector<F> scale;
        std::vector<uint8_t> colour_1, colour_2;
        bool clears_counter;
        uint32_t successor;
    } members[] = {
        {0x80256314, 0x80000300, 3, 2, 1201, 0, 0, 0x60300, 0x80175C58, false, Place::anchor, 43.0f, F{0.0f}, false, false,
         {module_float(module_data(0x1D358)), module_float(module_data(0x1D358)), module_float(module_data(0x1D358))},
         {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0x1A, 0x40}, true, 0x802564DC},
        {0x80256F0C, 0x80000300, 1200, 0, 1200, 1, 0x60000, 0x300, module_data(0x190E0), true, Place::player, 0.0f, F{-2.0f},
         false, true,
         {module_float(module_data(0x1D390)), module_float(module_data(0x1D394)), module_float(module_data(0x1D390))},
         {0xFF, 0xFF, 0xFF, 0xF0}, {0xFF, 0xFF, 0x00}, false, 0x80257114},
    };
    for (const auto& m : members) {
        const eo::AnimatedObjectRow* row = row_at(rows::animated_object_init, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->sort_key, m.sort_key) << std::hex << m.handler;
        EXPECT_EQ(row->bank, m.bank) << std::hex << m.handler;
        EXPECT_EQ(row->entry, m.entry) << std::hex << m.handler;
        EXPECT_EQ(row->animation_bank, m.animation_bank) << std::hex << m.handler;
        EXPECT_EQ(row->animation_entry, m.animation_entry) << std::hex << m.handler;
        EXPECT_EQ(row->render_clear, m.render_clear) << std::hex << m.handler;
        EXPECT_EQ(row->render_set, m.render_set) << std::hex << m.handler;
        EXPECT_EQ(row->display, m.display) << std::hex << m.handler;
        EXPECT_EQ(row->module_display, m.module_display) << std::hex << m.handler;
        EXPECT_EQ(row->place, m.place) << std::hex << m.handler;
        if (m.place == Place::anchor) {
            EXPECT_EQ(row->y, m.anchor_height) << std::hex << m.handler;
        }
        if (m.place == Place::player) {
            testbench::expect_float_source(row->rise, m.rise, m.handler, "rise", 0);
            EXPECT_EQ(row->rise_double, m.rise_double) << std::hex << m.handler;
        }
        EXPECT_EQ(row->rotation_written, m.rotation_written) << std::hex << m.handler;
        if (m.rotation_written) {
            EXPECT_EQ(std::vector<uint16_t>(row->rotation, row->rotation + 3), (std::vector<uint16_t>{0, 0, 0}))
                << std::hex << m.handler;
        }
        testbench::expect_float_sources(row->scale, 3, m.scale, m.handler, "scale");
        EXPECT_EQ(std::vector<uint8_t>(row->colour_1, row->colour_1 + 4), m.colour_1) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint8_t>(row->colour_2, row->colour_2 + 3), m.colour_2) << std::hex << m.handler;
        EXPECT_EQ(row->clears_counter, m.clears_counter) << std::hex << m.handler;
        EXPECT_EQ(row->successor, m.successor) << std::hex << m.handler;
    }
}

// The first empty final state, walkup_object_idle (0x802411EC), and
// encounter E1's end, encounter_idle (0x8024C5A8): each returns at once.
TEST(FamilyOraclesB38, EmptyFinalStates) {
    for (const uint32_t handler : {0x802411ECu, 0x8024C5A8u}) {
        const eo::EmptyFunctionRow* row = row_at(rows::empty_function, handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->address, handler);
    }
}

// room_init_r1: room bank 763, centre display module offset 0x17E68, marker
// display 0x17F08; four markers at x = -364, -374, -384, -394 (y 0.0), yaw
// not written; trigger indicators bank entries 2..5 by flags 279, 278, 277,
// 276; no walk-up object; done flags 280..283; gate x = 10 n - 404, y 0.0,
// angles 0; return flags 296..299; then room_wait_r1 (0x80244D1C) or
// room_return_r1 (0x80244E2C), loop room_loop_r1 (0x80244DF8), animation
// room_animate_r1 (0x80245040).
// room_return_r2 (a state of R2): room bank 765, centre display offset
// 0x18028, marker display 0x180C8; two markers at x = 364, 374 (y -100.0)
// turned 0x1000; trigger indicators entries 4, 5 by flags 286, 287; walk-up
// objects B at (390.0, -100.0, 20.0) yaw 0x1000 bank 765 entry 8 done flag
// 284 and (390.0, -100.0, -20.0) yaw 0, 765, 9, 285; done flags 288, 289;
// gate x = 384 - 10 n, y -100.0, yaw 0x1000; return flags 296, 297;
// handlers room_wait_r2 (0x80246B40), room_return_r2 (0x80246C0C),
// room_loop_r2 (0x80246BD4), room_animate_r2 (0x80246DE0).
TEST(FamilyOraclesB38, Rooms) {
    using Step = eo::RoomRow::Step;
    struct Walkup {
        float x, y, z;
        uint16_t yaw, bank, entry, done_flag;
    };
    const struct {
        uint32_t handler;
        Step step;
        uint16_t bank;
        uint32_t centre_display, marker_display;
        uint8_t markers;
        float marker_x0, marker_dx, marker_y;
        bool marker_yaw_written;
        uint16_t marker_yaw;
        std::vector<uint16_t> trigger_entry, trigger_flag;
        std::vector<Walkup> walkups;
        std::vector<uint16_t> done_flag;
        float gate_x0, gate_dx, gate_y;
        uint16_t gate_yaw;
        std::vector<uint16_t> return_flag;
        uint32_t wait, back, loop, animate;
    } members[] = {
        {0x80244250, Step::init, 763, module_data(0x17E68), module_data(0x17F08), 4, -364.0f, -10.0f, 0.0f, false, 0,
         {2, 3, 4, 5}, {279, 278, 277, 276}, {}, {280, 281, 282, 283}, -404.0f, 10.0f, 0.0f, 0, {296, 297, 298, 299},
         0x80244D1C, 0x80244E2C, 0x80244DF8, 0x80245040},
        {0x80246C0C, Step::back, 765, module_data(0x18028), module_data(0x180C8), 2, 364.0f, 10.0f, -100.0f, true, 0x1000,
         {4, 5}, {286, 287},
         {{390.0f, -100.0f, 20.0f, 0x1000, 765, 8, 284}, {390.0f, -100.0f, -20.0f, 0, 765, 9, 285}}, {288, 289}, 384.0f,
         -10.0f, -100.0f, 0x1000, {296, 297}, 0x80246B40, 0x80246C0C, 0x80246BD4, 0x80246DE0},
    };
    for (const auto& m : members) {
        const eo::RoomRow* row = row_at(rows::room, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->step, m.step) << std::hex << m.handler;
        EXPECT_EQ(row->bank, m.bank) << std::hex << m.handler;
        EXPECT_EQ(row->centre_display, m.centre_display) << std::hex << m.handler;
        EXPECT_EQ(row->marker_display, m.marker_display) << std::hex << m.handler;
        EXPECT_EQ(row->markers, m.markers) << std::hex << m.handler;
        EXPECT_EQ(row->marker_x0, m.marker_x0) << std::hex << m.handler;
        EXPECT_EQ(row->marker_dx, m.marker_dx) << std::hex << m.handler;
        EXPECT_EQ(row->marker_y, m.marker_y) << std::hex << m.handler;
        EXPECT_EQ(row->marker_yaw_written, m.marker_yaw_written) << std::hex << m.handler;
        if (m.marker_yaw_written) {
            EXPECT_EQ(row->marker_yaw, m.marker_yaw) << std::hex << m.handler;
        }
        ASSERT_EQ(row->triggers, m.trigger_entry.size()) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint16_t>(row->trigger_entry, row->trigger_entry + row->triggers), m.trigger_entry)
            << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint16_t>(row->trigger_flag, row->trigger_flag + row->triggers), m.trigger_flag)
            << std::hex << m.handler;
        ASSERT_EQ(row->walkups, m.walkups.size()) << std::hex << m.handler;
        for (size_t i = 0; i < m.walkups.size(); ++i) {
            const eo::RoomWalkup& w = row->walkup[i];
            const Walkup& e = m.walkups[i];
            testbench::expect_float_source(w.x, F{e.x}, m.handler, "walk-up x", i);
            EXPECT_EQ(w.y, e.y) << std::hex << m.handler << " walk-up " << i;
            EXPECT_EQ(w.z, e.z) << std::hex << m.handler << " walk-up " << i;
            EXPECT_EQ(w.yaw, e.yaw) << std::hex << m.handler << " walk-up " << i;
            EXPECT_EQ(w.bank, e.bank) << std::hex << m.handler << " walk-up " << i;
            EXPECT_EQ(w.entry, e.entry) << std::hex << m.handler << " walk-up " << i;
            EXPECT_EQ(w.done_flag, e.done_flag) << std::hex << m.handler << " walk-up " << i;
        }
        EXPECT_EQ(std::vector<uint16_t>(row->done_flag, row->done_flag + row->markers), m.done_flag) << std::hex << m.handler;
        EXPECT_EQ(row->gate_x0, m.gate_x0) << std::hex << m.handler;
        EXPECT_EQ(row->gate_dx, m.gate_dx) << std::hex << m.handler;
        EXPECT_EQ(row->gate_y, m.gate_y) << std::hex << m.handler;
        EXPECT_EQ(row->gate_yaw, m.gate_yaw) << std::hex << m.handler;
        ASSERT_EQ(row->returns, m.return_flag.size()) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint16_t>(row->return_flag, row->return_flag + row->returns), m.return_flag)
            << std::hex << m.handler;
        EXPECT_EQ(row->wait, m.wait) << std::hex << m.handler;
        EXPECT_EQ(row->back, m.back) << std::hex << m.handler;
        EXPECT_EQ(row->loop, m.loop) << std::hex << m.handler;
        EXPECT_EQ(row->animate, m.animate) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section38
