// The container opening and the item reward: the approach (height 2.9 / 3.0,
// facing gap 1024 / 1025, no placement), the start by flag 2 and opening
// style with its pause and resource wait, the opening animation and the wait
// for the placement's task, the item taken / stock full / container empty
// with and without flag 2 (formats, placement byte, removal, flag 626), the
// 72-frame icon flight by its phases, the close and the hand-back, the
// reward display with its failed icon, the message window, the loader child,
// and the placement service the full stock's end calls.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
using testbench::F32;
using testbench::PatchedEntryFake;

// These are entry points of state handlers. A task keeps the address of its current handler in the
// word at +0x1C, so a state change shows up as one of these values in that word, and the tests
// compare the two directly.
constexpr uint32_t approach = 0x80379244, open_start = 0x803784CC, open_animation = 0x803787F0;
constexpr uint32_t wait_release = 0x803787B0, loader = 0x80378340, take_item = 0x8037890C, icon_state = 0x80378CD8;
constexpr uint32_t close_message = 0x803790F0, return_control = 0x80379190, request_reward = 0x80379498;
constexpr uint32_t reward_start = 0x803794DC, reward_icon_state = 0x80379690, window_setup = 0x8037837C;
constexpr uint32_t window_idle = 0x803784C0, empty_handler = 0x80378330;
constexpr uint32_t character_control = 0x801E5010, placement_use_first = 0x80376B80;
// Each made-up record has its own address range, at least 0x100 bytes from the next. The snapshot
// checks tell records apart by address alone, so a new record must not overlap these; two tests
// below also put a staged task at 0x8056DC00.
constexpr uint32_t task = 0x8056D000, model = 0x8056D200, player = 0x8056D300, player_rec = 0x8056D400;
constexpr uint32_t camera = 0x8056D500, camera_rec = 0x8056D600, icon = 0x8056D700, icon_rec = 0x8056D800;
constexpr uint32_t child = 0x8056D900, window = 0x8056DA00, reward_task = 0x8056DB00;
constexpr uint32_t id = 0x8044;
// These are the module's own variables, some packed tightly: spare is the halfword at 0x8038A908,
// item_index the byte at 0x8038A90A and window_word the word at 0x8038A90C. A write that is too
// wide here would change its neighbour.
constexpr uint32_t anim_word = 0x8038A904, item_index = 0x8038A90A, icon_frame = 0x803889AC, icon_word = 0x8038A900;
constexpr uint32_t spare = 0x8038A908, full_byte = 0x803889B0, window_word = 0x8038A90C;
constexpr uint32_t reward_icon = 0x8038A910, reward_frame = 0x803889B4, reward_request = 0x8038A918;
constexpr uint32_t item_word = 0x8012ABCD;
// The four values differ from each other and are exact in binary, so the flight test can repeat
// the scaling in double arithmetic and compare the result without a tolerance.
constexpr double divisor = 1.25, factor = 1.5, reward_divisor = 1.125, reward_factor = 1.75;

// The player, the camera, the icon, the module's records and constants, and the services that stand in
// for the display in every test here.
class ContainerRig : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        // 0x01680041 is the animation id the model starts with. It is neither of the two opening
        // ids, 0x0168003C and 0x0168002D, and it is also the id that the return state waits to see
        // before it gives control back.
        mem.write_words(model + 0x1C, {0x01680041, 0x00000000, bits(1.0f)});
        bind_player(player, player_rec);
        mem.write_words(player_rec + 4, {bits(0.0f), bits(10.0f), bits(0.0f)});
        mem.write_words(gs + 0xE8, {camera});
        mem.write_words(camera + 0x2C, {camera_rec});
        // The state handlers work on this same task, so the record reached through gs + 0xDC and
        // the one passed as an argument are one and the same.
        mem.write_words(gs + 0xDC, {task});
        mem.write_words(icon + 0x30, {icon_rec});
        // The first word of each animation record is set to the record's own address. When a blend
        // receives that word as its animation id, the test can read from it which record was
        // chosen.
        for (uint32_t r : {0x8038897Cu, 0x80388994u, 0x80388988u, 0x803889A0u}) mem.write_words(r, {r, 0x00010002, bits(1.0f)});
        // This record holds the starting animation's id instead of its own address. The close
        // blends back to that id, and an opening of style 2 takes its animation from here as well.
        mem.write_words(0x80216B90, {0x01680041, 0, bits(1.0f)});
        // 2.0 is the icon's starting scale for a container and 3.0 the one for a reward; the tests
        // read both back from the icon's record.
        mem.write_f32(0x803894FC, 2.0f);
        mem.write_f32(0x80389510, 3.0f);
        mem.write_f64(0x80389500, divisor);
        mem.write_f64(0x80389508, factor);
        mem.write_f64(0x80389518, reward_divisor);
        mem.write_f64(0x80389520, reward_factor);
        // The list holds answers that are used up one per call, and the second argument is the
        // answer once the list is empty. An empty list with a second argument therefore gives the
        // same answer for every call.
        create.script_returns({}, static_cast<int32_t>(child));
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // Stores the state in the task before calling it, as the handler expects to find itself there.
    // A handler that decides to wait leaves the word alone, so handler() then still returns the
    // state that was run.
    void run(uint32_t state, uint32_t on = task) {
        mem.write_words(on + 0x1C, {state});
        call_handler(state, on);
    }
    // As members, these replacements last for the whole test and record the arguments of each
    // call. A test that needs further services replaced adds its own as locals, which end with the
    // test body.
    PatchedEntryFake create{s6::create_task_address, s6::create_task};
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake text{s6::print_text_address, s6::print_text};
    PatchedEntryFake spawn_icon{s11::spawn_item_model_address, s11::spawn_item_model};
    PatchedEntryFake project{s11::project_point_to_screen_address, s11::project_point_to_screen};
    PatchedEntryFake preview{s11::start_item_preview_address, s11::start_item_preview};
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
};

// The placement's services stand in too.
class ContainerOpening : public ContainerRig {
protected:
    void SetUp() override {
        ContainerRig::SetUp();
        // The halfword at gs + 0x244 names the placement being opened. The approach writes it, and
        // the later states pass it to the placement services, so a test that starts at a later
        // state needs it set here.
        mem.write_u16(gs + 0x244, id);
        // Answers through the second argument (r5 is a1) with three floats and a zero halfword at
        // +12, and returns 1 in r2. The lambda reads placement at call time, so a test could move
        // the container between calls.
        position.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r5);
            mem.write_words(out, {bits(placement.x), bits(placement.y), bits(placement.z)});
            mem.write_u16(out + 12, 0);
            c->r2 = 1;
        });
        data_word.script_returns({}, static_cast<int32_t>(item_word));
    }
    // With the player at (0, 10, 0), the container is level with the player and 10 units away
    // along negative z. The height and yaw cases are measured from this position.
    struct P {
        float x, y, z;
    } placement{0.0f, 10.0f, -10.0f};
    PatchedEntryFake position{s11::get_placement_position_address, s11::get_placement_position};
    PatchedEntryFake data_word{s11::get_item_data_word_address, s11::get_item_data_word};
    PatchedEntryFake flag2{s11::placement_has_flag2_address, s11::placement_has_flag2};
    PatchedEntryFake byte8{s11::get_placement_byte8_address, s11::get_placement_byte8};
    PatchedEntryFake byte9{s11::get_placement_byte9_address, s11::get_placement_byte9};
};

