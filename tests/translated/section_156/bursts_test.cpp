// Burst tasks: one table of every burst member's effects (each stack word of
// the spawner compared), the frames each member waits, the next state, the
// two creators with their work areas, and the status burst's whole life on
// the walk from its descriptor to its end.
#include <bit>
#include <functional>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t wait_end = 0x8037118C, destroy = 0x803711C8, by_variant = 0x803714B4, delayed_single = 0x80371D04;
constexpr uint32_t status_flash = 0x80371E84, status_after_flash = 0x80372094, delay = 0x80372198, sparks = 0x803721E0;
constexpr uint32_t spawn_parts_9_12 = 0x80372708, spawn_status = 0x80371DF4;
constexpr uint32_t parts_9_12_descriptor = 0x80387C28, status_descriptor = 0x80387C00;
constexpr uint32_t harness_descriptor = 0x80387F00;  // a descriptor of the test's own whose state is the member
// Ranges that a task creation may touch, used below as the allowed changes. Writing 0 to the free
// list head is also how a test makes creation fail.
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000, task_free_list = 0x8008935C;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// One effect as the spawner receives it.
struct Effect {
    bool direct;  // spawn_colored_effect (else the uniform-scale spawner)
    uint8_t kind;
    float x, y, z;
    uint8_t a[4], b[4];
    uint8_t m;
    uint16_t duration;
    float scale;
    uint8_t n;
};

class Bursts : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // Sixteen floats, 0x8038B3F0 to 0x8038B42C inclusive, each derived from its own address,
        // so a wrong scale in an effect points to a wrong table word.
        for (uint32_t a = 0x8038B3F0; a <= 0x8038B42C; a += 4) mem.write_f32(a, scale_at(a));
        rng = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        // Unless a test scripts another value, the fake draw is 2. The sparks add the draw plus
        // one to their sum, so by default the sum grows by 3 per call.
        rng->script_returns({}, 2);
    }
    void TearDown() override {
        // The fake is released before the base class tears down, the reverse of the order in
        // SetUp.
        rng.reset();
        Section156Test::TearDown();
    }
    // A burst under task a in the member's state, its points at (1, 2, 3) and (4, 5, 6).
    uint32_t burst_in(uint32_t state) {
        // The harness descriptor is rewritten on each call, so one address serves for all the
        // states; the new task takes its handler from the fourth word.
        mem.write_words(harness_descriptor, {0x00156301, 0x40, 0, state, 0});
        const uint32_t b = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, harness_descriptor}).v0_u32();
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_f32(b + 0x6C + 4 * i, 1.0f + static_cast<float>(i));
            mem.write_f32(b + 0x7C + 4 * i, 4.0f + static_cast<float>(i));
        }
        return b;
    }
    // Every effect spawned so far, in order.
    std::vector<Effect> spawned() const {
        // The two spawners record their calls in separate lists, and effects->spawns alone keeps
        // the common order. The counters d and u step through each list: for uniform, direct,
        // uniform the calls read are uniform 0, direct 0, uniform 1. This works only if the three
        // lists are cleared together.
        std::vector<Effect> out;
        size_t d = 0, u = 0;
        for (const auto& [which, kind] : effects->spawns) {
            const bool direct = which == &effects->direct;
            const testbench::RecordedCall& c = direct ? effects->direct.calls()[d++] : effects->uniform.calls()[u++];
            Effect e{direct, static_cast<uint8_t>(c.a1), std::bit_cast<float>(c.a2), std::bit_cast<float>(c.a3), std::bit_cast<float>(c.stack[0]),
                     {}, {}, 0, 0, 0.0f, 0};
            for (int i = 0; i < 4; ++i) {
                e.a[i] = static_cast<uint8_t>(c.stack[1 + i]);
                e.b[i] = static_cast<uint8_t>(c.stack[5 + i]);
            }
            // Both calls carry z at word 0 and colours from word 1 on. The direct spawner takes
            // four colours, words 1 to 16, and the uniform one takes two, words 1 to 8, so the
            // fields after the colours start at 17 or at 9.
            const int base = direct ? 17 : 9;
            e.m = static_cast<uint8_t>(c.stack[base]);
            e.duration = static_cast<uint16_t>(c.stack[base + 1]);
            e.scale = std::bit_cast<float>(c.stack[base + 2]);
            // The last field follows three scales and one more word in a direct call, 17 + 6 = 23,
            // but a single scale in a uniform call, 9 + 3 = 12.
            e.n = static_cast<uint8_t>(c.stack[direct ? 23 : 12]);
            if (direct) {
                EXPECT_EQ(c.stack[20], c.stack[19]);
                EXPECT_EQ(c.stack[21], c.stack[19]) << "one scale on the three axes";
                EXPECT_EQ(c.stack[22], bits(1.0f)) << "word +0x88";
                for (int i = 9; i < 17; ++i) EXPECT_EQ(c.stack[i], 0u) << "colours C and D";
            }
            out.push_back(e);
        }
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
};

