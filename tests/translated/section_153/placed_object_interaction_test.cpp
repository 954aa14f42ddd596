// The placed object's interaction on a real task: the first and the repeated
// showing by kind, flag and shown-once mark, the one-time pick-up of item 39
// (item, countdown, loader child, reward), the countdowns after the message
// closes, the fight hand-over and its retry, the turn back and the settle,
// and the item loader child.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_153.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s153 = velquora::section_153;

// Entry addresses of the states under test. A test writes one to the task word at 0x1C, runs it
// with call_handler, then reads the word back to see which state comes next.
constexpr uint32_t interact = 0x803764BC, wait_message = 0x803768AC, turn_back = 0x803769FC, settle = 0x80376A80;
constexpr uint32_t start_fight = 0x80376ADC, item_loader = 0x80376B44, idle = 0x803762E0;
constexpr uint32_t spawn_rec = 0x80562000, model = 0x80562200, object = 0x80562300, object_rec = 0x80562400;
constexpr uint32_t anim_rec = 0x80562900, message_table = 0x803884B8;
// Two neighbouring bytes outside the task that interact fills for later states: item_loader takes
// its item number from shown_item, and wait_message looks at camera_framed before it lifts the
// camera.
constexpr uint32_t shown_item = 0x80389EE0, camera_framed = 0x80389EE1;

class PlacedObjectInteraction : public Section153Test {
protected:
    // The order matters: the object's task must come from the real create_task, so the fake over
    // that entry is installed last.
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(0x80521200, {0x00AC0000, 0x20, 0, 0, 0});
        task = call_u32(s6::create_task_address, {area_root, 0x80521200u});
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null task. TearDown still runs then, and resetting an empty create_fake does nothing.
        ASSERT_NE(task, 0u);
        mem.write_words(task + 0x38, {spawn_rec});
        mem.write_words(task + 0x5C, {model});
        // Type 12 takes the common animation table; types 45 and 47 have tables of their own.
        mem.write_u16(model + 0x0E, 12);
        // Every cell of the common table points to one record.
        for (uint32_t off = 0; off < 96; off += 4) mem.write_words(0x803885D8 + off, {anim_rec});
        mem.write_words(anim_rec, {0x00330001, 0x00040000, std::bit_cast<uint32_t>(1.0f)});
        // Entries are four bytes wide, so entry 5 lies at 0x803884B8 + 20 = 0x803884CC. It matches
        // the 5 that spawn() stores at 0x14.
        mem.write_words(message_table + 4 * 5, {0x80563000});
        create_fake = std::make_unique<testbench::PatchedEntryFake>(s6::create_task_address, s6::create_task);
    }
    void TearDown() override {
        // Dropped first, so that no fake stands over create_task while the base fixture tears
        // down.
        create_fake.reset();
        Section153Test::TearDown();
    }
    // The fixed values differ so that a test can recognise each one where it arrives: 0x0800 as
    // the yaw in turn_back, 5 as the message entry, 0x0021 and 0x0199 in the fight hand-over.
    void spawn(uint8_t kind, uint16_t flag) {
        mem.write_u8(spawn_rec + 0x10, kind);
        mem.write_u16(spawn_rec + 0x0C, 0x0800);
        mem.write_u16(spawn_rec + 0x14, 5);
        mem.write_u16(spawn_rec + 0x16, flag);
        mem.write_u16(spawn_rec + 0x18, 0x0021);
        mem.write_u16(spawn_rec + 0x1A, 0x0199);
    }
    bool flag(uint32_t f) { return call_u32(s11::game_flag_test_address, {f}) != 0; }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    uint32_t task = 0;
    // These fakes are members, so they are in place before SetUp runs and last until the fixture
    // object is destroyed after TearDown.
    testbench::PatchedEntryFake blend{s11::test_task_contact_once_address, s11::test_task_contact_once};
    testbench::PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    testbench::PatchedEntryFake framing{s153::frame_object_with_camera_address, s153::frame_object_with_camera};
    testbench::PatchedEntryFake message{s6::start_message_address, s6::start_message};
    testbench::PatchedEntryFake idle_message{s6::message_idle_address, s6::message_idle};
    testbench::PatchedEntryFake items{s11::add_item_count_address, s11::add_item_count};
    // Over create_task once the object's own task exists.
    std::unique_ptr<testbench::PatchedEntryFake> create_fake;
    testbench::PatchedEntryFake& create() { return *create_fake; }
};

