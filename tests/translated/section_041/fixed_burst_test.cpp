// The fixed burst: its set-up at the spot with sound 568, the retry of a
// set-up that cannot make its objects (resuming at the first one missing,
// with an exhausted pool), the run's flashes, smoke, column growth to 2.0 and
// easing toward the final size and height, the freeze while the player is
// low, and the memory each handler writes.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

// Both values are what a task keeps at +0x1C as its handler: a set-up that succeeds leaves `run`
// there, while one that falls short leaves `start`, so `handler(t)` tells which of the two
// happened.
constexpr uint32_t start = 0x8024C58C, run = 0x8024CA4C;
constexpr uint32_t steer_568 = 0x80248E34;

// The fixture plants different numbers for most of the burst's constants, so a step that read a
// neighbouring constant would give a visibly different result. The tests compare floats for exact
// equality.
class Scene41FixedBurst : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Entry n of a bank written here shows up as the word 0x10 + 0x100 * n, so entry 2 of bank
        // 3 is 0x210 and entry 11 of bank 976 is 0xB10. The column needs entry 11, the highest
        // index the tests look for.
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 12);
        mem.write_f32(0x8025C694, 0.8f);
        data.f64(0x8025C698, 0.5);
        data.f64(0x8025C6A0, 0.25);
        data.f64(0x8025C6A8, 0.2);
        mem.write_f32(0x8025C6B0, 2.0f);
        // This double and the next two are the goals the column eases toward once the timer is at
        // 0: width 3.0, height 5.0 and y 300.0.
        data.f64(0x8025C6B8, 3.0);
        data.f64(0x8025C6C0, 5.0);
        data.f64(0x8025C6C8, 300.0);
        data.f64(0x8025C6D0, 0.25);
        mem.write_f32(0x8025C6D8, 1.75f);
        // Stands at the sound-steering entry so that its calls are recorded. The freeze test
        // counts them to show that a frozen frame makes no sound update.
        steer = std::make_unique<PatchedEntryFake>(steer_568, s41::scene41_steer_sound_568);
        more->rng.script_returns({}, 125);  // every offset (125 - 100) / 5 = 5
        // A height of 250 is above the limit of 199 under which the burst freezes. Without it no
        // test here would see the timer move.
        place_player(0.0f, 250.0f, 0.0f);
    }
    void TearDown() override {
        // Undoes the set-up in reverse order, so the fake is gone before the base fixture takes
        // down what it was built on.
        steer.reset();
        Scene41Test::TearDown();
    }
    // Counts by following the task's object list: the head is at task +0x24, the next link at
    // object +0x10, and 0 ends it. A task without objects gives 0.
    uint32_t objects_of(uint32_t t) const {
        uint32_t n = 0;
        for (uint32_t o = mem.u32(t + 0x24); o != 0; o = mem.u32(o + 0x10)) ++n;
        return n;
    }
    // Moves one thirtieth of the remaining distance, worked out in double and rounded to float
    // once at the end. Rounding earlier could miss the exact value the tests expect. Example:
    // width 3.75 with goal 3.0 gives 3.75 - 0.75 / 30 = 3.725.
    static float eased(float v, double goal) {
        return static_cast<float>(static_cast<double>(v) + (goal - static_cast<double>(v)) / 30.0);
    }
    std::unique_ptr<PatchedEntryFake> steer;
};