void expect_effects(const std::vector<Effect>& got, const std::vector<Effect>& want, const std::string& row) {
    // A wrong count ends this helper before the loop can index past the shorter list. It leaves
    // only the helper, so the calling test goes on to its remaining checks and rows.
    ASSERT_EQ(got.size(), want.size()) << row;
    for (size_t i = 0; i < want.size(); ++i) {
        const Effect &g = got[i], &w = want[i];
        const std::string at = row + " effect " + std::to_string(i);
        EXPECT_EQ(g.direct, w.direct) << at;
        EXPECT_EQ(g.kind, w.kind) << at;
        EXPECT_EQ(std::vector<float>({g.x, g.y, g.z}), std::vector<float>({w.x, w.y, w.z})) << at;
        EXPECT_EQ(std::vector<uint8_t>(g.a, g.a + 4), std::vector<uint8_t>(w.a, w.a + 4)) << at;
        EXPECT_EQ(std::vector<uint8_t>(g.b, g.b + 4), std::vector<uint8_t>(w.b, w.b + 4)) << at;
        EXPECT_EQ(g.m, w.m) << at;
        EXPECT_EQ(g.duration, w.duration) << at;
        EXPECT_EQ(g.scale, w.scale) << at;
        EXPECT_EQ(g.n, w.n) << at;
    }
}

// One member: its state, what is set before, the calls until it acts, its effects and the state after.
struct MemberCase {
    const char* name;
    uint32_t state;
    std::function<void(testbench::GuestMemory&, uint32_t burst)> prepare;
    int quiet_calls;  // calls before the one that acts
    std::vector<Effect> effects;
    uint32_t next;
};

// Expected scales, named after the low digits of the address they come from. They must lie within
// the range that SetUp fills.
const float s3f0 = scale_at(0x8038B3F0), s3f4 = scale_at(0x8038B3F4), s3f8 = scale_at(0x8038B3F8), s3fc = scale_at(0x8038B3FC);
const float s400 = scale_at(0x8038B400), s404 = scale_at(0x8038B404), s408 = scale_at(0x8038B408), s40c = scale_at(0x8038B40C);
const float s420 = scale_at(0x8038B420), s424 = scale_at(0x8038B424), s428 = scale_at(0x8038B428), s42c = scale_at(0x8038B42C);

void variant(testbench::GuestMemory& m, uint32_t b, uint8_t v) { m.write_u8(b + 0x78, v); }
// The burst reaches these fields through the record pointer at +0x68, so the pointer has to be set
// along with them. Health is a signed halfword, stored through an unsigned cast.
void status_record(testbench::GuestMemory& m, uint32_t b, uint8_t level, uint8_t klass, uint8_t target, int16_t health) {
    m.write_u32(b + 0x68, record_a);
    m.write_u8(record_a + 0x2F8, level);
    m.write_u8(record_a + 0x2D8, klass);
    m.write_u8(record_a + 0x2DB, target);
    m.write_u16(record_a + 0x02, static_cast<uint16_t>(health));
}

