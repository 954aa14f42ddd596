// Event actor 23's assembly, run through its seven states at the point the
// overlay passes, (0, 0, 95).
#include <bit>
#include <cmath>

#include "actor_harness.h"

namespace actor_test {
namespace {

constexpr uint32_t running = 0x801DBAEC, sequence_state = 0x801DBAF0, parts = 0x801DBAF4, scale_key = 0x801DBB54;
constexpr uint32_t keys = 0x801DD5F0, factor = 0x801DD65C;
constexpr uint32_t point = 0x801E17D8, saved_local = 0x801E17E8, captured = 0x801E1908, saved_render = 0x801E1A28;
constexpr uint32_t frame = 0x801E1A88;
constexpr uint32_t matrices = 0x805A0000;  // part k's fixed-point matrix at matrices + 0x40 k
constexpr uint32_t skipped_no_matrix = 5, skipped_no_object = 7;

float world(uint32_t k, uint32_t axis) { return 0.1f * static_cast<float>(k) + 3.3f * static_cast<float>(axis) - 7.7f; }

class Assembly : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_u32(0x801E17B0, task);
        for (uint32_t k = 0; k < 24; ++k) {
            mem.write_u32(parts + 4 * k, k);
            mem.write_u32(object(k) + 0x1C, k == skipped_no_matrix ? 0 : matrices + 0x40 * k);
            mem.write_u32(kind(k) + 0x24, 0x12340000 | (k == 2 ? 21u : 0u));
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(kind(k) + 0x04 + 4 * i, static_cast<float>(k + i));
        }
        mem.write_u32(object_array + 4 * skipped_no_object, 0);
        for (uint32_t j = 0; j < 10; ++j) mem.write_words(keys + 8 * j, {1, std::bit_cast<uint32_t>(0.5f * j)});
        mem.write_f32(factor, 2.0f);
        mem.write_words(point, {0, 0, std::bit_cast<uint32_t>(95.0f)});
        mem.write_u32(sequence_state, 0);
        // The matrix conversion gives part k's world position as its translation row.
        to_float = std::make_unique<PatchedEntryFake>(s6::guMtxL2F_address, s6::guMtxL2F);
        to_float->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4), k = (static_cast<uint32_t>(c->r5) - matrices) / 0x40;
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(out + 48 + 4 * i, world(k, i));
        });
        decompose = patched(s60::decompose_part_matrix_13bit_address);
        decompose->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            mem.write_u16(static_cast<uint32_t>(c->r7), 0x111);
            mem.write_u16(mem.u32(sp + 0x10), 0x222);
            mem.write_u16(mem.u32(sp + 0x14), 0x333);
        });
    }
    void TearDown() override {
        to_float.reset();
        decompose.reset();
        ActorTest::TearDown();
    }
    uint32_t run() { return call_u32(0x801D7798); }
    std::unique_ptr<PatchedEntryFake> to_float;
    std::unique_ptr<PatchedEntryFake> decompose;
};