TEST_F(Scene41FixedBurst, TheSetUpPutsTheFlashesTheCentreAndTheSplashAtTheSpot) {
    // A counter above 255 shows the two widths: the task keeps only the low byte, 0xAB, while the
    // counter itself goes on as a 16-bit value to 0x1AC.
    mem.write_u16(game_state + 0x104, 0x1AB);
    mem.write_u8(game_state + 0xBA2, 1);
    const uint32_t t = spawn(start);
    frame();
    // Stops the test here if the set-up did not finish, because the checks below read objects that
    // would not exist.
    ASSERT_EQ(handler(t), run);
    EXPECT_EQ(objects_of(t), 11u);
    EXPECT_EQ(mem.u8(t + 0x35), 0xAB);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x1AC);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 0);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    EXPECT_EQ(mem.u16(t + 0x92), 64);
    EXPECT_EQ(mem.u16(t + 0x96), 6);
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{568}));
    // These four share the burst's spot. Object 3 is left out because this set-up does not touch
    // it, object 5 is the column that comes later, and 6 is the first smoke object, matching the 6
    // at +0x96.
    for (uint32_t i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(i);
        const uint32_t k = scenery(t, i);
        EXPECT_EQ(mem.f32(k + 0x04), 0.0f);
        EXPECT_EQ(mem.f32(k + 0x08), 150.0f);
        EXPECT_EQ(mem.f32(k + 0x0C), 442.0f);
    }
    for (uint32_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(mem.u16(scenery(t, i) + 0x10), 0);
        EXPECT_EQ(mem.u16(scenery(t, i) + 0x12), 0);
        EXPECT_EQ(mem.u16(scenery(t, i) + 0x14), 0);
    }
    struct Flash {
        uint32_t i, key;
    };
    // The two flashes share a model word and differ in their sort keys, which are one apart, and
    // in the entry resolved at +0x40.
    for (const Flash& f : {Flash{0, 0x800005EF}, Flash{2, 0x800005F0}}) {
        SCOPED_TRACE(f.i);
        const uint32_t k = scenery(t, f.i);
        EXPECT_EQ(mem.u32(k + 0x28), 0x110u) << "bank 976 entry 1";
        EXPECT_NE(mem.u32(k + 0x40), 0u);
        EXPECT_EQ(mem.u8(k + 0x3A), 0);
        EXPECT_EQ(mem.u32(k + 0x24), 0x300u);
        // The display address is stored with bit 30 set, so 0x80258FE0 is kept as 0xC0258FE0.
        EXPECT_EQ(mem.u32(k + 0x30), 0x80258FE0u | 0x40000000u);
        EXPECT_EQ(mem.u32(object_of(t, f.i) + 0x24), f.key);
        EXPECT_EQ(mem.f32(k + 0x18), 0.0f);
        // This word covers +0x48 to +0x4B, so it also shows that the opacity byte at +0x4B starts
        // at 255.
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFFFu);
        // The shift drops the lowest byte, which is not checked, and leaves the three colour
        // bytes.
        EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF00FFu) << "colour 2 (255, 0, 255)";
    }
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x40) - mem.u32(scenery(t, 0) + 0x40), 0x100u) << "entries 3 and 2";
    EXPECT_EQ(mem.u8(object_of(t, 2) + 0x22), 1);
    const uint32_t s = scenery(t, 4);
    EXPECT_EQ(mem.u32(s + 0x28), 0x210u) << "bank 3 entry 2";
    EXPECT_EQ(mem.u32(s + 0x24), 0x80300u);
    EXPECT_EQ(mem.f32(s + 0x20), 0.8f);
    EXPECT_EQ(mem.u32(s + 0x4C) >> 8, 0xFF00FFu);
    ASSERT_EQ(more->animation.calls().size(), 1u);
    EXPECT_EQ(more->animation.calls()[0].a2, 9u);
    EXPECT_EQ(more->animation.calls()[0].stack[1], 4u);
}

TEST_F(Scene41FixedBurst, ASetUpThatCannotMakeItsObjectsRetriesFromTheFirstMissingOne) {
    // Another task holds eleven of the pool's sixteen scenery records: five are left.
    const uint32_t filler = spawn(0x80240C38);
    // Eleven of sixteen records go to the filler, so the burst gets five of the eleven it needs.
    // The check inside the loop proves that the filler really took its share.
    for (int i = 0; i < 11; ++i) EXPECT_NE(call_u32(s6::create_object_wrapper_address, {filler, 0x80164F40}), 0u);
    const uint32_t t = spawn(start);
    frame();
    EXPECT_EQ(handler(t), start);
    EXPECT_EQ(objects_of(t), 5u);
    // The sound must wait until every object exists. Played earlier, it would repeat on each
    // retry.
    EXPECT_TRUE(more->sound_alt.calls().empty());
    frames(3);
    EXPECT_EQ(handler(t), start);
    EXPECT_EQ(objects_of(t), 5u) << "kept, and not made again";
    // One attempt in the first frame and three in `frames(3)` make 4, as each attempt raises the
    // counter before it fails.
    EXPECT_EQ(mem.u16(game_state + 0x104), 4) << "each attempt registers the task again";
    // Gives the filler's eleven records back, more than the six objects still missing, so the next
    // attempt can finish.
    retire(filler);
    frame();
    ASSERT_EQ(handler(t), run);
    EXPECT_EQ(objects_of(t), 11u);
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{568}));
}