// Each case runs the state twice, once with the blend still running and once with it finished. The
// second call does the whole showing at once: camera, message, flag or mark, countdown and, for
// the pick-up, the item.
TEST_F(PlacedObjectInteraction, TheShowingIsFirstOrRepeatedByKindFlagAndMark) {
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t flag;
        bool flag_before;
        // The mark at task + 0x90 decides between first and repeated when the object has no flag.
        // With a flag the mark is left alone, which is why mark_after stays 0 in those cases.
        int16_t mark_before;
        uint32_t mode;        // the animation mode (2 first, 3 repeated)
        uint16_t shown;       // game_state +0x352
        // The countdown that wait_message later runs down: 90 for the first pick-up, 30 for kind 2
        // on both showings, otherwise 1.
        uint16_t count;       // +0x92
        bool item;
        int16_t mark_after;
        // Kind 2 asks for mode 1, the fixed side view; the other kinds ask for mode 0, the free
        // direction.
        uint32_t camera_mode;
    };
    // Game flags outlive a case, so each case with a flag uses a number of its own. Reusing one
    // would turn a later first showing into a repeated one.
    const Case cases[] = {
        {"kind 0 without a flag, first", 0, 0, false, 0, 2, 1, 1, false, 1, 0},
        {"kind 0 without a flag, again", 0, 0, false, 1, 3, 0, 1, false, 1, 0},
        {"kind 0 with its flag clear", 0, 0x0140, false, 0, 2, 1, 1, false, 0, 0},
        {"kind 0 with its flag set", 0, 0x0141, true, 0, 3, 0, 1, false, 0, 0},
        {"kind 1 first pick-up", 1, 0x0142, false, 0, 2, 1, 90, true, 0, 0},
        {"kind 1 item taken", 1, 0x0143, true, 0, 3, 0, 1, false, 0, 0},
        {"kind 2, first", 2, 0x0144, false, 0, 2, 1, 30, false, 0, 1},
        {"kind 2 without a flag, again", 2, 0, false, 1, 3, 0, 30, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawn(c.kind, c.flag);
        // The case before left wait_message here, and the check after the waiting call expects
        // interact.
        mem.write_words(task + 0x1C, {interact});
        if (c.flag_before) call_u32(s11::game_flag_set_address, {uint32_t{c.flag}});
        mem.write_u16(task + 0x90, static_cast<uint16_t>(c.mark_before));
        mem.write_u8(spawn_rec + 0x13, 0x12);  // first: column 1 of row 2; again: column 2 of row 2
        // This byte and shown_item are cleared so that the pick-up's writes show, and so that they
        // do not leak into the cases after it.
        mem.write_u8(gs + 0x16, 0);
        mem.write_u8(shown_item, 0);
        // The checks below count calls per case, so the records of the case before must go.
        for (auto* f : {&blend, &framing, &message, &items, create_fake.get()}) f->clear_calls();
        framing.script_returns({1});
        // A blend still running makes the state wait.
        blend.script_returns({1, 0});
        call_handler(interact, task);
        EXPECT_TRUE(message.calls().empty());
        EXPECT_EQ(handler(), interact);
        call_handler(interact, task);
        ASSERT_EQ(blend.calls().size(), 2u);
        // The count is compared as a half word; the upper half of its stack slot is not part of
        // the check.
        EXPECT_EQ(blend.calls()[1].stack[1] & 0xFFFF, 10u) << "modes 2 and 3 blend in 10";
        ASSERT_EQ(framing.calls().size(), 1u);
        EXPECT_EQ(framing.calls()[0].a1, c.camera_mode);
        EXPECT_EQ(mem.u8(camera_framed), 1u);
        ASSERT_EQ(message.calls().size(), 1u);
        EXPECT_EQ(message.calls()[0].a0, 0x80563000u) << "entry 5 of the message table";
        EXPECT_EQ(mem.u16(gs + 0x352), c.shown);
        EXPECT_EQ(mem.u16(task + 0x92), c.count);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(task + 0x90)), c.mark_after);
        if (c.flag != 0) {
            EXPECT_TRUE(flag(c.flag)) << "the flag is set by the first showing";
        }
        EXPECT_EQ(items.calls().size(), c.item ? 1u : 0u);
        if (c.item) {
            EXPECT_EQ(items.calls()[0].a0, 39u);
            EXPECT_EQ(items.calls()[0].a1, 1u);
            EXPECT_EQ(mem.u8(gs + 0x16), 1u);
            // The loader child reads this byte to learn what to load, so the pick-up has to store
            // the item number here.
            EXPECT_EQ(mem.u8(shown_item), 39u);
            ASSERT_EQ(create().calls().size(), 1u);
            EXPECT_EQ(create().calls()[0].a0, task);
            EXPECT_EQ(create().calls()[0].a1, 0x803884A4u);
        } else {
            EXPECT_TRUE(create().calls().empty());
            EXPECT_EQ(mem.u8(gs + 0x16), 0u);
        }
        EXPECT_EQ(mem.u16(model + 0x78), 1u);
        EXPECT_EQ(handler(), wait_message);
    }
}

