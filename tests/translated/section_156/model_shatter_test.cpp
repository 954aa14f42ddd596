// The model shatter: the parts marked and flashed for twelve frames (skipping
// parts with a negative word), a piece task per present part at its place,
// the effect state's 0 -> 1 -> 2 handshake with its starter, a pool without
// free tasks; the pieces' flight with synthetic constants (gravity, bounce,
// spin floored at 0, glow, sparks on (L - 1) & 7 == phase, the burst at life
// 0); the model spark spawner and the rise-and-fade state.
#include <bit>
#include <map>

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
namespace s156 = velquora::section_156;
namespace s11 = velquora::section_11;
namespace s6 = velquora::section_6;

constexpr uint32_t starter = 0x8037FFF0, shatter_start = 0x8038047C, flash = 0x803805A0, spark_burst = 0x803807D8, wait_pieces = 0x80380AF4;
constexpr uint32_t piece_start = 0x80380B30, piece_fly = 0x80380CD8, model_spark = 0x80380140, rise_and_fade = 0x803812C0;
constexpr uint32_t shatter_descriptor = 0x803897CC, piece_descriptor = 0x803897E0, piece_object_descriptor = 0x80389808;
// Words shared between the tasks: target_word names the task to shatter, root_word its root
// object, and piece_block is filled again for each piece before its object is made.
constexpr uint32_t target_word = 0x8038CFB0, root_word = 0x8038CFB4, piece_block = 0x8038CF70, pieces_done = 0x80389818;
constexpr uint32_t task_free_list = 0x8008935C;
// Hand-laid objects are 0x40 bytes apart and their kinds 0x60. Tests use low indices for model
// parts, 10 and up for objects made by the fake, and 20 for a lone piece.
constexpr uint32_t part_words = 0x80303C00, objects = 0x8030D000, kinds = 0x8030D800;
// The constants are exact in binary, so the products and sums in the tests can be compared for
// equality without a tolerance.
constexpr double k_drift = 0.5, k_launch = 0.25, k_glow = 0.5, k_bounce = 0.5, k_red = 0.75, k_spark_xz = 0.125, k_spark_y = 0.25;
constexpr float s1 = 1.5f, s2 = 2.5f, s3 = 3.5f;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x60 * i; }
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Base of the shatter tests. Random draws, sounds, part positions and object creation are faked,
// so colours, places and addresses are known beforehand, while tasks are created and destroyed by
// the real functions.
class ModelShatter : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        rng = std::make_unique<testbench::PatchedEntryFake>(s11::rng_next_address, s11::rng_next);
        // The draws are kept apart by the range asked for, in r4. A list is walked in turn and
        // starts over at its end, and a range without a list gives 0, so a test scripts only the
        // draws it cares about.
        rng->on_call([this](uint8_t*, zephr_context* c) {
            const auto n = static_cast<uint32_t>(c->r4);
            std::vector<int32_t>& seq = draws[n];
            c->r2 = seq.empty() ? 0 : seq[drawn[n]++ % seq.size()];
        });
        sound = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_alt_address, s6::play_sound_alt);
        part = std::make_unique<testbench::PatchedEntryFake>(s11::get_task_part_position_address, s11::get_task_part_position);
        // Part p is placed at (p, 2p, 3p), so a piece's position tells which part it was made for.
        part->on_call([](uint8_t* rdram, zephr_context* c) {
            const auto p = static_cast<float>(c->r6 & 0xFFFF);
            for (uint32_t i = 0; i < 3; ++i) zephr::store_f32(rdram, static_cast<uint32_t>(c->r4) + 4 * i, p * static_cast<float>(i + 1));
        });
        // Objects of the pieces, laid out by hand as the object system would make them.
        make_object = std::make_unique<testbench::PatchedEntryFake>(s6::create_object_address, s6::create_object);
        make_object->on_call([this](uint8_t*, zephr_context* c) {
            // Made objects start at index 10, clear of the model's parts. The object's +0x30 is
            // pointed at kind + 0x40, where the tests look for its second record.
            const uint32_t o = object(10 + made), k = kind(10 + made);
            add_part_object(static_cast<uint32_t>(c->r4), o, k);
            mem.write_u32(o + 0x30, k + 0x40);
            ++made;
            c->r2 = o;
        });
        table_spark = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40);
        mem.write_words(shatter_descriptor, {0x00157501, 0x40, 0, shatter_start, 0});
        mem.write_words(piece_descriptor, {0x00157502, 0x40, 0, piece_start, 0});
        // State 0 means that no shatter is running, which the starter needs before it makes a
        // task.
        mem.write_u16(gs + 0xB9A, 0);
        const std::pair<uint32_t, double> doubles[] = {{0x8038BE08, k_drift}, {0x8038BE10, k_launch}, {0x8038BE18, k_glow}, {0x8038BE20, k_bounce},
                                                       {0x8038BE28, k_red},   {0x8038BE30, k_spark_xz}, {0x8038BE38, k_spark_y}};
        for (const auto& [at, v] : doubles) mem.write_f64(at, v);
        mem.write_f32(0x8038BE40, s1);
        mem.write_f32(0x8038BE44, s2);
        mem.write_f32(0x8038BE48, s3);
    }
    void TearDown() override {
        // The fakes go in the reverse of the order they were made in, before the base takes the
        // rig down.
        table_spark.reset();
        make_object.reset();
        part.reset();
        sound.reset();
        rng.reset();
        Section156Test::TearDown();
    }
    // Task a's model with `words.size()` parts; parts 1.. get objects after the root.
    void give_parts(const std::vector<int32_t>& words) {
        mem.write_u32(model_a + 0x04, part_words);
        mem.write_u16(model_a + 0x0C, static_cast<uint16_t>(words.size()));
        for (uint32_t i = 0; i < words.size(); ++i) {
            mem.write_u32(part_words + 4 * i, static_cast<uint32_t>(words[i]));
            // Part 0 is the root, which the rig already provides as object_a.
            if (i == 0) continue;
            add_part_object(task_a, object(i), kind(i));
            // The kind's first halfword and its +0x28 carry the part number, so the piece made
            // from a part can be recognised in piece_block.
            mem.write_u16(kind(i), static_cast<uint16_t>(0x700 + i));
            mem.write_u32(kind(i) + 0x28, 0xB0000000 + i);
        }
        mem.write_f32(kind_a + 0x18, 1.25f);
        mem.write_f32(kind_a + 0x1C, 1.5f);
        mem.write_f32(kind_a + 0x20, 1.75f);
    }
    uint32_t shatter_task() {
        // The shatter task finds its victim through this word, so it must be set before the start
        // handler runs.
        mem.write_u32(target_word, task_a);
        return new_task(task_a, shatter_descriptor);
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const testbench::RecordedCall& c : sound->calls()) ids.push_back(c.a0);
        return ids;
    }
    std::map<uint32_t, std::vector<int32_t>> draws;
    std::map<uint32_t, size_t> drawn;
    std::unique_ptr<testbench::PatchedEntryFake> rng, sound, part, make_object, table_spark;
    uint32_t made = 0;
};

