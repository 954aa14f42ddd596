// The three-object task: the set-up's layout, the mode requests state by
// state, the area and shot circles, the camera cut and slide, then the grow,
// spin and message sequence with its byte step, the withdrawal with flag 3
// and the environment colour cycle.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;

// Follows the three-object task from its set-up to the endless colour cycle, checking how many
// frames a state lasts and what it writes. The states share the handler at +0x1C, a frame count at
// +0x94, a float at +0x90 that serves first as scale and later as colour phase, and a running
// total at +0x98. Most tests build the task with set_up_trio and then jump into a state, so what
// earlier states would have left behind must be written by hand. Camera, sound and maths routines
// are faked, which makes the expected numbers exact.
constexpr uint32_t trio_setup = 0x8024160C;
constexpr uint32_t wait_flag2 = 0x80241948;
constexpr uint32_t arm = 0x80241984;
constexpr uint32_t mode4 = 0x802419B4;
constexpr uint32_t wait_area = 0x80241A38;
constexpr uint32_t mode2 = 0x80241AF0;
constexpr uint32_t shot = 0x80241B88;
constexpr uint32_t slide = 0x80241CC8;
constexpr uint32_t grow = 0x80241D7C;
constexpr uint32_t cycle_a = 0x80241E64;
constexpr uint32_t message_b = 0x80241F18;
constexpr uint32_t spin_a = 0x80241F88;
constexpr uint32_t cycle_b = 0x80241FEC;
constexpr uint32_t message_c = 0x80242064;
constexpr uint32_t spin_b = 0x802420C4;
constexpr uint32_t cycle_c = 0x80242164;
constexpr uint32_t message_d = 0x802421DC;
constexpr uint32_t spin_c = 0x8024224C;
constexpr uint32_t cycle_d = 0x802422EC;
constexpr uint32_t wait_message = 0x80242364;
constexpr uint32_t shrink = 0x802423C0;
constexpr uint32_t withdraw = 0x802424D8;
constexpr uint32_t colour_cycle = 0x802425F4;

constexpr float kx = 655.5f;

// A maths routine of the SDK answering scripted f0 values (then its last one).
struct ScriptedF0 {
    // Scripted values are used up from the front. Once they run out, the fake returns its input
    // f12 if passthrough is set, and otherwise the last scripted value, or 0.0 if there never was
    // one. The callback keeps a pointer to this object, so the object must stay where it was
    // built.
    explicit ScriptedF0(uint32_t address, zephr_func_t* written) : fake(address, written) {
        fake.on_call([this](uint8_t*, zephr_context* ctx) {
            const float v = values.empty() ? (passthrough ? ctx->f12.fl : last) : values.front();
            if (!values.empty()) {
                last = values.front();
                values.erase(values.begin());
            }
            ctx->f0.fl = v;
        });
    }
    PatchedEntryFake fake;
    std::vector<float> values;
    float last = 0.0f;
    bool passthrough = false;
};

class Scene26Trio : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        // The constants the module reads are given values that differ from one another in nearly
        // every slot, so a state that loads from the wrong address produces a wrong number instead
        // of passing by chance.
        data.f32(0x80249ABC, kx);
        data.floats(0x80249AC0, {301.0f, 302.0f, 303.0f});
        data.f32(0x80249ACC, 0.75f);
        data.f32(0x80249AD0, 35.5f);
        data.f32(0x80249AD4, 640.0f);
        data.f32(0x80249AD8, 641.5f);
        data.f32(0x80249ADC, 2.25f);
        data.f32(0x80249AE0, 660.0f);
        data.f32(0x80249AE4, 661.25f);
        data.f32(0x80249AE8, 320.5f);
        data.f64(0x80249AF0, 0.526);  // the f64 steps: single and double rounding differ
        data.f64(0x80249AF8, 0.017);  // grow step
        data.f64(0x80249B00, 0.021);  // shrink step
        data.f64(0x80249B08, 1.052);
        data.f32(0x80249B10, 611.0f);
        data.f32(0x80249B14, 1.25f);
        data.f32(0x80249B18, 2.5f);
        data.f64(0x80249B20, 0.111);
        // The period wrap hands angles back unchanged, so the phases and angles expected in the
        // tests are plain sums.
        wrap.passthrough = true;
    }
    // One frame runs the set-up, which leaves the task in wait_flag2. Flag 2 is clear in a new
    // test, so the task stays there until the test sets the flag or writes another state.
    uint32_t set_up_trio() {
        const uint32_t t = spawn(trio_setup);
        frame();
        return t;
    }
    ScriptedF0 wrap{s6::wrap_to_period_address, s6::wrap_to_period};
    ScriptedF0 sine{s6::sinf_address, s6::sinf};
    ScriptedF0 cosine{s6::cosf_address, s6::cosf};
};

