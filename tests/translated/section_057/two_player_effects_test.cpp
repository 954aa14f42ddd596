// The players' figures (variant change, set-up, conflict fade and its
// sparkles), the sparkle and glow tasks with the rising flicker pair, and
// the light sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

using namespace testbench::section57_fixture::two_player;
// Player p's view is at view + 0x100 * p, so the two views end exactly where the records at
// 0x80390200, which point to them, begin.
constexpr uint32_t view = 0x80390000;
// A plain block of memory that stands for the actor. The tests fill in just the float at +0x50,
// and tasks reach the block through their word +0x5C.
constexpr uint32_t actor = 0x80391000;
constexpr uint16_t left = 0x0200, right = 0x0100;

// Tests either call one handler directly or run whole frames. With a direct call the child tasks
// never run, so a test can count what a handler creates without those children moving or ending.
// Frames are used where a child's own set-up and update have to follow each other. Sound and look
// changes go to fakes that record their arguments.
class Effects : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        bank(553, 70, 71);
        two_player_image();
        layer = layer_parent();
        for (uint32_t p = 0; p < 2; ++p) {
            mem.write_u32(game_state + 0x28C + 4 * p, 0x80390200 + 0x40 * p);
            mem.write_u32(0x80390200 + 0x40 * p + 0x2C, view + 0x100 * p);
            mem.write_words(0x801CD178 + 16 * p, {0x69, 0, 0x0000000C, 0});
        }
        // The x coordinate of player 1's panel. Text is placed at 1000 plus its whole part, so
        // 240.5 gives the 1240 expected in the label test.
        mem.write_f32(0x801CCF68 + 12, 240.5f);
        // The actor's height value. The handlers work with h = 40 - 18 = 22, from which the
        // expected sparkle height is derived.
        mem.write_f32(actor + 0x50, 40.0f);
        sound = patched(s6::play_sound_alt_address);
        looks = patched(s11::set_task_objects_word30_address);
    }
    // The patches are dropped before the base class tears down, in the reverse order of SetUp.
    void TearDown() override {
        sound.reset();
        looks.reset();
        Section57Test::TearDown();
    }
    // Player p's figure task in `handler`, with one model object (kind record at +0x2C).
    uint32_t figure(uint32_t p, uint32_t handler) {
        const uint32_t t = create_root_task(handler, 0x80340100 + 0x20 * p);
        mem.write_u8(t + 0x90, static_cast<uint8_t>(p));
        mem.write_u32(t + 0x5C, actor);
        call_u32(s6::create_object_address, {t, model_descriptor_a});
        return t;
    }
    // A child task of `parent`: from `descriptor`, or one without handlers.
    uint32_t create_child(uint32_t parent, uint32_t descriptor = 0x803401C0) {
        if (descriptor == 0x803401C0) mem.write_words(descriptor, {0x57AA, 1, 0, 0, 0});
        return call_u32(s6::create_task_address, {parent, descriptor});
    }
    uint32_t first_object(uint32_t t) const { return mem.u32(t + 0x24); }
    uint32_t kind_record(uint32_t t) const { return mem.u32(first_object(t) + 0x2C); }
    // Children hang on word +0x08 and are linked through their first word. The limit of 32 ends
    // the walk even if a damaged list runs in a circle.
    std::vector<uint32_t> children(uint32_t t) const {
        std::vector<uint32_t> c;
        for (uint32_t x = mem.u32(t + 0x08); x != 0 && c.size() < 32; x = mem.u32(x)) c.push_back(x);
        return c;
    }
    std::vector<float> vec(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
    // Both cases leave the other player ready and player p not ready, so the figure ids alone
    // decide whether there is a conflict: 120 against 120, or 120 against 121. A test that needs
    // other ids must write them after this call.
    void same_figure_taken(uint32_t p, bool taken) {
        mem.write_u16(figure_id + 2 * p, 120);
        mem.write_u16(figure_id + 2 * (1 - p), taken ? 120 : 121);
        mem.write_u32(player_ready + 4 * (1 - p), 1);
        mem.write_u32(player_ready + 4 * p, 0);
    }
    uint32_t layer = 0;
    std::unique_ptr<PatchedEntryFake> sound, looks;
};

