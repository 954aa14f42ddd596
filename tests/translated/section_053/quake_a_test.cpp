// Quake sequence A: the set-up builds its objects from the module's table
// (kinds 3 and 7; other kinds nothing, later entries keep their own index) and
// saves the colours; the run holds while the play byte is 0 or the player has
// no object, follows its timeline on the module's counter (sound 624 at 90,
// the rumble at 90, 150, 240 and pulsed from 300, the camera amplitude 1, 2, 3
// from 91, 151, 301, the objects started at 300, 320, 360), eases the alarm a
// quarter of the way each frame (0 -> 63, 111, 147, ... settling at 252) and
// asks for game mode 15 / scene 91 once at 600. The counter comes from the
// module's BSS, zero on every load. The pulse pattern, the rock spawner of
// frames 220-232 and the effect fade.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

// The blocks lie close together: four halfword counters fill the eight bytes up to the sequence
// counter, four float speeds fill the sixteen up to the saved colours, and nine colour bytes
// follow. An object index of 4 would already hit the sequence counter.
constexpr uint32_t counters = 0x802528A0;
constexpr uint32_t sequence = 0x802528A8;
constexpr uint32_t speeds = 0x802528B0;
constexpr uint32_t saved = 0x802528C0;
constexpr uint32_t table = 0x80250428;

// Recording stand-ins over the module routines the run calls.
struct QuakeStandIns {
    PatchedEntryFake sine{s53::scene53_sine_offset_address, s53::scene53_sine_offset};
    PatchedEntryFake fall{s53::scene53_fall_speed_step_address, s53::scene53_fall_speed_step};
    PatchedEntryFake pulse_b{s53::scene53_blink_pattern_a_address, s53::scene53_blink_pattern_a};
    PatchedEntryFake dust{s53::scene53_fire_smoke_emitter_a_address, s53::scene53_fire_smoke_emitter_a};
    PatchedEntryFake rock{s53::scene53_spawn_glow_task_address, s53::scene53_spawn_glow_task};
    PatchedEntryFake type_entry{s11::set_indexed_object_bank_entry_by_type_address,
                                s11::set_indexed_object_bank_entry_by_type};
    QuakeStandIns() {
        // base + amplitude / 2, so a test sees which amplitude was asked for.
        sine.on_call([](uint8_t*, zephr_context* ctx) {
            // The base arrives in f12 and the amplitude as float bits in r6, so an amplitude of 3
            // on a base of -652 gives -650.5.
            ctx->f0.fl = ctx->f12.fl + float_of(static_cast<uint32_t>(ctx->r6)) * 0.5f;
        });
        fall.on_call([](uint8_t*, zephr_context* ctx) { ctx->f0.fl = ctx->f12.fl - 1.5f; });
    }
};

class Scene53QuakeA : public Scene53Test {
protected:
    void SetUp() override {
        Scene53Test::SetUp();
        stand = std::make_unique<QuakeStandIns>();
        mem.write_u8(game_state + 0xF5, 1);
        // Guest words are big-endian, so this puts 1 in the byte at +0x22 and clears the three
        // after it; the later check for 0 then proves that the run hid the player.
        mem.write_u32(player_object + 0x22, 0x01000000);
        // The first four floats are the camera target heights for amplitudes 3, 2, 1 and 0, in
        // that order; the timeline test expects exactly these values.
        data.floats(0x802526A8, {-600.0f, -610.0f, -620.0f, -630.0f, 15.0f});
    }
    void TearDown() override {
        stand.reset();
        Scene53Test::TearDown();
    }
    uint16_t c() const { return mem.u16(sequence); }
    void set_c(uint16_t v) { mem.write_u16(sequence, v); }
    uint16_t cnt(uint32_t i) const { return mem.u16(counters + 2 * i); }
    // A run task with four plain scenery objects (as its set-up would leave them).
    uint32_t runner() {
        // The set-up is skipped on purpose: it would clear the object counters and speeds that
        // tests preset. Four objects match the four counters, so an index means the same in both.
        const uint32_t t = spawn(s53::scene53_quake_a_run_address);
        for (int i = 0; i < 4; ++i) call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
        return t;
    }
    std::unique_ptr<QuakeStandIns> stand;
};

