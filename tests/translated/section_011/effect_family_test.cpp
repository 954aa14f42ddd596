// The eight prepared effects on the kernel's task walk: each descriptor names
// an init handler, which (after its start delay) sets up object 0 and hands
// over to its update handler, which runs until the effect destroys itself.
// The segment's double constants are synthetic values written here; the bank,
// model, animation, render set-up, random and trig neighbours are recorded
// (sine answers angle / 1000, cosine −angle / 1000, so the angle shows).
#include <cstring>
#include <memory>
#include <vector>

#include "effect_fixture.h"
#include "zephr/memory.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using namespace effect_test;

// The init and update handlers, by the order of their addresses.
enum Kind : uint32_t { A, B, C, D, E, F, G, H };
// Indexed by Kind, so the order must match the enumerators. SetUp writes these into the kind
// descriptors, and a task whose word +0x1C still holds one has not started yet.
constexpr uint32_t init_of[] = {0x80127D70, 0x80127F78, 0x801280D4, 0x8012823C,
                                0x80128630, 0x8012899C, 0x80128D1C, 0x80128EB0};
// Also indexed by Kind. An init handler hands over by putting this address into the task's word
// +0x1C, which is how the tests tell that the init has finished.
constexpr uint32_t update_of[] = {0x80127E3C, 0x80128028, 0x80128208, 0x801283AC,
                                  0x80128714, 0x80128A90, 0x80128E0C, 0x80129040};
constexpr const char* kind_name[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

constexpr uint32_t render_setup_answer = 0x8017B388;

// The sign tells the two answers apart: angle 20 gives 0.02 here and −0.02 from the cosine, so a
// handler that called the wrong one would miss the expected scale.
float sine_answer(int32_t angle) { return static_cast<float>(angle) / 1000.0f; }
float cosine_answer(int32_t angle) { return -static_cast<float>(angle) / 1000.0f; }
// The answers as the handlers compute with them.
double sine_of(int32_t angle) { return static_cast<double>(sine_answer(angle)); }
// The division is done in float and widened afterwards. Computing angle / 1000 directly in double
// would differ in the low bits and break the exact comparisons of the scales.
double cosine_of(int32_t angle) { return static_cast<double>(cosine_answer(angle)); }
double wide(float f) { return static_cast<double>(f); }

// Test names by kind letter.
template <typename Row>
std::string kind_label(const ::testing::TestParamInfo<Row>& info) {
    // Works for any row type with a kind member. GoogleTest needs unique names within a suite, so
    // a kind can appear once in each instantiation.
    return kind_name[info.param.kind];
}

// Shared ground for the handler tests. The neighbours are fakes that record their arguments, so a
// test spawns a task, lets walk() run its current handler, and then reads task, object and record
// memory or the recorded calls.
class EffectFamily : public EffectTaskTest {
protected:
    void SetUp() override {
        EffectTaskTest::SetUp();
        start(40);
        // This must come after start(), which names the fading handler in all eight descriptors.
        // In the other order the tasks would spawn with that handler instead of their own init.
        for (uint32_t k = A; k <= H; ++k) name_kind_handler(k, init_of[k]);
        // The angle arrives in r4 and the float result goes back in f0. The cast to int32_t keeps
        // a negative angle negative.
        sine.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = sine_answer(static_cast<int32_t>(c->r4)); });
        cosine.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = cosine_answer(static_cast<int32_t>(c->r4)); });
        render_setup.script_returns({}, static_cast<int32_t>(render_setup_answer));
        render_setup.on_call([this](uint8_t* rdram, zephr_context* c) {
            // Follows the object in r4 to its record at +0x30 and notes the render word at +0x24
            // at the moment of the call. Memory read after the walk could not show whether the
            // word was written before or after the set-up was chosen.
            render_word_seen.push_back(zephr::load_u32(rdram, zephr::load_u32(rdram, static_cast<uint32_t>(c->r4) + 0x30) + 0x24));
        });
    }
    // A task of the kind whose object the creator coloured, before its first run.
    uint32_t made(Kind kind, uint16_t delay = 0) {
        // EXPECT is used because the ASSERT macros need a function returning void. A failed spawn
        // is therefore reported, but the writes below still run.
        const uint32_t t = spawn_kind(kind);
        EXPECT_NE(t, 0u);
        mem.write_u16(t + 0x3C, delay);
        // Seven different bytes, so a channel that an init leaves alone can be told from one it
        // sets. The fourth, 40, is the alpha at +0x4B.
        mem.write_bytes(record_of(t) + 0x48, {10, 20, 30, 40, 50, 60, 70});
        return t;
    }
    // The task after its init has run.
    uint32_t started(Kind kind) {
        // With the delay at 0 a single walk runs the init and no update, so a test can still
        // change the task's working values before the first update.
        const uint32_t t = made(kind);
        walk();
        EXPECT_EQ(mem.u32(t + 0x1C), update_of[kind]) << kind_name[kind];
        return t;
    }
    uint8_t alpha(uint32_t t) const { return mem.u8(record_of(t) + 0x4B); }
    // The three floats lie side by side at +0x18, +0x1C and +0x20 for axes 0, 1 and 2.
    float scale(uint32_t t, uint32_t axis) const { return mem.f32(record_of(t) + 0x18 + 4 * axis); }

    // GoogleTest builds a new fixture for each test, so the call lists start empty there. Within
    // one test they add up across loop rounds unless cleared.
    testbench::PatchedEntryFake bank{s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry};
    testbench::PatchedEntryFake model{s11::set_task_model_address_40_address, s11::set_task_model_address_40};
    testbench::PatchedEntryFake animation{s11::start_task_animation_default_address, s11::start_task_animation_default};
    testbench::PatchedEntryFake render_setup{s6::get_object_render_setup_address, s6::get_object_render_setup};
    testbench::PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    testbench::PatchedEntryFake sine{s6::sin_13bit_address, s6::sin_13bit};
    testbench::PatchedEntryFake cosine{s6::cos_13bit_address, s6::cos_13bit};
    std::vector<uint32_t> render_word_seen;
};