// A repeated left or right on row 1 steps the variant modulo the count and swaps the figure for a
// loader task. With three variants, left from 0 gives 2 and right from 2 gives 0. Left and right
// together bring 1 back to 1 but still count as a change, so the figure is replaced all the same.
// Another row or a requested quit blocks the step.
TEST_F(Effects, VariantChangeWrapsAndReplacesTheFigure) {
    struct Case {
        uint8_t before;
        uint16_t rep;
        int row;
        uint32_t quit;
        uint8_t after;
        bool changed;
    };
    const Case cases[] = {
        {0, left, 1, 0, 2, true},           {2, right, 1, 0, 0, true},  {1, left | right, 1, 0, 1, true},
        {1, right, 1, 0, 2, true},          {1, 0, 1, 0, 1, false},     {1, right, 2, 0, 1, false},
        {1, right, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        const uint32_t t = figure(1, s57::player_figure_update_address);
        const uint32_t glow = create_child(t);
        // Set to visible first, so that the zero expected after a change proves that the handler
        // hid the object.
        mem.write_u8(first_object(t) + 0x22, 1);
        mem.write_u8(figure_variant + 1, c.before);
        mem.write_u8(variant_count + 1, 3);
        mem.write_u8(panel_row + 1, static_cast<uint8_t>(c.row));
        mem.write_u32(quit_requested, c.quit);
        same_figure_taken(1, false);
        // Loaders from earlier cases stay under the layer, because nothing runs them here. Each
        // case therefore compares with the count taken just before its call.
        const size_t loaders = children(layer).size();
        sound->clear_calls();
        pad_of(1, 0, c.rep);
        // The other controller holds down everything, which would disturb the result if the
        // handler read the wrong pad.
        pad_of(0, 0, 0xFFFF);
        call(s57::player_figure_update_address, {t, uint32_t{0x8008DA88}});
        EXPECT_EQ(mem.u8(figure_variant + 1), c.after) << int{c.before} << " " << c.rep;
        if (c.changed) {
            EXPECT_EQ(handler_of(t), s11::retire_actor_task_handler_address);
            ASSERT_EQ(children(layer).size(), loaders + 1);
            // A new loader is found at the head of the layer's list, so index 0 is the one made by
            // this call.
            const uint32_t loader = children(layer)[0];
            EXPECT_EQ(mem.u32(loader + 0x1C), s57::player_figure_load_address);
            EXPECT_EQ(mem.u8(loader + 0x90), 1u);
            EXPECT_TRUE(children(t).empty()) << "the glow child is destroyed";
            EXPECT_EQ(mem.u8(first_object(t) + 0x22), 0u);
            ASSERT_EQ(sound->calls().size(), 1u);
            EXPECT_EQ(sound->calls()[0].a0, 768u);
        } else {
            EXPECT_EQ(handler_of(t), s57::player_figure_update_address);
            EXPECT_EQ(children(t), std::vector<uint32_t>{glow});
            EXPECT_EQ(children(layer).size(), loaders);
            EXPECT_TRUE(sound->calls().empty());
        }
    }
}

// The loader repeats its two questions on each call: which figure id belongs to the player and
// variant, and whether its resource is loaded. The load fake answers 0 twice and then 1, so the
// actor creator must stay uncalled for two calls and be called once on the third.
TEST_F(Effects, LoaderAsksEveryFrameThenMakesTheTaskTheFigureActor) {
    auto pick = patched(s11::roster_slot_type_id_address);
    pick->script_returns({}, 250);
    auto load = patched(s11::request_resource_load_checked_address);
    load->script_returns({0, 0}, 1);
    auto actor_task = patched(s11::create_actor_task_address);
    // The load request is expected to carry 612, the first of the two values registered for id
    // 250, and not the id itself.
    bank(250, 612, 613);
    mem.write_u8(figure_variant + 1, 2);
    // A halfword table and a byte table, both indexed by player. Offsets 2 and 1 select player 1,
    // and the values come back as the creator's last argument and its flags.
    mem.write_u16(0x801CD0C0 + 2, 0x4321);
    mem.write_u8(0x801CD0C4 + 1, 0x12);
    const uint32_t t = figure(1, s57::player_figure_load_address);
    for (int f = 0; f < 2; ++f) call(s57::player_figure_load_address, {t, uint32_t{0x8008DA88}});
    EXPECT_TRUE(actor_task->calls().empty());
    // The figure id is already stored while the resource is still loading, so the conflict test
    // can see the choice before the figure exists.
    EXPECT_EQ(mem.u16(figure_id + 2), 250u);
    call(s57::player_figure_load_address, {t, uint32_t{0x8008DA88}});
    ASSERT_EQ(pick->calls().size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{pick->calls()[0].a0, pick->calls()[0].a1}), (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(load->calls().size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{load->calls()[2].a0, load->calls()[2].a1, load->calls()[2].a2}),
              (std::vector<uint32_t>{t, 612, 0}));
    ASSERT_EQ(actor_task->calls().size(), 1u);
    const auto& c = actor_task->calls()[0];
    // The actor creator's order: owner, id, flags, side kind, next handler, value.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}),
              (std::vector<uint32_t>{t, 250, 0x12, 0, s57::player_figure_setup_address, 0x4321}));
    // The set-up handler is only handed to the creator as the next handler. The creator is a fake
    // here, so nothing installs it and the task keeps its old one.
    EXPECT_EQ(handler_of(t), s57::player_figure_load_address) << "the loader installs no successor itself";
}

