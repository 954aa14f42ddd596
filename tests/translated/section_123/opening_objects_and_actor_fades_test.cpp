// Section 123's opening shot and its cut at 11.4 s, the nine event objects'
// set-up against their table of fields, element 6's spin and growth, event
// actor 2's fade-out, actor 15's motion pairs on their shared step word, the
// light step gated on track 0, the white fade and the six-slot binding, with
// the values the module's handlers are known by.
#include <gtest/gtest.h>

#include <bit>

#include "section123_fixture.h"
#include "testbench/event_setup_checks.h"
#include "velquora/game_globals.h"

namespace section123 {
namespace {

using testbench::EventCast;
using testbench::ServiceCall;

// In microseconds, one short of 11.4 s. The cut compares with this value and happens on equality.
constexpr uint32_t cut_time = 11399999;

// Runs the handler that holds the first shot and makes the cut, and checks the order of its calls
// as well as their camera values.
class OpeningShot : public Section123Test {
protected:
    void SetUp() override {
        Section123Test::SetUp();
        // The float setter is the first call in all the expected lists, so it is recorded here,
        // after the base set-up has made the world ready.
        world->record(285, s285::set_shot_global_float_address);
    }
};

// The handler sets the first shot again on each waiting step and stays in state 0. From the cut on
// it plays the sound, sets the second shot, starts the timer and returns 1.
TEST_F(OpeningShot, FirstShotOnEveryStepUntilTheCutThenSoundSecondShotAndTimer) {
    const uint32_t global = s285::set_shot_global_float_address, clock = s60::event_clock_reached_us_address,
                   scalar = s285::set_camera_scalar_address, eye = s285::set_camera_eye_address,
                   target = s285::set_camera_target_address, sound = s285::play_event_sound_address,
                   timer = s285::start_shot_timer_b_address;
    struct Float3 {
        float x, y, z;
    };
    // The rows stand on both sides of the limit: at cut_time - 1 the first shot still holds, at
    // cut_time the second is set. The last row enters 5 s late and must give the same result, so
    // the cut does not need to be hit exactly. Coordinates given through float_at follow the
    // module's data; the others are fixed here.
    const struct {
        uint64_t time;
        int32_t v0;
        std::vector<uint32_t> calls;
        float scalar;
        Float3 eye, target;
    } cases[] = {
        {0, 0, {global, clock, scalar, eye, target}, float_at(0x96CC), {float_at(0x96D0), float_at(0x96D4), -290.2f},
         {1.0f, float_at(0x96D8), -298.9f}},
        {cut_time - 1, 0, {global, clock, scalar, eye, target}, float_at(0x96CC),
         {float_at(0x96D0), float_at(0x96D4), -290.2f}, {1.0f, float_at(0x96D8), -298.9f}},
        {cut_time, 1, {global, clock, sound, scalar, eye, target, timer}, float_at(0x96C0),
         {0.0f, float_at(0x96C4), 37.2f}, {0.0f, float_at(0x96C8), 100.2f}},
        {cut_time + 5000000, 1, {global, clock, sound, scalar, eye, target, timer}, float_at(0x96C0),
         {0.0f, float_at(0x96C4), 37.2f}, {0.0f, float_at(0x96C8), 100.2f}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.time);
        const HandlerOutcome out = run_handler(0x801E1BE0, 24);
        EXPECT_EQ(out.v0, c.v0) << c.time;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.time;
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ(out.calls[1].a1, cut_time);
        // The sound call comes before the second shot and pushes the camera calls back by one:
        // scalar, eye and target are calls 2, 3 and 4 before the cut and 3, 4 and 5 after it.
        const size_t shot = c.v0 == 1 ? 3 : 2;
        if (c.v0 == 1) {
            EXPECT_EQ(out.calls[2].a0, 139u);
        }
        EXPECT_EQ(out.calls[shot].f12, c.scalar) << c.time;
        // The calling convention passes the first two floats in f12 and f14 and the third in a2 as
        // raw bits, so all three are compared as words.
        EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[shot + 1].f12), bits(out.calls[shot + 1].f14), out.calls[shot + 1].a2}),
                  (std::vector<uint32_t>{bits(c.eye.x), bits(c.eye.y), bits(c.eye.z)}))
            << c.time;
        EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[shot + 2].f12), bits(out.calls[shot + 2].f14), out.calls[shot + 2].a2}),
                  (std::vector<uint32_t>{bits(c.target.x), bits(c.target.y), bits(c.target.z)}))
            << c.time;
    }
}

