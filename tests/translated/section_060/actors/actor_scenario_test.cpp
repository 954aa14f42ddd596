// A scripted event played frame by frame the way an event overlay drives
// its actors: actors 1 to 10 created, waiting for their models, held, then
// each taking an untimed and a timed motion through its slot's motion
// sequence until ready, three of them fading out and actor 2 running its
// model-entry cycle; actor 23 assembling at (0, 0, 95) through its seven
// states; actor 15 hovering. The runtime's slots, sequences, clock, timers,
// fades and every actor member run as written; the model routines are
// contract stand-ins.
#include <bit>
#include <map>

#include "actor_harness.h"

namespace actor_test {
namespace {


constexpr uint32_t actors_count = 10;
constexpr uint32_t unit_us = 0x801DD228;


const actors::ActorRow* const actor_rows[] = {
    nullptr, &rows::actor_01, &rows::actor_02, &rows::actor_03, &rows::actor_04, &rows::actor_05,
    &rows::actor_06, &rows::actor_07, &rows::actor_08, &rows::actor_09, &rows::actor_10};

// The first handler of each actor's task (its create routine), its is_ready and busy.
constexpr uint32_t creates[] = {0, 0x801CDE80, 0x801CE760, 0x801CF0B0, 0x801CF890, 0x801CFEC0,
                                0x801D0690, 0x801D0CD0, 0x801D1420, 0x801D1760, 0x801D1BD0};
constexpr uint32_t readies[] = {0, 0x801CE284, 0x801CEDE4, 0x801CF3CC, 0x801CFD50, 0x801D0408,
                                0x801D0A34, 0x801D11D4, 0x801D16D4, 0x801D1A74, 0x801D20BC};
constexpr uint32_t busies[] = {0, 0x801CE274, 0x801CEDD4, 0x801CF3BC, 0x801CFD40, 0x801D03F8,
                               0x801D0A24, 0x801D11C4, 0x801D16C4, 0x801D1A64, 0x801D20AC};

class Scenario : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The event clock stays the fixture's stand-in (now_us), moved with the console clock
        // that the keyed timers read.
        mem.write_words(0x801DAAF4, {0x80590000, 0x80590000});  // both entry lists: rest for 2 frames, then again
        mem.write_words(0x80590000, {0, 2, 0xFFFFFFFF, 0});
        mem.write_f64(unit_us, 1000000.0);
        mem.write_f64(0x801DCED8, 1000000.0);  // the timers' unit
        call(0x801C0C7C);                      // keyed timers reset
        call(s60::reset_event_clock_address);
        call(s60::reset_actor_registry_address);
        call(s60::clear_actor_mailbox_slots_address);
        mem.write_u32(0x801DAAC0, 0);
        mem.write_u32(release_word, 0);
        for (uint32_t n = 1; n <= actors_count; ++n) build_actor(n);
        create_task->on_call([](uint8_t* rdram, zephr_context* c) {
            // The kernel's actor set-up, collapsed into the call: the handler is installed at once.
            const uint32_t t = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, t + 0x64, zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10));
            zephr::store_u32(rdram, t + 0x1C, zephr::load_u32(rdram, t + 0x64));
            c->r2 = c->r4;
        });
        collect.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t t = static_cast<uint32_t>(c->r4);
            for (uint32_t i = 0; i < 24; ++i) mem.write_u32(object_array + 4 * i, objects_of_task(t, i));
            c->r2 = 24;
        });
        animate.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t r = static_cast<uint32_t>(c->r5);
            for (uint32_t i = 0; i < 12; i += 4) mem.write_u32(model_point + i, mem.u32(r + 0x44 + i));
            c->r2 = 1;
        });
        // The motions' words onto the kind records of objects 0 to 17 of the array.
        vec5c_all->on_call([this](uint8_t*, zephr_context* c) {
            for (uint32_t i = 0; i < 18; ++i)
                mem.write_words(mem.u32(mem.u32(object_array + 4 * i) + 0x2C) + 0x5C,
                                {static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6), static_cast<uint32_t>(c->r7)});
        });
        blend.on_call([this](uint8_t*, zephr_context* c) { c->r2 = ++timed_frames[static_cast<uint32_t>(c->r5)] % 3 == 0; });
        set_40->on_call([this](uint8_t*, zephr_context* c) { show(c, 0x40); });
        set_44->on_call([this](uint8_t*, zephr_context* c) { show(c, 0x44); });
        fades_run_on_the_event_timer();
        handler.on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u32(static_cast<uint32_t>(c->r4) + 0x1C, static_cast<uint32_t>(c->r5));
        });
    }

    void build_actor(uint32_t n) {
        const uint32_t t = task_of(n);
        mem.write_u32(t + 0x1C, creates[n]);
        mem.write_u32(t + 0x24, object_of(n, 0));
        mem.write_u32(t + 0x5C, record_of(n));
        mem.write_u16(record_of(n) + 0x0C, 20);
        mem.write_u32(record_of(n) + 0x04, part_list);
        mem.write_words(record_of(n) + 0x44, {std::bit_cast<uint32_t>(1.0f * n), 0, 0});
        for (uint32_t i = 0; i < 24; ++i) {
            mem.write_u32(object_of(n, i) + 0x18, t);
            mem.write_u32(object_of(n, i) + 0x2C, kind_of(n, i));
            mem.write_u8(kind_of(n, i) + 0x4B, 255);
        }
        const actors::ActorRow& row = *actor_rows[n];
        for (const actors::Extra& x : row.extras)
            if (x.step == actors::Step::prop_flag || x.step == actors::Step::bank_prop ||
                x.step == actors::Step::prop_settings)
                mem.write_u32(x.word, 0);
        if (row.alt_parts_option != 0) mem.write_u32(row.alt_parts_option, 0);
        for (uint32_t w : {0x801DB0A0u, 0x801DB1B8u}) mem.write_u32(w, 0);  // no props on actors 7 and 10
    }
    uint32_t objects_of_task(uint32_t t, uint32_t i) const {
        for (uint32_t n = 1; n <= actors_count; ++n)
            if (task_of(n) == t) return i < 20 ? object_of(n, i) : 0;
        if (t == task) return i < part_count ? object(i) : 0;
        return 0;
    }
    // The stand-in model-entry setters show (bank, entry) in the first object's kind word.
    void show(zephr_context* c, uint32_t word) {
        const uint32_t first = mem.u32(static_cast<uint32_t>(c->r4) + 0x24);
        mem.write_u32(mem.u32(first + 0x2C) + word, static_cast<uint32_t>(c->r5) << 16 | static_cast<uint32_t>(c->r6));
    }
    // One frame of the task walk over the ten actors: each handler gets its task's objects.
    void walk() {
        for (uint32_t n = 1; n <= actors_count; ++n) {
            const uint32_t t = task_of(n);
            for (uint32_t i = 0; i < 24; ++i) mem.write_u32(object_array + 4 * i, i < 20 ? object_of(n, i) : 0);
            call(mem.u32(t + 0x1C), {t, object_array});
        }
    }
    uint32_t sequence(uint32_t n) {
        return call_u32(s60::run_motion_sequence_address,
                        {n - 1, readies[n], n, n, 0u, testbench::F32{0.0f}, busies[n], 100 + n, 1u, 2u,
                         testbench::F32{2.0f}});
    }

    void advance_to(uint64_t us) {
        set_clock_us(us);
        now_us = us;
    }

    std::map<uint32_t, uint32_t> timed_frames;
};