// ---- the init handlers ----------------------------------------------------------

struct InitRow {
    Kind kind;
    // True where the init counts the halfword at +0x3C down before starting. For the other kinds
    // that halfword is left as the creator wrote it.
    bool delayed;
    uint32_t entry;          // of bank 3, object index 0
    bool model;              // bank 1, entry 0 into +0x40
    // The bits of a float as passed in the fourth argument: 0x3F800000 is 1.0 and 0x3FB33333 is
    // 1.4.
    uint32_t animation;      // time factor bits; 0 none
    uint32_t render_word;
    // Kind A also has 0 here but is left out of this check, because it points its record at a list
    // inside its own task, which has a test of its own.
    uint32_t display_data;   // 0: the render set-up's answer
    // Empty means not checked here, as for C, whose colour comes from the random draws. The values
    // 10, 20, 30 and 40 are the creator's bytes from made(), so E and H replace the alpha alone.
    std::vector<uint8_t> colour;  // the kind record's colour after the init
    bool moves;              // work word bit 0x20
};

// Kind G's render word is 0x23 | 0x100 = 0x123: its init adds a bit to the creator's word, where
// the other rows expect a whole new word.
const InitRow kInitRows[] = {
    {A, false, 1, false, 0x3F800000, 0x60012, 0, {10, 20, 30, 40}, false},
    {B, true, 2, false, 0x3FB33333, 0x60100, 0xC017B3E0, {10, 20, 30, 40}, true},
    {C, true, 2, false, 0x3F800000, 0x60300, 0x8017B4F8, {}, false},
    {D, false, 2, true, 0, 0x6000F, 0, {255, 0, 255, 128}, true},
    {E, true, 2, true, 0, 0x6000F, 0, {10, 20, 30, 128}, true},
    {F, false, 2, true, 0, 0x6000F, 0, {0, 0, 0, 128}, true},
    {G, true, 3, false, 0, 0x23 | 0x100, 0xC017B558, {255, 80, 0, 128}, false},
    {H, true, 2, false, 0x3F800000, 0x60100, 0xC017B3E0, {10, 20, 30, 248}, true},
};

class EffectInit : public EffectFamily, public ::testing::WithParamInterface<InitRow> {};

TEST_P(EffectInit, SetsUpObjectZeroAndHandsOverToItsUpdate) {
    const InitRow& row = GetParam();
    const uint32_t t = made(row.kind);
    const uint32_t rec = record_of(t);
    // A value no row expects unchanged, so an init that replaces the word and one that only sets a
    // bit in it give different results.
    mem.write_u32(rec + 0x24, 0x23);  // the creator's render word
    rng.script_returns({100, 100, 1, 2, 3, 4, 5, 6}, 100);
    walk();
    EXPECT_EQ(mem.u32(t + 0x1C), update_of[row.kind]);
    // The count is lowered before it is tested, so 0 becomes −1, stored as 0xFFFF, and the effect
    // starts on that same run.
    EXPECT_EQ(mem.u16(t + 0x3C), row.delayed ? 0xFFFFu : 0u) << "a delay of 0 starts on the first run";
    // ASSERT stops the test here when the call is absent, since indexing the empty list below
    // would be undefined.
    ASSERT_EQ(bank.calls().size(), 1u);
    EXPECT_EQ(bank.calls()[0].a1, 0u);
    EXPECT_EQ(bank.calls()[0].a2, 3u);
    EXPECT_EQ(bank.calls()[0].a3, row.entry);
    ASSERT_EQ(model.calls().size(), row.model ? 1u : 0u);
    if (row.model) {
        EXPECT_EQ(model.calls()[0].a0, t);
        EXPECT_EQ(model.calls()[0].a1, 1u);
        EXPECT_EQ(model.calls()[0].a2, 0u);
    }
    ASSERT_EQ(animation.calls().size(), row.animation != 0 ? 1u : 0u);
    if (row.animation != 0) {
        EXPECT_EQ(animation.calls()[0].a0, t);
        EXPECT_EQ(animation.calls()[0].a1, 1u);
        EXPECT_EQ(animation.calls()[0].a2, 4u);
        EXPECT_EQ(animation.calls()[0].a3, row.animation);
        EXPECT_EQ(animation.calls()[0].stack[0], 2u) << "hidden at the end";
    }
    EXPECT_EQ(mem.u32(rec + 0x24), row.render_word);
    // A zero in the row means the display data must be whatever the set-up returned. This branch
    // covers D, E and F, and the next one the kinds with a fixed address.
    if (row.display_data == 0 && row.kind != A) {
        ASSERT_EQ(render_setup.calls().size(), 1u);
        EXPECT_EQ(render_setup.calls()[0].a0, object_of(t));
        EXPECT_EQ(render_word_seen.at(0), 0x6000Fu) << "the render word is in place when the set-up is chosen";
        EXPECT_EQ(mem.u32(rec + 0x30), render_setup_answer);
    } else if (row.kind != A) {
        EXPECT_EQ(mem.u32(rec + 0x30), row.display_data);
    }
    if (!row.colour.empty()) {
        EXPECT_EQ(mem.bytes(rec + 0x48, 4), row.colour);
    }
    EXPECT_EQ((mem.u32(t + 0x2C) & 0x20) != 0, row.moves);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectInit, ::testing::ValuesIn(kInitRows),
                         kind_label<InitRow>);