TEST_F(Scene41FixedBurst, TheColumnGrowsToHeight2ThenEasesTowardItsFinalSize) {
    const uint32_t t = spawn(start);
    frame();
    const uint32_t column = scenery(t, 5);
    for (uint32_t off = 0; off < 0x50; off += 4) mem.write_u32(column + off, 0);  // pool records keep old values
    const uint32_t flash_0 = scenery(t, 0);
    mem.write_u8(scenery(t, 3) + 0x4B, 77);  // object 3 is not set up here: the smoke copies its opacity
    // The yaw loses 0x300 a frame and wraps at 16 bits: from 0x1000, six steps give 0xFE00. The
    // cast in the expected value follows the same wrap.
    mem.write_u16(flash_0 + 0x12, 0x1000);
    // The timer starts at 64, so frame f leaves it at 64 - f and the loop ends with it at 0. The
    // values read before `frame()` are the base for that frame's expected step.
    for (int f = 1; f <= 64; ++f) {
        SCOPED_TRACE(f);
        const float sx = mem.f32(column + 0x18), sy = mem.f32(column + 0x1C);
        const uint8_t a0 = mem.u8(flash_0 + 0x4B);
        const float s0 = mem.f32(flash_0 + 0x18);
        const uint16_t yaw0 = mem.u16(flash_0 + 0x12);
        frame();
        EXPECT_EQ(mem.u16(t + 0x92), 64 - f);
        // The opacity falls by 8 only while it is at least 17. From 255, thirty steps reach 15,
        // and the next frame sets it to 0, after which size and yaw stand still.
        if (a0 >= 17) {
            EXPECT_EQ(mem.u8(flash_0 + 0x4B), a0 - 8);
            EXPECT_EQ(mem.f32(flash_0 + 0x18), static_cast<float>(static_cast<double>(s0) + 0.5));
            EXPECT_EQ(mem.u16(flash_0 + 0x12), static_cast<uint16_t>(yaw0 - 0x300));
        } else {
            EXPECT_EQ(mem.u8(flash_0 + 0x4B), 0);
            EXPECT_EQ(mem.f32(flash_0 + 0x18), s0) << "a faded flash no longer grows";
        }
        if (f < 8) {
            EXPECT_EQ(mem.u32(column + 0x28), 0u) << "no column before timer 56";
        } else if (f == 8) {
            EXPECT_EQ(mem.u32(column + 0x28), 0xB10u) << "bank 976 entry 11";
            EXPECT_EQ(mem.f32(column + 0x18), 1.75f);
            EXPECT_EQ(mem.f32(column + 0x1C), 0.0f);
            EXPECT_EQ(mem.f32(column + 0x20), 1.75f);
            EXPECT_EQ(mem.f32(column + 0x08), 150.0f) << "at the centre";
            EXPECT_EQ(mem.f32(column + 0x0C), 442.0f);
            EXPECT_EQ(mem.u32(column + 0x4C) >> 8, 0xFF00FFu);
        } else if (sy < 2.0f) {
            // Height and width grow together by 0.25. From height 0 and width 1.75, eight frames
            // (9 to 16) reach 2.0 and 3.75. These steps are exact in binary, so no rounding blurs
            // the stop at 2.0.
            EXPECT_EQ(mem.f32(column + 0x1C), sy + 0.25f);
            EXPECT_EQ(mem.f32(column + 0x18), sx + 0.25f);
        } else {
            EXPECT_EQ(mem.f32(column + 0x1C), sy) << "the growth stops at 2.0";
            EXPECT_EQ(mem.f32(column + 0x18), sx);
        }
    }
    EXPECT_EQ(mem.f32(column + 0x1C), 2.0f);
    EXPECT_EQ(mem.f32(column + 0x18), 3.75f);
    // An odd opacity is planted so that the 255 expected below proves the run writes it again on
    // each of these frames.
    mem.write_u8(column + 0x4B, 9);
    for (int f = 0; f < 3; ++f) {
        const float sx = mem.f32(column + 0x18), sy = mem.f32(column + 0x1C), y = mem.f32(column + 0x08);
        frame();
        EXPECT_EQ(mem.u16(t + 0x92), 0) << "the timer is held at 0";
        EXPECT_EQ(mem.f32(column + 0x18), eased(sx, 3.0));
        EXPECT_EQ(mem.f32(column + 0x1C), eased(sy, 5.0));
        EXPECT_EQ(mem.f32(column + 0x08), eased(y, 300.0));
        EXPECT_EQ(mem.u8(column + 0x4B), 255);
    }
    EXPECT_EQ(handler(t), run) << "the burst never ends by itself";
    // The smoke, every third frame, 40 above the burst's usual lift, with object 3's opacity.
    const uint32_t puff = scenery(t, 6);
    EXPECT_EQ(mem.u32(puff + 0x28), 0x410u);
    EXPECT_EQ(mem.u8(puff + 0x4B), 77);
    EXPECT_EQ(mem.f32(puff + 0x04), 5.0f);
    // The parts are the centre's y, the usual lift of 10, the random offset of 5 and the extra 40,
    // which make 205.
    EXPECT_EQ(mem.f32(puff + 0x08), 150.0f + 10.0f + 5.0f + 40.0f);
    EXPECT_EQ(mem.f32(puff + 0x0C), 447.0f);
    EXPECT_EQ(mem.u32(puff + 0x4C) >> 8, 0xFF0000u);
}