// Checks the one handler that creates the nine objects and fills their records. The parent address
// stands in track 3's task word, so the create and collect calls can be checked for passing it on.
class NineObjects : public Section123Test {
protected:
    static constexpr uint32_t parent = 0x80612000;
    void SetUp() override {
        Section123Test::SetUp();
        mem.write_u32(velquora::globals::track3_task_word, parent);
    }
    // An 80-byte record ends with the second colour at 0x4C to 0x4F. The show byte lies outside
    // it, in the array object, and needs a range of its own.
    std::vector<testbench::GuestRange> object_writes() const {
        std::vector<testbench::GuestRange> ranges;
        for (uint32_t k = 0; k < 9; ++k) {
            ranges.push_back({EventCast::record(k), 80});
            ranges.push_back({EventCast::array_object(k) + 0x22, 1});
        }
        return ranges;
    }
};

// Below 2 the handler asks for the track and does nothing else, so no object can be created twice
// by repeated waiting steps.
TEST_F(NineObjects, WaitsForTrackTwoAtTwo) {
    for (int32_t s : {-1, 0, 1}) {
        world->set_state(2, 0, s);
        const HandlerOutcome out = run_handler(0x801E361C, 40);
        EXPECT_EQ(out.v0, 1) << s;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address}) << s;
    }
}