TEST_F(ModelShatter, TwelveFramesOfFlashThenAPieceForEachPresentPart) {
    give_parts({0, 5, -1, 7});
    // Eight values at four draws a frame alternate between two colours: odd frames give 10, 20,
    // 30, 40, packed as 0x0A141E28, even frames give 0x0B151F29.
    draws[256] = {10, 20, 30, 40, 11, 21, 31, 41};
    const uint32_t t = shatter_task();
    call_handler(shatter_start, t);
    EXPECT_EQ(mem.u32(root_word), object_a);
    // The count stored in the task includes the root and the part with the negative word.
    EXPECT_EQ(mem.u8(t + 0x94), 4);
    for (uint32_t i : {1u, 3u}) {
        EXPECT_EQ(mem.u32(kind(i) + 0x24), 0x100u) << i;
        EXPECT_EQ(mem.u32(kind(i) + 0x30), 0x40000000u | 0x80389820u) << i;
        EXPECT_EQ(mem.u32(kind(i) + 0x48), 0x000000FFu) << i;
    }
    EXPECT_EQ(mem.u32(kind(2) + 0x24), 0u) << "a part with a negative word is left alone";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{0x138}));
    ASSERT_EQ(handler_of(t), flash);
    // Set to 1 by hand so that the later 0 proves the root is hidden by the twelfth frame and not
    // before.
    mem.write_u8(object_a + 0x22, 1);
    // Both present parts get the same colour in a frame: the four draws are made once per frame,
    // not once per part.
    for (int f = 1; f <= 11; ++f) {
        call_handler(flash, t);
        const uint32_t want = f % 2 == 1 ? 0x0A141E28u : 0x0B151F29u;
        ASSERT_EQ(mem.u32(kind(1) + 0x48), want) << f;
        ASSERT_EQ(mem.u32(kind(3) + 0x48), want) << f;
        ASSERT_EQ(mem.u32(kind(2) + 0x48), 0u);
        ASSERT_EQ(handler_of(t), flash) << f;
    }
    EXPECT_EQ(mem.u8(object_a + 0x22), 1);
    call_handler(flash, t);
    EXPECT_EQ(rng->calls().size(), 48u) << "four draws in each of the twelve frames";
    EXPECT_EQ(mem.u8(object_a + 0x22), 0) << "the root hidden";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{0x138, 0x139}));
    EXPECT_EQ(handler_of(t), spark_burst);
    const std::vector<uint32_t> pieces = children_of(t);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(make_object->calls().size(), 2u);
    for (uint32_t n = 0; n < 2; ++n) {
        const uint32_t i = n == 0 ? 1 : 3;
        const testbench::RecordedCall& c = make_object->calls()[n];
        EXPECT_EQ(c.a1, piece_object_descriptor);
        // The order of the task's children is not relied on; it is enough that the object belongs
        // to one of them.
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), c.a0), pieces.end());
        const uint32_t o = object(10 + n), k = kind(10 + n);
        EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u);
        // The scale is taken from the root's kind, where give_parts put three different values so
        // that swapped axes would show.
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(k + 0x18), mem.u32(k + 0x1C), mem.u32(k + 0x20)}), (std::vector<uint32_t>{bits(1.25f), bits(1.5f), bits(1.75f)}));
        EXPECT_EQ(mem.u32(k + 0x30), 0x40000000u | 0x80389880u);
        // The second piece belongs to part 3, not part 2: the part number is used for the place,
        // and the skipped part is not counted away.
        const auto p = static_cast<float>(i);
        EXPECT_EQ((std::vector<float>{mem.f32(k + 4), mem.f32(k + 8), mem.f32(k + 12)}), (std::vector<float>{p, 2 * p, 3 * p})) << "piece " << n << " at part " << i;
    }
    EXPECT_EQ(mem.u32(piece_block + 0x14), 0x301u);
    EXPECT_EQ(mem.u16(piece_block + 0x18), 0x703) << "the last piece's part";
    EXPECT_EQ(mem.u32(piece_block + 0x1C), 0xB0000003u);
}