class EffectDelay : public EffectFamily, public ::testing::WithParamInterface<InitRow> {};

TEST_P(EffectDelay, ADelayOfNStartsOnRunNPlusOneAndOnlyTheDelayedKindsCountIt) {
    const InitRow& row = GetParam();
    // A delay of 2 passes through 1 and 0 on two idle runs, and the third run takes it to 0xFFFF
    // and starts the effect.
    const uint32_t t = made(row.kind, 2);
    if (!row.delayed) {
        walk();
        EXPECT_EQ(mem.u32(t + 0x1C), update_of[row.kind]);
        EXPECT_EQ(mem.u16(t + 0x3C), 2u) << "not read";
        return;
    }
    const uint32_t rec = record_of(t);
    for (uint16_t left : {1, 0}) {
        // The snapshot of 0x50 bytes takes in the scale, the render word, the display data and the
        // colour, so an init that touched any of these while still counting would be caught.
        const std::vector<uint8_t> before = mem.bytes(rec, 0x50);
        walk();
        EXPECT_EQ(mem.u16(t + 0x3C), left);
        EXPECT_EQ(mem.u32(t + 0x1C), init_of[row.kind]);
        EXPECT_EQ(mem.bytes(rec, 0x50), before) << "nothing else while it counts";
    }
    EXPECT_TRUE(bank.calls().empty());
    walk();
    EXPECT_EQ(mem.u32(t + 0x1C), update_of[row.kind]);
    EXPECT_EQ(mem.u16(t + 0x3C), 0xFFFFu);
    EXPECT_EQ(bank.calls().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectDelay, ::testing::ValuesIn(kInitRows),
                         kind_label<InitRow>);

TEST_F(EffectFamily, WithoutItsObjectAnEffectDoesNothing) {
    for (uint32_t kind = A; kind <= H; ++kind) {
        // The delay of 2 makes even the countdown visible: it must still be 2 after the walk, so
        // the object is checked before the delay is lowered.
        const uint32_t t = made(static_cast<Kind>(kind), 2);
        destroy_object(object_of(t));
        ASSERT_EQ(object_of(t), 0u);
        walk();
        EXPECT_EQ(mem.u32(t + 0x1C), init_of[kind]) << kind_name[kind];
        EXPECT_EQ(mem.u16(t + 0x3C), 2u) << kind_name[kind];
        // The task still names its init handler, so a walk would not reach the update. It is
        // called directly to show that it too returns without destroying a task that has no
        // object.
        testbench::call_guest(rdram(), &ctx, update_of[kind], {t, 0x8008DA88u});
        EXPECT_TRUE(alive(t)) << kind_name[kind];
    }
    EXPECT_TRUE(bank.calls().empty());
    EXPECT_TRUE(rng.calls().empty());
}

TEST_F(EffectFamily, TheFadeListInitBuildsItsOwnWhiteListAndKeepsItsSortKey) {
    const uint32_t t = started(A);
    const uint32_t list = t + 0x9C;
    // The list lies in the task itself, and the record holds its address with two more bits set:
    // an address of the form 0x80xxxxxx is stored as 0xE0xxxxxx.
    EXPECT_EQ(mem.u32(record_of(t) + 0x30), list | 0x60000000u);
    EXPECT_EQ(mem.u32(list + 4), 0x8017B4A0u) << "the list it calls";
    EXPECT_EQ(mem.u32(list + 12), 0xFFFFFF50u) << "white, alpha 80";
    EXPECT_EQ(mem.u32(object_of(t) + 0x24), 0x80000300u) << "over the list builder's 0x80000600";
    // The starting level is 248 although the list starts at alpha 80. The two agree from the first
    // update on, which copies the lowered level into the list.
    EXPECT_EQ(mem.u8(t + 0x90), 248u);
}

TEST_F(EffectFamily, TheRandomColourInitDrawsSixValuesInOrder) {
    rng.script_returns({1, 2, 3, 4, 5, 30});
    const uint32_t t = started(C);
    ASSERT_EQ(rng.calls().size(), 6u);
    for (const auto& call : rng.calls()) EXPECT_EQ(call.a0, 31u);
    // Draws 1, 2 and 4 are added to 224, giving 225, 226 and 228, while 3, 5 and 30 are stored as
    // drawn. The 255 in fourth place is the alpha and uses no draw, so it sits between the third
    // and fourth results.
    EXPECT_EQ(mem.bytes(record_of(t) + 0x48, 7), (std::vector<uint8_t>{225, 226, 3, 255, 228, 5, 30}));
}

struct SpeedCase {
    Kind kind;
    uint32_t x_divisor, y_float, z_divisor;
    // Written to the task's +0x9C. Kind D gets 7.0 there to show that its rise does not depend on
    // it.
    float factor;  // the colour factor the creator set
    float rise;
};

// Each sideways speed is (draw − 100) / divisor, so draws on either side of 100 give opposite
// signs. The rise is the float constant 1.25, unless a burst has a non-zero factor, which then
// takes its place.
TEST_F(EffectFamily, WobbleAndBurstFlyOffAtRandomSpeedsAndABurstRisesByItsColourFactor) {
    for (const SpeedCase& c : {SpeedCase{D, 0x8018CC38, 0x8018CC40, 0x8018CC48, 7.0f, 1.25f},
                               SpeedCase{H, 0x8018CD30, 0x8018CD38, 0x8018CD40, 2.5f, 2.5f},
                               SpeedCase{H, 0x8018CD30, 0x8018CD38, 0x8018CD40, 0.0f, 1.25f},
                               SpeedCase{H, 0x8018CD30, 0x8018CD38, 0x8018CD40, -0.0f, 1.25f}}) {
        mem.write_f64(c.x_divisor, 4.0);
        mem.write_f32(c.y_float, 1.25f);
        mem.write_f64(c.z_divisor, 8.0);
        // The loop shares one fake, so without this the count of two and the index 0 below would
        // refer to an earlier round.
        rng.clear_calls();
        rng.script_returns({150, 40});
        const uint32_t t = made(c.kind);
        // Has to be set between spawning and the first walk, because the init reads it there.
        mem.write_f32(t + 0x9C, c.factor);
        walk();
        ASSERT_EQ(rng.calls().size(), 2u);
        EXPECT_EQ(rng.calls()[0].a0, 200u);
        EXPECT_EQ(mem.f32(t + 0x40), 12.5f) << "(150 - 100) / 4";
        EXPECT_EQ(mem.f32(t + 0x44), c.rise) << kind_name[c.kind] << " " << c.factor;
        EXPECT_EQ(mem.f32(t + 0x48), -7.5f) << "(40 - 100) / 8";
        EXPECT_EQ(scale(t, 0), 0.0f);
        EXPECT_EQ(scale(t, 1), 0.0f);
        // 1.5 is the default scale that spawn_kind passes. The other two axes start at 0 so that
        // the effect can grow from nothing.
        EXPECT_EQ(scale(t, 2), 1.5f) << "z keeps the creator's scale";
        if (c.kind == H) {
            EXPECT_EQ(mem.u32(object_of(t) + 0x24), 0x80000500u) << "the burst's sort key";
        }
    }
}

// ---- the level step and the end of the fading kinds -------------------------------------

struct LevelKind {
    Kind kind;
    // Each kind keeps its own pair in the segment, and the test writes both, so one kind reading
    // another's constants would not match.
    uint32_t step, end;  // addresses of the doubles
};
struct LevelCase {
    uint8_t before;
    double step;
    uint8_t after;
    bool destroyed;
};

class EffectLevel : public EffectFamily, public ::testing::WithParamInterface<LevelKind> {};

TEST_P(EffectLevel, TheLevelFallsByTruncationBelowZeroGivesAllOnesAndTheEndTestSeesTheLevel) {
    const LevelKind& k = GetParam();
    mem.write_f64(k.end, 60.0);
    for (const LevelCase& c : {LevelCase{248, 100.0, 148, false}, LevelCase{148, 100.0, 48, true},
                               LevelCase{248, 250.0, 255, false}, LevelCase{255, 250.0, 5, true},
                               LevelCase{100, 39.5, 60, false}, LevelCase{100, 40.5, 59, true}}) {
        // The init sets the level itself, so the case's starting level can only be written after
        // started() has run it.
        const uint32_t t = started(k.kind);
        mem.write_f64(k.step, c.step);
        mem.write_u8(t + 0x90, c.before);
        walk();
        EXPECT_EQ(mem.u8(t + 0x90), c.after) << int{c.before} << " - " << c.step;
        EXPECT_EQ(alive(t), !c.destroyed) << int{c.before} << " - " << c.step;
        if (c.destroyed) continue;
        // Kind A fades through the low byte of its own list's colour word, while the others write
        // the alpha of their object's record.
        if (k.kind == A) EXPECT_EQ(mem.u32(t + 0x9C + 12), 0xFFFFFF00u | c.after) << "the list's alpha";
        else EXPECT_EQ(alpha(t), c.after) << "the object's alpha";
        // A survivor would run again in the next round's walk and keep its task and object slots,
        // so it is removed here.
        destroy_task(t);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectLevel,
                         ::testing::Values(LevelKind{A, 0x8018CC28, 0x8018CC30}, LevelKind{D, 0x8018CC50, 0x8018CC90},
                                           LevelKind{E, 0x8018CC98, 0x8018CCD8}, LevelKind{F, 0x8018CCE0, 0x8018CD18}),
                         kind_label<LevelKind>);

// ---- the colour step and the animation end ---------------------------------------------

TEST_F(EffectFamily, TheColourStepLowersEachChannelAndEndsWhenTheAlphaIsBelowItsStep) {
    const uint32_t t = made(B);
    const uint32_t rec = record_of(t);
    mem.write_bytes(rec + 0x48, {200, 100, 50, 40});
    // These four bytes are the amounts taken from red, green, blue and alpha on each update. They
    // are written before the init runs, which must therefore leave them alone.
    mem.write_bytes(t + 0x90, {10, 20, 30, 15});
    walk();
    // The first walk ran the init and this one the first update: 200 − 10, 100 − 20, 50 − 30 and
    // 40 − 15.
    walk();
    EXPECT_EQ(mem.bytes(rec + 0x48, 4), (std::vector<uint8_t>{190, 80, 20, 25}));
    walk();
    EXPECT_EQ(mem.bytes(rec + 0x48, 4), (std::vector<uint8_t>{180, 60, 246, 10})) << "8-bit arithmetic";
    ASSERT_TRUE(alive(t));
    // The alpha is compared with its step before anything is subtracted, so this last update
    // destroys the task and leaves the colour as it was.
    testbench::call_guest(rdram(), &ctx, update_of[B], {t, 0x8008DA88u});
    EXPECT_FALSE(alive(t)) << "alpha 10 below the step 15";
    EXPECT_EQ(mem.bytes(rec + 0x48, 4), (std::vector<uint8_t>{180, 60, 246, 10})) << "no change in its last frame";
}

TEST_F(EffectFamily, TheAnimationsEndRemovesTheColourStepAndTheRandomColourEffects) {
    for (Kind kind : {B, C}) {
        const uint32_t t = started(kind);
        // With steps of 0 the alpha of kind B can never fall below its step, so the animation flag
        // is the one thing left that can end it.
        mem.write_bytes(t + 0x90, {0, 0, 0, 0});
        for (int frame = 0; frame < 3; ++frame) walk();
        ASSERT_TRUE(alive(t)) << kind_name[kind];
        // The animation start is a fake here, so nothing sets the end bit 0x20 of the task's +0x30
        // and the test sets it by hand.
        mem.write_u32(t + 0x30, mem.u32(t + 0x30) | 0x20);
        walk();
        EXPECT_FALSE(alive(t)) << kind_name[kind];
    }
}

// ---- the wobbles ---------------------------------------------------------------------

// The doubles of one wobbling kind.
struct WobbleData {
    // All of these are addresses of doubles in the segment. An amplitude address of 0 marks a kind
    // that reads no such constant.
    uint32_t level_step, growth_step, sine_divisor, sine_amplitude, x_base, cosine_divisor, cosine_amplitude, y_base,
        end;
};

class Wobbles : public EffectFamily {
protected:
    // Level step 0, end 0: the effect lives; growth 0.25 a frame; the sine's
    // angle is the phase x 2, the cosine's the phase x 4.
    void write(const WobbleData& d) {
        mem.write_f64(d.level_step, 0.0);
        mem.write_f64(d.end, 0.0);
        mem.write_f64(d.growth_step, 0.25);
        // Dividing the phase by 0.5 doubles it. Powers of two are used for the divisors and the
        // growth so that angles and growth come out exact.
        mem.write_f64(d.sine_divisor, 0.5);
        mem.write_f64(d.cosine_divisor, 0.25);
        mem.write_f64(d.x_base, 1.0);
        mem.write_f64(d.y_base, 3.0);
        // An address of 0 must be skipped, or the value would be written to address 0.
        if (d.sine_amplitude != 0) mem.write_f64(d.sine_amplitude, 2.0);
        if (d.cosine_amplitude != 0) mem.write_f64(d.cosine_amplitude, 4.0);
    }
};

TEST_F(Wobbles, TheWobbleGrowsDrainsItsBlueAndSetsItsScaleFromThePhase) {
    write({0x8018CC50, 0x8018CC58, 0x8018CC60, 0x8018CC68, 0x8018CC70, 0x8018CC78, 0x8018CC80, 0x8018CC88, 0x8018CC90});
    const uint32_t t = started(D);
    const float growth[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    // Blue loses 5 a frame and reaches 0 at frame 51, so frame 52 shows that it stays there and
    // does not wrap to 251.
    for (int frame = 1; frame <= 52; ++frame) {
        walk();
        // The phase wraps only above 360: frame 36 still shows 360 and frame 37 shows 10.
        const int16_t phase = static_cast<int16_t>(10 * frame > 360 ? 10 * frame - 360 : 10 * frame);
        ASSERT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), phase) << frame;
        EXPECT_EQ(mem.u8(record_of(t) + 0x4A), frame <= 51 ? 255 - 5 * frame : 0) << "blue, frame " << frame;
        const float g = growth[frame < 5 ? frame - 1 : 4];
        EXPECT_EQ(mem.f32(t + 0x94), g);
        EXPECT_EQ(sine.calls().back().a0, static_cast<uint32_t>(2 * phase));
        EXPECT_EQ(cosine.calls().back().a0, static_cast<uint32_t>(4 * phase));
        const double s = sine_of(2 * phase), c = cosine_of(4 * phase);
        // The scale is worked out afresh each frame. In frame 1 the phase is 10 and the sine's
        // angle 20, so x is (1 + 2 × 0.02) × 0.25 = 0.26, and y is (3 − 4 × 0.04) × 0.25 = 0.71.
        EXPECT_EQ(scale(t, 0), static_cast<float>((1.0 + 2.0 * s) * wide(g))) << frame;
        EXPECT_EQ(scale(t, 1), static_cast<float>((3.0 + 4.0 * c) * wide(g))) << frame;
    }
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), 160) << "360 + 10 wrapped to 10, then 15 more frames";
    EXPECT_TRUE(alive(t));
}