// Each case changes one condition of the approach: the height, the facing or whether a placement
// was found. If one fails, the handler falls back to character control and passes the same call on
// to climb_mode.
TEST_F(ContainerOpening, TheApproachOpensOnlyALevelPlacementThePlayerFaces) {
    // climb_mode belongs to section 17, so the section is loaded before the fake is put on its
    // entry.
    load_section(17);
    PatchedEntryFake find{s11::find_placement_at_point_address, s11::find_placement_at_point};
    PatchedEntryFake climb{s17::climb_mode_address, s17::climb_mode};
    // Angles have 13 bits, so a full turn is 8192 and this result of 2048 is a quarter turn. The
    // container's yaw of 4096 is a half turn, and the largest accepted gap of 1024 is an eighth.
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {F32{10.0f}, F32{0.0f}}) & 0x1FFF, 2048u);  // target yaw 4096
    struct Case {
        const char* name;
        uint32_t found;
        float y;
        uint16_t yaw;
        bool opens;
    };
    // The height limit is strict: 10.0 - 7.1 = 2.9 opens, while 13.0 - 10.0 = 3.0 does not. The
    // yaw limit includes its end: 5120 - 4096 = 1024 opens and 5121 does not, with 3072 and 3071
    // the same on the other side. 0xF000 has bits above the turn, and masked with 0x1FFF it is
    // 4096 again.
    const Case cases[] = {{"facing it", id, 10.0f, 4096, true},         {"2.9 below", id, 7.1f, 4096, true},
                          {"3.0 above", id, 13.0f, 4096, false},       {"gap 1024 one way", id, 10.0f, 5120, true},
                          {"gap 1025", id, 10.0f, 5121, false},        {"gap 1024 the other way", id, 10.0f, 3072, true},
                          {"gap 1025 the other way", id, 10.0f, 3071, false}, {"yaw past a turn", id, 10.0f, 0xF000 | 4096, true},
                          {"no placement", 0, 10.0f, 4096, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* f : {&find, &climb, &position}) f->clear_calls();
        // The upper half of the answer is filled with a 1 so that a test of the whole register
        // would fail. With found = 0 the answer is 0x10000, which must still count as no
        // placement.
        find.script_returns({static_cast<int32_t>(c.found | 0x10000)});
        // 0x1111 is a marker. It must survive when nothing is found, but a found placement's id is
        // stored even if the height or the yaw then rejects it.
        mem.write_u16(gs + 0x244, 0x1111);
        mem.write_f32(player_rec + 8, c.y);
        mem.write_u16(player_rec + 0x12, c.yaw);
        mem.write_words(task + 0x1C, {approach});
        const testbench::MemorySnapshot before(rdram());
        call_handler(approach, task);
        EXPECT_EQ(unexpected_changes(before, {{task + 0x1C, 4}, {gs + 0x244, 2}, {player_rec + 0x12, 2}}), "");
        ASSERT_EQ(find.calls().size(), 1u);
        // Only the first two floats of a call travel in f12 and f14. The fourth argument arrives
        // in a3 as raw bits, which is why it is compared with bits(5.0f).
        EXPECT_EQ(find.calls()[0].f12, 0.0f);
        EXPECT_EQ(find.calls()[0].f14, c.y);
        EXPECT_EQ(find.calls()[0].a3, bits(5.0f));
        EXPECT_EQ(mem.u16(gs + 0x244), c.found ? id : 0x1111u);
        if (c.opens) {
            EXPECT_EQ(handler(), open_start);
            EXPECT_EQ(mem.u16(player_rec + 0x12), 4096u) << "turned to the container";
            EXPECT_TRUE(climb.calls().empty());
        } else {
            // The rejected approach does not lose the frame: the new state is stored and
            // climb_mode is called within the same call, with the task, the object array, the
            // model and 0.
            EXPECT_EQ(handler(), character_control);
            ASSERT_EQ(climb.calls().size(), 1u);
            const auto& k = climb.calls()[0];
            EXPECT_EQ((std::array<uint32_t, 4>{k.a0, k.a1, k.a2, k.a3}), (std::array<uint32_t, 4>{task, object_array, model, 0}));
        }
    }
}

