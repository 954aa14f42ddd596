// The fixed-spot sequence: the watcher's trigger (strictly within 5.0 of the
// spot, in one of two motions, with its gates), the request only to the field
// support overlay, the camera move that waits for the camera, the placement
// of the player and the per-frame hold.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
using testbench::PatchedEntryFake;

// The last three are handlers of the player's task and follow one another: the camera move
// installs the placement, and the placement installs the hold. The watcher runs on a task of its
// own.
constexpr uint32_t watch = 0x8037CFE8, camera_move = 0x8037D0F8, place = 0x8037D1DC, hold = 0x8037D320;
constexpr uint32_t watcher = 0x8056B000, task = 0x8056B100, model = 0x8056B200, player = 0x8056B300,
                   player_rec = 0x8056B400, camera = 0x8056B500, camera_rec = 0x8056B600;
// The two heights differ, so using the trigger's height for the placement, or the reverse, is
// noticed.
constexpr float spot_y = 2.5f, placed_y = 7.5f;

// Prepares a state in which every gate of the watcher is open. Each test then changes just what it
// is about.
class FixedSpot : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_f32(0x803898E4, spot_y);
        // Seven floats in a row: the two vectors of the camera goal, 1 to 3 and 4 to 6, and then
        // the height for the placement at 0x80389900.
        mem.write_words(0x803898E8, {bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), bits(5.0f), bits(6.0f), bits(placed_y)});
        mem.write_words(task + 0x5C, {model});
        mem.write_words(task + 0x24, {0x8056B700});
        mem.write_words(gs + 0xDC, {task});
        mem.write_u8(gs + 0xF5, 1);
        // The motion id followed by two values that the placement must reset, so both start out
        // different from their expected results.
        mem.write_words(model + 0x1C, {0x01680015, 0x00070003, bits(2.0f)});
        bind_player(player, player_rec);
        mem.write_words(gs + 0xE8, {camera});
        mem.write_words(camera + 0x2C, {camera_rec});
    }
    // Writes the player's position into the record, where x, y and z start at offset 4.
    void at(float x, float y, float z) { mem.write_words(player_rec + 4, {bits(x), bits(y), bits(z)}); }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    PatchedEntryFake request{s14::set_field_camera_case_address, s14::set_field_camera_case};
    // With the destroy call faked, the watcher's made-up address never reaches the real task code,
    // and the same watcher can be used for the next case.
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
};