struct GrowingCase {
    Kind kind;
    WobbleData data;
    uint32_t growth_limit;  // a double 1.0 is written there; 0 for a kind that compares with 1.0 itself
    int16_t phase_step;
    double amplitude_x, amplitude_y;  // 0.5 where the kind has no amplitude of its own
};

class GrowingWobbles : public Wobbles, public ::testing::WithParamInterface<GrowingCase> {};

TEST_P(GrowingWobbles, TheScaleTermsAddUpAndTheBlueStays) {
    const GrowingCase& k = GetParam();
    write(k.data);
    if (k.growth_limit != 0) mem.write_f64(k.growth_limit, 1.0);
    const uint32_t t = started(k.kind);
    const uint8_t blue = mem.u8(record_of(t) + 0x4A);
    double x = 0.0, y = 0.0;
    // Three frames bring the growth to 0.75, still below the limit of 1.0, so the simple product
    // 0.25 × frame holds throughout.
    for (int frame = 1; frame <= 3; ++frame) {
        walk();
        const int16_t phase = static_cast<int16_t>(k.phase_step * frame);
        ASSERT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), phase);
        const float g = 0.25f * static_cast<float>(frame);
        ASSERT_EQ(mem.f32(t + 0x94), g);
        // Unlike kind D, the new term is added to the scale already there. For E, frame 1 gives
        // 1.02 × 0.25 = 0.255 and frame 2 adds 1.04 × 0.5, making 0.775. The sum is rounded to
        // float each frame because the scale is kept as a float between updates.
        x = static_cast<float>(x + (1.0 + k.amplitude_x * sine_of(2 * phase)) * wide(g));
        y = static_cast<float>(y + (3.0 + k.amplitude_y * cosine_of(4 * phase)) * wide(g));
        EXPECT_EQ(scale(t, 0), static_cast<float>(x)) << frame;
        EXPECT_EQ(scale(t, 1), static_cast<float>(y)) << frame;
    }
    EXPECT_EQ(mem.u8(record_of(t) + 0x4A), blue);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GrowingWobbles,
    ::testing::Values(
        GrowingCase{E, {0x8018CC98, 0x8018CCA0, 0x8018CCA8, 0x8018CCB0, 0x8018CCB8, 0x8018CCC0, 0x8018CCC8, 0x8018CCD0, 0x8018CCD8}, 0, 5,
                    2.0, 4.0},
        GrowingCase{F, {0x8018CCE0, 0x8018CCF0, 0x8018CCF8, 0, 0x8018CD00, 0x8018CD08, 0, 0x8018CD10, 0x8018CD18}, 0x8018CCE8, 20, 0.5, 0.5}),
    kind_label<GrowingCase>);

