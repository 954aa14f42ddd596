// The status tint and part glow on a small part tree: the tree order, the
// light runs, the three foreign lights, the status precedence and colours,
// the two sides a third of a turn apart, the glow ranges by part count and
// type, and the task's start and end.
#include <array>
#include <bit>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

constexpr uint32_t tree_order = 0x80375560, find_position = 0x80375634, light_range = 0x80375688;
constexpr uint32_t create_tint = 0x8037573C, start_state = 0x803757B0, blend = 0x803757E4, update = 0x803758FC;
constexpr uint32_t end_state = 0x803762CC, descriptor = 0x803883E0;
constexpr uint32_t light_table = 0x8038CCC0, order_table = 0x8038CCE0;
constexpr uint32_t objects = 0x80306000, kinds = 0x80306800;
constexpr uint32_t default_light = 0xC017B768;
// SetUp writes these periods into guest memory and angle() uses them for the expected values, so
// both sides follow from one constant.
constexpr double tint_period = 64.0, glow_period = 128.0;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

// blend_byte_by_sine by its rule.
uint8_t blended(uint8_t x, uint8_t y, float s) {
    // s = 1 gives nearly x and s = -1 nearly y. Both halves drop their fraction: for 255 and 0 the
    // middle is 127 and the half span 127, so the top is 254, not 255. The half span is signed, so
    // x below y works too.
    const int mid = (x + y) >> 1, half = (x - y) / 2;
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(mid) + s * static_cast<float>(half)));
}