// The spot is at x 37, z 308 and height spot_y. An offset of 5.0 in x must not trigger, while
// 4.875 does. Offsets of 4 in y and 3 in z also make exactly 5.0, which shows that height counts
// towards the distance. The remaining rows that do not trigger stand within reach and close one
// gate each.
TEST_F(FixedSpot, TheWatcherTriggersStrictlyWithinFiveInEitherMotion) {
    struct Case {
        const char* name;
        float x, y, z;
        uint32_t id;
        uint8_t gate;
        uint32_t list_head, combatant;
        bool triggers;
    };
    const Case cases[] = {
        {"exactly 5.0 away", 42.0f, spot_y, 308.0f, 0x01680015, 1, 0x8056B700, task, false},
        {"just inside", 41.875f, spot_y, 308.0f, 0x01680015, 1, 0x8056B700, task, true},
        {"exactly 5.0 over y and z", 37.0f, spot_y + 4.0f, 305.0f, 0x01680017, 1, 0x8056B700, task, false},
        {"inside, other motion", 37.0f, spot_y, 308.0f, 0x01680016, 1, 0x8056B700, task, false},
        {"on the spot, guard motion", 37.0f, spot_y, 308.0f, 0x01680017, 1, 0x8056B700, task, true},
        {"gate byte clear", 37.0f, spot_y, 308.0f, 0x01680015, 0, 0x8056B700, task, false},
        {"no objects", 37.0f, spot_y, 308.0f, 0x01680015, 1, 0, task, false},
        {"no combatant", 37.0f, spot_y, 308.0f, 0x01680015, 1, 0x8056B700, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes keep their calls from one case to the next, so they are emptied before the
        // counts are checked.
        request.clear_calls();
        destroy.clear_calls();
        at(c.x, c.y, c.z);
        mem.write_words(model + 0x1C, {c.id});
        mem.write_u8(gs + 0xF5, c.gate);
        mem.write_words(task + 0x24, {c.list_head});
        mem.write_words(gs + 0xDC, {c.combatant});
        // Starts from bits that the watcher must preserve. A trigger adds 0x4000 and gives 0x4081,
        // and without one the word stays 0x0081.
        mem.write_u16(gs + 0xEF0, 0x0081);
        const testbench::MemorySnapshot before(rdram());
        call_handler(watch, watcher);
        EXPECT_EQ(unexpected_changes(before, {{gs + 0xEF0, 2}}), "");
        EXPECT_EQ(mem.u16(gs + 0xEF0), c.triggers ? 0x4081u : 0x0081u);
        // Also guards the reads below, which need one recorded call.
        ASSERT_EQ(request.calls().size(), c.triggers ? 1u : 0u);
        ASSERT_EQ(destroy.calls().size(), c.triggers ? 1u : 0u);
        if (!c.triggers) continue;
        EXPECT_EQ(request.calls()[0].a0, 0u);
        // The watcher removes its own task and not the player's, so it triggers once.
        EXPECT_EQ(destroy.calls()[0].a0, watcher);
    }
}

TEST_F(FixedSpot, TheRequestGoesOnlyToTheFieldSupportOverlay) {
    at(37.0f, spot_y, 308.0f);
    // The request's target lives in an overlay. With another module loaded in that slot the call
    // has to be skipped, but the flag is still set and the watcher still ends.
    load_section(60);  // another module over the slot
    call_handler(watch, watcher);
    EXPECT_TRUE(request.calls().empty());
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x4000u);
    EXPECT_EQ(destroy.calls().size(), 1u);
}

TEST_F(FixedSpot, TheCameraMoveWaitsForTheCameraThenPlacesThePlayer) {
    load_section(17);
    PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    PatchedEntryFake sound{s6::play_sound_address, s6::play_sound};
    PatchedEntryFake clear{s17::clear_overlay17_flag_36644_address, s17::clear_overlay17_flag_36644};
    // Any result other than 0 means that the camera is still moving. Two different nonzero values
    // make sure the handler does not test for 1 alone.
    goal.script_returns({1, 2, 0});
    mem.write_words(task + 0x1C, {camera_move});
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const testbench::MemorySnapshot before(rdram());
        call_handler(camera_move, task);
        // Besides the calls it makes, the handler may change nothing but its own handler word, and
        // that on the last frame.
        EXPECT_EQ(unexpected_changes(before, {{task + 0x1C, 4}}), "");
        EXPECT_EQ(handler(), frame < 2 ? camera_move : place);
        // The sound and the cleared flag belong to the arrival, so neither may happen during the
        // two waiting frames.
        EXPECT_EQ(sound.calls().size(), frame < 2 ? 0u : 1u);
        EXPECT_EQ(clear.calls().size(), frame < 2 ? 0u : 1u);
    }
    EXPECT_EQ(sound.calls()[0].a0, 8u);
    ASSERT_EQ(goal.calls().size(), 3u);
    // The goal is requested anew on each of the three frames. The vectors are the six floats that
    // SetUp placed in memory.
    expect_camera_goal(goal.calls()[0], 0x80389854, 540, task, 1.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
}

