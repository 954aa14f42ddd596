// Quake sequence B: the set-up builds its eleven table objects with their
// signed start speeds, zeroes their counters, saves the colours and installs
// the run; the effect spawner's eleven windows by frame (nothing up to 150,
// five tasks at 200, only W5 at 500, nothing at 530, W3, W4, W5 and W8 at 960
// but neither W1 nor W2) with their colourings, kinds, alphas and steps, the
// order of the random draws and the placement formulas of the sites.
#include <vector>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

// A spawned effect as the spawner passes it: kind, alpha, step, colour 1 and colour 2.
struct Effect {
    uint32_t kind, alpha;
    int32_t step;
    uint32_t c1[3], c2[3];
    // Comparing whole effects lets a test match vectors, so a missing, extra or reordered spawn
    // fails just as a wrong colour does.
    bool operator==(const Effect&) const = default;
};
// Sits in the same namespace as Effect so that GoogleTest finds it by argument lookup and prints a
// failed comparison field by field.
std::ostream& operator<<(std::ostream& os, const Effect& e) {
    return os << "{kind " << e.kind << ", alpha " << e.alpha << ", step " << e.step << ", c1 " << e.c1[0] << "/"
              << e.c1[1] << "/" << e.c1[2] << ", c2 " << e.c2[0] << "/" << e.c2[1] << "/" << e.c2[2] << "}";
}
Effect grey(uint32_t kind, uint32_t alpha, int32_t step) { return {kind, alpha, step, {75, 75, 75}, {50, 50, 50}}; }
Effect fire(uint32_t kind, int32_t step) { return {kind, 230, step, {255, 230, 0}, {255, 0, 0}}; }
// The flame is the one effect here whose first colour varies: red and green come from random
// draws, while kind, alpha, step and second colour stay fixed.
Effect flame(uint32_t red, uint32_t green) { return {9, 200, -2, {red, green, 0}, {255, 0, 0}}; }

// The placement of one spawn: position, velocity, the float +0x94 and the size.
struct Placement {
    float x, y, z, vx, vy, vz, extra, size;
};

// Drives the spawner directly with a chosen counter value and reads the outcome from the recorded
// calls of the effect fake, so no task has to run for the spawner tests. Only the set-up test goes
// through a real frame.
class Scene53QuakeB : public Scene53Test {
protected:
    // Rebuilds the effects in call order from the stacked arguments: words 3 to 5 and 6 to 8 are
    // the two colours, 9 the alpha, 10 the step and 12 the kind. The step is cast to signed
    // because steps such as -4 arrive as unsigned words.
    std::vector<Effect> spawned() const {
        std::vector<Effect> out;
        for (const auto& c : more->effect.calls()) {
            EXPECT_EQ(c.stack[13], 0u);  // sub-kind 0
            out.push_back({c.stack[12], c.stack[9], static_cast<int32_t>(c.stack[10]),
                           {c.stack[3], c.stack[4], c.stack[5]}, {c.stack[6], c.stack[7], c.stack[8]}});
        }
        return out;
    }
    // The call's floats are split: x and y come in float registers, but z and the velocities
    // arrive as raw bits in integer registers and stack words, so those are reinterpreted, not
    // converted.
    Placement placement(size_t i) const {
        const auto& c = more->effect.calls().at(i);
        return {c.f12, c.f14, float_of(c.a2), float_of(c.a3), float_of(c.stack[0]), float_of(c.stack[1]),
                float_of(c.stack[2]), float_of(c.stack[11])};
    }
    void spawn_at(uint32_t c) { call(s53::scene53_quake_b_spawn_effects_address, {c}); }
};

