// The light column family over every row: without its signal nothing loads;
// with it the seven objects are built as the set-up lists them, the flash fades
// in to 240, the column stretches and widens, the event-slot task is signalled
// once when the column has widened and once when the ring loop ends, the rings
// rise 0.125 a frame and restart at the top, and the fade-out takes the flash
// to 0 and the column from 128 to 8 before it is forced to 0.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scene_family_harness.h"
#include "testbench/memory_diff.h"

namespace {

using namespace scene_family_test;

// One row's numbers as the tests expect them. They stay in double because the stretch, the
// widening and the ring rise are added in double and rounded to single once a frame. write_values
// fills the fields by position, so their order must match its list.
struct ColumnValues {
    double x, z, column_y, ring_base, scale_a, scale_b, scale_c, stretch, widening, ring_top, ring_restart;
};

class LightColumnFamily : public SceneFamilyTest {
protected:
    // Call this even when the result is not needed: value() also writes the synthetic datum into
    // guest memory wherever the row names an address, and the routines read it there.
    ColumnValues write_values(const LightColumnRow& r) {
        // The synthetic ring heights stand where the row's ring base puts the rings (a constant base may be far off 0).
        const double base = value(r.ring_base, 1.25);
        // With the synthetic numbers the rings start at 1.25, 4.25, ..., 13.25, top out at 17.0
        // and restart at 2.0. The 15.0 between top and restart is five ring spacings of 3.0, so a
        // ring that restarts keeps its distance to the others.
        return {value(r.x, 199.5), value(r.z, -230.25), value(r.column_y, 12.5), base,
                value(r.scale_a, 0.5), value(r.scale_b, 2.0), value(r.scale_c, 1.5), value(r.stretch, 0.05),
                value(r.widening, 0.025), value(r.ring_top, base + 15.75), value(r.ring_restart, base + 0.75)};
    }
};

// Counts the slot task's signals: after each frame a 1 in its +0x92 is one signal, cleared again.
struct SignalCounter {
    testbench::GuestMemory& mem;
    uint32_t task;
    std::vector<int> frames;
    // Run once after every frame. Clearing the word is what makes the count right: the slot task
    // has no handler to consume the signal, so a 1 left there would be counted again on each later
    // frame.
    void after(int frame) {
        if (mem.u16(task + 0x92) == 1) {
            frames.push_back(frame);
            mem.write_u16(task + 0x92, 0);
        }
    }
};

// The task's +0x92 is never set to 1 here, so five frames must leave the handler at the load
// state, with no objects and no bank request.
TEST_F(LightColumnFamily, WithoutItsSignalTheColumnNeverLoads) {
    for (const LightColumnRow& r : rows::light_columns) {
        SCOPED_TRACE(r.section);
        load_row_section(r.section);
        const uint32_t t = spawn(r.load);
        frames(5);
        EXPECT_EQ(handler(t), r.load);
        EXPECT_EQ(object_count(t), 0u);
        EXPECT_TRUE(more->type_bank.calls().empty());
        retire(t);
    }
}

// Follows one task per row through its whole life. Frames are counted from the load: 1 load, 1
// set-up, then 21 each for fade-in, grow and widen, which puts the first signal at frame 65.
TEST_F(LightColumnFamily, PlaysItsStagesAndSignalsTheSlotTaskExactlyTwice) {
    for (const LightColumnRow& r : rows::light_columns) {
        SCOPED_TRACE(r.section);
        load_row_section(r.section);
        const ColumnValues v = write_values(r);
        const uint32_t slot = spawn(0x80000000);
        mem.write_u32(slot + 0x1C, 0);  // an empty handler word: the walk skips it
        // The column finds the task it has to signal through this game-state word, so it must be
        // in place before the widening ends.
        mem.write_u32(game_state + r.signalled_slot, slot);
        const uint32_t t = spawn(r.load);
        mem.write_u16(t + 0x90, 0x0321);
        // The load state waits for this 1. The later stages reuse the same halfword as their frame
        // countdown.
        mem.write_u16(t + 0x92, 1);
        SignalCounter signals{mem, slot, {}};
        int f = 0;
        // The frame runs first and the signal is read after it, so f is the number of the frame
        // that raised it and can be compared with signals.frames.
        const auto step = [&] {
            frame();
            signals.after(++f);
        };
        step();  // the bank: type 9 with the task's value, the retire handler kept
        ASSERT_EQ(more->type_bank.calls().size(), 1u);
        const auto& bank = more->type_bank.calls()[0];
        EXPECT_EQ(bank.a0, t);
        EXPECT_EQ(bank.a1, retire_task);
        EXPECT_EQ(bank.a2, 0x0321u);
        EXPECT_EQ(bank.a3, 9u);
        ASSERT_EQ(handler(t), r.setup);
        step();  // the set-up
        ASSERT_EQ(object_count(t), 7u);
        ASSERT_EQ(handler(t), r.fade_in);
        // A count of 20 gives a stage 21 frames: 20 that change a value and one that finds the
        // count at 0 and hands over.
        EXPECT_EQ(mem.u16(t + 0x92), 20);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        const uint32_t display_bit = 0x40000000;
        for (uint32_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const uint32_t k = scenery(t, i);
            EXPECT_EQ(mem.u32(k + 0x28), 0x110u);  // bank 9 entry 1
            EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), 0x80000500u);
            EXPECT_EQ(mem.u32(k + 0x24) & 0x100, 0x100u);
            EXPECT_EQ(mem.u32(k + 0x30), r.ring_display | display_bit);
            // The low byte of this word, at +0x4B, is the alpha: 0x40 for the rings, 0x80 for the
            // column and 0 for the flash, which is the one that fades in.
            EXPECT_EQ(mem.u32(k + 0x48), 0x00FF0040u);
            EXPECT_EQ(mem.f32(k + 0x04), static_cast<float>(v.x));
            EXPECT_EQ(mem.f32(k + 0x08), static_cast<float>(3.0 * i + v.ring_base));
            EXPECT_EQ(mem.f32(k + 0x0C), static_cast<float>(v.z));
            EXPECT_EQ(mem.f32(k + 0x18), static_cast<float>(v.scale_a));
            EXPECT_EQ(mem.f32(k + 0x1C), static_cast<float>(v.scale_b));
            EXPECT_EQ(mem.f32(k + 0x20), static_cast<float>(v.scale_a));
        }
        const uint32_t column = scenery(t, 5);
        const uint32_t flash = scenery(t, 6);
        EXPECT_EQ(mem.u32(column + 0x28), 0x310u);
        EXPECT_EQ(mem.u32(column + 0x24) & 0x300, 0x300u);
        EXPECT_EQ(mem.u32(column + 0x30), r.column_display | display_bit);
        EXPECT_EQ(mem.u32(column + 0x48), 0x00FF0080u);
        // Shifting by 8 drops the low byte, so this compares the three upper bytes and leaves the
        // last one unchecked.
        EXPECT_EQ(mem.u32(column + 0x4C) >> 8, 0x00FF00u);
        EXPECT_EQ(mem.f32(column + 0x08), static_cast<float>(v.column_y));
        EXPECT_EQ(mem.f32(column + 0x18), static_cast<float>(v.scale_c));
        // The column starts with no height; the grow stage builds it up from 0.
        EXPECT_EQ(mem.f32(column + 0x1C), 0.0f);
        EXPECT_EQ(mem.u32(flash + 0x28), 0x410u);
        EXPECT_EQ(mem.u32(object_of(t, 6) + 0x24), 0x80000A0Au);
        EXPECT_EQ(mem.u32(flash + 0x30), r.flash_display | display_bit);
        EXPECT_EQ(mem.u32(flash + 0x48), 0xFFFFFF00u);
        EXPECT_EQ(mem.f32(flash + 0x04), static_cast<float>(v.x));
        EXPECT_EQ(mem.f32(flash + 0x08), static_cast<float>(v.column_y));
        EXPECT_EQ(mem.f32(flash + 0x0C), static_cast<float>(v.z));
        EXPECT_EQ(mem.f32(flash + 0x1C), static_cast<float>(v.scale_b));
        ASSERT_EQ(more->animation.calls().size(), 1u);
        const auto& anim = more->animation.calls()[0];
        EXPECT_EQ(anim.a1, 9u);
        EXPECT_EQ(anim.a2, 0u);
        // The speed argument travels in an integer register, so it is compared as the bit pattern
        // of 1.0f.
        EXPECT_EQ(anim.a3, std::bit_cast<uint32_t>(1.0f));
        EXPECT_EQ(anim.stack[0], 1u);
        EXPECT_EQ(anim.stack[1] & 0xFF, 5u);