TEST_F(FixedSpot, ThePlacementSetsThePoseAndTheHoldKeepsIt) {
    load_section(17);
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    PatchedEntryFake points{s14::update_task_part_points_address, s14::update_task_part_points};
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake crawl{s17::update_crawl_states_address, s17::update_crawl_states};
    // Each value set from here on differs from what the placement must leave, so a step that is
    // skipped cannot pass by accident.
    at(40.0f, 1.0f, 300.0f);
    mem.write_u16(player_rec + 0x12, 0x1234);
    mem.write_words(task + 0x2C, {0x00000001});
    mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
    // The placement has to clear 0x0100 and keep the other bits, so 0x0181 becomes 0x0081.
    mem.write_u16(gs + 0xEF0, 0x0181);
    mem.write_words(task + 0x1C, {place});
    const testbench::MemorySnapshot before(rdram());
    call_handler(place, task);
    EXPECT_EQ(unexpected_changes(before, {{task + 0x1C, 4}, {task + 0x2C, 4}, {task + 0x40, 12}, {task + 0x54, 4},
                                          {model + 0x1C, 12}, {player_rec + 4, 12}, {player_rec + 0x12, 2},
                                          {gs + 0xEF0, 2}, {camera_rec + 0x24, 4}}),
              "");
    // The flag that was already set survives and 0xE0 is added to it: 0x01 becomes 0xE1.
    EXPECT_EQ(mem.u32(task + 0x2C), 0xE1u);
    EXPECT_EQ(mem.f32(player_rec + 4), 34.0f);
    EXPECT_EQ(mem.f32(player_rec + 8), placed_y);
    EXPECT_EQ(mem.f32(player_rec + 0xC), 308.0f);
    for (uint32_t o : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.f32(task + o), 0.0f) << o;
    EXPECT_EQ(mem.u32(model + 0x1C), 0x01680015u);
    // The motion restarts: the word after the id goes back to 0 and the float behind it to 1.0.
    // The same three values are then passed on to the object parts.
    EXPECT_EQ(mem.u32(model + 0x20), 0u);
    EXPECT_EQ(mem.f32(model + 0x24), 1.0f);
    ASSERT_EQ(parts.calls().size(), 1u);
    EXPECT_EQ(parts.calls()[0].a1, 0x01680015u);
    EXPECT_EQ(parts.calls()[0].a2, 0u);
    EXPECT_EQ(parts.calls()[0].a3, bits(1.0f));
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x0081u);
    EXPECT_EQ(mem.u16(player_rec + 0x12), 30u);
    EXPECT_EQ(mem.u32(task + 0x54), 385u);
    ASSERT_EQ(points.calls().size(), 1u);
    EXPECT_EQ(points.calls()[0].a1, 0u);
    EXPECT_EQ(step.calls().size(), 1u);
    EXPECT_EQ(mem.f32(camera_rec + 0x24), 1.0f);
    EXPECT_EQ(handler(), hold);

    // Disturbs two of the values the placement set, to show that the hold writes them again on
    // each frame and does not rely on the earlier ones.
    mem.write_f32(camera_rec + 0x24, 3.0f);
    mem.write_u16(player_rec + 0x12, 99);
    step.script_returns({0x00010001});
    const testbench::MemorySnapshot held(rdram());
    call_handler(hold, task);
    // The hold itself may touch just these two fields. The player's position and the handler word
    // are left as the placement set them.
    EXPECT_EQ(unexpected_changes(held, {{camera_rec + 0x24, 4}, {player_rec + 0x12, 2}}), "");
    EXPECT_EQ(mem.f32(camera_rec + 0x24), 1.0f);
    EXPECT_EQ(mem.u16(player_rec + 0x12), 30u);
    ASSERT_EQ(crawl.calls().size(), 1u);
    const auto& c = crawl.calls()[0];
    // Gathers the four register arguments and the fifth from the stack, so that one comparison
    // covers the whole call.
    EXPECT_EQ((std::array<uint32_t, 5>{c.a0, c.a1, c.a2, c.a3, c.stack[0]}), (std::array<uint32_t, 5>{task, object_array, model, 1, 1}));
    // The hold does not install another handler, so it runs again on the next frame.
    EXPECT_EQ(handler(), hold);
}

}  // namespace