TEST_F(Scene53QuakeB, TheWindowsByFrame) {
    struct Case {
        uint32_t c;
        std::vector<Effect> effects;
    };
    // The effects of a frame are listed in spawn order. Close frames are paired to pin the edges
    // and the cadence: 151 gives nothing while 152 gives five, and 960 lacks the three leading
    // effects that 964 has.
    const Case cases[] = {
        {0, {}},
        {150, {}},
        {151, {}},
        {152, {fire(8, 0), grey(10, 160, -2), grey(11, 230, 0), flame(235, 200), fire(3, 0)}},
        {200, {fire(8, 0), grey(10, 160, -2), grey(11, 230, 0), flame(235, 200), fire(3, 0)}},
        {242, {}},
        {320, {fire(8, 0), grey(10, 160, -2), fire(3, 0)}},
        {500, {fire(8, 0), grey(10, 160, -2)}},
        {512, {fire(8, 0), grey(10, 160, -2)}},
        {530, {}},
        {576, {fire(8, 0), grey(10, 160, -2), fire(8, 0), grey(10, 160, -2), fire(11, 0)}},
        {600, {fire(8, 0), grey(10, 160, -2), fire(8, 0), grey(10, 160, -2), fire(11, 0), fire(11, 0)}},
        {904, {fire(9, -4), grey(9, 160, -4), fire(8, 0), grey(10, 160, -2), fire(8, 0), grey(10, 160, -2)}},
        {960, {grey(9, 160, -4), fire(8, 0), grey(10, 160, -2), fire(8, 0), grey(10, 160, -2), fire(11, 0)}},
        {964, {grey(10, 220, -4), fire(9, -4), fire(0, -4), grey(9, 160, -4), fire(8, 0), grey(10, 160, -2), fire(8, 0),
               grey(10, 160, -2), fire(11, 0)}},
        {0x10000 + 530, {}},  // the counter's low 16 bits
    };
    // With zero for each draw the flame shows its base colour, 235 and 200, so the table can hold
    // fixed values.
    more->rng.script_returns({}, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        // The fake keeps adding to its record, so without this the effects of earlier frames would
        // be compared again.
        more->effect.clear_calls();
        spawn_at(k.c);
        EXPECT_EQ(spawned(), k.effects);
    }
}

TEST_F(Scene53QuakeB, EachSiteDrawsItsOwnNumbersInOrder) {
    more->rng.script_returns({}, 0);
    spawn_at(152);  // W5 fire, W5 grey, W10 grey, W10 flame, W11
    std::vector<uint32_t> ranges;
    // The first argument of each draw is its range, so the list fixes both how many numbers a site
    // takes and in which order.
    for (const auto& r : more->rng.calls()) ranges.push_back(r.a0);
    // By site this reads 1000, 1000, 1000, 20 for W5 fire and again for W5 grey, 20 for W10 grey,
    // 1000, 1000, 1000, 20, 40, 20 for the flame, and 20 for W11. An added or dropped draw would
    // shift the numbers of the sites after it.
    EXPECT_EQ(ranges, (std::vector<uint32_t>{1000, 1000, 1000, 20, 1000, 1000, 1000, 20, 20, 1000, 1000, 1000, 20, 40,
                                             20, 20}));
}