TEST_F(Scenario, ActorsOneToTenAreCreatedMovedFadedAndCycled) {
    for (uint32_t n = 1; n <= actors_count; ++n) {
        EXPECT_EQ(call_u32(s60::next_actor_slot_ok_address), n < 10 ? 1u : 0u);  // ten slots, the tenth answers 0
        call(s60::bind_actor_motion_mailbox_address, {n - 1, actor_rows[n]->mailbox});
        call(s60::bind_actor_timed_motion_mailbox_address, {n - 1, actor_rows[n]->mailbox + 4});
    }
    // Create, model wait and set-up: three frames bring every actor to its update.
    for (int frame = 0; frame < 3; ++frame) walk();
    for (uint32_t n = 1; n <= actors_count; ++n) {
        EXPECT_EQ(mem.u32(task_of(n) + 0x1C), actor_rows[n]->update) << n;
        EXPECT_EQ(call_u32(readies[n]), 1u) << n;
    }
    EXPECT_EQ(mem.u32(kind_of(7, 0) + 0x44), 320u << 16 | 3u);  // actor 7's second entry
    EXPECT_EQ(mem.u32(0x801DB0B0), 2u);                          // actor 7 registered after actor 1
    // The sequences: posted while held, nothing moves until the release.
    for (uint32_t n = 1; n <= actors_count; ++n) EXPECT_EQ(sequence(n), 0u);
    walk();
    for (uint32_t n = 1; n <= actors_count; ++n) EXPECT_NE(mem.u32(actor_rows[n]->mailbox), 0u) << n;
    call(0x801CC530);  // release_event_actors
    std::vector<int> finished(actors_count + 1, -1);
    for (int frame = 0; frame < 20; ++frame) {
        walk();
        for (uint32_t n = 1; n <= actors_count; ++n) {
            const uint32_t done = sequence(n);
            if (done == 1) {
                EXPECT_EQ(finished[n], -1) << "actor " << n << " finished twice";
                finished[n] = frame;
            }
        }
    }
    for (uint32_t n = 1; n <= actors_count; ++n) {
        EXPECT_GE(finished[n], 0) << n;
        EXPECT_EQ(call_u32(readies[n]), 1u) << n;
        EXPECT_EQ(mem.u32(kind_of(n, 3) + 0x5C), n) << n;  // the untimed motion reached the parts
        EXPECT_EQ(mem.f32(actor_rows[n]->position), static_cast<float>(n)) << n;
        if (actor_rows[n]->motion != 0) {
            EXPECT_EQ(mem.u32(actor_rows[n]->motion), n) << n;
        }
    }
    EXPECT_EQ(call_u32(0x801CEE30, {2u, 2u}), 1u);  // actor 2's motion_is
    // Fades of actors 1, 3 and 9 from 255 to 0 over one second of event time.
    call(0x801CE308, {1u, 11u, testbench::F32{1.0f}, 255u, 0u, 0u});
    call(0x801CF514, {1u, 13u, testbench::F32{1.0f}, 255u, 0u, 0u});
    call(0x801D1B10, {1u, 19u, testbench::F32{1.0f}, 255u, 0u, 0u});
    advance_to(500000);
    walk();
    for (uint32_t n : {1u, 3u, 9u}) EXPECT_EQ(mem.u8(kind_of(n, 5) + 0x4B), 128u) << n;
    EXPECT_EQ(call_u32(0x801CF590), 0u);
    advance_to(1000000);
    walk();
    EXPECT_EQ(call_u32(0x801CF590), 1u);  // actor 3's fade is done
    EXPECT_EQ(mem.u32(0x801DAC7C) | mem.u32(0x801DB174), 0u);
    EXPECT_EQ(mem.u8(kind_of(9, 5) + 0x4B), 128u);  // the last step writes no alpha
    // Actor 2's cycle: steps at 0.1 s, 0.2 s, ... of modes 1, 2, 0, ...; then back to rest.
    mem.write_f64(0x801DD440, 1000000.0);
    for (uint32_t i = 0; i < 15; ++i) mem.write_words(0x801DAD64 + 8 * i, {std::bit_cast<uint32_t>(0.1f * (i + 1)), (i + 1) % 3});
    call(0x801CED5C, {1u});
    advance_to(1150000);
    walk();
    EXPECT_EQ(mem.u32(kind_of(2, 0) + 0x40), 45u << 16 | 1u);
    advance_to(1250000);
    walk();
    EXPECT_EQ(mem.u32(kind_of(2, 0) + 0x40), 45u << 16 | 2u);
    call(0x801CED5C, {0u});
    EXPECT_EQ(mem.u32(kind_of(2, 0) + 0x40), 45u << 16 | 0u);
}

