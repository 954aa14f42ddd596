// Limb sparks and rising limb sparks on the landed walk, over a host with a
// model spec and a stand-in part position: the limb point's draws, its
// substitute parts and per-axis fractions, the host's objects in the array
// while it is found and the effect's own afterwards, the pairwise 20-frame
// cycle, the growth, the rise and roll, and the parent's hold.
#include "effect_fixture.h"

namespace effect_test {
namespace {

constexpr uint32_t limb_point = 0x801D3060, sparks_setup = 0x801D3200, sparks_update = 0x801D337C,
                   rising_setup = 0x801D35BC, rising_update = 0x801D36C0;
constexpr uint32_t part_position = 0x8013A334, part_links = 0x8017BC7C;

class LimbSparks : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x244B0, 0.01);  // K
        // Draws of part 0 or 1 are replaced by one of these five, picked by a second draw.
        const int16_t substitutes[5] = {5, 6, 7, 8, 9};
        for (uint32_t i = 0; i < 5; ++i) s14.u16(0x222A8 + 2 * i, static_cast<uint16_t>(substitutes[i]));
        // The link of part p is p / 3 rounded down, so the expected second part can be worked out
        // by hand: 12 gives 4, 8 gives 2.
        for (uint32_t p = 0; p < 32; ++p) mem.write_u16(part_links + 2 * p, static_cast<uint16_t>(p / 3));
        host = middle_task();
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(host_object + i, 0);
        mem.write_u32(host + 0x24, host_object);
        mem.write_u32(host + 0x5C, spec);
        // The part count of the spec, which is also the range of the first draw of a limb point.
        mem.write_u16(spec + 0x0C, 20);
        mem.write_words(0x80634000, {0x600, 0x8, 0, 0, 0});
        holder = call_u32(velquora::section_6::create_task_address, {host, 0x80634000u});
        part = std::make_unique<testbench::PatchedEntryFake>(part_position, velquora::section_11::get_part_world_position);
        // Part p is at (10p, 100p, 1000p).
        part->on_call([this](uint8_t* rdram, zephr_context* c) {
            // Logs the array's first entry at the moment of the call, since it changes again
            // before the handler returns.
            arrays.push_back(zephr::load_u32(rdram, hd::object_array));
            const uint32_t out = static_cast<uint32_t>(c->r4);
            // Each axis has its own factor, so a swapped axis or a wrong part gives a different
            // number.
            const float p = static_cast<float>(static_cast<int32_t>(c->r7));
            zephr::store_f32(rdram, out, 10.0f * p), zephr::store_f32(rdram, out + 4, 100.0f * p);
            zephr::store_f32(rdram, out + 8, 1000.0f * p);
        });
    }
    std::vector<uint32_t> parts_asked() const {
        std::vector<uint32_t> out;
        for (const auto& c : part->calls()) out.push_back(c.a3);
        return out;
    }
    uint32_t sparks(uint32_t setup, uint8_t count, uint16_t lifetime) {
        const uint32_t task = effect_of(setup, 2, count, lifetime, {0, 0, 0, 0}, {200, 100, 40, 255}, holder);
        // Runs the set-up, so the next frame is age 0 of the update.
        fx->frame();
        return task;
    }
    std::vector<uint32_t> shown(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t o : objects_of(task)) out.push_back(mem.u8(o + 0x22));
        return out;
    }

    uint32_t host = 0, holder = 0;
    static constexpr uint32_t host_object = 0x80660000, spec = 0x80660100;
    std::unique_ptr<testbench::PatchedEntryFake> part;
    std::vector<uint32_t> arrays;
};