TEST_F(Scene26Trio, TheSetUpWritesTheThreeObjectsLayoutOverTheirPlacementExceptX) {
    const uint32_t t = set_up_trio();
    struct Row {
        uint32_t object, offset, size, expected;
    };
    const uint32_t scale = std::bit_cast<uint32_t>(0.75f);
    // Floats are listed as their bit patterns, so one integer comparison serves the 4, 2 and 1
    // byte fields and the match is exact. The offsets count from the object's scenery record.
    for (const Row& r : {
             Row{0, 0x04, 4, std::bit_cast<uint32_t>(kx)}, Row{1, 0x04, 4, std::bit_cast<uint32_t>(kx)},
             Row{2, 0x04, 4, std::bit_cast<uint32_t>(kx)}, Row{0, 0x08, 4, std::bit_cast<uint32_t>(23.0f)},
             Row{1, 0x08, 4, std::bit_cast<uint32_t>(23.0f)}, Row{2, 0x08, 4, std::bit_cast<uint32_t>(25.0f)},
             Row{0, 0x0C, 4, std::bit_cast<uint32_t>(340.0f)}, Row{1, 0x0C, 4, std::bit_cast<uint32_t>(340.0f)},
             Row{2, 0x0C, 4, std::bit_cast<uint32_t>(35.5f)}, Row{0, 0x10, 2, 4096}, Row{1, 0x10, 2, 4096},
             Row{2, 0x10, 2, 0}, Row{0, 0x18, 4, scale}, Row{0, 0x1C, 4, scale}, Row{0, 0x20, 4, scale},
             Row{1, 0x18, 4, scale}, Row{1, 0x1C, 4, scale}, Row{1, 0x20, 4, scale},
             Row{0, 0x30, 4, 0xC017B7A0}, Row{1, 0x30, 4, 0xC017B8A0}, Row{2, 0x30, 4, 0xC017B850},
             Row{2, 0x28, 4, 0x510},  // bank 128 entry 5
             Row{0, 0x48, 1, 0}, Row{0, 0x49, 1, 255}, Row{0, 0x4A, 1, 0}, Row{1, 0x48, 1, 0},
             Row{1, 0x49, 1, 255}, Row{1, 0x4A, 1, 0}, Row{2, 0x48, 1, 0}, Row{2, 0x49, 1, 255},
             Row{2, 0x4A, 1, 0}, Row{2, 0x4B, 1, 48}, Row{1, 0x4C, 1, 2}, Row{0, 0x4C, 1, 0},
         }) {
        const uint32_t a = scenery(t, r.object) + r.offset;
        const uint32_t got = r.size == 4 ? mem.u32(a) : r.size == 2 ? mem.u16(a) : mem.u8(a);
        EXPECT_EQ(got, r.expected) << "object " << r.object << " +0x" << std::hex << r.offset;
    }
    // Just two bits of this word are compared, as the others are not part of what the set-up
    // decides here. Object 1 carries 0x4000 in addition to the 0x100 the three have in common.
    EXPECT_EQ(mem.u32(scenery(t, 0) + 0x24) & 0x4100, 0x100u);
    EXPECT_EQ(mem.u32(scenery(t, 1) + 0x24) & 0x4100, 0x4100u);
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x24) & 0x4100, 0x100u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), 0x80000600u) << i;
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    EXPECT_EQ(handler(t), wait_flag2);
}