// The countdown starts at 90, as a first pick-up leaves it. The reward is requested in the call
// that finds 90, before the count drops to 89, so it comes just once.
TEST_F(PlacedObjectInteraction, TheCountdownRunsOnlyWhileNoMessageIsShownAndTheRewardComesAtNinety) {
    testbench::PatchedEntryFake reward{s153::request_item_reward_address, s153::request_item_reward};
    testbench::PatchedEntryFake lift{s153::camera_to_player_height_address, s153::camera_to_player_height};
    spawn(1, 0x0150);
    // The reward's place comes from the object's record: x at 4 and z at 12 are passed on, while
    // the word between them is 20.0 and not the record's 6.0.
    mem.write_words(task + 0x24, {object});
    mem.write_words(object + 0x2C, {object_rec});
    mem.write_f32(object_rec + 4, 3.0f);
    mem.write_f32(object_rec + 8, 6.0f);
    mem.write_f32(object_rec + 12, -9.0f);
    mem.write_u16(task + 0x92, 90);
    mem.write_u8(camera_framed, 1);
    mem.write_words(task + 0x1C, {wait_message});
    // The first two queries answer that the message is still open; later ones get the fallback 1,
    // which means idle.
    idle_message.script_returns({0, 0}, 1);
    call_handler(wait_message, task);
    call_handler(wait_message, task);
    EXPECT_EQ(mem.u16(task + 0x92), 90u) << "frozen while the message is open";
    EXPECT_EQ(step.calls().size(), 2u);
    EXPECT_TRUE(reward.calls().empty());
    call_handler(wait_message, task);
    ASSERT_EQ(reward.calls().size(), 1u);
    const auto& r = reward.calls()[0];
    EXPECT_EQ(r.a0, 39u);
    EXPECT_EQ(std::bit_cast<float>(r.a1), 3.0f);
    EXPECT_EQ(std::bit_cast<float>(r.a2), 20.0f);
    EXPECT_EQ(std::bit_cast<float>(r.a3), -9.0f);
    EXPECT_EQ(std::bit_cast<float>(r.stack[0]), 225.0f);
    EXPECT_EQ(std::bit_cast<float>(r.stack[1]), 80.0f);
    ASSERT_EQ(create().calls().size(), 1u);
    EXPECT_EQ(create().calls()[0].a1, 0x80388940u);
    EXPECT_EQ(mem.u16(task + 0x92), 89u);
    // These calls take the count from 89 to 0, and 0 still waits. The state is left by the call
    // that finds 0 and wraps it to 0xFFFF, so a count of 90 lasts 91 calls after the message
    // closes.
    for (int i = 0; i < 89; ++i) call_handler(wait_message, task);
    EXPECT_EQ(mem.u16(task + 0x92), 0u);
    EXPECT_EQ(handler(), wait_message);
    EXPECT_TRUE(lift.calls().empty());
    call_handler(wait_message, task);
    EXPECT_EQ(mem.u16(task + 0x92), 0xFFFFu);
    EXPECT_EQ(lift.calls().size(), 1u) << "the camera was framed";
    EXPECT_EQ(handler(), turn_back);
    EXPECT_EQ(reward.calls().size(), 1u) << "once";
}

TEST_F(PlacedObjectInteraction, AnUnframedPlainMessageTurnsBackTwoFramesAfterItCloses) {
    testbench::PatchedEntryFake lift{s153::camera_to_player_height_address, s153::camera_to_player_height};
    spawn(0, 0);
    // A count of 1 needs two calls: 1 becomes 0 and the state stays, then 0 wraps and turn_back
    // follows.
    mem.write_u16(task + 0x92, 1);
    mem.write_u8(camera_framed, 0);
    mem.write_words(task + 0x1C, {wait_message});
    idle_message.script_returns({}, 1);
    call_handler(wait_message, task);
    EXPECT_EQ(handler(), wait_message);
    call_handler(wait_message, task);
    EXPECT_EQ(handler(), turn_back);
    EXPECT_TRUE(lift.calls().empty());
}