// The update draws one line per call while the players are not both ready. Row 1 selects one text
// and the value 221, any other row tried here the second text and 120. The label pointer is found
// by matching the figure id with the upper halfword of a table entry, 0x0078 for 120.
TEST_F(Effects, LabelLineUntilBothPlayersAreReady) {
    mem.write_words(0x80183AD0, {0x00780000, 0x80123456, 0});  // label of id 0x78 (120)
    const uint32_t t = figure(1, s57::player_figure_update_address);
    same_figure_taken(1, false);
    for (const int row : {1, 3}) {
        print->clear_calls();
        mem.write_u8(panel_row + 1, static_cast<uint8_t>(row));
        call(s57::player_figure_update_address, {t, uint32_t{0x8008DA88}});
        ASSERT_EQ(print->calls().size(), 1u);
        const auto& p = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1]}),
                  (std::vector<uint32_t>{3, 1240, 145, row == 1 ? 0x801CF340u : 0x801CF348u, row == 1 ? 221u : 120u,
                                         0x80123456}));
    }
    // same_figure_taken has already marked player 0 as ready, so this write completes the pair and
    // the line must disappear.
    mem.write_u32(player_ready + 4, 1);
    print->clear_calls();
    call(s57::player_figure_update_address, {t, uint32_t{0x8008DA88}});
    EXPECT_TRUE(print->calls().empty());
}

// Set-up places the figure, picks its look from the conflict state, clears its counters and
// creates the glow child. The view distances depend on the figure id: id 250 has e = 2, which
// gives 2, 27 and 52, while id 249 has e = 0 and gives 0, 25 and 50.
TEST_F(Effects, SetupTakesTheLookAndTheViewDistances) {
    struct Case {
        uint32_t p;
        uint16_t id;
        bool taken;
        float e;
    };
    mem.write_f32(0x801CD094, 1.5f);
    mem.write_f32(0x801CD098, -2.5f);
    mem.write_f32(0x801CD09C, 3.5f);
    for (const Case c : {Case{0, 250, false, 2.0f}, Case{1, 249, true, 0.0f}, Case{1, 250, false, 2.0f}}) {
        const uint32_t t = figure(c.p, s57::player_figure_setup_address);
        same_figure_taken(c.p, c.taken);
        // These ids replace the 120 and 121 from same_figure_taken, so the order matters. In the
        // free case the other player keeps 121, which differs from 250.
        mem.write_u16(figure_id + 2 * c.p, c.id);
        if (c.taken) mem.write_u16(figure_id + 2 * (1 - c.p), c.id);
        // A marker for the halfword that set-up clears for player 0 and leaves alone for player 1.
        mem.write_u16(kind_record(t) + 0x12, 777);
        // Nonzero values in the phases and the counter, so that the zeros expected later must come
        // from the handler.
        for (uint32_t f = 0x94; f <= 0x9A; f += 2) mem.write_u16(t + f, 9);
        mem.write_u16(t + 0x3C, 9);
        looks->clear_calls();
        call(s57::player_figure_setup_address, {t, uint32_t{0x8008DA88}});
        EXPECT_EQ(handler_of(t), s57::player_figure_update_address);
        ASSERT_EQ(children(t).size(), 1u);
        EXPECT_EQ(mem.u32(children(t)[0] + 0x1C), s57::figure_glow_setup_address);
        EXPECT_EQ(mem.u8(children(t)[0] + 0x90), c.p);
        EXPECT_EQ(vec(kind_record(t) + 0x04), (std::vector<float>{1.5f, -2.5f, 3.5f}));
        EXPECT_EQ(mem.u16(kind_record(t) + 0x12), c.p == 0 ? 0u : 777u);
        ASSERT_EQ(looks->calls().size(), 1u);
        EXPECT_EQ(looks->calls()[0].a1, c.taken ? 0xC01CCC40u : 0xC01CCCA8u);
        // The lowest byte of this word is the alpha at +0x4B. A figure in conflict starts fully
        // transparent and a free one fully opaque.
        EXPECT_EQ(mem.u32(kind_record(t) + 0x48), c.taken ? 0u : 0x000000FFu);
        for (uint32_t f : {0x3Cu, 0x94u, 0x96u, 0x98u, 0x9Au}) EXPECT_EQ(mem.u16(t + f), 0u);
        const uint32_t v = view + 0x100 * c.p;
        // h = 40 - 18 = 22.
        EXPECT_EQ(mem.f32(v + 0x34), 28.0f);
        EXPECT_EQ(mem.f32(v + 0x40), 38.0f);
        EXPECT_EQ(mem.f32(v + 0x44), c.e);
        EXPECT_EQ(mem.f32(v + 0x38), c.e + 25.0f);
        EXPECT_EQ(mem.f32(v + 0x28), c.e + 50.0f);
    }
}