// The start is run twice for each row, once with the resource still loading and once with it
// ready. The first call may only prepare and wait; the camera mode, the blend, the child and the
// next state belong to the second.
TEST_F(ContainerOpening, TheStartPausesTheRestWaitsForTheResourceAndChoosesTheOpening) {
    PatchedEntryFake pausable{s6::clear_task_pausable_address, s6::clear_task_pausable};
    PatchedEntryFake pause{s6::pause_tasks_address, s6::pause_tasks};
    PatchedEntryFake load{s11::request_resource_load_checked_address, s11::request_resource_load_checked};
    PatchedEntryFake mode{s11::start_camera_mode_task_address, s11::start_camera_mode_task};
    PatchedEntryFake clear{s6::clear_model_flag_0001_address, s6::clear_model_flag_0001};
    PatchedEntryFake reset{s6::reset_model_part_values_address, s6::reset_model_part_values};
    // Busy bytes: nothing at all.
    for (uint32_t busy : {gs + 0x182, gs + 0x187}) {
        // One byte is set at a time, so each is shown to hold the start back by itself. The
        // comparison allows no change at all, which includes the handler word.
        mem.write_u8(busy, 1);
        mem.write_words(task + 0x1C, {open_start});
        const testbench::MemorySnapshot before(rdram());
        call_handler(open_start, task);
        EXPECT_EQ(unexpected_changes(before, {}), "");
        mem.write_u8(busy, 0);
    }
    struct Row {
        const char* name;
        int32_t flag, style;
        uint32_t record, next;
        bool child, bit80_stays;
    };
    // Without flag 2 the style is ignored: style 1 there uses the same record as style 0. With
    // flag 2, style 1 picks its own record, and style 2 leaves this module for placement_use_first
    // and creates no loader child.
    const Row rows[] = {
        {"without flag 2", 0, 1, 0x8038897C, open_animation, false, false},
        {"flag 2, style 1", 1, 1, 0x80388994, open_animation, true, false},
        {"flag 2, style 2", 1, 2, 0x80216B90, placement_use_first, false, true},
        {"flag 2, style 0", 1, 0, 0x8038897C, open_animation, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (auto* f : {&pausable, &pause, &load, &mode, &clear, &reset, &blend, &create}) f->clear_calls();
        flag2.script_returns({}, r.flag);
        byte9.script_returns({}, r.style);
        // 27 is the item the placement holds. It must reach item_index when a loader child is
        // created, because the child reads its item from there and not from an argument.
        byte8.script_returns({}, 27);
        load.script_returns({0, 1});
        mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
        // Bit 1 is set beforehand to show that other bits survive. The start adds 0x60, giving
        // 0x61, and for style 2 the bit 0x80 is set as well, giving 0xE1.
        mem.write_words(task + 0x2C, {0x00000001});
        mem.write_u16(gs + 0xEF0, 0x0001);
        mem.write_u16(gs + 0x08, 0);
        // Memory is big-endian, so the upper half of this word is the halfword at icon_frame. It
        // starts as 0x5555 and must be zero after the first call.
        mem.write_words(icon_frame, {0x55550000});
        mem.write_words(icon_word, {0x12345678});
        mem.write_u16(spare, 9);
        mem.write_u8(item_index, 9);
        // A marker for the chosen record. Style 2 does not play its opening through
        // open_animation, so the word must then keep 0xDEAD0000.
        mem.write_words(anim_word, {0xDEAD0000});
        run(open_start);
        EXPECT_EQ(handler(), open_start) << "the resource is not loaded yet";
        EXPECT_EQ(mem.u16(icon_frame), 0u);
        EXPECT_EQ(mem.u32(icon_word), 0u);
        EXPECT_EQ(mem.u16(spare), 0u);
        EXPECT_EQ(mem.u8(item_index), 0u);
        // The byte is spoiled again between the two calls. Rows without a child expect 0 at the
        // end, so the reset has to run in the second call too and not just when the state is first
        // entered.
        mem.write_u8(item_index, 9);
        call_handler(open_start, task);
        EXPECT_EQ(pause.calls().size(), 2u) << "the pause steps run again while it loads";
        ASSERT_EQ(pausable.calls().size(), 2u);
        EXPECT_EQ(pausable.calls()[0].a0, task);
        ASSERT_EQ(load.calls().size(), 2u);
        EXPECT_EQ((std::array<uint32_t, 3>{load.calls()[1].a0, load.calls()[1].a1, load.calls()[1].a2}),
                  (std::array<uint32_t, 3>{task, 193, 0}));
        for (uint32_t o : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.f32(task + o), 0.0f);
        // The start sets 0x80 and 0x40 and leaves the bit 0x0001 that was there: 0x0001 becomes
        // 0x00C1. The return state later clears 0x40 but not 0x80.
        EXPECT_EQ(mem.u16(gs + 0xEF0), 0x00C1u);
        ASSERT_EQ(mode.calls().size(), 1u);
        EXPECT_EQ(mode.calls()[0].a0, 16u);
        ASSERT_EQ(clear.calls().size(), 1u);
        EXPECT_EQ(clear.calls()[0].a1, model + 0x22);
        EXPECT_EQ(reset.calls().size(), 1u);
        ASSERT_EQ(blend.calls().size(), 1u);
        EXPECT_EQ(blend.calls()[0].a2, mem.u32(r.record));
        // The stack array starts with the fifth argument, so stack[1] is the sixth. It is a
        // halfword, so its upper half is masked off before the comparison: 10 for style 2 and 5
        // for the others.
        EXPECT_EQ(blend.calls()[0].stack[1] & 0xFFFF, r.next == placement_use_first ? 10u : 5u);
        EXPECT_EQ(handler(), r.next);
        EXPECT_EQ(mem.u32(task + 0x2C), r.bit80_stays ? 0xE1u : 0x61u);
        EXPECT_EQ(mem.u32(anim_word), r.next == placement_use_first ? 0xDEAD0000u : r.record);
        // Handing over to placement_use_first needs the placement's id at gs + 0x08. The other
        // openings must leave that halfword at 0.
        EXPECT_EQ(mem.u16(gs + 0x08), r.next == placement_use_first ? id : 0u);
        ASSERT_EQ(create.calls().size(), r.child ? 1u : 0u);
        EXPECT_EQ(mem.u8(item_index), r.child ? 27u : 0u);
        if (r.child) {
            EXPECT_EQ(create.calls()[0].a1, 0x80388954u);
        }
    }
}

// The handler first makes sure that the model has an opening animation, then steps it to its end.
// Flag 2 then decides whether the item is taken at once or only after the placement's task has
// played its part.
TEST_F(ContainerOpening, TheOpeningPlaysToItsEndAndAStagedPlacementIsReleasedFirst) {
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake release{s11::release_placement_task_address, s11::release_placement_task};
    PatchedEntryFake flags24{s11::placement_has_flags_2_and_4_address, s11::placement_has_flags_2_and_4};
    mem.write_words(anim_word, {0x80388994});
    // The model still has 0x01680041 here, which is not an opening. The handler must blend to the
    // record named in anim_word and must not step the old animation in that frame.
    run(open_animation);
    ASSERT_EQ(blend.calls().size(), 1u) << "not the opening yet: the chosen record";
    EXPECT_EQ(blend.calls()[0].a2, 0x80388994u);
    EXPECT_TRUE(step.calls().empty());
    for (const int32_t flag : {1, 0}) {
        SCOPED_TRACE(flag);
        flag2.script_returns({}, flag);
        mem.write_words(model + 0x1C, {flag ? 0x0168003Cu : 0x0168002Du});
        // 0x10000 is nonzero as a word but 0 in its low half, which is the part that counts. The
        // first call must therefore wait, and the second, with 1, ends the animation.
        step.script_returns({0x10000, 1});
        run(open_animation);
        EXPECT_EQ(handler(), open_animation) << "the low half of the step's answer is 0";
        call_handler(open_animation, task);
        EXPECT_EQ(handler(), flag ? wait_release : take_item);
    }
    // The loop ran once with flag 2 and once without, so one call in total means that the release
    // is limited to the flag 2 case and is not repeated while the animation is still running.
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, id);
    // The answer 1 keeps the state waiting and 0 lets it go on to the item, so the wait ends when
    // the two flags are no longer both set.
    flags24.script_returns({1, 0});
    run(wait_release);
    EXPECT_EQ(handler(), wait_release);
    call_handler(wait_release, task);
    EXPECT_EQ(handler(), take_item);
}