        for (int i = 0; i < 21; ++i) step();  // 20 steps of +12 and the end frame
        EXPECT_EQ(mem.u8(flash + 0x4B), 240);
        ASSERT_EQ(handler(t), r.grow);
        float scale_y = 0.0f;
        // Repeats the additions instead of multiplying by 20, because rounding to single after
        // each one can leave the last bits different from 20 * stretch.
        for (int i = 0; i < 20; ++i) scale_y = static_cast<float>(static_cast<double>(scale_y) + v.stretch);
        for (int i = 0; i < 21; ++i) step();
        EXPECT_EQ(mem.f32(column + 0x1C), scale_y);
        ASSERT_EQ(handler(t), r.widen);
        EXPECT_TRUE(signals.frames.empty());
        float scale_xz = static_cast<float>(v.scale_c);
        for (int i = 0; i < 20; ++i) scale_xz = static_cast<float>(static_cast<double>(scale_xz) + v.widening);
        for (int i = 0; i < 21; ++i) step();
        EXPECT_EQ(mem.f32(column + 0x18), scale_xz);
        EXPECT_EQ(mem.f32(column + 0x20), scale_xz);
        ASSERT_EQ(handler(t), r.rings);
        // Exactly one signal, raised in the very frame that switched to the ring state.
        EXPECT_EQ(signals.frames, std::vector<int>{f});
        EXPECT_EQ(mem.u16(t + 0x92), 0);