// Alpha moves by 8 a call, down in a conflict and up without one, and stops at 0 and 255: 250 goes
// to 255 and 5 goes to 0. The look is changed only when alpha is 255 before the step, so a figure
// that has just climbed from 250 to 255 gets its normal look one call later.
TEST_F(Effects, ConflictFadesByEightAndStartsASparkleEveryTenthFrame) {
    struct Case {
        bool taken;
        uint8_t alpha;
        uint8_t after;
        uint32_t look;  // 0: none
    };
    const Case cases[] = {{false, 100, 108, 0}, {false, 250, 255, 0}, {false, 255, 255, 0xC01CCCA8},
                          {true, 255, 247, 0xC01CCC40}, {true, 5, 0, 0}, {true, 100, 92, 0}};
    for (const Case& c : cases) {
        const uint32_t t = figure(0, s57::player_figure_update_address);
        mem.write_u8(panel_row, 3);
        same_figure_taken(0, c.taken);
        mem.write_u8(kind_record(t) + 0x4B, c.alpha);
        // A count of 1 is not a multiple of 10, so no sparkle is made in these cases. The count
        // goes on to 2 in a conflict and stays at 1 otherwise.
        mem.write_u16(t + 0x3C, 1);
        looks->clear_calls();
        call(s57::player_figure_update_address, {t, uint32_t{0x8008DA88}});
        EXPECT_EQ(mem.u8(kind_record(t) + 0x4B), c.after) << c.taken << " " << int{c.alpha};
        ASSERT_EQ(looks->calls().size(), c.look != 0 ? 1u : 0u) << c.taken << " " << int{c.alpha};
        if (c.look != 0) {
            EXPECT_EQ(looks->calls()[0].a1, c.look);
        }
        EXPECT_EQ(mem.u16(t + 0x3C), c.taken ? 2u : 1u);
    }
    // Sparkles: when the count before the step is a multiple of 10, with the figure's new phases.
    const uint32_t t = figure(1, s57::player_figure_update_address);
    mem.write_u8(panel_row + 1, 3);
    same_figure_taken(1, true);
    std::vector<uint32_t> made;
    // Twenty-one calls cover the counts 0 to 20. The sparkles never run here, so the child list
    // can only grow and a longer list means a new sparkle.
    for (uint16_t c = 0; c <= 20; ++c) {
        const size_t before = children(t).size();
        call(s57::player_figure_update_address, {t, uint32_t{0x8008DA88}});
        if (children(t).size() > before) made.push_back(c);
    }
    EXPECT_EQ(made, (std::vector<uint32_t>{0, 10, 20}));
    EXPECT_EQ(mem.u16(t + 0x94), 50u * 21);
    EXPECT_EQ(mem.u16(t + 0x96), 100u * 21);
    EXPECT_EQ(mem.u16(t + 0x98), static_cast<uint16_t>(150u * 21));
    // Here the newest child is at the back of the list. It was made in call 21 and holds 50 x 21 =
    // 1050 as its first phase, so the figure's phases advance before they are copied.
    const uint32_t last = children(t).back();
    EXPECT_EQ(mem.u32(last + 0x1C), s57::figure_sparkle_setup_address);
    EXPECT_EQ(mem.u8(last + 0x90), 1u);
    EXPECT_EQ(mem.u32(last + 0x5C), actor);
    EXPECT_EQ(mem.u16(last + 0x94), 50u * 21);
    EXPECT_EQ(mem.u16(last + 0x96), 100u * 21);
}