// The section-14 request fields a state writes, checked by a memory diff.
struct RequestField {
    uint32_t offset, size, value;
};
// One state and the game_state fields it has to write. The list is used twice, as the ranges
// allowed to change and as the values expected in them, so a missing field and an extra one both
// fail.
struct RequestRow {
    const char* name;
    uint32_t state;
    std::vector<RequestField> fields;
};
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

TEST_F(Scene26Trio, EachModeRequestOfTheModuleWritesExactlyItsFields) {
    const uint32_t t = set_up_trio();
    place_player(640.0f, 332.0f);  // on the area point
    const std::vector<RequestRow> rows{
        {"opening shot", 0x80240BE8, {{0x194, 2, 1}, {0x192, 2, 4}, {0xF10, 4, 0x03480017}, {0xF0C, 2, 0},
                                      {0xF00, 2, 4096}, {0xF08, 4, bits(6.5f)}}},
        {"mode 4", mode4, {{0x194, 2, 1}, {0x192, 2, 4}, {0xF10, 4, 0x03480010}, {0xF0C, 2, 0}, {0xF00, 2, 4096},
                           {0xF08, 4, bits(4.0f)}}},
        {"area", wait_area, {{0x194, 2, 1}, {0x192, 2, 4}, {0xF10, 4, 0x03480017}, {0xF0C, 2, 0}, {0xF00, 2, 4096},
                             {0xF08, 4, bits(3.0f)}}},
        {"mode 2", mode2, {{0x194, 2, 1}, {0x192, 2, 2}, {0x198, 4, bits(641.5f)}, {0x1A0, 4, bits(332.0f)},
                           {0xF10, 4, 0x0168003E}, {0xF0C, 2, 0}, {0xF00, 2, 4352}, {0xF04, 4, bits(2.25f)},
                           {0xF08, 4, bits(1.0f)}}},
        {"cycle a", cycle_a, {{0x194, 2, 1}, {0x192, 2, 3}, {0xF10, 4, 0x02A80003}, {0xF0C, 2, 0}, {0xF00, 2, 4096},
                              {0xF08, 4, bits(1.0f)}}},
        {"message b", message_b, {{0x194, 2, 1}, {0xF10, 4, 0x02A80004}}},
        {"message c", message_c, {{0x194, 2, 1}}},
        {"message d", message_d, {{0x194, 2, 1}, {0xF10, 4, 0x02A80003}}},
        {"wait message", wait_message, {{0xF10, 4, 0x02A80003}}},
        {"withdraw", withdraw, {{0x194, 2, 1}, {0x192, 2, 2}, {0x198, 4, bits(611.0f)}, {0x1A0, 4, bits(312.0f)},
                                {0xF04, 4, bits(1.25f)}, {0xF10, 4, 0x0168003E}, {0xF0C, 2, 4096}, {0xF00, 2, 4354},
                                {0xF08, 4, bits(2.5f)}}},
    };
    const uint32_t message_word = testbench::scene_modules::current_message;
    for (const RequestRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The request areas are filled with a pattern first. Several fields are expected to become
        // 0, and over memory that was already 0 a skipped write would go unnoticed.
        for (uint32_t a = 0x190; a < 0x1A8; a += 4) mem.write_u32(game_state + a, 0xEEEEEEEE);
        for (uint32_t a = 0xF00; a < 0xF1C; a += 4) mem.write_u32(game_state + a, 0xEEEEEEEE);
        // With the frame count at 0 and no message showing, each state in the table has to do its
        // work and move on within a single call, which the last check of the loop demands.
        mem.write_u16(t + 0x94, 0);
        mem.write_u32(t + 0x1C, row.state);
        call(s6::collect_task_objects_address, {t});
        end_message();
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        // These ranges are the task's own bookkeeping and the message word, which are allowed for
        // every row. Their values are not checked here; the sequence test below covers the running
        // total at +0x98.
        std::vector<testbench::GuestRange> allowed{{t + 0x1C, 4}, {t + 0x94, 2}, {t + 0x98, 4}, {message_word, 4}};
        for (const RequestField& f : row.fields) allowed.push_back({game_state + f.offset, f.size});
        if (row.state == cycle_a) allowed.push_back({scenery(t, 1) + 0x4D, 1});
        // The withdrawal does more than make a request: it changes the task word at +0x2C, sets a
        // game flag, moves object 2 and writes byte +0x22 of the three objects, so these ranges
        // are allowed for this row alone.
        if (row.state == withdraw) {
            allowed.push_back({t + 0x2C, 4});
            allowed.push_back({testbench::scene_modules::game_flags, 1});
            allowed.push_back({scenery(t, 2) + 0x0C, 4});
            for (uint32_t i = 0; i < 3; ++i) allowed.push_back({object_of(t, i) + 0x22, 1});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        for (const RequestField& f : row.fields) {
            const uint32_t a = game_state + f.offset;
            EXPECT_EQ(f.size == 4 ? mem.u32(a) : mem.u16(a), f.value) << std::hex << "+0x" << f.offset;
        }
        EXPECT_NE(handler(t), row.state);
    }
}

TEST_F(Scene26Trio, TheAreaAndShotCirclesIncludeTheirRims) {
    const uint32_t t = set_up_trio();
    struct Row {
        uint32_t state;
        float x, z;
        bool moves;
    };
    services->camera.script_returns({}, 0);
    // The area circle has its centre at (640, 332) and radius 20, the shot circle at (660, 332)
    // and radius 10. The diagonal rows lie exactly on the rim: 12 and 16 give 20, 6 and 8 give 10.
    // The rows with .01 added lie just outside and must not move the state on.
    for (const Row& r : {Row{wait_area, 660.0f, 332.0f, true}, Row{wait_area, 640.0f, 352.01f, false},
                         Row{wait_area, 628.0f, 348.0f, true}, Row{shot, 670.0f, 332.0f, true},
                         Row{shot, 660.0f, 342.01f, false}, Row{shot, 654.0f, 324.0f, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << r.state << " " << r.x << "," << r.z);
        place_player(r.x, r.z);
        step(r.state, t);
        EXPECT_EQ(handler(t) != r.state, r.moves);
    }
}

TEST_F(Scene26Trio, TheShotAsksForTheCameraOnlyInsideTheCircleAndTurnsObject2OnceOnTheZeroAnswer) {
    const uint32_t t = set_up_trio();
    place_player(500.0f, 332.0f);
    step(shot, t);
    EXPECT_TRUE(services->camera.calls().empty());
    place_player(660.0f, 332.0f);
    // Outside the circle no request was recorded, so these are the answers to the first three.
    // Both 1 and 2 mean that the state stays and turns nothing; the 0 on the third call lets it
    // turn object 2, play sound 445 and load the count of 18.
    services->camera.script_returns({1, 2, 0});
    step(shot, t);
    step(shot, t);
    EXPECT_EQ(handler(t), shot);
    EXPECT_EQ(mem.u16(scenery(t, 2) + 0x12), 0);
    EXPECT_TRUE(more->sound_alt.calls().empty());
    testbench::MemorySnapshot before(rdram());
    step(shot, t);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x94, 2}, {scenery(t, 2) + 0x12, 2}}), "");
    expect_camera(services->camera.calls()[2],
                  {0x80249A54, 582, t, 0, 1, 0.0f, {661.25f, 25.0f, 294.0f}, 0.0f, {672.0f, 22.0f, 320.5f}});
    EXPECT_EQ(mem.u16(scenery(t, 2) + 0x12), 4096);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x94)), 18);
    EXPECT_EQ(ids(more->sound_alt), std::vector<uint32_t>{445});
    EXPECT_EQ(handler(t), slide);
}

