// The scenery set-ups after their banks: the descent's two objects (banks 666
// and 653) and event E's hidden object (bank 608, or the rest at once after
// flag 125), each skipping an object that was not created; the descent's
// wait counting only the frames with flag 128; event E's reveal on flag 124;
// and the empty rest state.
#include <memory>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::PatchedEntryFake;

// A set-up state creates and places objects and then hands over to the state that waits for a
// flag: pair_setup to pair_wait, hidden_setup to reveal. rest_state is where hidden_setup goes
// instead once flag 125 is set.
constexpr uint32_t pair_setup = 0x8024B090;
constexpr uint32_t pair_wait = 0x8024B2D8;
constexpr uint32_t hidden_setup = 0x8024BC80;
constexpr uint32_t reveal = 0x8024BDE8;
constexpr uint32_t rest_state = 0x8024C2F4;

class Scene32SceneObjects : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // Each bank gets two values of its own, which a placed object's record repeats at +0x00
        // and +0x2C. An object built from the wrong bank is thus recognised by its numbers.
        write_bank(666, 0x0666, 0x1666);
        write_bank(653, 0x0653, 0x1653);
        write_bank(608, 0x0608, 0x1608);
    }
    std::vector<float> position(uint32_t record) const {
        return {mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)};
    }
    // Returns the word at +0x28 with the two bank values. That word depends on the entry used:
    // 0x10 for entry 0 and 0x210 for entry 2, so 0x100 per entry.
    std::vector<uint32_t> model(uint32_t record) const {
        return {mem.u32(record + 0x28), mem.u16(record + 0x00), mem.u16(record + 0x2C)};
    }
};

TEST_F(Scene32SceneObjects, TheDescentsSetUpWaitsForItsBankThenPlacesAndColoursItsTwoObjects) {
    // The first bank query answers 0 and later ones 1, so one call finds the bank loading and the
    // next finds it ready.
    services->bank.script_returns({0}, 1);
    const uint32_t t = spawn(pair_setup);
    testbench::MemorySnapshot loading(rdram());
    call(pair_setup, {t, object_array});
    EXPECT_EQ(unexpected_changes(loading, {}), "") << "the bank still loading";
    EXPECT_EQ(services->bank.calls().at(0).a1, 0x80126EACu);
    // A leftover count is planted to show that the set-up zeroes it. pair_wait counts in this same
    // halfword and relies on starting from 0.
    mem.write_u16(t + 0x3C, 5);
    call(pair_setup, {t, object_array});
    EXPECT_EQ(handler(t), pair_wait);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    ASSERT_EQ(object_count(t), 2u);
    const uint32_t r0 = scenery(t, 0), r1 = scenery(t, 1);
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), 0x80000900u) << "sort key";
    EXPECT_EQ(model(r0), (std::vector<uint32_t>{0x10, 0x0666, 0x1666})) << "bank 666 entry 0";
    EXPECT_EQ(model(r1), (std::vector<uint32_t>{0x210, 0x0653, 0x1653})) << "bank 653 entry 2";
    for (uint32_t r : {r0, r1}) {
        // Only bit 0x400 of this word is required; the mask leaves the others open.
        EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF90u);
        // The colour is the four bytes the fixture wrote at game_state + 0xF32, read as one
        // big-endian word.
        EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u) << "the scenery colour";
    }
    EXPECT_EQ(position(r0), (std::vector<float>{100.0f, -410.0f, synthetic(0x802593D8)}));
    EXPECT_EQ(mem.u16(r0 + 0x12), 4096);
    EXPECT_EQ(position(r1), (std::vector<float>{100.0f, -130.0f, 744.0f}));
    retire(t);
}