TEST_F(Scene53QuakeB, SitePlacements) {
    // These doubles are the base coordinates the spawner reads from its data, so they must be in
    // place before the call.
    data.f64(0x80252770, 100.0);
    data.f64(0x80252778, -700.0);
    data.f64(0x80252780, 30.0);
    data.f64(0x80252788, -720.0);
    data.f64(0x80252790, -730.0);
    data.f64(0x80252798, 12.0);
    // c = 964: W1's three random sites.
    more->rng.script_returns({600, 250, 1000, 7, 500, 500, 500, 0, 0, 1000, 0, 19});
    // The twelve scripted draws go four to a site, as x, y, z and size.
    spawn_at(964);
    // Position draws are centred on 500: x is 100 + (600 - 500) / 10 = 110 and z is 30 + (1000 -
    // 500) / 10 = 80.
    const Placement w1_grey = placement(0);
    EXPECT_EQ(w1_grey.x, 110.0f);
    // The height also rises with the counter: -700 - 5 + 60.8 = -644.2.
    EXPECT_EQ(w1_grey.y, static_cast<float>(-700.0 + (250 - 500) / 50.0 + (964 - 660) / 5.0));
    EXPECT_EQ(w1_grey.z, 80.0f);
    EXPECT_EQ((std::vector<float>{w1_grey.vx, w1_grey.vy, w1_grey.vz, w1_grey.extra}),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(w1_grey.size, static_cast<float>(2.0 + 7 / 100.0));
    const Placement w1_fire9 = placement(1);
    EXPECT_EQ(w1_fire9.x, 50.0f);
    // A draw of 500 adds nothing, which leaves the base and the rise, -720 + 60.8 = -659.2.
    EXPECT_EQ(w1_fire9.y, static_cast<float>(-720.0 + (964 - 660) / 5.0));
    EXPECT_EQ(w1_fire9.z, 200.0f);
    EXPECT_EQ((std::vector<float>{w1_fire9.vx, w1_fire9.vy, w1_fire9.vz}), (std::vector<float>{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(w1_fire9.size, 1.0f);
    const Placement w1_fire0 = placement(2);
    EXPECT_EQ(w1_fire0.x, -50.0f);
    // Here the y draw is 1000, so the random part is (1000 - 500) / 50 = 10.
    EXPECT_EQ(w1_fire0.y, static_cast<float>(-730.0 + (964 - 660) / 5.0 + 500 / 50.0));
    EXPECT_EQ(w1_fire0.z, static_cast<float>(12.0 - 50.0));
    EXPECT_EQ(w1_fire0.size, static_cast<float>(1.0 + 19 / 100.0));

    // c = 600: W6 and W8 at their fixed sites (only r3 drawn).
    data.f32(0x80252828, -170.5f);
    data.f32(0x8025282C, -690.25f);
    // Clearing restarts the indices; the two fire and grey pairs of frame 600 take 0 to 3, so the
    // fixed sites are 4 and 5.
    more->effect.clear_calls();
    more->rng.script_returns({}, 3);
    spawn_at(600);
    const Placement w6 = placement(4);
    EXPECT_EQ((std::vector<float>{w6.x, w6.y, w6.z, w6.vx, w6.vy, w6.vz}),
              (std::vector<float>{-170.5f, -690.25f, 98.0f, -6.0f, 1.0f, 1.0f}));
    EXPECT_EQ(w6.size, static_cast<float>(0.5 + 3 / 100.0));
    const Placement w8 = placement(5);
    EXPECT_EQ((std::vector<float>{w8.x, w8.y, w8.z, w8.vx, w8.vy, w8.vz}),
              (std::vector<float>{-185.0f, -740.0f, -106.0f, -8.0f, 1.0f, -8.0f}));
}

TEST_F(Scene53QuakeB, TheFlameTakesItsColourAndPlaceFromItsDraws) {
    data.f64(0x80252848, -640.0);
    data.f64(0x80252850, 60.0);
    data.f64(0x80252858, 0.75);
    // c = 156: W5 fire and grey (4 draws each), W10 grey (r3), then the flame, then W11.
    more->rng.script_returns({0, 0, 0, 0, 0, 0, 0, 0, 0, 600, 500, 400, 5, 10, 30, 0});
    spawn_at(156);
    const auto e = spawned();
    ASSERT_EQ(e.size(), 5u);
    // The fourth and fifth flame draws, 5 and 10, are added to the base colour: 235 + 5 = 240 and
    // 200 + 10 = 210.
    EXPECT_EQ(e[3], flame(240, 210));
    const Placement f = placement(3);
    EXPECT_EQ(f.x, -50.0f);
    EXPECT_EQ(f.y, -640.0f);
    // The draw of 400 lowers the base of 60 by (500 - 400) / 50 = 2.
    EXPECT_EQ(f.z, 58.0f);
    EXPECT_EQ(f.size, static_cast<float>(0.75 + 30 / 100.0));
}

TEST_F(Scene53QuakeB, SetupBuildsElevenObjectsWithTheirSpeedsAndSavesTheColours) {
    testbench::PatchedEntryFake type_entry{s11::set_indexed_object_bank_entry_by_type_address,
                                           s11::set_indexed_object_bank_entry_by_type};
    // The values include both ends of the signed byte range; read as unsigned, -3 would become 253
    // and -128 would become 128.
    const int8_t speeds[11] = {-3, 5, 0, 127, -128, 1, -1, 2, -2, 9, -9};
    for (uint32_t i = 0; i < 11; ++i) {
        // Entries are packed seven bytes apart, so the second starts at the odd address 0x8025045B
        // and the table is written byte by byte.
        const uint32_t e = 0x80250454 + 7 * i;
        const uint8_t entry[7] = {static_cast<uint8_t>(i % 2 ? 7 : 3), static_cast<uint8_t>(i), 0x40, 0, 1, 2,
                                  static_cast<uint8_t>(speeds[i])};
        for (uint32_t b = 0; b < 7; ++b) mem.write_u8(e + b, entry[b]);
        // A non-zero start value makes the later check for 0 prove that the set-up clears the
        // counters itself.
        mem.write_u16(0x802528D0 + 2 * i, 77);
    }
    for (uint32_t i = 0; i < 9; ++i) set_env(i, static_cast<uint8_t>(0x90 + i));
    const uint32_t t = spawn(s53::scene53_quake_b_setup_address);
    // The set-up runs as the task's handler during this frame and replaces itself with the run's
    // handler.
    frame();
    EXPECT_EQ(handler(t), s53::scene53_collapse_b_frame_address);
    EXPECT_EQ(object_count(t), 11u);
    for (uint32_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mem.u16(0x802528D0 + 2 * i), 0u);
        // The eleven floats end at 0x80252914, exactly where the nine saved colour bytes begin, so
        // a twelfth speed would overwrite the first colour.
        EXPECT_EQ(mem.f32(0x802528E8 + 4 * i), static_cast<float>(speeds[i]));
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), i % 2 ? 0x80000C00u : 0x80000400u);
    }
    EXPECT_EQ(type_entry.calls().size(), 11u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.u8(0x80252914 + i), 0x90 + i);
    retire(t);
}

}  // namespace
