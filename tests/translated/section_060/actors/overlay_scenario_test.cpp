// An event overlay's script played frame by frame on actors 3, 15 and 23:
// created through their first handlers, held with their motions waiting,
// released to take them, faded out over one second of event time, then
// actor 15 runs its pose sequence and actor 23 its assembly, both to their
// end states. Every actor routine, the clock, the timers and the fade step
// run as written (the matrix conversion and the arctangent too); the model
// routines are contract stand-ins.
#include <bit>
#include <map>

#include "actor_harness.h"

namespace actor_test {
namespace {

struct Actor {
    uint32_t n, create, main, ready, busy, idle, start, mailbox;
};
constexpr Actor cast[] = {
    {3, 0x801CF0B0, 0x801CF180, 0x801CF3CC, 0x801CF3BC, 0x801CF590, 0x801CF514, 0x801DADFC},
    {15, 0x801D3300, 0x801D33EC, 0x801D3630, 0x801D3620, 0x801D3708, 0x801D3688, 0x801DB374},
    {23, 0x801D7250, 0x801D7314, 0x801D7540, 0x801D7530, 0x801D7624, 0x801D75A4, 0x801DBAD4},
};
constexpr uint32_t parts = 20;
constexpr uint32_t matrices = 0x805A0000;


class OverlayScenario : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_f64(0x801DD228, 1000000.0);  // the fade's unit: one second
        mem.write_f64(0x801DCED8, 1000000.0);  // the timers' unit
        call(0x801C0C7C);                      // keyed timers reset
        call(s60::reset_event_clock_address);
        mem.write_u32(release_word, 0);
        mem.write_u32(0x801DB380, 1);  // actor 15 loads bank 47
        for (const Actor& a : cast) build(a.n, a.create);
        create_task->on_call([](uint8_t* rdram, zephr_context* c) {
            // The actor set-up collapsed into the call: the first handler is installed at once.
            const uint32_t t = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, t + 0x1C, zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10));
            c->r2 = c->r4;
        });
        handler.on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u32(static_cast<uint32_t>(c->r4) + 0x1C, static_cast<uint32_t>(c->r5));
        });
        collect.on_call([this](uint8_t*, zephr_context* c) { fill_array(static_cast<uint32_t>(c->r4)); });
        animate.on_call([](uint8_t*, zephr_context* c) { c->r2 = 1; });
        vec5c_all->on_call([this](uint8_t*, zephr_context* c) { moved[static_cast<uint32_t>(c->r5)]++; });
        vec5c_mask->on_call([this](uint8_t*, zephr_context* c) { moved[static_cast<uint32_t>(c->r5)]++; });
        blend.on_call([this](uint8_t*, zephr_context* c) { c->r2 = ++timed[static_cast<uint32_t>(c->r5)] % 3 == 0; });
        fades_run_on_the_event_timer();
    }

    void build(uint32_t n, uint32_t create) {
        const uint32_t t = task_of(n);
        mem.write_u32(t + 0x1C, create);
        mem.write_u32(t + 0x24, object_of(n, 0));
        mem.write_u32(t + 0x5C, record_of(n));
        mem.write_u16(record_of(n) + 0x0C, parts);
        mem.write_u32(record_of(n) + 0x04, part_list);
        for (uint32_t i = 0; i < 24; ++i) {
            mem.write_u32(object_of(n, i) + 0x1C, 0);
            mem.write_u32(object_of(n, i) + 0x2C, kind_of(n, i));
            mem.write_u32(kind_of(n, i) + 0x24, i == 2 ? 0x15 : 0x3);
            mem.write_u8(kind_of(n, i) + 0x4B, 255);
        }
    }
    void fill_array(uint32_t t) {
        for (const Actor& a : cast)
            if (task_of(a.n) == t)
                for (uint32_t i = 0; i < 24; ++i) mem.write_u32(object_array + 4 * i, i < parts ? object_of(a.n, i) : 0);
    }
    // One frame of the task walk: each actor's handler with its task's objects.
    void walk() {
        for (const Actor& a : cast) {
            fill_array(task_of(a.n));
            call(mem.u32(task_of(a.n) + 0x1C), {task_of(a.n), object_array});
        }
    }
    // A part's fixed-point matrix: no rotation, size 1, at (x, y, z).
    void place(uint32_t n, uint32_t i, float x, float y, float z) {
        const uint32_t at = matrices + 0x40 * (24 * n + i);
        write_fixed_matrix(at, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
        mem.write_u32(object_of(n, i) + 0x1C, at);
    }
    void advance_to(uint64_t us) {
        set_clock_us(us);
        now_us = us;
    }

    std::map<uint32_t, int> moved, timed;
};