// The first frame runs set-up alone, which leaves the height at 22 + 5 = 27. Each later frame adds
// 0.75, and the sparkle destroys itself once the height is above 30, so exactly 30.0 still
// survives.
TEST_F(Effects, SparkleRisesAndEndsAboveThirty) {
    mem.write_f32(0x801CF3B0, 0.5f);
    mem.write_f64(0x801CF3B8, 0.75);
    const uint32_t parent = create_root_task(0, 0x80340180);
    mem.write_words(0x80340190, {0x5799, 1, 0, s57::figure_sparkle_setup_address, 0});
    const uint32_t s = create_child(parent, 0x80340190);
    mem.write_u8(s + 0x90, 1);
    mem.write_u32(s + 0x5C, actor);
    mem.write_u16(s + 0x94, 0);
    mem.write_u16(s + 0x96, 2048);
    mem.write_u16(s + 0x98, 4096);
    frame();
    ASSERT_EQ(handler_of(s), s57::figure_sparkle_update_address);
    const uint32_t o = mem.u32(s + 0x24);
    const uint32_t r = mem.u32(o + 0x30);
    EXPECT_EQ(mem.u32(o + 0x24), 0x800008FFu) << "the sort key";
    EXPECT_EQ(mem.u32(r + 0x28), 0x10000u * 553 + 0x100 * 9);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x100, 0x100u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC017B7F8u);
    EXPECT_EQ(mem.u32(r + 0x48), 0x00FF0040u);
    EXPECT_EQ(vec(r + 0x04), (std::vector<float>{100.0f, 27.0f, 0.0f})) << "h = 40 - 18, + 5";
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(r + 0x10), mem.u16(r + 0x12), mem.u16(r + 0x14)}),
              (std::vector<uint32_t>{2048, 0, 0}));
    EXPECT_EQ(vec(r + 0x18), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    // 27.75, 28.5, 29.25, 30.0 keep it; 30.75 ends it.
    for (int f = 1; f <= 4; ++f) {
        frame();
        EXPECT_EQ(children(parent), std::vector<uint32_t>{s}) << f;
    }
    EXPECT_EQ(mem.f32(r + 0x08), 30.0f);
    // Phases after 4 frames: 400, 2048 + 600, 4096 + 800; channel = trunc((sin + 1) x 255 x 0.5).
    const uint16_t phases[3] = {400, 2648, 4896};
    // The expected byte uses the program's own sine and the same float and double steps, because
    // the result is truncated and a different rounding could shift it by one. A sine of 0 gives
    // 127.5, stored as 127.
    for (uint32_t c = 0; c < 3; ++c) {
        const float sine = call(s6::sin_13bit_address, {uint32_t{phases[c]}}).f0;
        EXPECT_EQ(mem.u8(r + 0x48 + c), static_cast<uint32_t>(static_cast<double>((sine + 1.0f) * 255.0f) * 0.5)) << c;
    }
    frame();
    EXPECT_TRUE(children(parent).empty());
}