std::vector<MemberCase> member_cases() {
    using M = testbench::GuestMemory;
    // In the flash rows, level 0 acts on the fifth call, and levels 1 and 2 act on the first. The
    // green colours need class 18 together with a nonzero target byte; class 18 alone gives the
    // usual pair. Health 0 puts one more effect in front of the flash. The height is 3 because the
    // flash is raised by 1 from the stored 2.
    return {
        {"variant 0", by_variant, [](M& m, uint32_t b) { variant(m, b, 0); }, 0,
         {{false, 0, 1, 2, 3, {255, 160, 0, 255}, {255, 64, 0, 0}, 10, 10, s3f0, 0}}, wait_end},
        {"variant 1", by_variant, [](M& m, uint32_t b) { variant(m, b, 1); }, 0,
         {{false, 25, 1, 2, 3, {0, 224, 64, 64}, {0, 0, 0, 64}, 3, 10, s3f4, 1},
          {false, 25, 4, 5, 6, {0, 224, 64, 64}, {0, 0, 0, 64}, 3, 10, s3f8, 1}}, wait_end},
        {"variant 2", by_variant, [](M& m, uint32_t b) { variant(m, b, 2); }, 0,
         {{false, 17, 1, 2, 3, {0, 160, 128, 255}, {0, 0, 0, 0}, 10, 10, s3fc, 1},
          {false, 17, 4, 5, 6, {0, 160, 128, 255}, {0, 0, 0, 0}, 10, 10, s400, 1}}, wait_end},
        {"variant 3", by_variant, [](M& m, uint32_t b) { variant(m, b, 3); }, 0, {}, wait_end},
        {"variant 4", by_variant, [](M& m, uint32_t b) { variant(m, b, 4); }, 0,
         {{false, 0, 1, 2, 3, {255, 255, 255, 255}, {255, 160, 0, 0}, 5, 20, s404, 0},
          {false, 0, 1, 2, 3, {255, 255, 255, 255}, {255, 80, 0, 0}, 6, 20, s408, 0},
          {false, 0, 1, 2, 3, {255, 255, 255, 255}, {255, 0, 0, 0}, 7, 20, s40c, 0}}, wait_end},
        {"variant 5", by_variant, [](M& m, uint32_t b) { variant(m, b, 5); }, 0, {}, wait_end},
        {"single", delayed_single, [](M&, uint32_t) {}, 4,
         {{true, 14, 1, 2, 3, {255, 111, 0, 96}, {255, 0, 0, 0}, 3, 18, s420, 1}}, wait_end},
        {"flash after five", status_flash, [](M& m, uint32_t b) { status_record(m, b, 0, 3, 1, 100); }, 4,
         {{false, 19, 1, 3, 3, {160, 0, 0, 255}, {255, 255, 255, 0}, 1, 10, 0.234375f, 4}}, status_after_flash},
        {"flash at once, green", status_flash, [](M& m, uint32_t b) { status_record(m, b, 2, 18, 1, 100); }, 0,
         {{false, 19, 1, 3, 3, {0, 207, 0, 255}, {207, 207, 0, 0}, 1, 10, 0.234375f, 4}}, status_after_flash},
        {"flash class 18 untargeted", status_flash, [](M& m, uint32_t b) { status_record(m, b, 1, 18, 0, 100); }, 0,
         {{false, 19, 1, 3, 3, {160, 0, 0, 255}, {255, 255, 255, 0}, 1, 10, 0.234375f, 4}}, status_after_flash},
        {"flash down", status_flash, [](M& m, uint32_t b) { status_record(m, b, 1, 3, 0, 0); }, 0,
         {{false, 0, 1, 3, 3, {255, 255, 255, 255}, {255, 255, 0, 255}, 10, 10, s424, 0},
          {false, 19, 1, 3, 3, {160, 0, 0, 255}, {255, 255, 255, 0}, 1, 10, 0.234375f, 4}}, status_after_flash},
        {"delay", delay, [](M&, uint32_t) {}, 3, {}, sparks},
        {"sparks", sparks, [](M& m, uint32_t b) { m.write_u8(b + 0x7B, 9); }, 0,  // 9 + r 2 passes the limit 10
         {{false, 20, 1, 2, 3, {255, 255, 255, 255}, {64, 64, 64, 0}, 3, 24, s428, 1},
          {false, 21, 1, 2, 3, {255, 255, 255, 255}, {64, 64, 64, 0}, 1, 24, s42c, 1}}, wait_end},
        {"wait with nothing spawned", wait_end, [](M&, uint32_t) {}, 0, {}, destroy},
    };
}