TEST_F(PlacedObjectInteraction, KindTwoStartsTheFightAndRetriesUntilTheFightLayerTakesIt) {
    spawn(2, 0);
    // With 0 the first call after the message closes already ends the countdown. For kind 2 the
    // next state is then start_fight instead of turn_back.
    mem.write_u16(task + 0x92, 0);
    mem.write_words(task + 0x1C, {wait_message});
    idle_message.script_returns({}, 1);
    call_handler(wait_message, task);
    EXPECT_EQ(handler(), start_fight);
    testbench::PatchedEntryFake fight{s11::switch_to_overlay20_handler_address, s11::switch_to_overlay20_handler};
    testbench::PatchedEntryFake word{s11::set_game_state_word_3a2_address, s11::set_game_state_word_3a2};
    testbench::PatchedEntryFake sound{s6::play_sound_alt_address, s6::play_sound_alt};
    // The first request is refused and the second accepted. Nothing may be written or played on a
    // refusal, since the same state simply runs again.
    fight.script_returns({0, 1});
    mem.write_u16(gs + 0x194, 0);
    call_handler(start_fight, task);
    EXPECT_EQ(mem.u16(gs + 0x194), 0u);
    EXPECT_TRUE(sound.calls().empty());
    call_handler(start_fight, task);
    ASSERT_EQ(fight.calls().size(), 2u);
    EXPECT_EQ(fight.calls()[1].a0, task);
    EXPECT_EQ(mem.u16(gs + 0x194), 2u);
    // The number comes from spawn record offset 0x1A, the same field by which the start state
    // removes an object that is already done.
    EXPECT_EQ(mem.u16(gs + 0x3A4), 0x0199u) << "the done flag";
    ASSERT_EQ(word.calls().size(), 1u);
    EXPECT_EQ(word.calls()[0].a0, 0x0021u) << "the fight id";
    ASSERT_EQ(sound.calls().size(), 1u);
    EXPECT_EQ(sound.calls()[0].a0, 7u);
}

TEST_F(PlacedObjectInteraction, TheObjectTurnsBackToItsHomeYawAndSettlesIntoIdle) {
    spawn(0, 0);
    mem.write_words(task + 0x1C, {turn_back});
    testbench::PatchedEntryFake turn{s11::turn_task_toward_yaw_address, s11::turn_task_toward_yaw};
    // Here 0 means still turning and 1 means arrived, the reverse of turn_task_toward_player in
    // the set-up tests.
    turn.script_returns({0, 1});
    // One answer per state call: three for turn_back (running, done, done), then two for settle
    // (running, done).
    blend.script_returns({1, 0, 0, 1, 0});
    mem.write_u16(gs + 0x94, 0);
    call_handler(turn_back, task);
    EXPECT_TRUE(turn.calls().empty());
    call_handler(turn_back, task);
    ASSERT_EQ(turn.calls().size(), 1u);
    // The target is the spawn record's yaw at 0x0C. With 8192 units to a full turn, 0x0800 is a
    // quarter turn.
    EXPECT_EQ(turn.calls()[0].a1, 0x0800u);
    EXPECT_EQ(turn.calls()[0].a2, 128u);
    EXPECT_EQ(handler(), turn_back);
    call_handler(turn_back, task);
    EXPECT_EQ(mem.u16(gs + 0x94), 2u);
    EXPECT_EQ(handler(), settle);
    call_handler(settle, task);
    EXPECT_EQ(handler(), settle) << "the settling blend runs";
    call_handler(settle, task);
    EXPECT_EQ(handler(), idle);
    EXPECT_EQ(mem.u16(model + 0x78), 1u);
}

// The fixture's task plays the loader itself. While the resource answers 0 it must stay among the
// children of area_root; the first 1 ends it.
TEST_F(PlacedObjectInteraction, TheLoaderChildEndsOnceTheShownItemIsLoaded) {
    mem.write_u8(shown_item, 39);
    // The task ends in this test, and the kernel frees a task's own objects with it, so the object
    // word must be null.
    mem.write_words(task + 0x24, {0});
    testbench::PatchedEntryFake load{s11::load_item_resource_address, s11::load_item_resource};
    load.script_returns({0, 1});
    call_handler(item_loader, task);
    ASSERT_EQ(load.calls().size(), 1u);
    EXPECT_EQ(load.calls()[0].a0, 39u);
    auto c = children_of(area_root);
    EXPECT_NE(std::find(c.begin(), c.end(), task), c.end());
    call_handler(item_loader, task);
    // The list has to be read again, because c still holds the children from before the second
    // call.
    c = children_of(area_root);
    EXPECT_EQ(std::find(c.begin(), c.end(), task), c.end());
}

}  // namespace