TEST_F(Scene32SceneObjects, EachSetUpSkipsTheObjectsThatWereNotCreatedAndKeepsItsSequence) {
    struct Row {
        uint32_t state;
        // Only the length of this list is used, as the number of creation attempts expected. The
        // refusal itself comes from the fake, which answers 0 to every call.
        std::vector<int32_t> created;  // the creation's answers: a real object (-1) or none (0)
        uint32_t next;
        std::vector<testbench::GuestRange> (*writes)(uint32_t t);
    };
    const std::vector<Row> rows{
        {pair_setup, {0, 0}, pair_wait, [](uint32_t t) { return std::vector<testbench::GuestRange>{{t + 0x3C, 2}}; }},
        {hidden_setup, {0}, reveal,
         [](uint32_t t) { return std::vector<testbench::GuestRange>{{t + 0x3C, 2}, {game_state + 0xBA2, 1}}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        // The array's first entries still name another task's objects.
        const uint32_t other = with_scenery(0x80244BF0, 2);
        // The fake goes in after the other task has its two real objects, and it is gone at the
        // end of the row, so the next row can create objects again.
        PatchedEntryFake refused{velquora::section_6::create_object_address, velquora::section_6::create_object};
        refused.script_returns({}, 0);
        const uint32_t t = spawn(row.state);
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        // For pair_setup this must be two: a refused first object does not stop the attempt at the
        // second.
        EXPECT_EQ(refused.calls().size(), row.created.size());
        auto allowed = row.writes(t);
        allowed.push_back({t + 0x1C, 4});
        // The object array still points at the other task's objects. A set-up that placed its
        // object without checking the creation's answer would write into those records, and the
        // snapshot would show it.
        EXPECT_EQ(unexpected_changes(before, allowed), "") << "the other task's objects untouched";
        EXPECT_EQ(handler(t), row.next);
        retire(t);
        retire(other);
    }
}

TEST_F(Scene32SceneObjects, TheDescentsWaitCountsOnlyFramesWithFlag128AndActsOnThe46th) {
    PatchedEntryFake rumble{velquora::section_11::set_controller_rumble_address, velquora::section_11::set_controller_rumble};
    const uint32_t t = spawn(pair_wait);
    // A marker in the word that the 46th counted frame must clear.
    mem.write_u32(t + 0x44, 0x12345678);
    for (int i = 0; i < 3; ++i) {
        testbench::MemorySnapshot idle(rdram());
        call(pair_wait, {t, object_array});
        EXPECT_EQ(unexpected_changes(idle, {}), "") << "no flag 128";
    }
    // Every third frame without the flag: only the others count.
    uint16_t counted = 0;
    // Of every three frames two carry the flag, so it takes 67 frames to count 45. The count must
    // stand still on the third frame and must not start again from 0.
    for (int f = 0; counted < 45; ++f) {
        const bool on = f % 3 != 2;
        set_flag(128, on);
        call(pair_wait, {t, object_array});
        if (on) ++counted;
        ASSERT_EQ(mem.u16(t + 0x3C), counted) << "frame " << f;
        ASSERT_EQ(handler(t), pair_wait);
    }
    // 45 frames with the flag so far.
    ASSERT_EQ(mem.u16(t + 0x3C), 45);
    EXPECT_EQ(handler(t), pair_wait);
    EXPECT_TRUE(services->sound.calls().empty());
    // With the count at 45 the next flagged frame acts. An unflagged one is slipped in first to
    // show that the flag is tested before the count.
    set_flag(128, false);
    call(pair_wait, {t, object_array});
    EXPECT_EQ(handler(t), pair_wait) << "a frame without the flag does not count";
    set_flag(128);
    call(pair_wait, {t, object_array});  // the 46th frame with the flag
    EXPECT_EQ(handler(t), 0x8024B350u);
    EXPECT_EQ(mem.u32(t + 0x44), 0u);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0 & 0xFFFF, 506u);
    ASSERT_EQ(rumble.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{rumble.calls()[0].a0, rumble.calls()[0].a1, rumble.calls()[0].a2}),
              (std::vector<uint32_t>{0, 1, 10}));
    retire(t);
}