TEST_F(Scene53QuakeA, NothingAdvancesWhileThePlayByteIsZeroOrThePlayerHasNoObject) {
    const uint32_t t = runner();
    set_c(120);
    mem.write_u8(game_state + 0xF5, 0);
    frames(2);
    mem.write_u8(game_state + 0xF5, 1);
    // The play byte is back at 1 here, so the missing object alone has to hold the sequence.
    // Together with the frames before, this shows that either condition is enough.
    mem.write_u32(player_task + 0x24, 0);
    frames(2);
    EXPECT_EQ(c(), 120u);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(more->rumble.calls().empty());
    EXPECT_TRUE(stand->dust.calls().empty());
    mem.write_u32(player_task + 0x24, player_object);
    frame();
    EXPECT_EQ(c(), 121u);
    EXPECT_EQ(mem.u8(player_object + 0x22), 0u);  // the player hidden
    EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x10u);
    EXPECT_EQ(handler(t), s53::scene53_quake_a_run_address);
}

TEST_F(Scene53QuakeA, TheTimelineBySequenceFrame) {
    // Each row is one frame run from a given counter value. The rumble list is flat, holding level
    // and length in pairs, and the started list names the objects whose counters the frame sets
    // going.
    struct Row {
        uint16_t c;
        bool sound;
        std::vector<uint32_t> rumble;  // level, frames of the frame's rumble calls
        float amplitude;               // 0: the camera holds eye y -652
        float target_base;
        std::vector<uint16_t> started;  // counters set to 1 by the frame (index order)
    };
    // Neighbouring rows pin down each boundary: frame 150 already has the new rumble but still
    // shakes with amplitude 1, and amplitude 2 begins on 151. The same one-frame lag holds at 90
    // and 300.
    const Row rows[] = {
        {0, false, {}, 0.0f, -630.0f, {}},
        {89, false, {}, 0.0f, -630.0f, {}},
        {90, true, {0, 60}, 0.0f, -630.0f, {}},
        {91, false, {}, 1.0f, -620.0f, {}},
        {150, false, {3, 90}, 1.0f, -620.0f, {}},
        {151, false, {}, 2.0f, -610.0f, {}},
        {240, false, {1, 60}, 2.0f, -610.0f, {}},
        {299, false, {}, 2.0f, -610.0f, {}},
        {300, false, {7, 10}, 2.0f, -610.0f, {3}},
        {301, false, {0, 10}, 3.0f, -600.0f, {}},
        {320, false, {7, 10}, 3.0f, -600.0f, {0}},
        {360, false, {7, 10}, 3.0f, -600.0f, {1, 2}},
    };
    stand->pulse_b.script_returns({}, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c);
        // From 300 on, the rumble level follows the blink pattern: 7 when it returns 1 and 0 when
        // it returns 0. It is switched off for this row and back on for the next, so both levels
        // are seen.
        if (r.c == 301) stand->pulse_b.script_returns({}, 0);
        if (r.c == 320) stand->pulse_b.script_returns({}, 1);
        // The counters live in the module's BSS and outlast the task, so an object started by an
        // earlier row would otherwise still be moving in this one.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u16(counters + 2 * i, 0);
        const uint32_t t = runner();
        set_c(r.c);
        services->sound.clear_calls();
        more->rumble.clear_calls();
        services->camera.clear_calls();
        frame();
        EXPECT_EQ(services->sound.calls().size(), r.sound ? 1u : 0u);
        if (r.sound) {
            EXPECT_EQ(services->sound.calls()[0].a0, 624u);
        }
        std::vector<uint32_t> rumble;
        for (const auto& call : more->rumble.calls()) {
            EXPECT_EQ(call.a0, 0u);
            rumble.insert(rumble.end(), {call.a1, call.a2});
        }
        EXPECT_EQ(rumble, r.rumble);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto goal = testbench::camera_request(services->camera.calls()[0]);
        const float eye_y = r.amplitude == 0.0f ? -652.0f : -652.0f + r.amplitude * 0.5f;
        const float target_y = r.amplitude == 0.0f ? r.target_base : r.target_base + r.amplitude * 0.5f;
        EXPECT_EQ(goal.eye[1], eye_y);
        EXPECT_EQ(goal.target[1], target_y);
        for (uint32_t i = 0; i < 4; ++i) {
            const bool started = std::find(r.started.begin(), r.started.end(), i) != r.started.end();
            // Starting sets the counter to 1, and the object step later in the same frame raises
            // it to 2, so 1 is never seen from outside.
            EXPECT_EQ(cnt(i), started ? 2u : 0u) << "object " << i;  // started, then its first delay frame
        }
        EXPECT_EQ(c(), r.c + 1);
        retire(t);
    }
}