TEST_F(Wobbles, TheDarkGrowthStopsAtItsOwnLimitAndItsPhaseWrapsAt360) {
    write({0x8018CCE0, 0x8018CCF0, 0x8018CCF8, 0, 0x8018CD00, 0x8018CD08, 0, 0x8018CD10, 0x8018CD18});
    // A limit other than 1.0 shows that kind F reads it from the segment: the growth goes 0.25,
    // 0.5 and then stays.
    mem.write_f64(0x8018CCE8, 0.5);
    const uint32_t t = started(F);
    EXPECT_EQ(scale(t, 2), 0.0f) << "all three axes from nothing";
    for (float g : {0.25f, 0.5f, 0.5f}) {
        walk();
        EXPECT_EQ(mem.f32(t + 0x94), g);
    }
    mem.write_u16(t + 0x92, 350);
    walk();
    EXPECT_EQ(mem.u16(t + 0x92), 10u) << "370 - 360";
}

// ---- the stretch ---------------------------------------------------------------------

TEST_F(EffectFamily, TheStretchWidensAtAFixedHeightAndGoesOnItsEighthUpdate) {
    mem.write_f64(0x8018CD20, 0.5);
    mem.write_f32(0x8018CD28, 2.5f);
    const uint32_t t = started(G);
    EXPECT_EQ(mem.u8(t + 0x90), 80u);
    // Update 7 leaves alpha 128 − 105 = 23, which is not below the step of 15, so the effect is
    // still alive.
    for (int update = 1; update <= 7; ++update) {
        walk();
        ASSERT_TRUE(alive(t)) << update;
        EXPECT_EQ(alpha(t), 128 - 15 * update);
        EXPECT_EQ(scale(t, 0), 0.5f * static_cast<float>(update));
        EXPECT_EQ(scale(t, 1), 2.5f);
        EXPECT_EQ(scale(t, 2), 0.5f * static_cast<float>(update));
    }
    walk();
    EXPECT_FALSE(alive(t)) << "128 - 8 x 15 = 8 is below 15";

    const uint32_t clear = started(G);
    // An 8-bit subtraction from 0 would give 241, which is not below 15, so this checks that a
    // fall past zero ends the effect too.
    mem.write_u8(record_of(clear) + 0x4B, 0);
    walk();
    EXPECT_FALSE(alive(clear)) << "alpha 0 goes at once";
}