TEST_F(ModelShatter, ARootOnlyModelStillFlashesTwelveFramesAndHidesTheRoot) {
    give_parts({0});
    const uint32_t t = shatter_task();
    call_handler(shatter_start, t);
    // With no part to colour, the frame count, the second sound and the hiding of the root still
    // run their course.
    for (int f = 1; f <= 12; ++f) call_handler(flash, t);
    EXPECT_TRUE(children_of(t).empty());
    EXPECT_EQ(mem.u8(object_a + 0x22), 0);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{0x138, 0x139}));
    EXPECT_EQ(handler_of(t), spark_burst);
}

TEST_F(ModelShatter, WithoutFreeTasksNoPieceIsMadeAndNothingIsWrittenThroughTaskZero) {
    give_parts({0, 5, 6});
    const uint32_t t = shatter_task();
    call_handler(shatter_start, t);
    for (int f = 1; f <= 11; ++f) call_handler(flash, t);
    const uint32_t free_list = mem.u32(task_free_list);
    // An empty list head makes task creation fail. It is emptied just before the twelfth frame,
    // the one that makes pieces.
    mem.write_u32(task_free_list, 0);
    testbench::MemorySnapshot before(rdram());
    call_handler(flash, t);
    EXPECT_TRUE(make_object->calls().empty());
    // The allowed changes are the handler, the halfword at +0x90, the root's visibility and the
    // two colours. piece_block is missing from the list, so it must not be filled when there is no
    // task for the piece.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x90, 2}, {object_a + 0x22, 1}, {kind(1) + 0x48, 4}, {kind(2) + 0x48, 4}}), "");
    mem.write_u32(task_free_list, free_list);
}