// One scripted choice of part: the draws that lead to it, the range asked for each, and the
// expected part p with its link q.
struct PointCase {
    std::vector<int32_t> draws;
    std::vector<uint32_t> asked;  // the n of each draw
    uint32_t p, q;
};
class LimbPoint : public LimbSparks, public ::testing::WithParamInterface<PointCase> {};
TEST_P(LimbPoint, APartAndItsLinkSpanTheBoxOfThePoint) {
    ScriptedRng rng;
    auto draws = GetParam().draws;
    // The three axis draws out of 100 follow the part draws, in the order x, y, z.
    for (int32_t r : {0, 50, 99}) draws.push_back(r);
    rng.script_returns(draws);
    const uint32_t out = 0x80670000;
    call(limb_point, {out, host, hd::object_array});
    auto asked = GetParam().asked;
    for (int k = 0; k < 3; ++k) asked.push_back(100);
    EXPECT_EQ(rng.draws(), asked);
    EXPECT_EQ(parts_asked(), (std::vector<uint32_t>{GetParam().p, GetParam().q}));
    EXPECT_EQ(part->calls()[0].a1, hd::object_array);
    EXPECT_EQ(part->calls()[0].a2, spec);
    const float p = static_cast<float>(GetParam().p), q = static_cast<float>(GetParam().q);
    // x: fraction 0, y: 0.5, z: 0.99, each between the part and its link.
    EXPECT_EQ(mem.f32(out), 10.0f * p);
    // For part 12 and link 4, y is 1200 + 0.5 x (400 - 1200) = 800 and z is 12000 + 0.99 x (4000 -
    // 12000) = 4080.
    EXPECT_FLOAT_EQ(mem.f32(out + 4), 100.0f * p + 0.5f * (100.0f * q - 100.0f * p));
    EXPECT_FLOAT_EQ(mem.f32(out + 8), 1000.0f * p + 0.99f * (1000.0f * q - 1000.0f * p));
}
// Parts 12 and 2 are used as drawn, 2 being the lowest that is. Draw 1 is replaced by entry 3,
// part 8, and draw 0 by entry 0, part 5.
INSTANTIATE_TEST_SUITE_P(Parts, LimbPoint,
                         ::testing::Values(PointCase{{12}, {20}, 12, 4}, PointCase{{1, 3}, {20, 5}, 8, 2},
                                           PointCase{{0, 0}, {20, 5}, 5, 1}, PointCase{{2}, {20}, 2, 0}));

TEST_F(LimbSparks, TheSetUpPlacesScalesAndHidesFromTheThirdObject) {
    ScriptedRng rng;
    // Per object: the limb point (part 12, fractions 0), the size draw, the frame draw.
    rng.script_returns({12, 0, 0, 0, 5, 3, 12, 0, 0, 0, 9, 7, 12, 0, 0, 0, 0, 1});
    const uint32_t task = sparks(sparks_setup, 3, 50);
    ASSERT_EQ(handler_of(task), sparks_update);
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{20, 100, 100, 100, 10, 8, 20, 100, 100, 100, 10, 8, 20, 100, 100, 100, 10, 8}));
    // The size draws 5, 9 and 0 give 10, 14 and 5 times 0.2.
    const float sizes[3] = {2.0f, 2.8f, 1.0f};  // (r + 5) x S / 10 with S 2
    const uint32_t frames[3] = {3, 7, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t q = record_at(task, i);
        EXPECT_EQ(mem.f32(q + 0x04), 120.0f);
        EXPECT_EQ(mem.f32(q + 0x0C), 12000.0f);
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_FLOAT_EQ(mem.f32(q + f), sizes[i]);
        EXPECT_EQ(mem.u8(q + 0x3B), frames[i]);
    }
    // The first pair alone starts visible; object 2 belongs to the next pair and waits for its
    // turn in the cycle.
    EXPECT_EQ(shown(task), (std::vector<uint32_t>{1, 1, 0}));
    for (uint32_t a : arrays) EXPECT_EQ(a, host_object) << "the host's objects while it is found";
    EXPECT_EQ(mem.u32(hd::object_array + 8), objects_of(task)[2]) << "the effect's own array again";
}