        // The ring loop: 0.125 a frame, restarted at the top, until the second signal.
        std::vector<float> y;
        // The rings have not moved during the earlier stages, so the model starts from the set-up
        // heights.
        for (uint32_t i = 0; i < 5; ++i) y.push_back(static_cast<float>(3.0 * i + v.ring_base));
        const auto expect_rings = [&] {
            for (uint32_t i = 0; i < 5; ++i) {
                y[i] = static_cast<float>(static_cast<double>(y[i]) + 0.125);
                // The test comes after the move and includes equality, so a ring that lands
                // exactly on the top is never seen there; it shows the restart height in the same
                // frame.
                if (static_cast<double>(y[i]) >= v.ring_top) y[i] = static_cast<float>(v.ring_restart);
            }
        };
        bool restarted = false;
        // Long enough for every synthetic ring to restart: the highest needs (17.0 - 13.25) /
        // 0.125 = 30 frames, the lowest (17.0 - 1.25) / 0.125 = 126.
        for (int i = 0; i < 200; ++i) {
            step();
            expect_rings();
            for (uint32_t k = 0; k < 5; ++k) {
                ASSERT_EQ(mem.f32(scenery(t, k) + 0x08), y[k]) << "ring " << k << " frame " << f;
                restarted = restarted || y[k] == static_cast<float>(v.ring_restart);
            }
        }
        EXPECT_TRUE(restarted);
        EXPECT_EQ(handler(t), r.rings);
        EXPECT_EQ(signals.frames.size(), 1u);
        // This signal goes to the column task itself and ends its ring loop; the ones counted go
        // from the column to the slot task.
        mem.write_u16(t + 0x92, 1);
        step();  // the rings move once more, then their alpha is cleared
        expect_rings();
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(mem.f32(scenery(t, k) + 0x08), y[k]);
            EXPECT_EQ(mem.u8(scenery(t, k) + 0x4B), 0);
        }
        ASSERT_EQ(handler(t), r.fade_out);
        EXPECT_EQ(signals.frames.size(), 2u);
        EXPECT_EQ(signals.frames.back(), f);
        // Over these 20 frames the flash loses 240, 12 a frame, and the column 120, 6 a frame, so
        // the column still has 8 left for the end frame to clear.
        for (int i = 0; i < 20; ++i) step();
        EXPECT_EQ(mem.u8(flash + 0x4B), 0);
        EXPECT_EQ(mem.u8(column + 0x4B), 8);
        step();
        EXPECT_EQ(mem.u8(column + 0x4B), 0);
        if (r.end == ColumnEnd::retire) {
            EXPECT_EQ(handler(t), retire_task);
            // 0xFFFF is a 16-bit count of 0 lowered once more.
            EXPECT_EQ(mem.u16(t + 0x92), 0xFFFF);
        } else {
            // Spoils the alpha to show that the holding end writes 0 again each frame, and does
            // not merely leave the old 0 alone.
            mem.write_u8(column + 0x4B, 7);
            step();
            EXPECT_EQ(handler(t), r.fade_out);
            EXPECT_EQ(mem.u8(column + 0x4B), 0);
        }
        EXPECT_EQ(signals.frames.size(), 2u);
        std::vector<uint32_t> sounds;
        for (const auto& c : more->sound_alt.calls()) sounds.push_back(c.a0);
        EXPECT_EQ(sounds, (std::vector<uint32_t>{563, 564, 1615}));
        retire(t);
        retire(slot);
        // The call logs carry over from row to row, and the next row expects exactly one bank
        // call, one animation call and three sounds.
        more->type_bank.clear_calls();
        more->sound_alt.clear_calls();
        more->animation.clear_calls();
    }
}