TEST_F(Bursts, EveryMemberEmitsItsEffectsOnItsFrameAndMovesOn) {
    for (const MemberCase& c : member_cases()) {
        const uint32_t b = burst_in(c.state);
        // Preparation comes after creation because the cases write into the burst itself and need
        // its address.
        c.prepare(mem, b);
        // All three lists are emptied together, since spawned() pairs the entries of the common
        // list with the calls by position.
        effects->spawns.clear();
        effects->uniform.clear_calls();
        effects->direct.clear_calls();
        // The calls before the acting one must spawn nothing and keep the state. A row with 4
        // quiet calls therefore acts on its fifth call, neither earlier nor later.
        for (int i = 0; i < c.quiet_calls; ++i) {
            call_handler(c.state, b);
            EXPECT_TRUE(effects->spawns.empty()) << c.name << " call " << i + 1;
            EXPECT_EQ(handler_of(b), c.state) << c.name << " call " << i + 1;
        }
        // Taken after the quiet calls, so the comparison covers just the call that acts.
        testbench::MemorySnapshot before(rdram());
        call_handler(c.state, b);
        // The burst's counters and bytes and its state; the spawner counts the burst's +0x4E.
        EXPECT_EQ(unexpected_changes(before, {{b + 0x1C, 4}, {b + 0x4C, 4}, {b + 0x78, 4}}), "") << c.name;
        expect_effects(spawned(), c.effects, c.name);
        EXPECT_EQ(handler_of(b), c.next) << c.name;
        // The burst is removed before the next row, so that bursts do not pile up under task_a as
        // the table is worked through.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {b});
    }
}

TEST_F(Bursts, AVariantAbove4AndAnEmptyBurstEndTheirWaitAtOnce) {
    // Variant 3 is within the range but has no effects, while 5 and 255 lie above it. Only the
    // latter two set bit 15 of +0x4C, yet all three leave the wait on its first call because no
    // effect is counted at +0x4E.
    for (uint8_t v : {3, 5, 255}) {
        const uint32_t b = burst_in(by_variant);
        mem.write_u8(b + 0x78, v);
        mem.write_u16(b + 0x4E, 0);
        call_handler(by_variant, b);
        EXPECT_EQ(mem.u16(b + 0x4C), v > 4 ? 0x8000 : 0) << int{v};
        call_handler(wait_end, b);
        EXPECT_EQ(handler_of(b), destroy) << int{v};
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {b});
    }
}

TEST_F(Bursts, TheDelayEndsOnItsFourthCallWithTheSparkCountersSet) {
    const uint32_t b = burst_in(delay);
    // A marker value, to show that the delay clears the spark sum itself instead of relying on it
    // being 0 already.
    mem.write_u8(b + 0x7B, 77);
    for (int i = 1; i <= 3; ++i) {
        call_handler(delay, b);
        EXPECT_EQ(mem.u8(b + 0x7A), i);
        EXPECT_EQ(handler_of(b), delay);
    }
    call_handler(delay, b);
    EXPECT_EQ(handler_of(b), sparks);
    // The counter restarts at 1 for the sparks, not at 0 and not at the 4 that plain counting
    // would give.
    EXPECT_EQ(mem.u8(b + 0x7A), 1);
    EXPECT_EQ(mem.u8(b + 0x7B), 0);
}

// The sparks end once their sum passes 5 (variant or flag byte set) or 10.
TEST_F(Bursts, TheRandomSparksRunUntilTheirSumPassesTheLimit) {
    // {variant byte, flag byte +0x7C, draws (r - 1), calls until the wait}
    const std::tuple<uint8_t, uint8_t, int32_t, int> rows[] = {
        {0, 0, 2, 4}, {0, 0, 0, 11}, {1, 0, 2, 2}, {0, 1, 2, 2}, {0, 1, 0, 6}, {1, 1, 1, 3}};
    for (const auto& [v, flag, draw, calls] : rows) {
        const uint32_t b = burst_in(sparks);
        mem.write_u8(b + 0x78, v);
        mem.write_u8(b + 0x7C, flag);
        mem.write_u8(b + 0x7B, 0);
        // Cleared for each row so that calls()[0] below is this row's first draw and not one left
        // over from the row before.
        rng->clear_calls();
        rng->script_returns({}, draw);
        int n = 0;
        // The bound of 20 lies above the longest row, 11 calls, and keeps a state that fails to
        // move on from looping forever.
        while (handler_of(b) == sparks && n < 20) {
            call_handler(sparks, b);
            ++n;
        }
        EXPECT_EQ(n, calls) << int{v} << " " << int{flag} << " r " << draw + 1;
        EXPECT_EQ(mem.u8(b + 0x7B), static_cast<uint8_t>(calls * (draw + 1)));
        ASSERT_FALSE(rng->calls().empty());
        EXPECT_EQ(rng->calls()[0].a0, 3u);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {b});
    }
}