// The first frame sets up two objects, the second 13 units below the first and slightly wider.
// Later frames lift both by 2 and give the second a new random colour. The first object's height
// decides the end: 59 keeps the task and 61 destroys it.
TEST_F(Effects, GlowPairAndTheRisingFlickerPair) {
    mem.write_f32(0x801CF3C8, 1.25f);
    mem.write_f32(0x801CF3CC, 0.5f);
    mem.write_f32(0x801CF3D0, 55.0f);
    mem.write_f64(0x801CF3C0, 0.1);
    mem.write_f32(0x801CF3D4, 2.0f);
    mem.write_f64(0x8018D530, 1.0 / 4535.0);  // rng_next's scale
    const uint32_t parent = create_root_task(0, 0x80340180);
    const uint32_t g = create_child(parent, 0x801CD13C);
    mem.write_u8(g + 0x90, 0);
    frame();
    ASSERT_EQ(handler_of(g), s57::rising_flicker_pair_handler_address);
    const uint32_t o0 = mem.u32(g + 0x24), o1 = mem.u32(o0 + 0x10);
    ASSERT_NE(o1, 0u);
    const uint32_t r0 = mem.u32(o0 + 0x30), r1 = mem.u32(o1 + 0x30);
    EXPECT_EQ(mem.u32(o0 + 0x24), 0x80000901u);
    EXPECT_EQ(mem.u32(o1 + 0x24), 0x800008FFu);
    EXPECT_EQ(mem.u32(r0 + 0x30), 0xC01CCE68u);
    EXPECT_EQ(mem.u32(r1 + 0x30), 0xC01CCED0u);
    EXPECT_EQ(mem.u32(r0 + 0x28), 0x10000u * 553 + 0x100 * 1);
    EXPECT_EQ(mem.u32(r1 + 0x28), 0x10000u * 553 + 0x100 * 1);
    EXPECT_EQ(mem.u32(r0 + 0x48), 0u);
    EXPECT_EQ(vec(r0 + 0x04), (std::vector<float>{100.0f, 55.0f, 0.0f}));
    EXPECT_EQ(vec(r1 + 0x04), (std::vector<float>{100.0f, 42.0f, 0.0f}));
    EXPECT_EQ(vec(r0 + 0x18), (std::vector<float>{1.25f, 0.5f, 1.25f}));
    // The sum is made in double and then narrowed, as the expected value must match to the last
    // bit.
    const float wide = static_cast<float>(1.25 + 0.1);
    EXPECT_EQ(vec(r1 + 0x18), (std::vector<float>{wide, 0.5f, wide}));
    // The pair rises 2 a frame: 57, 59, 61 (ended).
    std::vector<uint32_t> colours;
    for (int f = 1; f <= 2; ++f) {
        frame();
        // The shift drops the alpha byte, so just the colour channels are compared.
        colours.push_back(mem.u32(r1 + 0x48) >> 8);
        EXPECT_EQ(children(parent), std::vector<uint32_t>{g});
    }
    EXPECT_EQ(mem.f32(r0 + 0x08), 59.0f);
    EXPECT_EQ(mem.f32(r1 + 0x08), 46.0f);
    EXPECT_NE(colours[0], colours[1]) << "object 1 flickers";
    frame();
    EXPECT_TRUE(children(parent).empty());
}