// Adds the services that change the stock and the placement, so that each test can script whether
// the item fits and check which of the changes were asked for.
class TakeItem : public ContainerOpening {
protected:
    PatchedEntryFake add{s11::add_item_count_address, s11::add_item_count};
    PatchedEntryFake set8{s11::set_placement_byte8_address, s11::set_placement_byte8};
    PatchedEntryFake remove{s11::remove_live_placement_address, s11::remove_live_placement};
    PatchedEntryFake flag_set{s11::game_flag_set_address, s11::game_flag_set};
};

// Flag 2 separates two kinds of container. With it, the placement stays, its item byte is set to 0
// and an icon appears; without it, the placement is removed and no icon is made. A full stock
// changes neither kind of placement.
TEST_F(TakeItem, TheStockTheMessageAndThePlacementByFlagTwo) {
    struct Row {
        const char* name;
        int32_t flag;
        uint32_t item;
        // This is the answer scripted for add_item_count; a nonzero value means that the stock had
        // no room.
        int32_t capped;
        uint32_t format;
        bool word, icon, emptied, removed, flag_626;
        uint8_t full;
    };
    // Flag 626 needs three things together: no flag 2, item 38 and room in the stock. The two
    // other rows with item 38 each lack one of them. The full byte is set to 1 just for flag 2
    // with a full stock, and there the icon is still made because it has to fly back.
    const Row rows[] = {
        {"flag 2, taken", 1, 5, 0, 0x8038947C, true, true, true, false, false, 0},
        {"flag 2, stock full", 1, 5, 1, 0x80389454, false, true, false, false, false, 1},
        {"flag 2, empty", 1, 0, 0, 0x80389484, false, false, false, false, false, 0},
        {"flag 2, item 38 taken", 1, 38, 0, 0x8038947C, true, true, true, false, false, 0},
        {"no flag 2, taken", 0, 5, 0, 0x803894C8, true, false, false, true, false, 0},
        {"no flag 2, item 38 taken", 0, 38, 0, 0x803894C8, true, false, false, true, true, 0},
        {"no flag 2, stock full", 0, 38, 1, 0x803894A0, false, false, false, false, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (auto* f : {&add, &spawn_icon, &project, &preview, &set8, &remove, &flag_set, &parts, &create, &text})
            f->clear_calls();
        flag2.script_returns({}, r.flag);
        byte8.script_returns({}, static_cast<int32_t>(r.item));
        byte9.script_returns({}, 1);
        add.script_returns({}, r.capped);
        spawn_icon.script_returns({}, static_cast<int32_t>(icon));
        create.script_returns({}, static_cast<int32_t>(window));
        // 7 is neither of the two valid results, so the handler is shown to write the byte for
        // every outcome, the 0 as well as the 1.
        mem.write_u8(full_byte, 7);
        mem.write_words(icon_word, {0});
        // Negative positions mark the icon's record, so the 160.0 and 120.0 found later must have
        // been written during this call.
        mem.write_words(icon_rec + 4, {bits(-1.0f), bits(-1.0f)});
        mem.write_words(task + 0x1C, {take_item});
        const testbench::MemorySnapshot before(rdram());
        call_handler(take_item, task);
        EXPECT_EQ(unexpected_changes(before, {{task + 0x1C, 4}, {window_word, 4}, {full_byte, 1}, {icon_word, 4},
                                              {icon_rec + 4, 8}, {icon_rec + 0x18, 12}}),
                  "");
        EXPECT_EQ(handler(), icon_state);
        ASSERT_GE(create.calls().size(), 1u);
        EXPECT_EQ(create.calls()[0].a1, 0x80388968u) << "the message window";
        EXPECT_EQ(mem.u32(window_word), window);
        EXPECT_EQ(mem.u8(full_byte), r.full);
        ASSERT_EQ(text.calls().size(), 1u);
        const auto& t = text.calls()[0];
        EXPECT_EQ((std::array<uint32_t, 4>{t.a0, t.a1, t.a2, t.a3}), (std::array<uint32_t, 4>{15, 2000, 176, r.format}));
        EXPECT_EQ(t.stack[0], 4u);
        EXPECT_EQ(t.stack[1], bits(0.0f));
        // Only the formats for a taken item print the item's word. For the others the third stack
        // argument has no meaning and is not compared.
        if (r.word) {
            EXPECT_EQ(t.stack[2], item_word);
        }
        // An empty container has item 0, and the handler must not ask the stock to add it.
        // Otherwise one piece of the item is added.
        ASSERT_EQ(add.calls().size(), r.item ? 1u : 0u);
        if (r.item) {
            EXPECT_EQ((std::array<uint32_t, 3>{add.calls()[0].a0, add.calls()[0].a1, add.calls()[0].a2}),
                (std::array<uint32_t, 3>{r.item, 1, 0}));
        }
        ASSERT_EQ(set8.calls().size(), r.emptied ? 1u : 0u);
        if (r.emptied) {
            EXPECT_EQ((std::array<uint32_t, 2>{set8.calls()[0].a0, set8.calls()[0].a1}), (std::array<uint32_t, 2>{id, 0}));
        }
        ASSERT_EQ(remove.calls().size(), r.removed ? 1u : 0u);
        if (r.removed) {
            EXPECT_EQ(remove.calls()[0].a0, id);
        }
        ASSERT_EQ(flag_set.calls().size(), r.flag_626 ? 1u : 0u);
        if (r.flag_626) {
            EXPECT_EQ(flag_set.calls()[0].a0, 626u);
        }
        EXPECT_EQ(mem.u32(icon_word), r.icon ? icon : 0u);
        ASSERT_EQ(spawn_icon.calls().size(), r.icon ? 1u : 0u);
        ASSERT_EQ(preview.calls().size(), r.icon ? 1u : 0u);
        // What follows concerns the icon, so the rows that make none stop here.
        if (!r.icon) continue;
        const auto& s = spawn_icon.calls()[0];
        EXPECT_EQ((std::array<uint32_t, 6>{s.a0, s.a1, s.a2, s.a3, s.stack[0], s.stack[1]}),
                  (std::array<uint32_t, 6>{task, r.item, bits(225.0f), bits(80.0f), bits(0.0f), 1}));
        ASSERT_EQ(project.calls().size(), 1u);
        EXPECT_EQ(project.calls()[0].a0, camera_rec);
        // The container's y is 10.0 and the scripted style byte is 1, so the height passed to the
        // projection is 10.0 + 15.0 = 25.0.
        EXPECT_EQ(project.calls()[0].a2, bits(25.0f)) << "the placement's y + 15.0 for a style byte";
        EXPECT_EQ(mem.f32(icon_rec + 4), 160.0f) << "the presets stand where the projection writes nothing";
        EXPECT_EQ(mem.f32(icon_rec + 8), 120.0f);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(icon_rec + o), 2.0f);
        EXPECT_EQ((std::array<uint32_t, 3>{preview.calls()[0].a0, preview.calls()[0].a1, preview.calls()[0].a2}),
                  (std::array<uint32_t, 3>{task, icon, r.item}));
    }
    // The follow-up animation by the opening that played.
    for (const uint32_t opening : {0x0168003Cu, 0x0168002Du}) {
        parts.clear_calls();
        mem.write_words(model + 0x1C, {opening});
        run(take_item);
        ASSERT_EQ(parts.calls().size(), 1u);
        EXPECT_EQ(parts.calls()[0].a1, opening == 0x0168003C ? 0x80388988u : 0x803889A0u);
    }
}