TEST_F(OverlayScenario, ActorsThreeFifteenAndTwentyThreeRunFromCreationToTheirEndStates) {
    walk();  // create: each installs its model wait
    walk();  // the objects exist: each reaches its main handler
    for (const Actor& a : cast) {
        EXPECT_EQ(mem.u32(task_of(a.n) + 0x1C), a.main) << a.n;
        EXPECT_EQ(call_u32(a.ready), 1u) << a.n;
    }
    EXPECT_EQ(create_task->calls().at(1).a1, 47u);  // actor 15's bank with its option set
    // Held: the posted motions wait in the mailboxes.
    for (const Actor& a : cast) {
        set_message(message + 0x20 * a.n, 100 + a.n, static_cast<uint16_t>(a.n), 0, 1.0f);
        set_message(message + 0x20 * a.n + 12, 200 + a.n, 1, 2, 2.0f);
        mem.write_words(a.mailbox, {message + 0x20 * a.n, message + 0x20 * a.n + 12});
    }
    walk();
    for (const Actor& a : cast) {
        EXPECT_EQ(call_u32(a.busy), 1u) << a.n;
        EXPECT_EQ(call_u32(a.ready), 0u) << a.n;
    }
    EXPECT_TRUE(moved.empty());
    call(0x801CC530);  // release_event_actors
    int frames = 0;
    for (; frames < 10; ++frames) {
        walk();
        if (call_u32(cast[0].busy) + call_u32(cast[1].busy) + call_u32(cast[2].busy) == 0) break;
    }
    EXPECT_EQ(frames, 2);  // the timed step completes on its third frame
    walk();                // one idle frame reports the step done
    for (const Actor& a : cast) {
        EXPECT_EQ(moved[100 + a.n], 1) << a.n;
        EXPECT_EQ(call_u32(a.ready), 1u) << a.n;
    }
    // Fades from 255 to 0 over one second of event time.
    for (const Actor& a : cast) call(a.start, {1u, 10 + a.n, testbench::F32{1.0f}, 255u, 0u, 0u, 0u});
    for (const Actor& a : cast) EXPECT_EQ(call_u32(a.idle), 0u) << a.n;
    advance_to(500000);
    walk();
    for (const Actor& a : cast) EXPECT_EQ(mem.u8(kind_of(a.n, 5) + 0x4B), 128u) << a.n;
    advance_to(1000000);
    walk();
    for (const Actor& a : cast) EXPECT_EQ(call_u32(a.idle), 1u) << a.n;
    // Actor 15's pose sequence: parts 3 and 7 listed with their matrices, the rest without.
    for (uint32_t i = 0; i < 24; ++i) mem.write_u32(0x801DB394 + 4 * i, i == 0 ? 3 : i == 1 ? 7 : 0);
    place(15, 3, 10.0f, 20.0f, 30.0f);
    place(15, 7, -6.0f, 4.0f, 2.0f);
    mem.write_f32(0x801DD530, 1.0f);
    mem.write_f32(0x801DD534, 1.0f);
    mem.write_f32(0x801DD538, 0.5f);
    call(0x801D3788, {testbench::F32{40.0f}, testbench::F32{8.0f}, std::bit_cast<uint32_t>(-16.0f)});
    frames = 0;
    while (true) {
        walk();
        if (call_u32(0x801D38B4) == 1) break;
        ASSERT_LT(++frames, 1000);
    }
    EXPECT_EQ(frames, 1 + 121 + 1 + 256 + 31);
    EXPECT_EQ(mem.u32(0x801DB388), 1u);  // the main handler stays out of the way
    for (uint32_t i : {3u, 7u}) {
        EXPECT_EQ(mem.f32(kind_of(15, i) + 0x04), 40.0f) << i;
        EXPECT_EQ(mem.f32(kind_of(15, i) + 0x08), 8.0f) << i;
        EXPECT_EQ(mem.f32(kind_of(15, i) + 0x0C), -16.0f) << i;
        EXPECT_EQ(mem.f32(kind_of(15, i) + 0x18), 1.5f) << i;
        EXPECT_EQ(mem.u8(kind_of(15, i) + 0x48), 255u) << i;
    }
    EXPECT_EQ(mem.f32(kind_of(15, 5) + 0x18), 0.0f);  // not listed: never scaled
    mem.write_u32(cast[1].mailbox, message);
    walk();
    EXPECT_EQ(mem.u32(cast[1].mailbox), message);  // guarded: the request is not taken
    // Actor 23: its parts lit at half alpha, then its assembly at (0, 0, 95) with part 4 listed.
    call(0x801D82B8, {0x180u});
    EXPECT_EQ(mem.u32(kind_of(23, 1) + 0x48), 0xFFFFFF80u);
    for (uint32_t k = 0; k < 24; ++k) mem.write_u32(0x801DBAF4 + 4 * k, k == 0 ? 4 : 30);
    place(23, 4, 12.0f, 0.0f, -4.0f);
    for (uint32_t j = 0; j < 10; ++j) mem.write_words(0x801DD5F0 + 8 * j, {3, std::bit_cast<uint32_t>(0.1f * j)});
    mem.write_f32(0x801DD65C, 1.0f);
    mem.write_f32(0x801DD660, 0.001f);
    call(0x801D766C, {testbench::F32{0.0f}, testbench::F32{0.0f}, std::bit_cast<uint32_t>(95.0f)});
    EXPECT_EQ(mem.u32(kind_of(23, 1) + 0x48), 0x000000FFu);
    frames = 0;
    while (true) {
        walk();
        if (call_u32(0x801D7798) == 1) break;
        ASSERT_LT(++frames, 1000);
    }
    EXPECT_EQ(frames, 1 + 1 + 9 * 4 + 256 + 1 + 91);
    EXPECT_EQ(mem.u32(0x801DBAF0), 6u);
    EXPECT_EQ(mem.f32(kind_of(23, 4) + 0x18), 1.0f);
    EXPECT_EQ(mem.u32(kind_of(23, 1) + 0x48), 0x000000FFu);
}

}  // namespace
}  // namespace actor_test