// The fixture lays a part tree over task_a, replaces the four light setters with recording fakes,
// and predicts colours with blended() and sine(). A test calls start() once to get a tint task,
// then run() for each frame.
class Tint : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        namespace s11 = velquora::section_11;
        ambient = std::make_unique<testbench::PatchedEntryFake>(s11::set_light_ambient_color_address, s11::set_light_ambient_color);
        diffuse = std::make_unique<testbench::PatchedEntryFake>(s11::set_light_diffuse_color_address, s11::set_light_diffuse_color);
        direction = std::make_unique<testbench::PatchedEntryFake>(s11::set_light_direction_address, s11::set_light_direction);
        span = std::make_unique<testbench::PatchedEntryFake>(s11::set_part_extra_render_words_address, s11::set_part_extra_render_words);
        mem.write_words(descriptor, {0x00156701, 0x40, 0, start_state, 0});
        mem.write_f64(0x8038B838, tint_period);
        mem.write_f64(0x8038B840, glow_period);
        // The first three bytes are the ambient colour, the next three the diffuse colour and the
        // last three a signed direction, so 0xFF, 2, 0x80 must arrive as -1, 2, -128.
        const uint8_t scene[9] = {10, 20, 30, 40, 50, 60, 0xFF, 2, 0x80};
        for (uint32_t i = 0; i < 9; ++i) mem.write_u8(gs + 0xF20 + i, scene[i]);
        mem.write_u8(gs + 0x1C, 1);
        mem.write_u8(gs + 0x1031, 5);
        // angle() has this counter value written in as 16.0, so the two must change together.
        mem.write_u16(gs + 0x30, 16);
        // The small tree: 0 -> child 3 (sibling 1); 3 -> child 4; 1 -> child 2. Tree order 0, 3, 4, 1, 2.
        build(5, {{0, {3, 0}}, {3, {4, 1}}, {1, {2, 0}}});
    }
    // The patched entries are restored in reverse order of creation, before the base fixture goes
    // away.
    void TearDown() override {
        span.reset();
        direction.reset();
        diffuse.reset();
        ambient.reset();
        Section156Test::TearDown();
    }
    // n objects in task_a's list; links {object: {first child, next sibling}} (none given: a chain of siblings).
    void build(uint32_t n, std::map<uint32_t, std::pair<uint32_t, uint32_t>> links = {}) {
        for (uint32_t i = 0; i < n; ++i) {
            // GlowRanges and other callers may build over the tree from SetUp, so old child and
            // sibling links have to be wiped first.
            for (uint32_t a = 0; a < 0x40; a += 4) mem.write_u32(object(i) + a, 0);
            for (uint32_t a = 0; a < 0x40; a += 4) mem.write_u32(kind(i) + a, 0);
            // Word 0x10 links the flat object list, which fixes the list index of a part. The
            // child (0x08) and sibling (0x00) links are separate, so list order and tree order can
            // differ.
            mem.write_u32(object(i) + 0x10, i + 1 < n ? object(i + 1) : 0);
            mem.write_u32(object(i) + 0x18, task_a);
            mem.write_u32(object(i) + 0x2C, kind(i));
            // Without links, objects 1 and up become a sibling chain that hangs below object 0 as
            // its first child. Walking child before sibling then visits 0, 1, 2 and so on, the
            // same as list order.
            if (links.empty() && i + 1 < n && i != 0) mem.write_u32(object(i) + 0x00, object(i + 1));
        }
        if (links.empty() && n > 1) mem.write_u32(object(0) + 0x08, object(1));
        for (const auto& [o, l] : links) {
            // A 0 in a link pair means no link. Object 0 is the root, so it never needs to be a
            // link target.
            if (l.first != 0) mem.write_u32(object(o) + 0x08, object(l.first));
            if (l.second != 0) mem.write_u32(object(o) + 0x00, object(l.second));
        }
        mem.write_u32(task_a + 0x24, object(0));
        // The guest takes its part count from this halfword, while parts tells table() and
        // light_words() how much to read. Both must describe the same tree.
        mem.write_u16(model_a + 0x0C, static_cast<uint16_t>(n));
        parts = n;
    }
    // Creates the tint under task_a and runs its start state, leaving it ready for update. It
    // expects the tint to be task_a's only child, so a test that starts several must destroy each
    // one first.
    uint32_t start() {
        testbench::call_guest(rdram(), &ctx, create_tint, {task_a});
        const std::vector<uint32_t> made = children_of(task_a);
        EXPECT_EQ(made.size(), 1u);
        const uint32_t t = made.empty() ? 0 : made.back();
        call_handler(start_state, t);
        return t;
    }
    void run(uint32_t t) { call_handler(update, t); }
    // These words are in list order, one per kind, whereas table() reads the light table in tree
    // order. In the small tree, index 1 here is list part 1 but index 1 there is list part 3.
    std::vector<uint32_t> light_words() const {
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < parts; ++i) w.push_back(mem.u32(kind(i) + 0x34));
        return w;
    }
    std::vector<uint32_t> table() const {
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < parts; ++i) w.push_back(mem.u8(light_table + i));
        return w;
    }
    float sine(int32_t a) { return testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {a}).f0; }
    // At counter 16 the tint angle is 16 / 64 * 8192 = 2048 and the glow angle 1024. The first
    // side adds 2730, about a third of 8192, giving 4778 and 3754. The sum is cut to 16 bits and
    // not wrapped again at 8192.
    int32_t angle(double period, bool first) {
        int32_t a = static_cast<int32_t>(16.0 / period * 8192.0) & 0x1FFF;
        return first ? (a + 2730) & 0xFFFF : a;
    }
    std::unique_ptr<testbench::PatchedEntryFake> ambient, diffuse, direction, span;
    uint32_t parts = 0;
};

TEST_F(Tint, TheTreeOrderAndThePositions) {
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    testbench::call_guest(rdram(), &ctx, tree_order, {task_a, object_array});
    std::vector<uint32_t> order;
    for (uint32_t k = 0; k < 5; ++k) order.push_back(mem.u8(order_table + k));
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 3, 4, 1, 2}));
    // find_position is the inverse of the order table. List part 5 is not in the tree and gives
    // 255, and 0x103 gives the answer for 3 because only the low byte counts.
    for (const auto& [index, position] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {3, 1}, {4, 2}, {1, 3}, {2, 4}, {5, 255}, {0x103, 1}})
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_position, {task_a, index}).v0_u32(), position) << index;
    // an object outside the array counts as the part count
    mem.write_u32(object_array + 4 * 4, 0x80306FC0);
    testbench::call_guest(rdram(), &ctx, tree_order, {task_a, object_array});
    EXPECT_EQ(mem.u8(order_table + 2), 5);
    // With no parts even index 0 is not found, although the order table still holds the earlier
    // entries.
    mem.write_u16(model_a + 0x0C, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_position, {task_a, uint32_t{0}}).v0_u32(), 255u);
}