TEST_F(Scene26Trio, TheApproachChainLastsItsFramesAndTheSlideEndsAtZ342WithTheNewModels) {
    const uint32_t t = set_up_trio();
    place_player(500.0f, 0.0f);
    frames(3);
    EXPECT_EQ(handler(t), wait_flag2);
    set_flag(2);
    struct Leg {
        uint32_t state;
        int frames;
    };
    // Each leg checks the state before every one of its frames, so a state that leaves too early
    // or too late fails at the frame where it happens. The player stands far from both circles,
    // which keeps the chain from running past the shot state.
    for (const Leg& leg : {Leg{wait_flag2, 1}, Leg{arm, 1}, Leg{mode4, 11}, Leg{mode2, 21}}) {
        for (int f = 0; f < leg.frames; ++f) {
            ASSERT_EQ(handler(t), leg.state) << std::hex << leg.state << " frame " << f;
            frame();
        }
    }
    EXPECT_EQ(handler(t), shot);
    place_player(660.0f, 332.0f);
    services->camera.script_returns({}, 0);
    frame();
    ASSERT_EQ(handler(t), slide);
    // A count of n keeps a state for n + 1 frames. The 18 loaded by the shot gives 18 sliding
    // frames that stay in the state, and a 19th that sets z to 342.0 outright and moves on.
    for (int f = 0; f < 18; ++f) {
        frame();
        ASSERT_EQ(handler(t), slide) << f;
    }
    // The expected z repeats the module's arithmetic: widen to double, subtract 0.526, narrow to
    // float after each step. The single-precision sum runs beside it to prove that the two ways
    // end on different floats, as otherwise the exact comparison would not tell them apart.
    float z = 35.5f, single = 35.5f;
    for (int i = 0; i < 18; ++i) {
        z = static_cast<float>(static_cast<double>(z) - 0.526);
        single -= 0.526f;
    }
    EXPECT_EQ(mem.f32(scenery(t, 2) + 0x0C), z);
    EXPECT_NE(z, single);
    frame();
    EXPECT_EQ(handler(t), grow);
    EXPECT_EQ(mem.f32(scenery(t, 2) + 0x0C), 342.0f);
    EXPECT_EQ(mem.u32(scenery(t, 0) + 0x28), 0x610u);
    EXPECT_EQ(mem.u32(scenery(t, 1) + 0x28), 0x710u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x94)), 63);
    EXPECT_EQ(mem.u16(game_state + 0x294), 1);
}