TEST_F(ModelShatter, TheEffectStateGoesFrom0To1To2) {
    give_parts({0});
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, starter, {task_a}).v0_u32(), 0u);
    EXPECT_EQ(mem.u16(gs + 0xB9A), 1);
    ASSERT_EQ(children_of(task_a).size(), 1u);
    const uint32_t t = children_of(task_a)[0];
    // While the state is 1 the starter gives 0 again, so a caller can keep calling it until it
    // gives 1.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, starter, {task_a}).v0_u32(), 0u) << "running";
    const uint32_t piece = new_task(t, piece_descriptor);
    // The shatter task waits for its children: with a piece still under it the state stays 1. Once
    // the last one is gone it sets 2 and ends itself.
    call_handler(wait_pieces, t);
    EXPECT_EQ(mem.u16(gs + 0xB9A), 1) << "a piece still flies";
    testbench::call_guest(rdram(), &ctx, s6::destroy_task_address, {piece});
    call_handler(wait_pieces, t);
    EXPECT_EQ(mem.u16(gs + 0xB9A), 2);
    EXPECT_TRUE(children_of(task_a).empty());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, starter, {task_a}).v0_u32(), 1u) << "finished";
}

// A single piece near a root at (1, 10, 2). Spark spawning and task destruction are faked, so the
// sparks can be counted and the piece's fields can still be read after its last frame.
class ShatterPiece : public ModelShatter {
protected:
    void SetUp() override {
        ModelShatter::SetUp();
        spark = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_model_spark_address, s156::spawn_model_spark);
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        place(kind_a, 1.0f, 10.0f, 2.0f);
        mem.write_u32(root_word, object_a);
        // A start value other than 0 shows that a piece adds 1 to this byte and does not set it.
        mem.write_u8(pieces_done, 4);
    }
    void TearDown() override {
        destroy.reset();
        spark.reset();
        ModelShatter::TearDown();
    }
    uint32_t piece() {
        const uint32_t p = new_task(task_a, piece_descriptor);
        add_part_object(p, object(20), kind(20));
        // The piece stands 4 from the root in x and -4 in z, so its drift must point away from the
        // root on both axes.
        place(kind(20), 5.0f, 12.0f, -2.0f);
        return p;
    }
    std::unique_ptr<testbench::PatchedEntryFake> spark, destroy;
};