// A sweep passes through three handlers: init sets its start and direction, move advances it until
// its brightness J falls below a threshold, and fade lowers J until the task ends and its slot
// becomes free. The spawner is tested first because the single sweep below reuses a task record
// that it filled.
TEST_F(Effects, LightSweeps) {
    mem.write_f64(0x8018D530, 1.0 / 4535.0);  // rng_next's scale
    // The first creation fails and the other three return plain memory blocks. Sweep i therefore
    // has its record at 0x80394000 + 0x100 * (i - 1).
    auto make = patched(s6::create_task_address);
    make->script_returns({0, static_cast<int32_t>(0x80394000), static_cast<int32_t>(0x80394100),
                          static_cast<int32_t>(0x80394200)});
    const uint32_t spawner = 0x80395000;
    call(s57::light_sweep_spawner_address, {spawner, uint32_t{0x8008DA88}});
    ASSERT_EQ(make->calls().size(), 4u);
    for (const auto& c : make->calls()) EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{spawner, 0x801CD164}));
    EXPECT_EQ(mem.u32(light_sweep_slot), 0x01010101u) << "a failed sweep's slot stays busy";
    for (uint32_t i = 1; i < 4; ++i) {
        const uint32_t t = 0x80394000 + 0x100 * (i - 1);
        EXPECT_EQ(mem.u8(t + 0x90), i);
        EXPECT_GE(mem.u8(t + 0x91), 10u);
        EXPECT_LE(mem.u8(t + 0x91), 49u);
        for (uint32_t c = 0; c < 3; ++c) EXPECT_LE(mem.u16(t + 0x94 + 2 * c), 254u);
    }
    call(s57::light_sweep_spawner_address, {spawner, uint32_t{0x8008DA88}});
    EXPECT_EQ(make->calls().size(), 4u) << "busy slots are not retried";
    make.reset();

    // One sweep in slot 2: start, a step toward the centre, the colour and the fade.
    const uint32_t t = 0x80394100;
    const uint32_t la = 0x80396000, lb = 0x80396020;
    // Each slot has two light pointers, 8 bytes in all, so slot 2 starts at offset 16.
    mem.write_u32(0x801CD0A0 + 16, la);
    mem.write_u32(0x801CD0A0 + 20, lb);
    mem.write_u32(t + 0x1C, 0);
    call(s57::light_sweep_init_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_EQ(vec(0x801CFD10 + 24), (std::vector<float>{1000.0f, 20.0f, -700.0f}));
    EXPECT_EQ(vec(0x801CFD40 + 24), (std::vector<float>{-1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(handler_of(t), s57::light_sweep_move_handler_address);
    // Centre (990, 20, -690): after a step of 20 the point is at (980, 20, -680), 10 x sqrt 2 away.
    mem.write_f32(0x801CD094, 990.0f);
    mem.write_f32(0x801CD098, 20.0f);
    mem.write_f32(0x801CD09C, -690.0f);
    mem.write_u8(t + 0x91, 20);
    mem.write_u16(t + 0x94, 100);
    mem.write_u16(t + 0x96, 26);
    mem.write_u16(t + 0x98, 3);
    mem.write_f64(0x801CF3D8, 5.0);
    call(s57::light_sweep_move_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_EQ(vec(0x801CFD10 + 24), (std::vector<float>{980.0f, 20.0f, -680.0f}));
    // Direction (-10, 0, 10) at length 125: (-88.39, 0, 88.39).
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(la + 8), mem.u8(la + 9), mem.u8(la + 10)}),
              (std::vector<uint32_t>{0x100 - 88, 0, 88}));
    // The second light gets the same direction with x reversed, so its first byte is +88 where the
    // first light has -88.
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(lb + 8), mem.u8(lb + 9), mem.u8(lb + 10)}),
              (std::vector<uint32_t>{88, 0, 88}));
    const float j = mem.f32(t + 0x9C);
    EXPECT_NEAR(j, 140.0 / (10.0 * std::sqrt(2.0)), 1e-4);
    // 9.899 x (100, 26, 3) = 989.9, 257.4, 29.7: the low bytes 0xDD, 1, 29.
    for (const uint32_t l : {la, lb})
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(l), mem.u8(l + 1), mem.u8(l + 2)}), (std::vector<uint32_t>{0xDD, 1, 29}));
    EXPECT_EQ(handler_of(t), s57::light_sweep_move_handler_address) << "5.0 is not above J";
    mem.write_f64(0x801CF3D8, 10.0);
    // Putting the point back makes the second move end at the same place with the same J. Just the
    // threshold differs, and 10.0 above 9.899 starts the fade.
    mem.write_f32(0x801CFD10 + 24, 1000.0f);
    mem.write_f32(0x801CFD10 + 32, -700.0f);
    call(s57::light_sweep_move_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_EQ(handler_of(t), s57::light_sweep_fade_handler_address);
    // The fade: 4.0 a frame from 9.899; the last colour comes from 1.899 before J drops below 0.
    auto destroy = patched(s6::destroy_task_address);
    mem.write_f64(0x801CF3E0, 4.0);
    mem.write_f32(t + 0x9C, 9.9f);
    for (int f = 1; f <= 2; ++f) call(s57::light_sweep_fade_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_TRUE(destroy->calls().empty());
    EXPECT_EQ(mem.u8(light_sweep_slot + 2), 1u);
    call(s57::light_sweep_fade_handler_address, {t, uint32_t{0x8008DA88}});
    // J goes 9.9, 5.9, 1.9 and then below 0, and the call that goes below 0 writes no colour. The
    // float steps are repeated because 9.9 is stored slightly too small: 1.9 x 100 comes out just
    // under 190 and is truncated to 189.
    const float last = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(9.9f) - 4.0)) - 4.0);
    EXPECT_EQ(mem.u8(la), static_cast<uint32_t>(last * 100.0f));
    EXPECT_EQ(mem.u8(light_sweep_slot + 2), 0u);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, t);
}

}  // namespace