TEST_F(Scene26Trio, TheSequenceRunsItsFramesStepsTheByteWithItsSignAndSetsFlag3) {
    const uint32_t t = set_up_trio();
    // The test enters at the grow state, so it loads the count of 63 that the slide would have
    // left, which makes the grow last 64 frames. Skipping the slide also means that object 2 is
    // still at its set-up z of 35.5.
    mem.write_u16(t + 0x94, 63);
    mem.write_u32(t + 0x1C, grow);
    const uint32_t r0 = scenery(t, 0), r1 = scenery(t, 1), r2 = scenery(t, 2);
    // These start values show byte arithmetic in the spins: 10 + 16 x 15 ends at 250, while 5 - 16
    // x 14 is -219 and wraps to 37.
    mem.write_u8(r1 + 0x48, 10);
    mem.write_u8(r1 + 0x49, 5);
    const uint16_t yaw0 = mem.u16(r0 + 0x12);
    struct Leg {
        uint32_t state;
        int frames;
        float falling;  // f32 +0x98 after the leg (NAN: not a byte-step leg)
    };
    const float none = NAN;
    float scale = 0.0f;
    // The total at +0x98 is not reset between the cycles: it falls by 72, 72, 192 and 352 to end
    // at -688. NAN marks the legs that have no total to check.
    for (const Leg& leg : {Leg{grow, 64, none}, Leg{cycle_a, 8, -72.0f}, Leg{message_b, 1, none}, Leg{spin_a, 16, none},
                           Leg{cycle_b, 8, -144.0f}, Leg{message_c, 1, none}, Leg{spin_b, 16, none},
                           Leg{cycle_c, 16, -336.0f}, Leg{message_d, 1, none}, Leg{spin_c, 16, none},
                           Leg{cycle_d, 32, -688.0f}, Leg{wait_message, 1, none}, Leg{shrink, 32, none},
                           Leg{withdraw, 19, none}}) {
        SCOPED_TRACE(testing::Message() << std::hex << leg.state);
        for (int f = 0; f < leg.frames; ++f) {
            ASSERT_EQ(handler(t), leg.state) << "frame " << f;
            // Ending the message before each frame keeps the message states down to the one frame
            // listed for them; a message left showing would hold them.
            end_message();
            frame();
            if (leg.state == grow) scale = static_cast<float>(static_cast<double>(scale) + 0.017);
            if (leg.state == shrink) scale = static_cast<float>(static_cast<double>(scale) - 0.021);
        }
        EXPECT_NE(handler(t), leg.state);
        if (!std::isnan(leg.falling)) {
            EXPECT_EQ(mem.f32(t + 0x98), leg.falling);
        }
        if (leg.state == cycle_a) {
            // The remainder keeps the sign of the total: -72 % 32 is -8, stored as 248, where
            // masking the low bits would give 24. The same rule gives the final byte 0xF0, since
            // -688 % 32 is -16.
            EXPECT_EQ(mem.u8(r1 + 0x4D), static_cast<uint8_t>(-72 % 32));
        }
        if (leg.state == grow) {
            EXPECT_EQ(mem.f32(r0 + 0x18), scale);
            EXPECT_EQ(mem.f32(r1 + 0x20), scale);
        }
    }
    EXPECT_EQ(handler(t), colour_cycle);
    EXPECT_EQ(mem.u8(r1 + 0x4D), 0xF0);
    EXPECT_EQ(mem.f32(r0 + 0x1C), scale);
    // The scale the shrink ends on stays in +0x90, about 64 x 0.017 - 32 x 0.021 = 0.416, and the
    // colour cycle takes that word over as its starting phase.
    EXPECT_EQ(mem.f32(t + 0x90), scale);
    float single = 0.0f;
    for (int i = 0; i < 64; ++i) single += 0.017f;
    for (int i = 0; i < 32; ++i) single -= 0.021f;
    EXPECT_NE(scale, single);
    // Yaw: 64 x 254 + 16 x 127 + 16 x 127 + 16 x 511 + 32 x 640, wrapping at 65536.
    EXPECT_EQ(mem.u16(r0 + 0x12), static_cast<uint16_t>(yaw0 + 64 * 254 + 16 * 127 * 2 + 16 * 511 + 32 * 640));
    // Object 1 starts from the 4096 of the set-up and turns in one of the two spins of 127 a
    // frame, while object 0's yaw takes both. The sum is 4096 + 2032 + 8176 + 20480 = 34784.
    EXPECT_EQ(mem.u16(r1 + 0x10), static_cast<uint16_t>(4096 + 16 * 127 + 16 * 511 + 32 * 640));
    EXPECT_EQ(mem.u8(r1 + 0x48), static_cast<uint8_t>(10 + 16 * 15));
    EXPECT_EQ(mem.u8(r1 + 0x49), static_cast<uint8_t>(5 - 16 * 14));
    EXPECT_EQ(mem.f32(r0 + 0x04), 0.0f);
    float z = 35.5f, single_z = 35.5f;
    for (int i = 0; i < 19; ++i) {
        z = static_cast<float>(static_cast<double>(z) + 1.052);
        single_z += 1.052f;
    }
    // The 19 withdrawal frames add 1.052 each to 35.5, again narrowed after each step, and the
    // last one adds a further 1000.
    EXPECT_EQ(mem.f32(r2 + 0x0C), z + 1000.0f);
    EXPECT_NE(z, single_z);
    EXPECT_TRUE(flag(3));
    EXPECT_EQ(mem.u32(t + 0x2C), 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0) << i;
    EXPECT_EQ(ids(more->sound_alt), (std::vector<uint32_t>{991, 991, 991, 446, 455}));
}