TEST_F(ShatterPiece, TheStartSetsLaunchDriftSpinLifeAndColours) {
    draws = {{80, {8}}, {0x300, {0x50}}, {60, {10, 20}}, {8, {3}}};
    const uint32_t p = piece();
    call_handler(piece_start, p);
    // This byte is the weight that the flight divides by 25 to get its gravity step.
    EXPECT_EQ(mem.u8(p + 0x3E), 1);
    EXPECT_EQ(mem.f32(p + 0x44), 3.0f) << "8 x K_launch + 1";
    // The launch speed is kept a second time at +0x98, because a bounce starts from the last
    // launch and not from the speed of the fall.
    EXPECT_EQ(mem.f32(p + 0x98), 3.0f);
    EXPECT_EQ(mem.f32(p + 0x40), 2.0f) << "(5 - 1) x K_drift";
    EXPECT_EQ(mem.f32(p + 0x48), -2.0f) << "(-2 - 2) x K_drift";
    // The draw of 0x50 is added to 0x100.
    EXPECT_EQ(mem.u16(p + 0x90), 0x150);
    EXPECT_EQ(mem.u16(p + 0x3C), 40);
    EXPECT_EQ(mem.f32(p + 0x94), 20.0f);
    EXPECT_EQ(mem.u8(p + 0x92), 3);
    EXPECT_EQ(mem.u32(kind(20) + 0x30), 0x40000000u | 0x80389880u);
    EXPECT_EQ(mem.u32(kind(20) + 0x48), 0x000000FFu);
    EXPECT_EQ(mem.u32(kind(20) + 0x4C), 0xA0A0A0FFu) << "grey 140 + 20";
    EXPECT_EQ(handler_of(p), piece_fly);
}