TEST_F(Tint, WithNothingToShowOneDefaultRunLightsTheFirstPart) {
    const uint32_t t = start();
    EXPECT_EQ(mem.u32(t + 0x2C), task_a);
    EXPECT_EQ(mem.u8(t + 0x30), 0);
    EXPECT_EQ(mem.u8(t + 0x31), 5);
    // Junk in every light word and in the task's word 0x34 makes a cleared value differ from one
    // that was never written.
    for (uint32_t i = 0; i < 5; ++i) mem.write_u32(kind(i) + 0x34, 0x1234);
    mem.write_u32(t + 0x34, 0xFFFFFFFF);
    testbench::MemorySnapshot before(rdram());
    run(t);
    std::vector<testbench::GuestRange> lights{{light_table, 32}, {order_table, 32}, {t + 0x31, 1}, {t + 0x34, 5}, {t + 0x3C, 1}};
    for (uint32_t i = 0; i < 5; ++i) lights.push_back({kind(i) + 0x34, 4});
    EXPECT_EQ(unexpected_changes(before, lights), "");
    // The whole tree is one run of 255, so only the part that opens it carries a light word and
    // the others are zeroed.
    EXPECT_EQ(light_words(), (std::vector<uint32_t>{default_light, 0, 0, 0, 0}));
    EXPECT_EQ(table(), (std::vector<uint32_t>{255, 255, 255, 255, 255}));
    EXPECT_TRUE(span->calls().empty());
    EXPECT_TRUE(ambient->calls().empty());
    EXPECT_EQ(mem.u32(t + 0x34), 0u);
    EXPECT_EQ(handler_of(t), update);
}

