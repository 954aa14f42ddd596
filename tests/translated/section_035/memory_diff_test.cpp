// The module's handlers called once through the function table with an exit
// due: only their declared outputs change (besides the object array the
// calls collect and the stack below sp).
#include <functional>

#include <gtest/gtest.h>

#include "boss_fixture.h"

namespace {

using namespace scene35_test;
using testbench::GuestRange;

// Calls handlers of the module once each and compares guest memory with a snapshot, failing on a
// change outside the ranges declared for the case. The first test works through a table: spawn a
// task in the wanted state, give it an object, arrange the condition that makes the handler act,
// collect, snapshot, call, compare. The second does the same with the boss's controller in its
// walk. All preparation has to come before the snapshot, because whatever is written after it
// counts as the handler's doing.
class Scene35MemoryDiff : public Scene35Boss {};

// outputs is a function rather than a list because its ranges depend on the spawned task and on
// pointers read from it. It runs after the handler, so it sees the record address that is in place
// then.
struct DiffRow {
    const char* name;
    uint32_t state;
    std::function<void(uint32_t task)> arrange;
    std::function<std::vector<GuestRange>(uint32_t task)> outputs;
};

TEST_F(Scene35MemoryDiff, EachHandlerWritesOnlyItsOutputs) {
    const auto handler_word = [](uint32_t t) { return GuestRange{t + 0x1C, 4}; };
    const auto record = [this](uint32_t t) { return first_record(t); };
    const std::vector<DiffRow> rows{
        {"zone camera wait: first circle", 0x80242544,
         [this](uint32_t) { place_player(230.0f, 0.0f, -235.0f); },
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t), {m35::boss_x, 4}}; }},
        {"zone camera track late: view A circle", 0x802427D0,
         [this](uint32_t) { place_player(221.0f, 0.0f, 42.0f); },
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t)}; }},
        {"zone camera look-back", 0x80242C5C, [](uint32_t) {},
         [](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}}; }},
        {"side camera intro, sixteenth frame", 0x80242D64,
         [this](uint32_t t) { mem.write_u16(t + 0x3C, 15); },
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t), {t + 0x3C, 2}}; }},
        {"side camera hold on the negative side: bit 435", 0x80242F80,
         [this](uint32_t) { state_bit_435(true); },
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t), {gs + 0xBA3, 1}}; }},
        {"barrier wait: flag 189", 0x802423F0, [this](uint32_t) { set_flag(189); },
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t), {t + 0x2C, 4}}; }},
        {"barrier hold: fading in", 0x80242440, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{record(t) + 0x4B, 1}}; }},
        {"pulse", 0x8024216C, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{record(t) + 0x4B, 1}, {t + 0x3C, 2}}; }},
        {"hazard controller B in state 1", 0x80241164,
         [this](uint32_t t) {
             mem.write_u8(t + 0x94, 1);
             mem.write_u16(t + 0x90, 100);
             mem.write_u16(t + 0x92, 100);
         },
         [&](uint32_t t) {
             // The four bytes at 0x90 take in both halfwords set to 100 above and end right before
             // the state byte at 0x94. The range from gs + 0xF20 runs through 0xF35.
             return std::vector<GuestRange>{{t + 0x3C, 2},       {t + 0x90, 4},       {t + 0x94, 1},
                                            {record(t) + 0x4D, 1}, {gs + 0xF20, 0x16}, {gs + 0x29C, 8}};
         }},
    };
    for (const DiffRow& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t t = spawn(row.state);
        // Without an object the record lookups in arrange and outputs would have nothing to
        // resolve.
        call(velquora::section_6::create_object_address, {t, testbench::scene_modules::scenery_descriptor});
        row.arrange(t);
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, row.outputs(t)), "");
        // All rows share one fixture, so a bit or flag left on here would reach the next handler.
        // The player's position is not put back.
        state_bit_435(false);
        set_flag(189, false);
        retire(t);
    }
}

TEST_F(Scene35MemoryDiff, TheBossInItsWalkWritesOnlyItsCountersPositionCopiesAndTheBossX) {
    in_state(13, 10);
    body_at(-60.0f, -30.0f, 5.0f);
    call(velquora::section_6::collect_task_objects_address, {controller});
    testbench::MemorySnapshot before(rdram());
    call(boss_update, {controller, object_array});
    EXPECT_EQ(unexpected_changes(before, {{controller + 0x3C, 2},
                                          {controller + 0x92, 2},
                                          {controller + 0x94, 12},
                                          {controller + 0x78, 0x12},
                                          {m35::boss_x, 4},
                                          {sprite + 4, 0x12}}),
              "");
    // Shows that the update really ran a frame from counter 10, so the clean comparison does not
    // come from an early return.
    EXPECT_EQ(counter(), 11u);
    EXPECT_EQ(mem.f32(controller + 0x94), -60.0f);
}

}  // namespace