TEST_F(ShatterPiece, TheFlightFrameByFrame) {
    for (uint8_t phase : {uint8_t{3}, uint8_t{0}}) {
        spark->clear_calls();
        table_spark->clear_calls();
        destroy->clear_calls();
        drawn.clear();
        // Of the rolls of 5, the 0 comes first and picks the model spark; the 1s after it pick
        // table sparks. Six values cover the five sparks of a flight, so the list does not start
        // over.
        draws = {{80, {8}}, {0x300, std::vector<int32_t>(40, 0x10)}, {60, {10, 20}}, {8, {phase}}, {5, {0, 1, 1, 1, 1, 1}}};
        draws[0x300][0] = 0x50;  // the start's spin; every bounce draws 0x10
        const uint32_t p = piece();
        call_handler(piece_start, p);
        // With the start's weight of 1 the speed would drop by 0.04 a frame, 1.6 over 40 frames,
        // and from 3.0 it would never turn downward.
        mem.write_u8(p + 0x3E, 25);  // a heavier piece: a gravity step of 1.0, so that it bounces
        float vy = 3.0f, launch = 3.0f, y = 12.0f, x = 5.0f, z = -2.0f;
        int32_t spin = 0x150;
        int16_t angle = 0;
        std::vector<int> spark_frames, model_spark_frames;
        int bounces = 0;
        bool spin_floored = false;
        for (int f = 1; f <= 40; ++f) {
            const uint16_t l = mem.u16(p + 0x3C);
            const size_t table_before = table_spark->calls().size(), model_before = spark->calls().size();
            call_handler(piece_fly, p);
            // The sum is made in double and rounded to float when stored, so that the model
            // matches the stored speed bit for bit.
            vy = static_cast<float>(static_cast<double>(vy) - 25 / 25.0);
            // The next height is tested before the piece moves, so it never sinks below the root's
            // height of 10. Speeds 2, 1, 0, -1, -2 bring it from 12 to 12 again; in frame 6, -3
            // would give 9, so it bounces at 3.0 x 0.5 = 1.5 up to 13.5.
            if (y + vy < 10.0f) {
                // In frame 6 the spin is 336 - 5 x 8 = 296, so this gives 16 - 296 + 256 = -24.
                // The loss of 8 below makes it -32, which is held at 0.
                spin = 0x10 - spin + 0x100;
                launch = static_cast<float>(static_cast<double>(launch) * k_bounce);
                vy = launch;
                ++bounces;
            }
            x += 2.0f, y += vy, z += -2.0f;
            spin_floored = spin_floored || spin - 8 < 0;
            spin = std::max(spin - 8, 0);
            // The angle takes the spin after its loss: the first frame adds 336 - 8 = 328. It is a
            // signed halfword and may wrap.
            angle = static_cast<int16_t>(angle + spin);
            ASSERT_EQ(mem.f32(kind(20) + 8), y) << f;
            ASSERT_EQ(mem.f32(kind(20) + 4), x) << f;
            ASSERT_EQ(mem.u16(p + 0x90), spin) << f;
            ASSERT_EQ(static_cast<int16_t>(mem.u16(kind(20) + 0x12)), angle) << f;
            ASSERT_EQ(mem.u16(p + 0x3C), l - 1) << f;
            // l is the life before this frame's decrement, and the glow goes by that value.
            if (l == 10) {
                EXPECT_EQ(mem.u32(kind(20) + 0x48), 0x5F0000FFu) << "c = 127, red = trunc(0.75 x 127)";
                EXPECT_EQ(mem.u32(kind(20) + 0x4C), 0x7F7F7FFFu);
            }
            if (l == 21) {
                EXPECT_EQ(mem.u32(kind(20) + 0x48), 0x000000FFu) << "no glow above life 20";
            }
            if (spark->calls().size() > model_before) model_spark_frames.push_back(f);
            // Table sparks are counted rather than noted as yes or no, since the last frame can
            // hold a spark and the burst together.
            const size_t table_sparks = table_spark->calls().size() - table_before;
            for (size_t n = 0; n < table_sparks; ++n) spark_frames.push_back(f);
        }
        EXPECT_GE(bounces, 1);
        EXPECT_TRUE(spin_floored) << "a bounce took the spin below 0";
        // Sparks where life left after the decrement is phase mod 8; the first roll of 5 gives the model spark.
        std::vector<int> want_all;
        for (int f = 1; f <= 40; ++f)
            if (((40 - f) & 7) == phase) want_all.push_back(f);
        ASSERT_FALSE(want_all.empty());
        EXPECT_EQ(model_spark_frames, (std::vector<int>{want_all[0]})) << int{phase};
        std::vector<int> want_table(want_all.begin() + 1, want_all.end());
        want_table.push_back(40);  // the burst
        EXPECT_EQ(spark_frames, want_table) << int{phase};
        const testbench::RecordedCall& m = spark->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{m.stack[2], m.stack[3], m.stack[4], m.stack[5], m.stack[9], m.stack[10], m.stack[11], m.stack[12], m.stack[13]}),
                  (std::vector<uint32_t>{bits(1.0f), 192, 0, 0, 80, 0xFFFFFFFFu, bits(s1), 19, 0}));
        const testbench::RecordedCall& burst = table_spark->calls().back();
        EXPECT_EQ((std::vector<uint32_t>{burst.a3, burst.stack[2], burst.stack[3], burst.stack[4], burst.stack[5], burst.stack[6], burst.stack[7], burst.stack[8],
                                         burst.stack[9], burst.stack[10], burst.stack[11], burst.stack[12]}),
                  (std::vector<uint32_t>{bits(0.0f), bits(0.0f), 255, 165, 0, 255, 0, 0, 176, 0xFFFFFFFEu, bits(s3), 0}));
        // The burst is placed where the piece is after the last frame's movement.
        EXPECT_EQ(burst.f12, x);
        EXPECT_EQ(burst.f14, y);
        if (phase == 0) {
            const testbench::RecordedCall& before_burst = table_spark->calls()[table_spark->calls().size() - 2];
            EXPECT_EQ((std::vector<uint32_t>{before_burst.stack[9], before_burst.stack[10], before_burst.stack[11]}),
                      (std::vector<uint32_t>{176, 0xFFFFFFFCu, bits(s2)})) << "a spark and the burst in the last frame";
        }
        ASSERT_EQ(destroy->calls().size(), 1u);
        EXPECT_EQ(destroy->calls()[0].a0, p);
        // The byte began at 4 and is not reset between the two passes, so it reads 5 after the
        // first piece and 6 after the second.
        EXPECT_EQ(mem.u8(pieces_done), phase == 3 ? 5 : 6);
    }
}