TEST_F(Scene53QuakeA, TheCameraRequestAndItsShakeStep) {
    struct Case {
        int32_t expanded, option;
        uint32_t step;
    };
    // The shake step is 2048 by default. The option counts only when the expanded check returns 1,
    // and then moves the step by 256: up to 2304 for option 1, down to 1792 for option 0.
    for (const Case& k : {Case{0, 1, 2048}, Case{1, 1, 2304}, Case{1, 0, 1792}}) {
        SCOPED_TRACE(k.step);
        more->expanded.script_returns({}, k.expanded);
        more->option.script_returns({}, k.option);
        const uint32_t t = runner();
        // Frame 200 lies in the amplitude 2 stretch, so the target base is -610, and the object
        // counters are at rest, leaving just the camera's two sine calls.
        set_c(200);
        services->camera.clear_calls();
        stand->sine.clear_calls();
        frame();
        ASSERT_EQ(stand->sine.calls().size(), 2u);
        for (const auto& s : stand->sine.calls()) {
            EXPECT_EQ(s.a1, 200u);
            EXPECT_EQ(float_of(s.a2), 2.0f);
            EXPECT_EQ(s.a3, k.step);
        }
        // The eye is computed before the target, and both use the same frame, amplitude and step,
        // so the view moves up and down as a whole.
        EXPECT_EQ(stand->sine.calls()[0].f12, -652.0f);
        EXPECT_EQ(stand->sine.calls()[1].f12, -610.0f);
        const auto& call = services->camera.calls()[0];
        const auto g = testbench::camera_request(call);
        EXPECT_EQ(g.tag, 0x802525DCu);
        EXPECT_EQ(g.number, 497u);
        EXPECT_EQ(g.owner, t);
        EXPECT_EQ(g.mode, 0u);
        EXPECT_EQ(g.kind, 1u);
        EXPECT_EQ(g.eye_time, 10.0f);
        EXPECT_EQ(g.eye[0], 15.0f);
        EXPECT_EQ(g.eye[2], 114.0f);
        EXPECT_EQ(g.target_time, 10.0f);
        EXPECT_EQ(g.target[0], 195.0f);
        EXPECT_EQ(g.target[2], -100.0f);
        EXPECT_EQ(g.f1, 0.0f);
        EXPECT_EQ(g.f2, 35.0f);
        EXPECT_EQ(g.w1, -1);
        EXPECT_EQ(g.w2, -1);
        retire(t);
    }
}

TEST_F(Scene53QuakeA, TheAlarmEasesAQuarterOfTheWayAndSettlesAt252) {
    const uint32_t t = runner();
    set_c(180);  // frames 0-19 of the 60-frame pattern: the alarm target (255, 100, 100)
    for (uint32_t i = 0; i < 3; ++i) set_env(i, 0);
    std::vector<int> red;
    for (int f = 0; f < 20; ++f) {
        frame();
        red.push_back(env(0));
    }
    // Each frame adds a quarter of the remaining distance, rounded down: 255 / 4 gives 63, then
    // 192 / 4 gives 48 for 111, then 144 / 4 gives 36 for 147.
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{63, 111, 147}));
    EXPECT_NE(red[15], 252);
    // At 252 the distance is 3 and a quarter of it rounds to 0, so the value stays there. The
    // frame before it stood at 251, where a distance of 4 still gave a step of 1.
    EXPECT_EQ(red[16], 252);  // after 17 frames
    EXPECT_EQ(red[19], 252);  // 3 short of the target: it moves no more
    EXPECT_EQ(env(1), 97u);   // 100 settles 3 short too
    // Off frames (20-24 of the pattern) ease toward the saved bytes and reach them exactly.
    mem.write_u8(saved, 10);
    // Going down, the quarter is rounded toward minus infinity: a distance of -3, -2 or -1 still
    // gives -1. From 14 the byte therefore reaches 10 exactly, unlike the rise, which stops short.
    set_env(0, 14);
    set_c(200);
    std::vector<int> falling;
    for (int f = 0; f < 4; ++f) {
        frame();
        falling.push_back(env(0));
    }
    EXPECT_EQ(falling, (std::vector<int>{13, 12, 11, 10}));
    retire(t);
}