// ---- the burst ------------------------------------------------------------------------

class Bursts : public EffectFamily {
protected:
    // The constants are all different where a formula combines them, so a mix-up shows in the
    // scale. A tinted burst is checked against 1, 2 and 6, a plain one against 3, 4, 5 and 7.
    void SetUp() override {
        EffectFamily::SetUp();
        mem.write_f64(0x8018CD48, 0.25);  // growth
        mem.write_f64(0x8018CD58, 0.5);   // sine divisor: angle = phase x 2
        mem.write_f64(0x8018CD90, 0.25);  // cosine divisor: angle = phase x 4
        mem.write_f64(0x8018CD70, 1.0);
        mem.write_f64(0x8018CD78, 6.0);
        mem.write_f64(0x8018CD80, 2.0);
        mem.write_f64(0x8018CD88, 56.0);  // alpha step without a colour factor
        mem.write_f64(0x8018CD98, 3.0);
        mem.write_f64(0x8018CDA0, 4.0);
        mem.write_f64(0x8018CDA8, 5.0);
        mem.write_f64(0x8018CDB0, 7.0);
    }
    uint32_t burst(float factor) {
        const uint32_t t = made(H);
        // The init already chooses the rise by this factor, and the update later picks its fading
        // branch by it, so it is written before the first walk.
        mem.write_f32(t + 0x9C, factor);
        walk();
        EXPECT_EQ(mem.u32(t + 0x1C), update_of[H]);
        return t;
    }
};