// The 21 calls have fixed places: the track query at 0, the creations at 1 to 9, the collection at
// 10, the bank entries at 11 to 19 and the tile call at 20. The checks below index by these
// places.
TEST_F(NineObjects, CreatesCollectsGivesBankEntriesAndWritesTheFieldTable) {
    uint16_t yaw_at_tile = 0xFFFF;
    uint32_t display_at_tile = 0, tile_words[4] = {};
    // Looks at memory in the middle of the handler. The order of the yaw and display writes around
    // this call cannot be told from the final record, and the four words in the frame must be read
    // while the frame is live. The register r4 is the first argument, the pointer to them.
    world->stand_in_for(60, s60::set_scroll_tile_origin_address, [&](uint8_t*, zephr_context* c) {
        yaw_at_tile = mem.u16(EventCast::record(6) + 0x12);
        display_at_tile = mem.u32(EventCast::record(6) + 0x30);
        for (uint32_t i = 0; i < 4; ++i) tile_words[i] = mem.u32(static_cast<uint32_t>(c->r4) + 4 * i);
    });
    world->set_state(2, 0, 2);
    const uint32_t entry_sp = sp();
    const HandlerOutcome out = run_handler(0x801E361C, 40, object_writes());
    EXPECT_EQ(out.v0, 2);

    std::vector<uint32_t> expected = {s60::get_event_track_address};
    for (int i = 0; i < 9; ++i) expected.push_back(create_object_address);
    expected.push_back(collect_task_objects_address);
    for (int i = 0; i < 9; ++i) expected.push_back(set_indexed_object_bank_entry_address);
    expected.push_back(s60::set_scroll_tile_origin_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    // Elements 0 to 3 share two descriptors from the module's own data, in pairs. The rest use two
    // fixed addresses outside the image, the last element having one to itself.
    const uint32_t descriptors[9] = {at(0x8AF8), at(0x8AF8), at(0x8B08), at(0x8B08), 0x8038D89C,
                                     0x8038D89C, 0x8038D89C, 0x8038D89C, 0x8038D88C};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(out.calls[1 + i].a0, parent) << i;
        EXPECT_EQ(out.calls[1 + i].a1, descriptors[i]) << i;
    }
    EXPECT_EQ(out.calls[10].a0, parent);
    // The third and fourth arguments for each element; the first is 0 and the second is the
    // element's index. Elements 4 and 5 are given the same pair.
    const uint32_t banks[9][2] = {{1126, 2}, {1126, 3}, {1126, 4}, {1126, 5}, {1129, 0},
                                  {1129, 0}, {1128, 0}, {1125, 0}, {1126, 6}};
    for (uint32_t i = 0; i < 9; ++i) {
        const ServiceCall& c = out.calls[11 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0, i, banks[i][0], banks[i][1]}))
            << i;
    }
    // The tile command's four values come from a copy in the frame.
    const uint32_t copy = out.calls[20].a0;
    // All 16 bytes must lie within the handler's 40-byte frame, which shows that the pointer is to
    // the copy and not to the module's data.
    EXPECT_GE(copy, entry_sp - 40);
    EXPECT_LE(copy + 16, entry_sp);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tile_words[i], mem.u32(at(0x8AB8 + 4 * i))) << i;
    EXPECT_EQ(yaw_at_tile, 0u) << "element 6's yaw is written before the call";
    // This is still element 6's fill pattern: 0x5C000000 with 6 << 16 and the offset 0x30.
    EXPECT_EQ(display_at_tile, 0x5C060030u) << "its display word after it";

    // -1: not written (the record keeps its pattern).
    struct Fields {
        // What one record must hold afterwards. The wider signed types leave room for -1 beside
        // real values: a display address such as 0x801DA088 stays positive in 64 bits, and 255
        // fits in 16.
        float x, y, z;
        bool scales;
        int64_t display, flags;
        int16_t c1[4], c2[4];
        uint8_t visible;
    };
    // In a colour of {-1} the other three entries become 0, but the first alone decides whether
    // the colour was written. Element 0 keeps its second colour, and element 8 keeps its display
    // word, flags and both colours.
    const Fields table[9] = {
        {0.0f, 0.0f, 0.0f, false, 0x801DA088, 0x100, {255, 255, 255, 0}, {-1}, 1},
        {0.0f, 0.0f, 0.0f, false, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
        {0.0f, 190.0f, 0.0f, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 0},
        {0.0f, 181.0f, 0.0f, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 0},
        {0.0f, 0.0f, 0.0f, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 1},
        {0.0f, 0.0f, 0.0f, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 1},
        {0.0f, 0.0f, 0.0f, false, 0x801D9FE8, 0x300, {255, 0, 0, 255}, {255, 255, 255, 255}, 0},
        {0.0f, 0.0f, 100.0f, true, 0x801D9F00, 0x300, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
        {0.0f, 0.0f, -300.0f, false, -1, -1, {-1}, {-1}, 1},
    };
    for (uint32_t k = 0; k < 9; ++k) {
        const Fields& f = table[k];
        const uint32_t r = EventCast::record(k);
        // The fill makes each word tell its element and offset: element 3 at 0x18 holds
        // 0x5C030018. A field that was not written can so be told from one written with 0.
        const uint32_t pattern = 0x5C000000u | k << 16;
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{f.x, f.y, f.z})) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) {
            if (f.scales) {
                EXPECT_EQ(mem.f32(r + o), 1.0f) << k;
            } else {
                EXPECT_EQ(mem.u32(r + o), pattern | o) << k;
            }
        }
        // The handler sets bit 0x40000000 in the stored display word, so 0x801D9FE8 is found as
        // 0xC01D9FE8.
        EXPECT_EQ(mem.u32(r + 0x30), f.display < 0 ? pattern | 0x30 : static_cast<uint32_t>(f.display) | 0x40000000u) << k;
        EXPECT_EQ(mem.u32(r + 0x24), f.flags < 0 ? pattern | 0x24 : static_cast<uint32_t>(f.flags)) << k;
        for (uint32_t i = 0; i < 4; ++i) {
            // Memory is big-endian, so byte i of a word is found by shifting right by 24 - 8 * i.
            // For element 8 the untouched first colour reads 0x5C, 0x08, 0x00, 0x48.
            const uint8_t kept1 = static_cast<uint8_t>((pattern | 0x48) >> (24 - 8 * i));
            const uint8_t kept2 = static_cast<uint8_t>((pattern | 0x4C) >> (24 - 8 * i));
            EXPECT_EQ(mem.u8(r + 0x48 + i), f.c1[0] < 0 ? kept1 : static_cast<uint8_t>(f.c1[i])) << k << " " << i;
            EXPECT_EQ(mem.u8(r + 0x4C + i), f.c2[0] < 0 ? kept2 : static_cast<uint8_t>(f.c2[i])) << k << " " << i;
        }
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), f.visible) << k;
    }
}

class SpinRoutine : public Section123Test {
protected:
    // Turned off in the constructor, which googletest runs before SetUp. The other fixtures see
    // the spin step in their call lists, while here its own effect on memory is tested.
    SpinRoutine() { records_spin_step = false; }
};