// {stun timer, reaction code, status A timer, effect flags, display switch, bits, code, (target, base) per channel}
struct StatusCase {
    uint8_t stun, reaction;
    int16_t status_a;
    uint8_t flags, display, bits, code;
    // Each pair is the blend's x and y for red, green and blue.
    std::array<std::pair<int, int>, 3> channels;  // base -1: the scene ambient
};
class TintStatus : public Tint, public testing::WithParamInterface<StatusCase> {};
TEST_P(TintStatus, TheFirstStatusBitPicksTheColour) {
    const StatusCase c = GetParam();
    mem.write_u8(record_a + 0x396, c.stun);
    // The reaction code sits at bit 25 of this word. Code 4 counts like a stun and sets bit 1,
    // while code 2 sets nothing, as the cases below show.
    mem.write_u32(record_a + 0x30, uint32_t{c.reaction} << 25);
    mem.write_u16(record_a + 0x9E, static_cast<uint16_t>(c.status_a));
    mem.write_u8(record_a + 0xA6, c.flags);
    mem.write_u8(gs + 0x1C, c.display);
    const uint32_t t = start();
    run(t);
    EXPECT_EQ(mem.u8(t + 0x38), c.bits);
    EXPECT_EQ(mem.u8(t + 0x34), c.bits) << "copied for the next frame";
    // With no status bit there is no colour to compare, and the light setters must stay untouched.
    if (c.bits == 0) {
        EXPECT_TRUE(ambient->calls().empty());
        return;
    }
    EXPECT_EQ(mem.u8(t + 0x33), c.code);
    const float s = sine(angle(tint_period, true));
    const uint8_t scene[3] = {10, 20, 30};
    std::vector<uint32_t> colour;
    // Where the base is the scene ambient the tint swings around it. For target 192 over scene red
    // 10 the middle is 101 and the half span 91.
    for (int ch = 0; ch < 3; ++ch)
        colour.push_back(blended(static_cast<uint8_t>(c.channels[ch].first),
                                 static_cast<uint8_t>(c.channels[ch].second < 0 ? scene[ch] : c.channels[ch].second), s));
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(t + 0x39), mem.u8(t + 0x3A), mem.u8(t + 0x3B)}), colour);
    // The first side uses light 0. Only the ambient colour is tinted; diffuse and direction pass
    // through from the scene bytes.
    ASSERT_EQ(ambient->calls().size(), 1u);
    const testbench::RecordedCall& a = ambient->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3}), (std::vector<uint32_t>{0, colour[0], colour[1], colour[2]}));
    const testbench::RecordedCall& d = diffuse->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{d.a0, d.a1, d.a2, d.a3}), (std::vector<uint32_t>{0, 40, 50, 60}));
    const testbench::RecordedCall& r = direction->calls()[0];
    EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(r.a1), static_cast<int32_t>(r.a2), static_cast<int32_t>(r.a3)}),
              (std::vector<int32_t>{-1, 2, -128}));
    // every part on the side's light: one run from tree position 0 to the last part in tree order
    EXPECT_EQ(table(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // The run closes with list part 2 because that part comes last in the tree order 0, 3, 4, 1,
    // 2.
    ASSERT_EQ(span->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{span->calls()[0].a0, span->calls()[0].a1, span->calls()[0].a2, span->calls()[0].a3}),
              (std::vector<uint32_t>{task_a, 0, 0, 2}));
}
// Bit 1 beats all others, as the 0x0F case shows, and bit 2 comes next. Bits 4 and 8 together do
// not compete but form code 12 with a colour of its own. A display switch of 0 drops the two flag
// bits, yet leaves status A: flags 0xC0 give 0 alone and 2 with the timer.
INSTANTIATE_TEST_SUITE_P(Statuses, TintStatus, testing::Values(
    StatusCase{3, 0, 0, 0, 1, 1, 1, {{{0, 0}, {192, 192}, {192, 192}}}},
    StatusCase{0, 4, 0, 0, 1, 1, 1, {{{0, 0}, {192, 192}, {192, 192}}}},
    StatusCase{3, 0, 50, 0xC0, 1, 0x0F, 1, {{{0, 0}, {192, 192}, {192, 192}}}},
    StatusCase{0, 2, 50, 0, 1, 2, 2, {{{192, -1}, {0, -1}, {255, -1}}}},
    StatusCase{0, 0, 0, 0xC0, 1, 0x0C, 12, {{{0, 192}, {255, 64}, {0, 0}}}},
    StatusCase{0, 0, 0, 0x40, 1, 4, 4, {{{64, -1}, {255, -1}, {0, -1}}}},
    StatusCase{0, 0, 0, 0x80, 1, 8, 8, {{{192, -1}, {128, -1}, {0, -1}}}},
    StatusCase{0, 0, 0, 0xC0, 0, 0, 0, {}}, StatusCase{0, 0, 50, 0xC0, 0, 2, 2, {{{192, -1}, {0, -1}, {255, -1}}}}));

TEST_F(Tint, TheTwoSidesPulseAThirdOfATurnApart) {
    mem.write_u16(record_a + 0x9E, 1);
    mem.write_u16(record_b + 0x9E, 1);
    const uint32_t ta = start();
    run(ta);
    // the second side: the same tree under task_b
    for (uint32_t i = 0; i < 5; ++i) mem.write_u32(object(i) + 0x18, task_b);
    mem.write_u32(task_b + 0x24, object(0));
    mem.write_u16(model_b + 0x0C, 5);
    testbench::call_guest(rdram(), &ctx, create_tint, {task_b});
    const uint32_t tb = children_of(task_b).back();
    call_handler(start_state, tb);
    EXPECT_EQ(mem.u8(tb + 0x30), 1);
    run(tb);
    ASSERT_EQ(ambient->calls().size(), 2u);
    // At counter 16 the angles are 4778 for the first side and 2048 for the second. Equal status
    // and scene therefore still give different reds.
    const float sa = sine(angle(tint_period, true)), sb = sine(angle(tint_period, false));
    EXPECT_NE(sa, sb);
    EXPECT_EQ(ambient->calls()[0].a1, blended(192, 10, sa));
    EXPECT_EQ(ambient->calls()[1].a0, 1u);
    EXPECT_EQ(ambient->calls()[1].a1, blended(192, 10, sb));
}