TEST_F(Bursts, ATintedBurstFadesBy16AndGoesBelow128) {
    const uint32_t t = burst(2.5f);
    mem.write_u8(record_of(t) + 0x4A, 12);
    for (int update = 1; update <= 7; ++update) {
        walk();
        ASSERT_TRUE(alive(t)) << update;
        EXPECT_EQ(alpha(t), 248 - 16 * update);
        const float g = update < 4 ? 0.25f * static_cast<float>(update) : 1.0f;
        EXPECT_EQ(mem.f32(t + 0x94), g);
        const int16_t phase = static_cast<int16_t>(10 * update);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), phase);
        EXPECT_EQ(scale(t, 0), static_cast<float>((1.0 + 2.0 * sine_of(2 * phase)) * wide(g)));
        // The height follows the growth alone, from 0.25 × 6 + 1 = 2.5 up to 7, which is why no
        // cosine call is expected below.
        EXPECT_EQ(scale(t, 1), static_cast<float>(wide(g) * 6.0 + 1.0));
    }
    EXPECT_EQ(mem.u8(record_of(t) + 0x4A), 233u) << "12, 7, 2, then 2 - 5 = 253 in 8 bits, 248, 243, 238, 233";
    EXPECT_TRUE(cosine.calls().empty());
    walk();
    EXPECT_FALSE(alive(t)) << "248 - 8 x 16 = 120";
}