// The test repeats the flight's arithmetic beside the handler and compares every frame exactly.
// The phases are 20 frames of approach and shrinking (n = 0 to 19), 31 frames at rest (20 to 50)
// and 21 frames of approach and growth (51 to 71).
TEST_F(TakeItem, TheIconFliesSeventyTwoFramesByItsPhases) {
    PatchedEntryFake destroy_object{s6::destroy_object_address, s6::destroy_object};
    PatchedEntryFake end_preview{s11::end_item_preview_address, s11::end_item_preview};
    PatchedEntryFake stop_mode{s11::stop_camera_mode_task_address, s11::stop_camera_mode_task};
    PatchedEntryFake finish{s11::finish_placement_task_address, s11::finish_placement_task};
    // The projection puts every target at the screen point (225, 80).
    project.on_call([this](uint8_t*, zephr_context* c) {
        // The projection's fifth and sixth arguments are pointers to the two results, and the
        // caller puts them on the stack at sp + 0x10 and sp + 0x14. Without these writes the
        // handler would fly to whatever it had stored there before.
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        mem.write_f32(mem.u32(sp + 0x10), 225.0f);
        mem.write_f32(mem.u32(sp + 0x14), 80.0f);
    });
    // The full byte changes two things in the flight: the point projected in the last phase, and
    // whether the placement's task is finished at the end. The path on the screen is the same in
    // both runs because the projection always answers (225, 80).
    for (const uint8_t full : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int{full});
        for (auto* f : {&project, &destroy_object, &end_preview, &stop_mode, &finish}) f->clear_calls();
        byte9.script_returns({}, 0);
        mem.write_u8(full_byte, full);
        mem.write_words(icon_word, {icon});
        mem.write_u16(icon_frame, 0);
        mem.write_words(icon_rec + 4, {bits(125.0f), bits(180.0f)});
        mem.write_u16(icon_rec + 0x12, 0x0100);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) mem.write_f32(icon_rec + o, 2.0f);
        mem.write_words(task + 0x1C, {icon_state});
        float x = 125.0f, y = 180.0f, scale = 2.0f;
        for (int n = 0; n < 72; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(handler(), icon_state);
            const testbench::MemorySnapshot before(rdram());
            call_handler(icon_state, task);
            EXPECT_EQ(unexpected_changes(before, {{icon_rec + 4, 8}, {icon_rec + 0x12, 2}, {icon_rec + 0x18, 12},
                                                  {icon_frame, 2}, {task + 0x1C, 4}}),
                      "");
            // Each moving frame covers a tenth of the distance that is left. The first one goes
            // from x = 125 to 135 and from y = 180 to 170, and divides the scale 2.0 by 1.25 to
            // give 1.6. The work is in double and is rounded to float every frame, so doing it all
            // in one precision could break the exact comparison.
            if (n < 20 || n > 50) {
                x = static_cast<float>(double{x} + (225.0 - double{x}) / 10.0);
                y = static_cast<float>(double{y} + (80.0 - double{y}) / 10.0);
                scale = static_cast<float>(n < 20 ? double{scale} / divisor : double{scale} * factor);
            }
            EXPECT_EQ(mem.f32(icon_rec + 4), x);
            EXPECT_EQ(mem.f32(icon_rec + 8), y);
            EXPECT_EQ(mem.f32(icon_rec + 0x1C), scale);
            EXPECT_EQ(mem.u16(icon_frame), n + 1);
            // The target is projected again in each frame after n = 50, so the icon follows a
            // target that moves. The first phase uses a fixed point and makes no projection.
            EXPECT_EQ(project.calls().size(), n > 50 ? static_cast<size_t>(n - 50) : 0u);
        }
        // The angle also advances during the rest, so all 72 frames count: 0x0100 + 72 * 128 =
        // 9472, or 0x2500, which still fits in the halfword.
        EXPECT_EQ(mem.u16(icon_rec + 0x12), static_cast<uint16_t>(0x0100 + 72 * 128)) << "128 a frame";
        EXPECT_EQ(handler(), close_message) << "the end in the frame with n = 71";
        ASSERT_EQ(destroy_object.calls().size(), 1u);
        EXPECT_EQ(destroy_object.calls()[0].a0, icon);
        EXPECT_EQ(end_preview.calls().size(), 1u);
        ASSERT_EQ(stop_mode.calls().size(), 1u);
        // 16 is the camera mode that the start state requested, so the two calls form a pair.
        EXPECT_EQ(stop_mode.calls()[0].a0, 16u);
        ASSERT_EQ(finish.calls().size(), full ? 1u : 0u) << "the full stock's placement task is advanced";
        if (full) {
            EXPECT_EQ(finish.calls()[0].a0, id);
        }
        // The flight's target: the container (y + 5.0) when full, else the player (y + 8.0).
        EXPECT_EQ(project.calls()[0].a2, bits(full ? 15.0f : 18.0f));
    }
    // Without an icon: one frame, no end actions.
    for (auto* f : {&destroy_object, &end_preview, &stop_mode, &finish}) f->clear_calls();
    // Icon word 0 is what the item state leaves when it made no icon. The flight must then pass
    // straight on without destroying an object, ending a preview or stopping the camera mode.
    mem.write_words(icon_word, {0});
    mem.write_u16(icon_frame, 0);
    run(icon_state);
    EXPECT_EQ(handler(), close_message);
    EXPECT_TRUE(destroy_object.calls().empty());
    EXPECT_TRUE(stop_mode.calls().empty());
    EXPECT_TRUE(end_preview.calls().empty());
}