// The yaw is a 16-bit angle that wraps: 0xFF20 + 0xE3 = 0x10003 leaves 0x0003, and 0xFFFF + 0xE3
// leaves 0xE2, which is 226.
TEST_F(SpinRoutine, AddsTwoHundredTwentySevenToElementSixsYawWrapping) {
    const uint32_t yaw = EventCast::record(6) + 0x12;
    const struct {
        uint16_t before, after;
    } cases[] = {{0, 227}, {0x1000, 0x10E3}, {0xFF20, 0x0003}, {0xFFFF, 226}};
    for (const auto& c : cases) {
        mem.write_u16(yaw, c.before);
        const uint32_t entry_sp = sp();
        const testbench::MemorySnapshot before(rdram());
        EXPECT_TRUE(run_routine(spin_step).empty());
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u16(yaw), c.after) << c.before;
        // With a stack allowance of 0, the two yaw bytes are the only memory that may change; the
        // routine may not use the stack at all.
        EXPECT_EQ(before.describe_unexpected({{yaw, 2}}, entry_sp, 0), "") << c.before;
    }
}

class SpinAndGrowth : public Section123Test {};

// While the counter runs, the scale is written from the frame count and the element spins. Once
// 111 frames are reached the handler stops the counter and returns 16 without writing or spinning.
TEST_F(SpinAndGrowth, ScaleGrowsWithTheFramesAndStopsAtOneHundredElevenWithoutTheLastValue) {
    const uint32_t reached = s60::event_frame_counter_reached_address, since = s60::event_frames_since_address,
                   stop = s60::stop_event_frame_counter_address;
    mem.write_f32(at(0x97D0), 111.0f);  // k: the scale is then f + 1
    const uint32_t scale = EventCast::record(6) + 0x18;
    // The order of the rows matters: the last one expects the 111 left by frame 110, while another
    // write at frame 111 would have given 112.
    const struct {
        uint32_t f;
        bool done;
        float expected;
    } cases[] = {{0, false, 1.0f}, {37, false, 38.0f}, {74, false, 75.0f}, {110, false, 111.0f}, {111, true, 111.0f}};
    for (const auto& c : cases) {
        world->set_answer(reached, c.done ? 1 : 0);
        world->set_answer(since, static_cast<int32_t>(c.f));
        const HandlerOutcome out = run_handler(0x801E54D4, 24, {{scale, 12}});
        EXPECT_EQ(out.v0, c.done ? 16 : 15) << c.f;
        const std::vector<uint32_t> calls = c.done ? std::vector<uint32_t>{reached, stop}
                                                   : std::vector<uint32_t>{reached, since, spin_step};
        ASSERT_EQ(call_addresses(out.calls), calls) << c.f;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}), (std::vector<uint32_t>{3, 6, 111}));
        // The second call is either the frame query or the stop; both take the same counter pair
        // (3, 6), so one check serves both branches.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{3, 6}));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(mem.f32(scale + 4 * i), c.expected) << c.f << " " << i;
    }
}

// Adds the two actor 2 calls to the recorded ones, since the test checks their place in the
// sequence and the alpha passed to one of them.
class ActorTwoFade : public Section123Test {
protected:
    void SetUp() override {
        Section123Test::SetUp();
        world->record(60, s60::event_actor02_fade_done_address);
        world->record(60, s60::event_actor02_set_option4_address);
    }
};

// Alpha is 255 * (75 - f) / 75 cut to a whole number: frame 1 gives 251.6 and so 251, and frame 74
// gives 3.4 and so 3. State 20 needs the counter reached and both answers at 1. Otherwise the
// handler stays at 19, and once the counter is reached it sends no more alpha, so frame 80 cannot
// give a negative one.
TEST_F(ActorTwoFade, AlphaFallsOverSeventyFiveFramesAndEndsOnlyWhenReadyAndIdle) {
    const uint32_t ready = s60::event_actor02_is_ready_address, idle = s60::event_actor02_fade_done_address,
                   reached = s60::event_frame_counter_reached_address, since = s60::event_frames_since_address,
                   alpha = s60::event_actor02_set_option4_address, stop = s60::stop_event_frame_counter_address;
    const struct {
        int32_t ready, idle, reached;
        uint32_t f;
        int32_t v0;
        int32_t written;  // -1: no alpha
    } cases[] = {
        {1, 1, 0, 0, 19, 255}, {1, 1, 0, 1, 19, 251}, {1, 1, 0, 74, 19, 3}, {0, 0, 0, 0, 19, 255},
        {1, 1, 1, 75, 20, -1}, {0, 1, 1, 75, 19, -1}, {1, 0, 1, 75, 19, -1}, {0, 0, 1, 80, 19, -1},
    };
    for (const auto& c : cases) {
        world->set_answer(ready, c.ready);
        world->set_answer(idle, c.idle);
        world->set_answer(reached, c.reached);
        world->set_answer(since, static_cast<int32_t>(c.f));
        const HandlerOutcome out = run_handler(0x801E6140, 24);
        EXPECT_EQ(out.v0, c.v0) << c.ready << c.idle << c.reached << " " << c.f;
        // The three queries come first in every row, whatever they answer; a zero from the first
        // must not skip the others. Alpha is sent even when the actor is neither ready nor idle.
        std::vector<uint32_t> calls = {ready, idle, reached};
        if (c.reached == 0) calls.insert(calls.end(), {since, alpha});
        if (c.v0 == 20) calls.push_back(stop);
        ASSERT_EQ(call_addresses(out.calls), calls) << c.ready << c.idle << c.reached << " " << c.f;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2}),
                  (std::vector<uint32_t>{3, 0x2673, 75}));
        if (c.written >= 0) {
            // Call 3 is the frame query here, so alpha is call 4. On the ending step call 3 is the
            // stop instead.
            EXPECT_EQ(out.calls[4].a0, static_cast<uint32_t>(c.written)) << c.f;
        }
        if (c.v0 == 20) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{3, 0x2673}));
        }
    }
}