TEST_F(Bursts, APlainBurstTakesLevelStepsAndGoesBelow32WithMinusZeroTakenAsZero) {
    // Minus zero has the bits 0x80000000, so a test of the raw word would take it for a tint.
    // Comparing as floats treats both values as no factor.
    for (float factor : {0.0f, -0.0f}) {
        const uint32_t t = burst(factor);
        // Close to the top of a signed halfword, so that the next step of 10 overflows and the
        // angles passed on are far outside 16 bits.
        mem.write_u16(t + 0x92, 32765);
        walk();
        ASSERT_TRUE(alive(t));
        EXPECT_EQ(alpha(t), 192u) << "248 - 56";
        const int16_t phase = static_cast<int16_t>(mem.u16(t + 0x92));
        EXPECT_EQ(phase, -32761) << "32765 + 10 wraps in 16 bits";
        // trunc(-32761 / 0.5) = -65522 = 0xFFFF000E and trunc(-32761 / 0.25) = 0xFFFE001C: their low half-words.
        EXPECT_EQ(sine.calls().back().a0, 14u);
        EXPECT_EQ(cosine.calls().back().a0, 28u);
        // This is the first update, so the growth is 0.25 and x is (3 + 4 × 0.014) × 0.25 = 0.764.
        EXPECT_EQ(scale(t, 0), static_cast<float>((3.0 + 4.0 * sine_of(14)) * 0.25));
        EXPECT_EQ(scale(t, 1), static_cast<float>((5.0 + 7.0 * cosine_of(28)) * 0.25));
        for (uint8_t a : {136, 80}) {
            walk();
            ASSERT_TRUE(alive(t));
            EXPECT_EQ(alpha(t), a);
        }
        walk();
        EXPECT_FALSE(alive(t)) << "80 - 56 = 24 is below 32";
    }
}

}  // namespace

namespace {

// With the real bank, animation and random neighbours: the random-colour
// effect lasts exactly as long as its animation, which the task's after
// handler (the game's task animation update) runs.
class AnimatedEffect : public effect_test::EffectTaskTest {
protected:
    static constexpr uint32_t bank_table = 0x80171CEC, resources = 0x8008DFC0, rng_scale = 0x8018D530;
    static constexpr uint32_t banks = 0x80390000, frames = 0x80392000;
    static constexpr uint32_t update_task_animation = 0x8012D7A8;
    void SetUp() override {
        EffectTaskTest::SetUp();
        start(40);
        // Rewrites kind C's descriptor so that its last word, 0 in the other tests, names the
        // animation update. Without it nothing would advance the animation and the end bit would
        // not be set.
        mem.write_words(kind_descriptors + 20 * C, {0x4B02, 5, 0, init_of[C], update_task_animation});
        mem.write_f64(rng_scale, 1.0 / 4535.0);
        // Banks 1 and 3 on resources 0x55 and 0x66; bank 1's entry 4 is the frame table.
        for (uint32_t number : {1u, 3u}) {
            // Each bank record starts with pointers to its resource word and its entry list, and
            // the records are 0x100 bytes apart so that the two do not overlap.
            const uint32_t record = banks + 0x100 * number;
            mem.write_u32(bank_table + 4 * number, record);
            mem.write_words(record, {record + 0x10, record + 0x20});
            mem.write_words(record + 0x10, {0x00550066});
            mem.write_words(record + 0x20, {0x00000100, 0x00000200, 0x00000300, 0x00000400, frames});
        }
        // Pairs of a resource number in the upper half and an address, closed by a zero word. The
        // numbers 0x55 and 0x66 match the two halves of the banks' resource word.
        mem.write_words(resources, {0x00550000, 0x80400000, 0x00660000, 0x80500000, 0});
        // Two frames of 3 and 2 ticks, then the end.
        mem.write_words(frames, {0x00000100, 3u << 24, 0x00000200, 2u << 24, 0x00000300, 0});
    }
};

TEST_F(AnimatedEffect, TheRandomColourEffectEndsTheFrameAfterItsAnimation) {
    const uint32_t t = spawn_kind(C);
    const uint32_t rec = record_of(t);
    walk();
    EXPECT_EQ(mem.u32(t + 0x1C), update_of[C]);
    EXPECT_EQ(mem.u32(rec + 0x28), 0x00000300u) << "bank 3's entry 2 bound to object 0";
    // Starts at 1 because the walk above, which ran the init, already counts as the first frame.
    // The bound of 20 keeps the loop from running on if the end bit is never set.
    int frames_shown = 1;
    while ((mem.u32(t + 0x30) & 0x20) == 0 && frames_shown < 20) {
        ASSERT_TRUE(alive(t));
        walk();
        ++frames_shown;
    }
    ASSERT_LT(frames_shown, 20) << "the animation ends";
    EXPECT_GE(frames_shown, 5) << "3 + 2 ticks";
    EXPECT_TRUE(alive(t)) << "the end is seen on the next run";
    EXPECT_EQ(mem.u8(object_of(t) + 0x22), 0u) << "mode 2 hides the object at the end";
    // The update runs before the animation step within a walk, so it finds the end bit one walk
    // after it was set and destroys the task then.
    walk();
    EXPECT_FALSE(alive(t));
}

}  // namespace