// Each state once through the function table at the frame of its end action:
// only the task's words, its objects' kind records and the slot task's signal change.
TEST_F(LightColumnFamily, EachStateWritesOnlyItsFields) {
    for (const LightColumnRow& r : rows::light_columns) {
        SCOPED_TRACE(r.section);
        load_row_section(r.section);
        // The result is not used; the call is needed for the synthetic data it writes.
        write_values(r);
        const uint32_t slot = spawn(0x80000000);
        mem.write_u32(slot + 0x1C, 0);
        mem.write_u32(game_state + r.signalled_slot, slot);
        const uint32_t t = spawn(r.load);
        mem.write_u16(t + 0x92, 1);
        struct Step {
            uint32_t state, successor;
            uint16_t counter;
        };
        const uint32_t end = r.end == ColumnEnd::retire ? retire_task : r.fade_out;
        // The order matters, since the set-up builds the objects the later states work on. A count
        // of 3 keeps a timed stage running and 0 takes its end branch; for the load and the rings,
        // 1 is the signal they wait for.
        for (const Step& s : std::vector<Step>{{r.load, r.setup, 1},
                                               {r.setup, r.fade_in, 1},
                                               {r.fade_in, r.fade_in, 3},
                                               {r.fade_in, r.grow, 0},
                                               {r.grow, r.grow, 3},
                                               {r.grow, r.widen, 0},
                                               {r.widen, r.widen, 3},
                                               {r.widen, r.rings, 0},
                                               {r.rings, r.rings, 0},
                                               {r.rings, r.fade_out, 1},
                                               {r.fade_out, r.fade_out, 3},
                                               {r.fade_out, end, 0}}) {
            SCOPED_TRACE(s.state);
            mem.write_u16(t + 0x92, s.counter);
            mem.write_u32(t + 0x1C, s.state);
            // Refreshes the object array the routine is handed. It runs before the snapshot, so
            // its own writes are not held against the state.
            call(s6::collect_task_objects_address, {t});
            std::vector<testbench::GuestRange> allowed{{t + 0x1C, 4}, {t + 0x24, 4}, {t + 0x28, 2}, {t + 0x90, 4},
                                                       {slot + 0x92, 2}};
            if (s.state == r.setup) {
                // The set-up takes seven objects and their kind records from the pools in the game heap.
                allowed.push_back({testbench::scene_modules::heap_start, testbench::scene_modules::heap_size});
                allowed.push_back({velquora::kernel::task_globals::object_free_list, 4});
                allowed.push_back({velquora::kernel::task_globals::object_root, velquora::kernel::game_object::size});
            }
            // Uses the objects present before the call. For the set-up there are none yet, which
            // is why the whole heap is allowed above.
            for (uint32_t i = 0; i < object_count(t); ++i) {
                allowed.push_back({object_of(t, i) + 0x22, 1});
                allowed.push_back({object_of(t, i) + 0x24, 4});
                allowed.push_back({scenery(t, i), 0x50});
            }
            // Taken after the test's own writes, so that any difference comes from the routine.
            testbench::MemorySnapshot before(rdram());
            call(s.state, {t, object_array});
            EXPECT_EQ(unexpected_changes(before, allowed), "");
            EXPECT_EQ(handler(t), s.successor);
        }
        retire(t);
        retire(slot);
    }
}

}  // namespace