class ActorFifteenPairs : public Section123Test {};

// Both handlers step through the same word. The first goes from 0 to 1 to 2 and returns 26 on a
// later step, when it finds the 2. The second returns 31 on the step that posts its motion and
// leaves the word at 1.
TEST_F(ActorFifteenPairs, TheThreeStepPairLeavesTwoAndTheTwoStepPairWaitsForZero) {
    const uint32_t word = at(0x8DB0);
    const uint32_t ready = s60::event_actor15_is_ready_address, busy = s60::event_actor15_busy_address,
                   timed = s60::post_actor_timed_motion_address, motion = s60::post_actor_motion_address;
    // The ready query belongs to step 0 and the busy query to step 1; at 2 and 3 neither handler
    // calls anything. A row whose query holds it back keeps both the word and the state.
    const struct {
        uint32_t handler, w;
        int32_t ready, busy;
        int32_t v0;
        uint32_t w_after;
        std::vector<uint32_t> calls;
        uint32_t motion_id, p2;
        float rate;
    } cases[] = {
        {0x801E69D8, 0, 0, 0, 25, 0, {ready}, 0, 0, 0.0f},
        {0x801E69D8, 0, 1, 0, 25, 1, {ready, timed}, 0x03200056, 0, 5.0f},
        {0x801E69D8, 1, 0, 1, 25, 1, {busy}, 0, 0, 0.0f},
        {0x801E69D8, 1, 0, 0, 25, 2, {busy, motion}, 0x03200056, 256, 20.0f},
        {0x801E69D8, 2, 1, 0, 26, 2, {}, 0, 0, 0.0f},
        {0x801E69D8, 3, 1, 0, 25, 3, {}, 0, 0, 0.0f},
        {0x801E6BFC, 2, 1, 0, 30, 2, {}, 0, 0, 0.0f},  // left at 2 by the pair before: waits
        {0x801E6BFC, 0, 1, 0, 30, 1, {ready, timed}, 0x03200058, 0, 5.0f},
        {0x801E6BFC, 1, 0, 1, 30, 1, {busy}, 0, 0, 0.0f},
        {0x801E6BFC, 1, 0, 0, 31, 1, {busy, motion}, 0x03200058, 256, 20.0f},
    };
    for (const auto& c : cases) {
        mem.write_u32(word, c.w);
        world->set_answer(ready, c.ready);
        world->set_answer(busy, c.busy);
        const HandlerOutcome out = run_handler(c.handler, 32, {{word, 4}}, 0x1C);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler << std::dec << " W " << c.w;
        EXPECT_EQ(mem.u32(word), c.w_after) << std::hex << c.handler << std::dec << " W " << c.w;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " W " << c.w;
        // Rows with fewer than two calls posted no motion, so there are no arguments to check.
        if (c.calls.size() < 2) continue;
        const ServiceCall& post = out.calls[1];
        EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}), (std::vector<uint32_t>{2, c.motion_id, 0, c.p2}));
        // The rate is the fifth argument, passed on the stack as raw float bits. Record 1 is the
        // same call as calls[1].
        EXPECT_EQ(world->recorded(1).stack[0], bits(c.rate));
    }
}

class TrackZeroLightStep : public Section123Test {};