TEST_F(ContainerOpening, TheCloseAndTheReturnGiveTheTaskBack) {
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    PatchedEntryFake resume{s6::resume_tasks_address, s6::resume_tasks};
    PatchedEntryFake pausable{s6::set_task_pausable_address, s6::set_task_pausable};
    PatchedEntryFake release{s11::release_resource_id_address, s11::release_resource_id};
    mem.write_words(window_word, {window});
    // The first answer keeps the close waiting and the second ends the animation.
    step.script_returns({0, 1});
    mem.write_words(task + 0x1C, {close_message});
    const testbench::MemorySnapshot before(rdram());
    call_handler(close_message, task);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "nothing until the animation ends";
    EXPECT_EQ(handler(), close_message);
    EXPECT_TRUE(text.calls().empty());
    call_handler(close_message, task);
    ASSERT_EQ(text.calls().size(), 1u);
    const auto& t = text.calls()[0];
    // The closing print uses its own format at 0x803894D0 with zeros for the second and third
    // arguments. It comes in the same call that destroys the message window.
    EXPECT_EQ((std::array<uint32_t, 4>{t.a0, t.a1, t.a2, t.a3}), (std::array<uint32_t, 4>{15, 0, 0, 0x803894D0}));
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, window);
    ASSERT_EQ(blend.calls().size(), 1u);
    // The blend returns the model to its starting animation. The fake does not change the model,
    // so the test itself writes that id further down to let the return state finish.
    EXPECT_EQ(blend.calls()[0].a2, 0x01680041u);
    EXPECT_EQ(blend.calls()[0].stack[1] & 0xFFFF, 5u);
    EXPECT_EQ(handler(), return_control);
    // 0x00D1 is 0x80 + 0x40 + 0x10 + 0x01. The bits are cleared in the first call, while the model
    // still has the opening animation and the task has to wait.
    mem.write_u16(gs + 0xEF0, 0x00D1);
    mem.write_words(model + 0x1C, {0x0168003C});
    call_handler(return_control, task);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x0081u) << "bits 0x40 and 0x10 cleared, 0x80 stays";
    EXPECT_EQ(handler(), return_control);
    EXPECT_TRUE(resume.calls().empty());
    mem.write_words(model + 0x1C, {0x01680041});
    call_handler(return_control, task);
    // These calls undo what the start did: tasks are resumed, this task is made pausable again and
    // resource 193 is released. They must not happen before the model has its starting animation
    // back.
    EXPECT_EQ(resume.calls().size(), 1u);
    ASSERT_EQ(pausable.calls().size(), 1u);
    EXPECT_EQ(pausable.calls()[0].a0, task);
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, 193u);
    EXPECT_EQ(handler(), character_control);
}

// The reward has its own two states and runs in a task of its own. It is run with an icon and then
// with a failed one, because the camera mode and the resource have to be given back in both cases.
TEST_F(TakeItem, TheRewardShowsItsIconAndMessageAndEndsItsChild) {
    PatchedEntryFake load{s11::request_resource_load_checked_address, s11::request_resource_load_checked};
    PatchedEntryFake mode{s11::start_camera_mode_task_address, s11::start_camera_mode_task};
    PatchedEntryFake stop_mode{s11::stop_camera_mode_task_address, s11::stop_camera_mode_task};
    PatchedEntryFake release{s11::release_resource_id_address, s11::release_resource_id};
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    PatchedEntryFake destroy_object{s6::destroy_object_address, s6::destroy_object};
    PatchedEntryFake end_preview{s11::end_item_preview_address, s11::end_item_preview};
    const testbench::MemorySnapshot before(rdram());
    // The first argument is an integer, so the floats after it travel as raw bits in a1 to a3 and
    // the last two on the stack. The request is only stored here, as a block of 0x18 bytes that
    // the reward's start state reads later.
    call(request_reward, {uint32_t{0x1239}, bits(1.5f), bits(2.5f), bits(3.5f), bits(225.0f), bits(80.0f)});
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    EXPECT_EQ(unexpected_changes(before, {{reward_request, 0x18}, {sp + 0x10, 8}}), "") << "the stack words are the call's";
    // Only eight bits of the item are kept, in a halfword: 0x1239 becomes 0x0039.
    EXPECT_EQ(mem.u16(reward_request), 0x39u) << "the item's low byte";
    EXPECT_EQ(mem.f32(reward_request + 4), 1.5f);
    EXPECT_EQ(mem.f32(reward_request + 0xC), 3.5f);
    EXPECT_EQ(mem.f32(reward_request + 0x14), 80.0f);
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made);
        for (auto* f : {&load, &mode, &stop_mode, &release, &destroy, &destroy_object, &end_preview, &text, &project, &preview})
            f->clear_calls();
        load.script_returns({0, 1});
        spawn_icon.script_returns({}, made ? static_cast<int32_t>(icon) : 0);
        create.script_returns({}, static_cast<int32_t>(window));
        // The first call finds the resource still loading, so it must not start the camera mode.
        // The second call does all the remaining work of the start state within one frame.
        run(reward_start, reward_task);
        EXPECT_TRUE(mode.calls().empty()) << "waiting for resource 193";
        const testbench::MemorySnapshot frame_before(rdram());
        call_handler(reward_start, reward_task);
        EXPECT_EQ(unexpected_changes(frame_before, {{reward_task + 0x1C, 4}, {reward_icon, 4}, {reward_frame, 2}, {window_word, 4},
                                              {icon_rec + 4, 8}, {icon_rec + 0x18, 12}}),
                  "");
        ASSERT_EQ(mode.calls().size(), 1u);
        EXPECT_EQ(mode.calls()[0].a0, 16u);
        // The stored position is projected whether or not the icon could be made.
        ASSERT_EQ(project.calls().size(), 1u);
        EXPECT_EQ((std::array<uint32_t, 3>{project.calls()[0].a1, project.calls()[0].a2, project.calls()[0].a3}),
                  (std::array<uint32_t, 3>{bits(1.5f), bits(2.5f), bits(3.5f)}));
        if (made) {
            EXPECT_EQ(mem.f32(icon_rec + 0x18), 3.0f);
        }
        ASSERT_EQ(text.calls().size(), 1u);
        EXPECT_EQ(text.calls()[0].a3, 0x803894F0u);
        EXPECT_EQ(text.calls()[0].stack[2], item_word);
        EXPECT_EQ(mem.u32(window_word), window);
        EXPECT_EQ(mem.u32(reward_task + 0x1C), reward_icon_state);
        int frames = 0;
        // destroy_task is replaced, so the handler word does not change when the task ends itself
        // and cannot end this loop. The loop instead watches for a destroy call with the reward
        // task as its argument, and 100 frames is the upper bound if none comes.
        while (mem.u32(reward_task + 0x1C) == reward_icon_state && destroy.calls().size() < 2 && frames < 100) {
            call_handler(reward_icon_state, reward_task);
            ++frames;
            if (!destroy.calls().empty() && destroy.calls().back().a0 == reward_task) break;
        }
        ASSERT_FALSE(destroy.calls().empty());
        EXPECT_EQ(destroy.calls().back().a0, reward_task) << "the child ends itself";
        EXPECT_EQ(stop_mode.calls().size(), 1u);
        ASSERT_EQ(release.calls().size(), 1u) << "resource 193 is given back, with or without an icon";
        EXPECT_EQ(release.calls()[0].a0, 193u);
        if (made) {
            // With an icon the reward runs the same 72 frames as a container's flight. Without
            // one, the first call already ends the task.
            EXPECT_EQ(frames, 72);
            ASSERT_EQ(text.calls().size(), 2u);
            EXPECT_EQ(text.calls()[1].a3, 0x803894F8u);
            EXPECT_EQ(destroy.calls()[0].a0, window);
            EXPECT_EQ(destroy_object.calls().size(), 1u);
            EXPECT_EQ(end_preview.calls().size(), 1u);
            // After frame 50 the target is the player, 14.0 above.
            EXPECT_EQ(project.calls()[1].a2, bits(24.0f));
        } else {
            EXPECT_EQ(frames, 1);
            EXPECT_TRUE(end_preview.calls().empty());
        }
    }
}