TEST_F(Tint, APartGlowLightsItsRangeOnTheSecondLightSet) {
    mem.write_u16(record_a + 0x2BC, 0xFFFF);  // part halfword 2: list parts 10..12, clamped to the last part (4)
    const uint32_t t = start();
    run(t);
    EXPECT_EQ(mem.u8(t + 0x3C), 0x04);
    EXPECT_EQ(table(), (std::vector<uint32_t>{255, 255, 2, 255, 255})) << "list part 4 is tree position 2";
    const float s = sine(angle(glow_period, true));
    // Without a status the glow blends towards 255, 64, 64 from the scene ambient 10, 20, 30,
    // using the slower glow period.
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(t + 0x3D), mem.u8(t + 0x3E), mem.u8(t + 0x3F)}),
              (std::vector<uint32_t>{blended(255, 10, s), blended(64, 20, s), blended(64, 30, s)}));
    ASSERT_EQ(ambient->calls().size(), 1u);
    EXPECT_EQ(ambient->calls()[0].a0, 2u);
    // runs: (255 from 0), (2 from 2), (255 from 3)
    EXPECT_EQ(light_words()[0], default_light);
    // A light word marks the start of a run, so list part 1 gets the default light again to end
    // the glow that began one tree position earlier.
    EXPECT_EQ(light_words()[1], default_light) << "tree position 3 is list part 1";
    ASSERT_EQ(span->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{span->calls()[0].a1, span->calls()[0].a2, span->calls()[0].a3}), (std::vector<uint32_t>{2, 4, 2}));
    // with a status tint the glow blends from the tint colour
    ambient->clear_calls();
    // A stun adds a status tint under the glow. The glow now takes the tint's red at 0x39 as its
    // base, and the untouched positions change from 255 to light 0, while position 2 keeps light
    // 2.
    mem.write_u8(record_a + 0x396, 1);
    run(t);
    EXPECT_EQ(mem.u8(t + 0x3D), blended(255, mem.u8(t + 0x39), s));
    EXPECT_EQ(table(), (std::vector<uint32_t>{0, 0, 2, 0, 0}));
}

// {part count, object type, glow bits, list parts lit}
struct RangeCase { uint32_t n; uint16_t type; uint8_t bits; std::vector<uint32_t> lit; };
class GlowRanges : public Tint, public testing::WithParamInterface<RangeCase> {};
TEST_P(GlowRanges, TheRangesByTypeAndPartCount) {
    const RangeCase c = GetParam();
    build(c.n);  // a chain: tree order is list order
    mem.write_u16(task_a + 0x36, c.type);
    // Bit k of the case makes halfword k negative, which is what counts as glowing; 0x8000 is the
    // lowest such value.
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x2B8 + 2 * k, (c.bits >> k) & 1 ? 0x8000 : 0);
    const uint32_t t = start();
    run(t);
    std::vector<uint32_t> lit;
    for (uint32_t k = 0; k < c.n; ++k)
        if (mem.u8(light_table + k) == 2) lit.push_back(k);
    EXPECT_EQ(lit, c.lit);
}
// Slot 0 lights part 6, or part 3 for types 86 and 91, plus parts 19 to 21 as far as they exist:
// 20 parts add 19, 21 add 19 and 20, and 23 still stop at 21. Slot 1 loses part 3 for types 90 and
// 246. The other slots light three parts each.
INSTANTIATE_TEST_SUITE_P(Ranges, GlowRanges, testing::Values(
    RangeCase{19, 80, 0x01, {6}}, RangeCase{20, 80, 0x01, {6, 19}}, RangeCase{21, 80, 0x01, {6, 19, 20}},
    RangeCase{23, 80, 0x01, {6, 19, 20, 21}}, RangeCase{22, 86, 0x01, {3, 19, 20, 21}}, RangeCase{22, 246, 0x02, {1, 2}},
    RangeCase{22, 90, 0x02, {1, 2}}, RangeCase{22, 91, 0x01, {3, 19, 20, 21}}, RangeCase{22, 80, 0x02, {1, 2, 3}},
    RangeCase{22, 80, 0x04, {10, 11, 12}}, RangeCase{22, 80, 0x08, {7, 8, 9}}, RangeCase{22, 80, 0x10, {16, 17, 18}},
    RangeCase{22, 80, 0x20, {13, 14, 15}}));