TEST_F(Scenario, ActorTwentyThreeAssemblesAtThePointAndActorFifteenHovers) {
    // Actor 23's sequence, begun at (0, 0, 95) as the overlay does; one listed part with a matrix.
    mem.write_u32(0x801E17B0, task);
    mem.write_words(0x801E17D8, {0, 0, std::bit_cast<uint32_t>(95.0f)});
    for (uint32_t k = 0; k < 24; ++k) mem.write_u32(0x801DBAF4 + 4 * k, k == 0 ? 4 : 30);
    mem.write_u32(object(4) + 0x1C, 0x805A0000);
    for (uint32_t j = 0; j < 10; ++j) mem.write_words(0x801DD5F0 + 8 * j, {3, std::bit_cast<uint32_t>(0.1f * j)});
    mem.write_f32(0x801DD65C, 1.0f);
    mem.write_u32(0x801DBAF0, 0);
    const auto decompose = patched(s60::decompose_part_matrix_13bit_address);
    const auto to_float = patched(s6::guMtxL2F_address);
    to_float->on_call([this](uint8_t*, zephr_context* c) {
        mem.write_words(static_cast<uint32_t>(c->r4) + 48, {std::bit_cast<uint32_t>(12.0f), 0, std::bit_cast<uint32_t>(-4.0f)});
    });
    int frames = 0;
    while (call_u32(0x801D7798) == 0) ASSERT_LT(++frames, 1000);
    EXPECT_EQ(frames, 1 + 1 + 9 * 4 + 256 + 1 + 91);
    EXPECT_EQ(mem.u32(0x801DBAF0), 6u);
    EXPECT_EQ(mem.f32(kind(4) + 0x18), 1.0f);
    EXPECT_EQ(mem.u32(kind(1) + 0x48), 0x000000FFu);
    EXPECT_EQ(mem.f32(kind(0) + 0x0C), 95.0f);
    EXPECT_EQ(mem.u16(kind(0) + 0x12), 4096u);
    EXPECT_EQ(decompose->calls().size(), 1u);
    // Actor 15 hovers about its height: up, over the top, down through the base.
    mem.write_u32(0x801E14A0, task);
    mem.write_f32(kind(0) + 0x08, 20.0f);
    // Start (1, 0.375), after a downward crossing (-1, -0.25), after an upward one (1, 0.375).
    mem.write_words(0x801DD53C, {std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(0.375f),
                                 std::bit_cast<uint32_t>(-1.0f), std::bit_cast<uint32_t>(-0.25f),
                                 std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(0.375f)});
    mem.write_words(0x801DB374, {0, 0});
    mem.write_u32(0x801DB384, 0);
    mem.write_u32(0x801DB388, 0);
    release_actors();
    call(0x801D3750, {1u});
    std::vector<float> heights;
    for (int frame = 0; frame < 17; ++frame) {
        call(0x801D33EC, {task, object_array});
        heights.push_back(mem.f32(kind(0) + 0x08));
    }
    EXPECT_EQ(heights[2], 21.875f);   // the top: 1 + 0.625 + 0.25
    EXPECT_EQ(heights[6], 19.125f);   // crossed downward at -0.875
    EXPECT_EQ(heights[10], 16.625f);  // the bottom of the lower parabola, -3.375
    EXPECT_EQ(heights[11], 16.625f);
    EXPECT_EQ(heights[16], 20.375f);  // crossed upward again
    EXPECT_EQ(mem.f32(0x801DB3F4), 20.0f);
}

}  // namespace
}  // namespace actor_test