TEST_F(Bursts, TheBurstAtParts9And12StartsAtTheirMidpoint) {
    mem.write_words(parts_9_12_descriptor, {0x00156302, 0x40, 0, by_variant, 0});
    // Part 9 is then (10, 20, -6) and part 12 is (13, 26, -9), which gives the midpoint (11.5, 23,
    // -7.5) expected below.
    place(kind_a, 1.0f, 2.0f, 3.0f);
    testbench::MemorySnapshot before(rdram());
    const uint32_t b = testbench::call_guest(rdram(), &ctx, spawn_parts_9_12, {task_a, object_array}).v0_u32();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(children_of(task_a), (std::vector<uint32_t>{b}));
    EXPECT_EQ(handler_of(b), by_variant);
    // The rig's parts: root + (p, 2p, -p); the midpoint of parts 9 and 12.
    EXPECT_EQ(mem.f32(b + 0x6C), 11.5f);
    EXPECT_EQ(mem.f32(b + 0x70), 23.0f);
    EXPECT_EQ(mem.f32(b + 0x74), -7.5f);
    EXPECT_EQ(mem.u16(b + 0x4C), 0);
    EXPECT_EQ(mem.u16(b + 0x4E), 0);
    // Five bytes, +0x78 to +0x7C inclusive. Among them are the variant, the frame counter, the
    // spark sum and the flag byte, which the states read and count on from, so a new burst has to
    // begin with them at 0.
    for (uint32_t i = 0x78; i <= 0x7C; ++i) EXPECT_EQ(mem.u8(b + i), 0);
    EXPECT_EQ(unexpected_changes(before, {{heap, heap_size}, {task_a + 0x08, 4}, {task_free_list, 4}}), "");
}

TEST_F(Bursts, TheStatusBurstTakesTheRecordAndTheFirstObjectsPosition) {
    mem.write_words(status_descriptor, {0x00156303, 0x40, 0, status_flash, 0});
    place(kind_b, 7.0f, 8.0f, 9.0f);
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
    const uint32_t b = testbench::call_guest(rdram(), &ctx, spawn_status, {task_b, object_array}).v0_u32();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.u32(b + 0x68), record_b);
    // The root position is taken as it is, with no part offset. The raise by 1 seen in the flash
    // comes later, when the effect is spawned.
    EXPECT_EQ(std::vector<float>({mem.f32(b + 0x6C), mem.f32(b + 0x70), mem.f32(b + 0x74)}), std::vector<float>({7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(handler_of(b), status_flash);
}

TEST_F(Bursts, NoTaskNodeLeftCreatesNothing) {
    // An empty free list makes the real creation routine fail, so this covers the creators
    // together with it. The snapshots come after this write, which keeps it out of the comparison.
    mem.write_u32(task_free_list, 0);
    for (uint32_t creator : {spawn_parts_9_12, spawn_status}) {
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, creator, {task_a, object_array}).v0_u32(), 0u);
        EXPECT_TRUE(children_of(task_a).empty());
        EXPECT_EQ(unexpected_changes(before, {}), "") << std::hex << creator;
    }
}

// The status burst on the walk: its flash on the fifth frame, the state after
// it, the delay, the sparks and the wait for every effect, then it is gone.
TEST_F(Bursts, TheStatusBurstsLifeOnTheWalk) {
    mem.write_words(status_descriptor, {0x00156303, 0x40, 0, status_flash, 0});
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    const uint32_t b = testbench::call_guest(rdram(), &ctx, spawn_status, {task_a, object_array}).v0_u32();
    ASSERT_NE(b, 0u);
    std::vector<uint32_t> states;
    int n = 0;
    // The walk ends when the burst has left its parent. The limit of 200 frames turns a burst that
    // stays forever into a failed check instead of a hang.
    for (; n < 200 && !children_of(task_a).empty(); ++n) {
        const uint32_t h = handler_of(b);
        // The handler is read before the frame runs, while the burst is still a child, so the
        // destroy state is seen too. Repeats are folded, which leaves the order of the states
        // without their lengths.
        if (states.empty() || states.back() != h) states.push_back(h);
        frame();
    }
    EXPECT_TRUE(children_of(task_a).empty()) << n;
    EXPECT_EQ(states, (std::vector<uint32_t>{status_flash, status_after_flash, delay, sparks, wait_end, destroy}));
    std::vector<uint8_t> kinds;
    for (const auto& [which, kind] : effects->spawns) kinds.push_back(kind);
    // Only the first kind and the last two are fixed here: the flash opens, and the final spark
    // call ends with its pair 20 and 21. The number of spark calls is left open, and this check
    // keeps the index size() - 2 valid.
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], 19) << "the flash";
    EXPECT_EQ(kinds[kinds.size() - 2], 20);
    EXPECT_EQ(kinds.back(), 21);
}

}  // namespace