// The pulse runs while the state is 0 or below, negative states included, and the handler stays at
// 1. From 1 upwards it returns 2 after the track query alone, so the pulse does not run on the
// leaving step.
TEST_F(TrackZeroLightStep, RunsTheColourPulseWhileTrackZeroIsAtZeroOrBelow) {
    world->log_calls_of(section, colour_pulse);
    for (const auto& [state, v0] : {std::pair{-2, 1}, {0, 1}, {1, 2}, {6, 2}}) {
        world->set_state(0, 0, state);
        // The stack range ends 24 bytes below the entry pointer (0x300 - 0x2E8 = 0x18), where the
        // handler's own frame begins.
        const HandlerOutcome out = run_handler(0x801E333C, 24, {{at(0x8A48), 12}, {sp() - 0x300, 0x2E8}});
        EXPECT_EQ(out.v0, v0) << state;
        ASSERT_GE(out.calls.size(), 1u);
        EXPECT_EQ(out.calls[0].address, s60::get_event_track_address);
        EXPECT_EQ(out.calls[0].a0, 0u);
        if (v0 == 2) {
            EXPECT_EQ(out.calls.size(), 1u) << state;
        } else {
            // A lower bound is used because the pulse may log calls of its own after the two
            // checked here.
            ASSERT_GE(out.calls.size(), 2u) << state;
            EXPECT_EQ(out.calls[1].address, colour_pulse) << state;
        }
    }
}

// Sets the event task word to a known address, so that the fade call can be checked against it.
class WhiteFade : public Section123Test {
protected:
    static constexpr uint32_t input_block = 0x80089354, fade_byte = 0x801BBD54, event_task = 0x80655000;
    void SetUp() override {
        Section123Test::SetUp();
        world->record(285, s285::start_event_screen_fade_address);
        mem.write_u32(velquora::globals::event_task_word, event_task);
    }
};

// The fade byte is tested first: while it is set, the clock is not even asked. Then the time must
// reach 100,000 microseconds, with equality passing. Only then is the fade started and the input
// halfword cleared; both waiting rows leave it as it was.
TEST_F(WhiteFade, WaitsForNoFadeThenForPointOneSecondsThenFadesWhiteUnblockingInput) {
    const uint32_t clock = s60::event_clock_reached_us_address, fade = s285::start_event_screen_fade_address;
    const struct {
        bool running;
        uint64_t time;
        int32_t v0;
        std::vector<uint32_t> calls;
    } cases[] = {{true, 100000, 0, {}}, {false, 99999, 0, {clock}}, {false, 100000, 1, {clock, fade}}};
    for (const auto& c : cases) {
        mem.write_u8(fade_byte, c.running ? 1 : 0);
        // Both bytes are set to 1, so clearing just one of them would be noticed. The value is
        // written again for each row because the last one clears it.
        mem.write_u16(input_block, 0x0101);
        world->set_clock_us(c.time);
        const HandlerOutcome out = run_handler(0x801E7C98, 40, {{input_block, 2}}, 0x24);
        EXPECT_EQ(out.v0, c.v0) << c.running << " " << c.time;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.running << " " << c.time;
        EXPECT_EQ(mem.u16(input_block), c.v0 == 1 ? 0u : 0x0101u);
        if (c.v0 != 1) continue;
        EXPECT_EQ(out.calls[0].a1, 100000u);
        testbench::expect_screen_fade(out.calls[1], world->recorded(1), event_task, 255, 255, 255, 9, 2);
    }
}

class SixSlotBinding : public Section123Test {
protected:
    void SetUp() override {
        Section123Test::SetUp();
        // The slot query and both kinds of mailbox binding are recorded, as the binding check
        // reads the whole call list.
        for (uint32_t a : {s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                           s60::bind_actor_timed_motion_mailbox_address})
            world->record(60, a);
    }
};

// One run makes all the calls and returns 1; there is no step that waits between the slots.
TEST_F(SixSlotBinding, FiveBankLoadsAndSixBindingsSlotFiveWithoutABank) {
    const HandlerOutcome out = run_handler(0x801E5680, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    // The last row starts with two zeros because slot 5 is bound without a bank load. In each row
    // the second mailbox lies 4 bytes after the first, so a swapped pair would not match.
    const testbench::ActorSlotBinding slots[] = {
        {41, 0x801E0A48, 0x801DAC70, 0x801DAC74},  {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C},
        {328, 0x801E0A78, 0x801DB374, 0x801DB378}, {49, 0x801E0A90, 0x801DB198, 0x801DB19C},
        {47, 0x801E0AA8, 0x801DB314, 0x801DB318},  {0, 0, 0x801DB334, 0x801DB338}};
    testbench::expect_actor_bindings(out.calls, slots);
}

}  // namespace
}  // namespace section123