TEST_F(LimbSparks, PairsCycleEveryTwentyFramesAndGrowOverTheFirstTen) {
    const uint32_t task = sparks(sparks_setup, 6, 100);
    // Drops the lookups made by the set-up, so the count below belongs to age 0: two objects, each
    // asking for a part and its link.
    part->clear_calls();
    fx->frame();  // age 0: objects 0 and 1 are placed again
    EXPECT_EQ(part->calls().size(), 4u);
    EXPECT_EQ(fx->update_animation().calls().size(), 1u);
    const uint32_t q0 = record_at(task, 0);
    EXPECT_EQ(mem.f32(q0 + 0x18), 1.0f) << "0.5 S at phase 0";
    // Zero stands for not seen yet, which is free because the loop starts at age 1. Objects 0 and
    // 1 are visible from the set-up and are left out.
    std::vector<uint32_t> first_shown(6, 0);
    for (uint32_t age = 1; age <= 20; ++age) {
        fx->frame();
        if (age == 9) {
            // Nine frames of 0.05 above the starting 1.0.
            EXPECT_FLOAT_EQ(mem.f32(q0 + 0x18), 1.45f);
        }
        const auto now = shown(task);
        for (uint32_t i = 2; i < 6; ++i)
            if (now[i] == 1 && first_shown[i] == 0) first_shown[i] = age;
    }
    EXPECT_FLOAT_EQ(mem.f32(q0 + 0x18), 1.0f) << "age 20 starts object 0 again";
    EXPECT_EQ(first_shown, (std::vector<uint32_t>{0, 0, 19, 19, 18, 18})) << "20 - i / 2";
}

TEST_F(LimbSparks, TheHoldFreezesTheCycleAndTheLifetimeButNotTheStop) {
    const uint32_t task = sparks(sparks_setup, 2, 5);
    // A non-zero word here is the hold. Thirty frames are far past the lifetime of 5, so an effect
    // still updating shows that its age stands still.
    mem.write_u16(holder + 0x3E, 1);
    part->clear_calls();
    for (int f = 0; f < 30; ++f) fx->frame();
    EXPECT_EQ(handler_of(task), sparks_update);
    EXPECT_EQ(mem.u16(task + 0x92), 2u);
    EXPECT_TRUE(part->calls().empty()) << "phase 1 and 2: no spark is placed";
    // The hold is still set when the stop arrives, so the stop has to be honoured while held.
    mem.write_u16(holder + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);

    // The stop bit must be cleared first, or it would end the second effect before its lifetime
    // could. The hold stays on.
    mem.write_u16(holder + 0x4C, 0);
    const uint32_t brief = sparks(sparks_setup, 2, 0);
    fx->frame();
    EXPECT_EQ(handler_of(brief), hd::effect_self_destroy) << "held with lifetime 0: 0 < 1 ends it";
}

TEST_F(LimbSparks, RisingSparksSlowWithAgeAndRollAQuarterTurnInOppositeSenses) {
    const uint32_t task = sparks(rising_setup, 4, 100);
    ASSERT_EQ(handler_of(task), rising_update);
    EXPECT_EQ(shown(task), (std::vector<uint32_t>{1, 1, 0, 0}));
    // The set-up hid object 3, so its rise shows that movement is not limited to the pair shown
    // first.
    const uint32_t q3 = record_at(task, 3);
    // Zeroed so that after one frame the word holds the roll step alone.
    for (uint32_t i = 0; i < 4; ++i) mem.write_u16(record_at(task, i) + 0x14, 0);
    const float y3 = mem.f32(q3 + 0x08);
    fx->frame();  // age 0: rise 1.0
    EXPECT_EQ(mem.f32(q3 + 0x08), y3 + 1.0f);
    // k = i - 2: (k - 0.5) x 4096 = -10240, -6144, -2048, 2048, kept to 13 bits.
    std::vector<uint32_t> rolls;
    // Keeping 13 bits wraps at 8192, a full turn: -10240 + 16384 = 6144 and -6144 + 8192 = 2048.
    // 6144 is a quarter turn backwards, so neighbours roll in opposite senses.
    for (uint32_t i = 0; i < 4; ++i) rolls.push_back(mem.u16(record_at(task, i) + 0x14));
    EXPECT_EQ(rolls, (std::vector<uint32_t>{6144, 2048, 6144, 2048}));
    for (int age = 1; age < 10; ++age) fx->frame();
    const float before = mem.f32(q3 + 0x08);
    fx->frame();  // age 10: 1 - 10 x 0.01
    // Summed in double and narrowed once, as the exact comparison requires; the rise at age 10 is
    // 0.9.
    EXPECT_EQ(mem.f32(q3 + 0x08), static_cast<float>(static_cast<double>(before) + (1.0 - 10.0 * 0.01)));
}

}  // namespace
}  // namespace effect_test