// Only the player's height is changed, from 198.9 to 199.0, so the limit is fixed from both sides:
// 199.0 itself no longer freezes the burst.
TEST_F(Scene41FixedBurst, APlayerBelow199FreezesTheBurst) {
    const uint32_t t = spawn(start);
    frame();
    frames(3);
    const uint16_t timer = mem.u16(t + 0x92), counter = mem.u16(t + 0x94);
    const uint8_t flash = mem.u8(scenery(t, 0) + 0x4B);
    const size_t steered = steer->calls().size();
    place_player(0.0f, 198.9f, 0.0f);
    frames(5);
    EXPECT_EQ(mem.u16(t + 0x92), timer);
    EXPECT_EQ(mem.u16(t + 0x94), counter);
    EXPECT_EQ(mem.u8(scenery(t, 0) + 0x4B), flash);
    EXPECT_EQ(steer->calls().size(), steered) << "no sound update";
    EXPECT_EQ(testbench::camera_request(services->camera.calls().back()).tag, 0x8025C038u) << "the low-player camera";
    place_player(0.0f, 199.0f, 0.0f);
    frame();
    EXPECT_EQ(mem.u16(t + 0x92), timer - 1) << "resumes where it stopped";
    EXPECT_EQ(mem.u16(t + 0x94), counter + 1);
    ASSERT_EQ(steer->calls().size(), steered + 1);
    EXPECT_EQ(steer->calls().back().a0, t);
}

TEST_F(Scene41FixedBurst, EachHandlerWritesOnlyItsTaskObjectsAndTheCounters) {
    const uint32_t t = spawn(start);
    for (uint32_t state : {start, run}) {
        SCOPED_TRACE(state);
        // The call takes the timer from 57 to 56, the one value on which the column is set up, so
        // the writes of that step are covered too.
        if (state == run) mem.write_u16(t + 0x92, 57);  // the column's set-up is due
        mem.write_u32(t + 0x1C, state);
        // Runs again for each state because the set-up has added objects by the time the run
        // handler is called. It stays ahead of the snapshot so that its own writes are not counted
        // as the handler's.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(state, {t, object_array});
        std::vector<GuestRange> allowed{{t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x35, 1}, {t + 0x90, 0x10},
                                        {game_state + 0x104, 2}, {game_state + 0xBA2, 1}};
        if (state == start) {
            // Only the set-up creates objects, so only it may write the pool, the kernel lists for
            // new records, and the head of the task's object list at +0x24.
            allowed.insert(allowed.end(), {pool_heap, kernel_lists, {t + 0x24, 4}});
        } else {
            allowed.push_back(kernel_lists);  // the object tree's root links the sort keys move
            for (uint32_t i = 0; i < 11; ++i) {
                allowed.push_back({scenery(t, i), 0x50});
                allowed.push_back({object_of(t, i), 0x34});
            }
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), run);
    }
}

}  // namespace