TEST_F(Scene32SceneObjects, EventEsSetUpRestsAfterFlag125AndOtherwiseHidesItsObject) {
    const uint32_t done = spawn(hidden_setup);
    set_flag(125);
    testbench::MemorySnapshot before(rdram());
    // Once flag 125 is set the handler word is the only change allowed: no object, no reset of the
    // count at +0x3C and no write to the game state.
    call(hidden_setup, {done, object_array});
    EXPECT_EQ(unexpected_changes(before, {{done + 0x1C, 4}}), "") << "nothing created";
    EXPECT_EQ(handler(done), rest_state);
    retire(done);

    set_flag(125, false);
    const uint32_t t = spawn(hidden_setup);
    mem.write_u16(t + 0x3C, 3);
    call(hidden_setup, {t, object_array});
    EXPECT_EQ(handler(t), reveal);
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t o = object_of(t, 0), r = scenery(t, 0);
    EXPECT_EQ(mem.u32(o + 0x24), 0x80000C00u);
    // The byte at +0x22 of the object is the draw switch. The set-up leaves it 0, and the reveal
    // state later sets it to 1.
    EXPECT_EQ(mem.u8(o + 0x22), 0) << "not drawn";
    EXPECT_EQ(model(r), (std::vector<uint32_t>{0x10, 0x0608, 0x1608}));
    EXPECT_EQ(mem.u32(r + 0x30), 0x8017AD28u);
    EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
              (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(position(r), (std::vector<float>{-600.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mem.u16(r + 0x12), 0);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    retire(t);
}

TEST_F(Scene32SceneObjects, TheRevealOnFlag124ShowsTheObjectWithItsPartnerAndStopsThePlayer) {
    // This lies inside the range the fixture filled with vector words, so a usable descriptor must
    // be written over them. The partner's handler checked below comes from it.
    data.task_descriptor(0x80253954, 0x60, 5, 0x80244BF0);
    struct Row {
        bool partner_made;
    };
    for (const Row& row : {Row{true}, Row{false}}) {
        SCOPED_TRACE(row.partner_made);
        // The pointer lets the fake exist only in the row without a partner. It is destroyed with
        // the iteration, which restores the real task creation.
        std::unique_ptr<PatchedEntryFake> no_task;
        if (!row.partner_made) {
            no_task = std::make_unique<PatchedEntryFake>(velquora::section_6::create_task_address,
                                                         velquora::section_6::create_task);
            no_task->script_returns({}, 0);
        }
        const uint32_t t = with_scenery(reveal, 1);
        mem.write_u8(object_of(t, 0) + 0x22, 0);
        // A marker in the partner word. When creation fails the state must still store the 0 it
        // got back, so the old value may not survive.
        mem.write_u32(0x8025A2D0, 0xDEAD0000);
        testbench::MemorySnapshot before(rdram());
        call(reveal, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {}), "") << "no flag 124";
        // Flags 115 and 119 are raised beforehand because the reveal has to clear both. The lines
        // below likewise plant nonzero values in what it must reset: the control byte, two of the
        // player's floats and the count.
        set_flag(115);
        set_flag(119);
        set_flag(124);
        mem.write_u8(overlay17_flag, 1);
        mem.write_f32(player_task + 0x40, 3.0f);
        mem.write_f32(player_task + 0x48, 4.0f);
        mem.write_u16(t + 0x3C, 8);
        call(reveal, {t, object_array});
        EXPECT_EQ(handler(t), 0x8024BE88u);
        EXPECT_FALSE(flag(115));
        EXPECT_FALSE(flag(119));
        const uint32_t partner = mem.u32(0x8025A2D0);
        if (row.partner_made) {
            ASSERT_NE(partner, 0u);
            EXPECT_EQ(mem.u32(t + 0x08), partner) << "a child of the event's task";
            EXPECT_EQ(handler(partner), 0x80244BF0u);
        } else {
            EXPECT_EQ(partner, 0u) << "stored as returned";
        }
        EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 1);
        EXPECT_EQ((std::vector<float>{mem.f32(player_task + 0x40), mem.f32(player_task + 0x48)}),
                  (std::vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u8(overlay17_flag), 0);
        // The next row begins by checking that nothing happens without flag 124, so the flag must
        // be down again.
        set_flag(124, false);
        retire(t);
    }
}

// hidden_setup ends here when flag 125 is already set, so the state must be harmless to run on
// every later frame.
TEST_F(Scene32SceneObjects, TheRestStateOnlyHomesItsArguments) { expect_rests(rest_state); }

}  // namespace