TEST_F(Assembly, RunsItsSevenStatesToTheEnd) {
    // State 0: every drawn part white and invisible in the glow set-up, the root at the point.
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(running), 1u);
    EXPECT_EQ(mem.u32(kind(1) + 0x48), 0xFFFFFF00u);
    EXPECT_EQ(mem.u32(kind(1) + 0x24), 0x12340100u);
    EXPECT_EQ(mem.u32(kind(1) + 0x30), 0xC01D93B8u);
    EXPECT_EQ(mem.u32(kind(2) + 0x30), 0xC01D9360u);
    EXPECT_EQ(mem.f32(kind(0) + 0x0C), 95.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x04), 0.0f);
    EXPECT_EQ(mem.u16(kind(0) + 0x12), 4096u);
    EXPECT_EQ(mem.u32(sequence_state), 1u);
    // State 1: capture and collapse.
    const uint32_t render_of_3 = mem.u32(kind(3) + 0x24);
    mem.write_u32(saved_local + 12 * skipped_no_matrix, 0xABCD);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(decompose->calls().size(), 22u);
    EXPECT_EQ(mem.u32(saved_render + 4 * 3), render_of_3);
    EXPECT_EQ(mem.u32(kind(3) + 0x24), render_of_3 & 0xFFFF);
    EXPECT_EQ(mem.f32(saved_local + 12 * 3 + 4), 4.0f);
    EXPECT_EQ(mem.f32(captured + 12 * 3 + 8), world(3, 2));
    EXPECT_EQ(mem.u16(kind(3) + 0x10), 0x111u);
    EXPECT_EQ(mem.u16(kind(3) + 0x12), 0x222u);
    EXPECT_EQ(mem.u16(kind(3) + 0x14), 0x333u);
    EXPECT_EQ(mem.f32(kind(3) + 0x18), 0.0f);
    EXPECT_EQ(mem.f32(kind(3) + 0x0C), 95.0f);
    EXPECT_EQ(mem.u32(saved_local + 12 * skipped_no_matrix), 0xABCDu);  // skipped: its slots keep their contents
    EXPECT_EQ(mem.f32(kind(skipped_no_matrix) + 0x04), 5.0f);
    EXPECT_EQ(mem.u32(scale_key), 0u);
    EXPECT_EQ(mem.u32(sequence_state), 2u);
    // State 2: nine segments of two frames each; a segment's last frame shows its end key.
    std::vector<float> shown;
    while (mem.u32(sequence_state) == 2) {
        EXPECT_EQ(run(), 0u);
        shown.push_back(mem.f32(kind(3) + 0x18));
        ASSERT_LT(shown.size(), 30u);
    }
    ASSERT_EQ(shown.size(), 18u);
    for (uint32_t j = 0; j < 9; ++j) {
        EXPECT_EQ(shown[2 * j], 0.5f * j * 2.0f) << j;
        EXPECT_EQ(shown[2 * j + 1], 0.5f * (j + 1) * 2.0f) << j;
    }
    EXPECT_EQ(mem.u8(kind(3) + 0x4B), 255u);
    EXPECT_EQ(mem.f32(kind(3) + 0x1C), 9.0f);
    // State 3: 256 frames from the point to the captured positions, exactly on the last.
    for (int f = 0; f < 128; ++f) run();
    EXPECT_EQ(mem.f32(kind(3) + 0x0C),
              static_cast<float>(95.0 + (static_cast<double>(world(3, 2)) - 95.0) * (127.0 / 255.0)));
    for (int f = 128; f < 256; ++f) {
        ASSERT_EQ(mem.u32(sequence_state), 3u) << f;
        run();
    }
    // The last frame (t = 255 / 255) lands on the captured positions exactly.
    EXPECT_EQ(mem.u32(sequence_state), 4u);
    EXPECT_EQ(mem.f32(kind(3) + 0x04), world(3, 0));
    EXPECT_EQ(mem.f32(kind(3) + 0x08), world(3, 1));
    EXPECT_EQ(mem.f32(kind(3) + 0x0C), world(3, 2));
    // State 4: back into the model.
    run();
    EXPECT_EQ(mem.f32(kind(3) + 0x08), 4.0f);
    EXPECT_EQ(mem.u32(kind(3) + 0x24), render_of_3);
    EXPECT_EQ(mem.f32(kind(3) + 0x20), 1.0f);
    EXPECT_EQ(mem.u16(kind(3) + 0x12), 0x222u);  // the rotations stay
    EXPECT_EQ(mem.u32(running), 0u);
    EXPECT_EQ(mem.u32(sequence_state), 5u);
    // State 5: the glow fades over 91 frames; frame 45 gives 127, frame 90 gives 0.
    for (int f = 0; f <= 45; ++f) run();
    EXPECT_EQ(mem.u8(kind(1) + 0x48), 127u);
    EXPECT_EQ(mem.u8(kind(1) + 0x4B), 255u);
    for (int f = 46; f <= 90; ++f) EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(kind(1) + 0x48), 0x000000FFu);
    EXPECT_EQ(mem.u32(sequence_state), 6u);
    EXPECT_EQ(mem.u32(frame), 91u);
    // State 6: done, every call.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(unexpected(before, {}), "");
    EXPECT_TRUE(collect.calls().size() > 0);
}

TEST_F(Assembly, StateSevenOrMoreWritesNothingAndAOnePartModelStillPlacesTheRoot) {
    mem.write_u32(sequence_state, 7);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
    EXPECT_TRUE(collect.calls().empty());
    make_model(1);
    mem.write_u32(sequence_state, 0);
    run();
    EXPECT_EQ(mem.f32(kind(0) + 0x0C), 95.0f);
    EXPECT_EQ(mem.u8(kind(0) + 0x4B), 0u);
    EXPECT_EQ(mem.u8(kind(1) + 0x48), 0u);  // no colour loop
}

}  // namespace
}  // namespace actor_test