TEST_F(ModelShatter, TheModelSparkFillsItsTaskAndObject) {
    // Table entries are 28 bytes, seven words, and the spawner is called with entry number 7.
    constexpr uint32_t entry = 0x80175D98 + 28 * 7, spark_descriptor = 0x803897F4;
    mem.write_words(spark_descriptor, {0x00157601, 0x40, 0, 0x80300FF0, 0});
    mem.write_words(0x80164F40, {0x11, 0x22, 0x33, 0x44});
    // The checks below follow these words: 0x221 and 3 go to the object bank, 0x224 and 5 to the
    // animation, the 0 means no second bank entry, 0x5000 becomes the sort key, 0x1234 goes to
    // +0x24, and the last word goes to +0x30 with 0x40000000 set in it.
    mem.write_words(entry, {0x00000221, 0x00030224, 0x00050000, 0x00000000, 0x5000, 0x1234, 0x80300000});
    mem.write_u32(gs + 0x3C, task_a);
    // The layer's parent is the fight's task here: the descriptor's task made under task a.
    testbench::PatchedEntryFake from_descriptor(s11::create_task_from_descriptor_address, s11::create_task_from_descriptor);
    // The fake still makes a real task, because the spawner goes on to fill the task it gets back.
    from_descriptor.on_call([this](uint8_t*, zephr_context* c) {
        c->r2 = testbench::call_guest(rdram(), &ctx, s6::create_task_address, {task_a, uint32_t{0x803897F4}}).v0_u32();
    });
    testbench::PatchedEntryFake bank(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry);
    testbench::PatchedEntryFake animation(s11::start_task_animation_default_address, s11::start_task_animation_default);
    testbench::PatchedEntryFake resolve(s11::resolve_bank_entry_address_address, s11::resolve_bank_entry_address);
    const testbench::CallResult r = testbench::call_guest(
        rdram(), &ctx, model_spark,
        {testbench::F32{1.0f}, testbench::F32{2.0f}, bits(3.0f), bits(0.5f), bits(0.25f), bits(-0.5f), bits(2.0f), uint32_t{192}, uint32_t{1}, uint32_t{2}, uint32_t{3}, uint32_t{4},
         uint32_t{5}, uint32_t{80}, uint32_t{0xFF}, bits(1.5f), uint32_t{7}, uint32_t{1}});
    EXPECT_EQ(r.v0_u32(), 1u);
    ASSERT_EQ(from_descriptor.calls().size(), 1u);
    const testbench::RecordedCall& d = from_descriptor.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{d.a0, d.a1, d.a2, d.a3, d.stack[0], d.stack[1], d.stack[2]}),
              (std::vector<uint32_t>{task_a, 0x00157601, 0x40, 0, 0x80300FF0, 0, 4}));
    const std::vector<uint32_t> kids = children_of(task_a);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t t = kids[0];
    EXPECT_EQ(mem.f32(t + 0x40), 0.5f);
    EXPECT_EQ(mem.f32(t + 0x48), -0.5f);
    EXPECT_EQ(mem.u8(t + 0x3E), 2);
    EXPECT_EQ(mem.u8(t + 0x90), 7);
    EXPECT_EQ(mem.u8(t + 0x91), 1);
    // The argument 0xFF is taken as a signed byte and widened, so the halfword holds -1 and not
    // 255.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), -1);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x60, 0x60u);
    ASSERT_EQ(make_object->calls().size(), 1u);
    const uint32_t copy = make_object->calls()[0].a1;
    EXPECT_EQ(mem.u32(copy + 4), 0x5000u) << "the sort key from the table entry";
    // The second record, which the object's +0x30 points to.
    const uint32_t rec2 = kind(10) + 0x40;
    EXPECT_EQ((std::vector<float>{mem.f32(rec2 + 4), mem.f32(rec2 + 8), mem.f32(rec2 + 12), mem.f32(rec2 + 0x18)}), (std::vector<float>{1.0f, 2.0f, 3.0f, 1.5f}));
    // The colour arguments 192, 1, 2 and the alpha 80 packed into one word, 0xC0, 0x01, 0x02,
    // 0x50. The second colour, 3, 4, 5, begins at +0x4C.
    EXPECT_EQ(mem.u32(rec2 + 0x48), 0xC0010250u);
    EXPECT_EQ(mem.u8(rec2 + 0x4C), 3);
    EXPECT_EQ(mem.u8(rec2 + 0x4E), 5);
    ASSERT_EQ(bank.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{bank.calls()[0].a1, bank.calls()[0].a2, bank.calls()[0].a3}), (std::vector<uint32_t>{0, 0x221, 3}));
    ASSERT_EQ(animation.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{animation.calls()[0].a1, animation.calls()[0].a2, animation.calls()[0].stack[0]}), (std::vector<uint32_t>{0x224, 5, 1}));
    EXPECT_TRUE(resolve.calls().empty()) << "no second bank entry";
    EXPECT_EQ(mem.u32(rec2 + 0x24), 0x1234u);
    EXPECT_EQ(mem.u32(rec2 + 0x30), 0xC0300000u);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
}