TEST_F(Tint, AForeignLightOnlyResetsThePartLights) {
    for (const uint32_t foreign : {0x801E0CB8u, 0x803854D0u, 0x80385508u}) {
        SCOPED_TRACE(foreign);
        // The running status timer would normally tint the parts, so the empty bits and missing
        // ambient call below can only come from the foreign light.
        mem.write_u16(record_a + 0x9E, 10);
        const uint32_t t = start();
        for (uint32_t i = 0; i < 5; ++i) mem.write_u32(kind(i) + 0x34, 0x5555);
        mem.write_u32(kind(0) + 0x34, foreign);
        run(t);
        // The first part keeps its foreign word, the part that ends the tree order gets the
        // default light, and the words between them are cleared.
        EXPECT_EQ(light_words(), (std::vector<uint32_t>{foreign, 0, default_light, 0, 0})) << "the last part in tree order is list part 2";
        EXPECT_TRUE(ambient->calls().empty());
        EXPECT_EQ(mem.u8(t + 0x38), 0);
        // start() expects a single child under task_a, so this tint has to go before the next
        // light is tried.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
}

TEST_F(Tint, Phase15DoesNothingAndPhase10Ends) {
    const uint32_t t = start();
    // Phase 15 must not write a single byte, not even the part count or the light table that a
    // normal update refreshes. Phase 9 still updates, and 10 is the first phase seen to switch to
    // the end state.
    mem.write_u8(gs + 0x1031, 15);
    testbench::MemorySnapshot before(rdram());
    run(t);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u8(gs + 0x1031, 9);
    run(t);
    EXPECT_EQ(handler_of(t), update);
    mem.write_u8(gs + 0x1031, 10);
    run(t);
    EXPECT_EQ(handler_of(t), end_state);
    // Junk in the words shows that the end state clears every part's light, including the first
    // one, before the task leaves task_a.
    for (uint32_t i = 0; i < 5; ++i) mem.write_u32(kind(i) + 0x34, 0x1234);
    call_handler(end_state, t);
    EXPECT_EQ(light_words(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(children_of(task_a).empty());
}

TEST_F(Tint, TheSineBlendAndTheRangeClamp) {
    // {x, y, s, result}
    const std::tuple<uint32_t, uint32_t, float, uint32_t> rows[] = {
        {255, 0, 1.0f, 254}, {255, 0, -1.0f, 0}, {0, 255, 1.0f, 0}, {200, 100, 0.5f, 175}, {100, 200, 0.5f, 125}, {7, 7, 0.3f, 7},
        {0x1FF, 0, 1.0f, 254}};
    for (const auto& [x, y, s, r] : rows)
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, blend, {x, y, testbench::F32{s}}).v0_u32(), r) << x << " " << y << " " << s;
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    // light_range takes list parts but writes at tree positions, so the order table must be filled
    // before it is called.
    testbench::call_guest(rdram(), &ctx, tree_order, {task_a, object_array});
    // Eight entries are filled for five parts, so a write past the last part would overwrite a 9
    // and be seen.
    for (uint32_t k = 0; k < 8; ++k) mem.write_u8(light_table + k, 9);
    // The light value and the first list part are both 3, and the end of 40 is cut to the last
    // part, 4.
    testbench::call_guest(rdram(), &ctx, light_range, {task_a, uint32_t{3}, uint32_t{3}, uint32_t{40}});
    EXPECT_EQ(table(), (std::vector<uint32_t>{9, 3, 3, 9, 9})) << "list parts 3 and 4 (the range clamped): tree positions 1 and 2";
    EXPECT_EQ(mem.u8(light_table + 5), 9);
}

}  // namespace