TEST_F(Scene26Trio, AMessageStillShowingHoldsTheMessageStateAndIsNeverReplaced) {
    const uint32_t t = set_up_trio();
    mem.write_u32(testbench::scene_modules::current_message, 0x80245000);
    for (uint32_t state : {message_b, message_c, message_d, wait_message}) {
        testbench::MemorySnapshot before(rdram());
        // The allowed range holds the handler word and not the message word, so a waiting state
        // that posted its own message over the one showing would fail here.
        step(state, t);
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "");
        EXPECT_EQ(handler(t), state);
    }
    EXPECT_EQ(current_message(), 0x80245000u);
    end_message();
    step(message_b, t);
    EXPECT_EQ(current_message(), 0x8024577Cu);
}

TEST_F(Scene26Trio, TheColourCycleTruncatesAndTurnsNegativeSinesBelowMinusOneInto149) {
    const uint32_t t = set_up_trio();
    mem.write_f32(t + 0x90, 1.0f);
    struct Row {
        float sine;  // 40 x sine: -0.5, -1.0, +39.9, -40.0
        uint8_t f20, f26;
    };
    // The first byte is 150 plus the truncated product, except that a product truncating below
    // zero gives 149: -0.5 becomes 0 and gives 150, but -1.0 and -40.0 both give 149. The second
    // byte truncates after adding 40, so -0.5 gives 39.5 and then 39, and -40.0 gives 0.
    for (const Row& r : {Row{-0.0125f, 150, 39}, Row{-0.025f, 149, 39}, Row{0.9975f, 189, 79}, Row{-1.0f, 149, 0}}) {
        SCOPED_TRACE(r.sine);
        // One call of the state takes the sine twice and the cosine once, so two sines are queued.
        // The cosine of 0.5 gives 40 + 20 = 60 in the third byte.
        sine.values = {r.sine, r.sine};
        cosine.values = {0.5f};
        testbench::MemorySnapshot before(rdram());
        step(colour_cycle, t);
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x90, 4}, {game_state + 0xF20, 0x15}}), "");
        EXPECT_EQ(mem.u8(game_state + 0xF20), r.f20);
        EXPECT_EQ(mem.u8(game_state + 0xF26), r.f26);
        EXPECT_EQ(mem.u8(game_state + 0xF27), 60);
        const uint8_t fixed[][2] = {{0x21, 128}, {0x22, 128}, {0x23, 255}, {0x24, 0}, {0x25, 0},
                                    {0x28, 40}, {0x32, 80}, {0x33, 0}, {0x34, 0}};
        // The unary plus turns the byte offset into an int, so a failure prints it as a number and
        // not as a character.
        for (const auto& f : fixed) EXPECT_EQ(mem.u8(game_state + 0xF00 + f[0]), f[1]) << std::hex << +f[0];
    }
    float phase = 1.0f, single = 1.0f;
    // The phase moves on by 0.111 a call whatever the sine was, so the four rows above take it
    // from 1.0 to about 1.444. The 12 wrap calls checked below are three for each of them.
    for (int i = 0; i < 4; ++i) {
        phase = static_cast<float>(static_cast<double>(phase) + 0.111);
        single += 0.111f;
    }
    EXPECT_EQ(mem.f32(t + 0x90), phase);
    EXPECT_NE(phase, single);
    EXPECT_EQ(wrap.fake.calls().size(), 12u);
    EXPECT_EQ(handler(t), colour_cycle);
}

}  // namespace