TEST_F(Scene53QuakeA, NoAlarmBeforeFrame150) {
    const uint32_t t = runner();
    set_c(100);
    set_env(0, 40);
    // These frames handle counter values 100 to 148. The next handles 149 and still changes
    // nothing; the one after handles 150, which is an on frame of the pattern, and moves the byte
    // from 40 to 93.
    frames(49);
    EXPECT_EQ(env(0), 40u);
    frame();  // 149 -> 150 is the next frame
    EXPECT_EQ(env(0), 40u);
    frame();
    EXPECT_NE(env(0), 40u);
    retire(t);
}

TEST_F(Scene53QuakeA, ObjectsWaitShakeAndFall) {
    const uint32_t t = runner();
    // A counter of 10 keeps the camera steady, so the sine calls recorded below come from the
    // objects alone.
    set_c(10);
    // An object's own counter selects its phase: 1 to 20 wait, 21 to 160 shake, and higher values
    // fall. Starting at 20 and 160 puts each object on the last frame of its phase, so the next
    // frame must show the change.
    mem.write_u16(counters + 2, 20);   // object 1: its last delay frame
    mem.write_u16(counters + 4, 160);  // object 2: its last shake frame
    mem.write_f32(speeds + 8, -2.0f);
    const uint32_t r1 = scenery(t, 1);
    const uint32_t r2 = scenery(t, 2);
    mem.write_f32(r1 + 0x08, 5.0f);
    mem.write_f32(r2 + 0x08, 5.0f);
    frame();
    EXPECT_EQ(mem.f32(r1 + 0x08), 5.0f);  // the delay
    EXPECT_EQ(cnt(1), 21u);
    ASSERT_EQ(stand->sine.calls().size(), 1u);  // object 2's shake (the camera shakes from frame 91)
    EXPECT_EQ(stand->sine.calls()[0].f12, 5.0f);
    // The shake phase is the counter less the 20 delay frames, so 160 gives 140 and object 1's
    // first shake at 21 gives 1.
    EXPECT_EQ(stand->sine.calls()[0].a1, 140u);
    EXPECT_EQ(float_of(stand->sine.calls()[0].a2), 1.0f);
    EXPECT_EQ(stand->sine.calls()[0].a3, 2048u);
    EXPECT_EQ(mem.f32(r2 + 0x08), 5.5f);
    frame();
    ASSERT_EQ(stand->sine.calls().size(), 2u);
    EXPECT_EQ(stand->sine.calls()[1].a1, 1u);  // object 1's first shake
    EXPECT_EQ(mem.f32(r1 + 0x08), 5.5f);
    ASSERT_EQ(stand->fall.calls().size(), 1u);  // object 2 falls: the speed stepped, then added
    EXPECT_EQ(stand->fall.calls()[0].f12, -2.0f);
    // The speed is updated first, from -2 to -3.5, and then added to the height, which the last
    // shake left at 5.5: the result is 2.0. Adding the old speed would give 3.5.
    EXPECT_EQ(mem.f32(speeds + 8), -3.5f);
    EXPECT_EQ(mem.f32(r2 + 0x08), 2.0f);
    EXPECT_EQ(cnt(2), 162u);
    // A counter of 0 means not started, and such an object must not begin to count by itself.
    EXPECT_EQ(cnt(0), 0u);
    retire(t);
}