TEST_F(ContainerOpening, TheWindowTheLoaderAndTheEmptyStates) {
    load_section(17);
    PatchedEntryFake piece{s17::spawn_bank_object_overlay17_address, s17::spawn_bank_object_overlay17};
    PatchedEntryFake colour_set{s11::set_indexed_object_colors_address, s11::set_indexed_object_colors};
    mem.write_words(window + 0x1C, {window_setup});
    const testbench::MemorySnapshot before(rdram());
    call_handler(window_setup, window);
    EXPECT_EQ(unexpected_changes(before, {{window + 0x1C, 4}}), "") << "the scratch byte is on the stack";
    ASSERT_EQ(piece.calls().size(), 3u);
    ASSERT_EQ(colour_set.calls().size(), 3u);
    // Ten of the twelve columns are used: a2, a3 and eight stack arguments. The pieces follow each
    // other without a gap, since the second column plus the fourth gives the next row's second: 80
    // + 16 = 96 and 96 + 128 = 224. The tenth column numbers the pieces.
    const std::array<std::array<uint32_t, 12>, 3> expected{{{102, 80, 166, 16, 32, 0, 0, 255, 203, 0},
                                                              {118, 96, 166, 128, 32, 0, 0, 255, 203, 1},
                                                              {102, 224, 166, 16, 32, 0, 0, 255, 203, 2}}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& c = piece.calls()[i];
        EXPECT_EQ(c.a0, window);
        EXPECT_EQ(c.a1, piece.calls()[0].a1) << "one scratch byte";
        const std::array<uint32_t, 10> got{c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[3], c.stack[4], c.stack[5], c.stack[6], c.stack[7]};
        for (size_t k = 0; k < 10; ++k) EXPECT_EQ(got[k], expected[i][k]) << k;
        EXPECT_EQ((std::array<uint32_t, 3>{colour_set.calls()[i].a0, colour_set.calls()[i].a1, colour_set.calls()[i].a2}),
                  (std::array<uint32_t, 3>{window, 2, 0}));
    }
    EXPECT_EQ(mem.u32(window + 0x1C), window_idle);

    PatchedEntryFake resource{s11::load_item_resource_address, s11::load_item_resource};
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    // The loader child has no argument for its item; it takes the number from item_index, where
    // the start state put it. It asks again each frame until the resource is ready, and then
    // destroys itself.
    mem.write_u8(item_index, 31);
    resource.script_returns({0, 1});
    run(loader, child);
    EXPECT_TRUE(destroy.calls().empty());
    call_handler(loader, child);
    ASSERT_EQ(resource.calls().size(), 2u);
    EXPECT_EQ(resource.calls()[1].a0, 31u);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, child);

    // These two states do nothing but store their two register arguments in the slots the calling
    // convention reserves at the caller's sp and sp + 4. Those eight bytes are therefore the one
    // change that is allowed.
    for (const uint32_t empty : {window_idle, empty_handler}) {
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        const testbench::MemorySnapshot frame_before(rdram());
        call(empty, {uint32_t{0x11112222}, uint32_t{0x33334444}});
        EXPECT_EQ(mem.u32(sp), 0x11112222u);
        EXPECT_EQ(mem.u32(sp + 4), 0x33334444u);
        EXPECT_EQ(unexpected_changes(frame_before, {{sp, 8}}), "");
    }
}

TEST_F(ContainerOpening, TheFullStocksPlacementServiceFinishesAStagedTaskAtStageTwo) {
    // The service the end of a full stock's flight calls: section 11's 0x8014C194 through section 17's stage routine.
    load_section(17);
    constexpr uint32_t slot = 0x801BEF38, staged = 0x8056DC00;
    struct Case {
        uint8_t flags, stage;
        uint16_t task_flags;
        uint32_t v0;
        uint8_t flags_after, stage_after;
        uint16_t frames_after;
    };
    // The first case meets all conditions, and each of the others breaks one: stage 1 in place of
    // 2, task flag 0x0002 missing, slot flag 2 missing. A refused call returns 0 and changes
    // nothing. An accepted one turns 0x0B into 0x07 (8 cleared, 4 set), moves the stage to 3 and
    // resets the frame count from 7 to 0.
    const Case cases[] = {{0x0B, 2, 0x0002, 1, 0x07, 3, 0},
                          {0x0B, 1, 0x0002, 0, 0x0B, 1, 7},
                          {0x0B, 2, 0x0000, 0, 0x0B, 2, 7},
                          {0x09, 2, 0x0002, 0, 0x09, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int{c.flags} << " stage " << int{c.stage});
        mem.write_u8(slot, c.flags);
        mem.write_u16(slot + 2, id);
        mem.write_words(slot + 4, {staged});
        mem.write_u8(staged + 0x9E, c.stage);
        mem.write_u16(staged + 0xA2, 7);
        // The slot and its staged task point at each other, and the slot is found through the id
        // stored at its +2. All three links must be set for the call to reach the stage routine.
        mem.write_words(staged + 0xA4, {slot});
        mem.write_u16(staged + 0xA8, c.task_flags);
        EXPECT_EQ(call_u32(s11::finish_placement_task_address, {id}), c.v0);
        EXPECT_EQ(mem.u8(slot), c.flags_after);
        EXPECT_EQ(mem.u8(staged + 0x9E), c.stage_after);
        EXPECT_EQ(mem.u16(staged + 0xA2), c.frames_after);
    }
}

// A container opened from the approach to character control on the written placement and item services of
// sections 11 and 17 (the live slot, its staged task, the stock, the stage routines), with the stock full:
// the item stays, the icon flies back and the placement's task is finished at stage 2.
class ContainerRun : public ContainerRig {
protected:
    void SetUp() override {
        ContainerRig::SetUp();
        load_section(17);
    }
};