TEST_F(ModelShatter, RiseAndFadeLowersTheAlphaByFiveDownToZero) {
    const uint32_t t = new_task(task_a, piece_descriptor);
    add_part_object(t, object(1), kind(1));
    // The alpha is reached in two steps, from the word passed in to the object and from the
    // object's +0x30 to the record with the alpha at +0x4B.
    mem.write_u32(object(1) + 0x30, kind(2));
    mem.write_u32(0x80303F00, object(1));
    mem.write_f32(t + 0x44, 1.0f);
    mem.write_f32(t + 0x94, 0.25f);
    // A step of 5 from 4 is held at 0 and does not wrap to 255. The new alpha is also returned, so
    // a caller can tell when the fade is over.
    for (const auto& [a, after] : std::vector<std::pair<uint8_t, uint8_t>>{{12, 7}, {4, 0}, {0, 0}}) {
        mem.write_u8(kind(2) + 0x4B, a);
        const testbench::CallResult r = testbench::call_guest(rdram(), &ctx, rise_and_fade, {t, uint32_t{0x80303F00}});
        EXPECT_EQ(mem.u8(kind(2) + 0x4B), after);
        EXPECT_EQ(r.v0_u32(), after);
    }
    // Three calls each add the 0.25 of +0x94 to the speed, the last one too, although the alpha
    // was already 0.
    EXPECT_EQ(mem.f32(t + 0x44), 1.75f);
}

}  // namespace

namespace {

TEST_F(ModelShatter, APieceWithoutAnObjectIsNotKept) {
    give_parts({0, 5});
    const uint32_t t = shatter_task();
    call_handler(shatter_start, t);
    for (int f = 1; f <= 11; ++f) call_handler(flash, t);
    // From here object creation fails. It is switched just before the twelfth frame, so the
    // piece's task is made first and then has no object.
    make_object->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0; });
    call_handler(flash, t);
    EXPECT_EQ(make_object->calls().size(), 1u);
    // The piece has to go, since the shatter task waits until it has no children and an empty
    // piece would hold it up.
    EXPECT_TRUE(children_of(t).empty()) << "the piece task went again";
    EXPECT_EQ(handler_of(t), spark_burst);
}

}  // namespace