TEST_F(Scene53QuakeA, AtFrame600TheSceneRequestGoesOutOnce) {
    const uint32_t t = runner();
    // The four frames handle 599 to 602. The request belongs to 600 alone, so the two frames after
    // it show that it is not repeated.
    set_c(599);
    frames(4);
    ASSERT_EQ(more->mode.calls().size(), 1u);
    const auto& m = more->mode.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{15, 91, 2, 2, 2}));
    EXPECT_EQ(mem.u16(game_state + 0x02), 2u);
    EXPECT_EQ(c(), 603u);  // 599, 600 -> 601, 601, 602: the sequence keeps running
    EXPECT_EQ(handler(t), s53::scene53_quake_a_run_address);
    retire(t);
}

TEST_F(Scene53QuakeA, BothQuakeCountersStartFromZeroOnEveryLoad) {
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // Junk goes into both counters before each load, so a load that left the memory alone
        // would be noticed, the second time as well as the first.
        mem.write_u16(sequence, 0x1234);
        mem.write_u16(0x802528D0 + 0x16, 0x4321);
        load_scene(53);
        EXPECT_EQ(mem.u16(sequence), 0u);
        EXPECT_EQ(mem.u16(0x802528D0 + 0x16), 0u);
        const uint32_t t = runner();
        frame();
        EXPECT_EQ(c(), 1u);
        retire(t);
    }
}

TEST_F(Scene53QuakeA, SetupBuildsItsTableObjectsAndSavesTheColours) {
    // Entries: a tinted sprite, a model with the alternative set-up at scale 150, an unknown kind, a plain model.
    const uint8_t entries[4][6] = {{3, 2, 0x80, 10, 20, 30}, {7, 5, 1, 150, 0, 0}, {5, 1, 0, 0, 0, 0}, {7, 6, 0, 0, 0, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t b = 0; b < 6; ++b) mem.write_u8(table + 6 * i + b, entries[i][b]);
    for (uint32_t i = 0; i < 9; ++i) set_env(i, static_cast<uint8_t>(0x30 + i));
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0xA0 + i));
    services->render_setup.script_returns({}, 0x0ABCDEF0);
    // Counters and speeds start at 9 so that the zero checks after the set-up prove it cleared
    // them.
    for (uint32_t i = 0; i < 4; ++i) {
        mem.write_u16(counters + 2 * i, 9);
        mem.write_f32(speeds + 4 * i, 9.0f);
    }
    const uint32_t t = spawn(s53::scene53_quake_a_setup_address);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_quake_a_run_address);
    // Four entries give three objects: the entry of unknown kind 5 builds nothing.
    ASSERT_EQ(object_count(t), 3u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cnt(i), 0u);
        EXPECT_EQ(mem.f32(speeds + 4 * i), 0.0f);
    }
    const uint32_t sprite = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000400u);
    EXPECT_EQ(mem.u32(sprite + 0x24) & 0x500u, 0x500u);
    EXPECT_EQ(mem.u32(sprite + 0x30), 0x8017B608u | 0x40000000u);
    // The tint is the entry's last three bytes followed by its third: 10, 20, 30 and 0x80 make
    // 0x0A141E80.
    EXPECT_EQ(mem.u32(sprite + 0x48), 0x0A141E80u);
    EXPECT_EQ(mem.u32(sprite + 0x4C), 0xA0A1A2A3u);
    const uint32_t model = scenery(t, 1);
    EXPECT_EQ(mem.u32(object_of(t, 1) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(model + 0x24), 0x13u);
    EXPECT_EQ(mem.u32(model + 0x30), 0x0ABCDEF0u);
    EXPECT_EQ(services->render_setup.calls().at(0).a0, object_of(t, 0));
    EXPECT_EQ(mem.u32(model + 0x4C), 0xA0A1A2A3u);
    // For a model built the alternative way, the fourth entry byte is a scale in hundredths, so
    // 150 gives 1.5.
    EXPECT_EQ(mem.f32(model + 0x18), 1.5f);
    // The entry after the unknown kind keeps its index 3: the bank entry goes to index 3.
    std::vector<uint32_t> indices, bank_entries;
    for (const auto& call : stand->type_entry.calls()) {
        EXPECT_EQ(call.a0, t);
        indices.push_back(call.a1);
        bank_entries.push_back(call.a2);
    }
    // The last model is the third object built but keeps its table index 3, so a skipped entry
    // does not shift the indices behind it.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(bank_entries, (std::vector<uint32_t>{2, 5, 6}));
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.u8(saved + i), 0x30 + i);
    retire(t);
}