TEST_F(ContainerRun, AFullStockLeavesTheItemAndFinishesThePlacementsTask) {
    constexpr uint32_t slot = 0x801BEF38, staged = 0x8056DC00, item = 5, item_text = 0x80570000;
    // The slot's flags start as 1 and 2, so this is the kind of container with flag 2: its
    // placement stays and its task must be released and later finished. The style byte 1 below
    // selects the record at 0x80388994.
    mem.write_u8(slot, 0x03);
    mem.write_u16(slot + 2, id);
    mem.write_words(slot + 4, {staged});
    mem.write_u8(slot + 8, item);
    mem.write_u8(slot + 9, 1);
    mem.write_words(staged + 0x90, {bits(0.0f), bits(10.0f), bits(-10.0f)});
    mem.write_u16(staged + 0x9C, 0);
    mem.write_u8(staged + 0x9E, 0);
    mem.write_words(staged + 0xA4, {slot});
    mem.write_u16(staged + 0xA8, 0x0002);
    // The item table has 8 bytes for each item, a word that points to the item's data and a count
    // at +4. Item 5 is at 0x8017DFFC + 40, and its count of 99 is the cap, so adding one more must
    // fail.
    mem.write_words(0x8017DFFC + 8 * item, {item_text});
    mem.write_u8(0x8017DFFC + 8 * item + 4, 99);
    mem.write_words(item_text, {0x12345678});
    mem.write_u16(player_rec + 0x12, 4096);

    PatchedEntryFake find{s11::find_placement_at_point_address, s11::find_placement_at_point};
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake load{s11::request_resource_load_checked_address, s11::request_resource_load_checked};
    PatchedEntryFake mode{s11::start_camera_mode_task_address, s11::start_camera_mode_task};
    PatchedEntryFake stop_mode{s11::stop_camera_mode_task_address, s11::stop_camera_mode_task};
    PatchedEntryFake pause{s6::pause_tasks_address, s6::pause_tasks};
    PatchedEntryFake resume{s6::resume_tasks_address, s6::resume_tasks};
    PatchedEntryFake unpausable{s6::clear_task_pausable_address, s6::clear_task_pausable};
    PatchedEntryFake pausable{s6::set_task_pausable_address, s6::set_task_pausable};
    PatchedEntryFake release{s11::release_resource_id_address, s11::release_resource_id};
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    PatchedEntryFake destroy_object{s6::destroy_object_address, s6::destroy_object};
    PatchedEntryFake end_preview{s11::end_item_preview_address, s11::end_item_preview};
    PatchedEntryFake clear{s6::clear_model_flag_0001_address, s6::clear_model_flag_0001};
    PatchedEntryFake reset{s6::reset_model_part_values_address, s6::reset_model_part_values};
    // These fixed answers remove the waits that are not of interest here: every animation ends at
    // its first step and the resource is ready at once. Icon and window addresses are constant, so
    // the later destroy calls can be matched to them.
    find.script_returns({}, static_cast<int32_t>(id));
    step.script_returns({}, 1);
    load.script_returns({}, 1);
    spawn_icon.script_returns({}, static_cast<int32_t>(icon));
    create.script_returns({}, static_cast<int32_t>(window));
    project.on_call([this](uint8_t*, zephr_context* c) {
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        mem.write_f32(mem.u32(sp + 0x10), 225.0f);
        mem.write_f32(mem.u32(sp + 0x14), 80.0f);
    });
    // A blend completes at once: the record's id becomes the model's.
    blend.on_call([](uint8_t* rdram, zephr_context* c) {
        zephr::store_u32(rdram, static_cast<uint32_t>(c->r5) + 0x1C, static_cast<uint32_t>(c->r6));
    });
    // The setup gave this record its own address as its id. Here it needs a real opening id,
    // because the blend above copies the id to the model and open_animation would otherwise keep
    // blending instead of stepping.
    mem.write_words(0x80388994, {0x0168003C, 0, bits(1.0f)});
    mem.write_u16(gs + 0xEF0, 0x0001);

    std::vector<uint32_t> states{approach};
    int icon_frames = 0;
    mem.write_words(task + 0x1C, {approach});
    // The loop calls whichever handler the task names, as a scheduler would, until character
    // control is reached. The bound of 200 frames ends the test if a state never lets go.
    for (int frame = 0; frame < 200 && handler() != character_control; ++frame) {
        // The wait is left standing until after frame 8, so the task is seen to stay in it for
        // several frames. Stage 2 is what the finish at the end of the flight requires, and
        // clearing mark 4 is what ends the wait.
        if (handler() == wait_release && frame > 8) {
            // The placement's own task plays its part: stage 2, mark 4 taken back.
            mem.write_u8(staged + 0x9E, 2);
            mem.write_u8(slot, static_cast<uint8_t>(mem.u8(slot) & ~0x04));
        }
        if (handler() == icon_state) ++icon_frames;
        call_handler(handler(), task);
        // A state is noted when it differs from the last one, so waiting frames add nothing and
        // the list shows just the order of the states.
        if (handler() != states.back()) states.push_back(handler());
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{approach, open_start, open_animation, wait_release, take_item, icon_state,
                                             close_message, return_control, character_control}));
    EXPECT_EQ(icon_frames, 72);
    EXPECT_EQ(mem.u8(0x8017DFFC + 8 * item + 4), 99u) << "the stock stays at its cap";
    EXPECT_EQ(mem.u8(slot + 8), item) << "the item stays in the container";
    EXPECT_EQ(mem.u8(full_byte), 1u);
    EXPECT_EQ(mem.u8(staged + 0x9E), 3u) << "the placement's task finished";
    // In numbers: 0x03 with 0x0C added is 0x0F, without mark 4 it is 0x0B, and the finish turns
    // that into 0x07.
    EXPECT_EQ(mem.u8(slot), 0x07u) << "taken (0x0C), mark 4 given back, then finished: 4 set, 8 cleared";
    ASSERT_EQ(text.calls().size(), 2u);
    EXPECT_EQ(text.calls()[0].a3, 0x80389454u);
    EXPECT_EQ(text.calls()[1].a3, 0x803894D0u);
    // 0x0001 became 0x00C1 at the start, and the return state cleared 0x40 again, so 0x80 remains
    // set after the container has been closed.
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x0081u);
    EXPECT_EQ(resume.calls().size(), 1u);
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, 193u);
    EXPECT_EQ(stop_mode.calls().size(), 1u);
    ASSERT_EQ(destroy_object.calls().size(), 1u);
    EXPECT_EQ(destroy_object.calls()[0].a0, icon);
}

}  // namespace