TEST_F(Scene53QuakeA, ThePulsePatternIsOnForFrames0To19_25To34And50To54OfEvery60) {
    struct Case {
        uint32_t counter;
        uint32_t on;
    };
    // The cases sit on both sides of each edge of the pattern. It repeats every 60 frames, so 139
    // behaves like 19 and is on.
    const Case cases[] = {{0, 1},  {19, 1}, {20, 0}, {24, 0}, {25, 1},  {34, 1},  {35, 0},      {49, 0},
                          {50, 1}, {54, 1}, {55, 0}, {59, 0}, {60, 1}, {139, 1}, {0x1003C, 1}, {0x10014, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(call(s53::scene53_pulse_pattern_60_address, {c.counter}).v0_u32(), c.on);
    }
}

TEST_F(Scene53QuakeA, RocksFallOnlyInFrames220To232BehindTheirDraws) {
    data.f64(0x80252698, 4.5);
    data.f64(0x802526A0, -10.25);
    const uint32_t t = spawn(0x80000000);
    more->rng.script_returns({201, 300, 200, 201});
    // Outside the window the spawner must not even draw a number, since an extra draw would shift
    // the random sequence for other users.
    for (uint32_t c : {219u, 233u}) call(s53::scene53_quake_a_spawn_rocks_address, {t, c});
    EXPECT_TRUE(more->rng.calls().empty());
    call(s53::scene53_quake_a_spawn_rocks_address, {t, 220u});
    call(s53::scene53_quake_a_spawn_rocks_address, {t, 0x10000u + 225u});  // the counter's low 16 bits
    for (const auto& r : more->rng.calls()) EXPECT_EQ(r.a0, 500u);
    ASSERT_EQ(stand->rock.calls().size(), 3u);
    struct Rock {
        float x, z;
    };
    // Four draws yield three rocks, as 200 is not enough and 201 is. The third rock comes from
    // frame 225, five frames into the window, so its x is 5 * 4.5 - 10.25 = 12.25.
    const Rock rocks[] = {{181.0f, 48.0f}, {-10.25f, -132.0f}, {static_cast<float>(5 * 4.5 - 10.25), -97.0f}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& r = stand->rock.calls()[i];
        EXPECT_EQ(r.a0, t);
        EXPECT_EQ(float_of(r.a1), rocks[i].x);
        EXPECT_EQ(float_of(r.a2), -760.0f);
        EXPECT_EQ(float_of(r.a3), rocks[i].z);
        EXPECT_EQ(r.stack[0] & 0xFF, 0xFFu);  // step -1
    }
    retire(t);
}

TEST_F(Scene53QuakeA, TheEffectFadeStepsAlphaSaturatesAndEndsTheTaskBelowZero) {
    struct Case {
        int8_t step;
        uint8_t alpha;
        int after;  // -1: the task destroyed, the alpha left
    };
    // Reaching 0 exactly keeps the task, while going below it ends the task and leaves the alpha
    // as it was: 3 with step -5 stays 3. Upward, 200 + 100 is held at 255.
    const Case cases[] = {{0, 77, 77}, {-1, 200, 199}, {100, 200, 255}, {-1, 1, 0}, {-5, 3, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        const uint32_t t = spawn(s53::scene53_effect_fade_address);
        call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
        const uint32_t r = scenery(t, 0);
        mem.write_u8(r + 0x4B, c.alpha);
        mem.write_u8(t + 0xA0, static_cast<uint8_t>(c.step));
        {
            // The fake is confined to this block. The task thus survives its own end, its alpha
            // can still be read afterwards, and the real destroy routine is back in place when the
            // task is retired.
            PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
            call_state(s53::scene53_effect_fade_address, t);
            EXPECT_EQ(destroy.calls().size(), c.after < 0 ? 1u : 0u);
            if (c.after < 0) {
                EXPECT_EQ(destroy.calls()[0].a0, t);
            }
        }
        EXPECT_EQ(mem.u8(r + 0x4B), c.after < 0 ? c.alpha : c.after);
        retire(t);
    }
}

}  // namespace
