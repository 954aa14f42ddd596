// The placed model tasks: the pulse model's set-up and colour pulse, the
// glow model's ramp, the pair's turn, colour and glide by variant, and the
// notice.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// One record serves every placed task: the variant is written to its word at +0x10, and the task
// reaches it through the pointer at +0x38.
constexpr uint32_t spawn_record = 0x803D0000;

// Each model test creates a task with its set-up handler, runs that handler once, and then checks
// the handler it left behind and the fields of its model records. The float constants the models
// read are written by hand in SetUp with distinct values, so a field filled from the wrong
// constant shows up. Later frames run the whole task walk, so a task created earlier in a test
// keeps advancing beside a newer one.
class PlacedModels : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        mem.write_f64(0x8004C848, 1000.0);  // wrap_to_period keeps [0, 1000)
        mem.write_f64(0x8004C850, 1000.0);
        // The checks below meet these again as scales: 1.5 and 0.25 on the pulse model's two
        // records, 2.5 on the glow model, 0.75 on the near pair and 3.25 on the far one.
        mem.write_f32(0x801CEA84, 1.5f);
        mem.write_f32(0x801CEA88, 0.25f);
        mem.write_f32(0x801CEAC0, 2.5f);
        mem.write_f32(0x801CEAC4, 0.75f);
        mem.write_f32(0x801CEAC8, 3.25f);
        mem.write_f32(0x801CEACC, 1.0f);
        mem.write_f32(0x801CEAD0, 2.0f);
        mem.write_words(spawn_record, {0, 0, 0, 0, 0});
        bank(0, 40, 41);  // the tasks' type bank
    }
    // The pointer at +0x38 is stored after the task is created and before its first frame, so the
    // set-up already finds its variant. A second call rewrites the shared record, which also
    // changes the variant seen through an earlier task's pointer.
    uint32_t placed(uint32_t setup, uint32_t variant = 0) {
        mem.write_u32(spawn_record + 0x10, variant);
        const uint32_t t = create_root_task(setup);
        mem.write_u32(t + 0x38, spawn_record);
        return t;
    }
    // Follows the task's object list from +0x24 along the links at +0x10 and returns the record at
    // +0x2C of the chosen object. There is no null check, so the index must lie within the chain.
    uint32_t record(uint32_t task, uint32_t index = 0) const {
        uint32_t o = mem.u32(task + 0x24);
        for (uint32_t i = 0; i < index; ++i) o = mem.u32(o + 0x10);
        return mem.u32(o + 0x2C);
    }
    std::vector<float> vec(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
};

TEST_F(PlacedModels, PulseModelSetUpAndColourPulse) {
    const uint32_t t = placed(s57::pulse_model_setup_address);
    frame();
    // Stops the test if the set-up did not hand over, since the record reads below depend on what
    // it built.
    ASSERT_EQ(handler_of(t), s57::pulse_model_update_address);
    const uint32_t r0 = record(t, 0), r1 = record(t, 1);
    EXPECT_EQ(vec(r0 + 0x18), (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(vec(r0 + 0x04), (std::vector<float>{0.0f, 20.0f, -34.0f}));
    EXPECT_EQ(mem.u16(r0 + 0x10), 341u);
    EXPECT_EQ(mem.u32(r0 + 0x24) & 0x100, 0x100u);
    EXPECT_EQ(mem.u32(r0 + 0x30), 0x8017B558u);
    EXPECT_EQ(mem.u32(r0 + 0x48), 0x006464FFu);
    EXPECT_EQ(mem.u16(r1 + 0x10), 2048u);
    EXPECT_EQ(mem.u16(r1 + 0x12), 4096u);
    EXPECT_EQ(vec(r1 + 0x18), (std::vector<float>{0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(mem.u32(r1 + 0x30), 0x8017AE98u);
    // sinf reads its coefficients from the boot segment's data: a contract stand-in here.
    auto sine = patched(s6::sinf_address);
    // The argument arrives in f12 and the result goes back in f0, as in the MIPS calling
    // convention for a single float.
    sine->on_call([](uint8_t*, zephr_context* c) { c->f0.fl = std::sin(c->f12.fl); });
    // The pulse: B from +0x12 x D1 x D2, G from +0x10 x D3 x D4 + 120, R from +0x14 x D5 x D6 + 240.
    const double d[] = {0.001, 1.5, 0.002, 0.25, 0.0005, 4.0};
    for (uint32_t i = 0; i < 6; ++i) mem.write_f64(0x801CEA90 + 8 * i, d[i]);
    // These counters give round angles: 1000 x 0.001 x 1.5 = 1.5 for blue, 1000 x 0.002 x 0.25 +
    // 120 = 120.5 for green and 100 x 0.0005 x 4 + 240 = 240.2 for red.
    mem.write_u16(r0 + 0x10, 1000);
    mem.write_u16(r0 + 0x12, 1000);
    mem.write_u16(r0 + 0x14, 100);
    frame();
    // Truncates toward zero and keeps the low eight bits. Blue, for instance, is 40 x sin(1.5) +
    // 180 = 219.9, stored as 219.
    auto byte = [](double v) { return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF; };
    EXPECT_EQ(mem.u8(r0 + 0x4A), byte(40.0 * std::sin(1.5) + 180.0));
    EXPECT_EQ(mem.u8(r0 + 0x49), byte(40.0 * std::sin(120.5) + 180.0));
    EXPECT_EQ(mem.u8(r0 + 0x48), byte(25.0 * std::sin(240.2) + 50.0));
    // Each counter advances by its own step in the frame: 2 at +0x12, 1 at +0x10 and 4 at +0x14.
    EXPECT_EQ(mem.u16(r0 + 0x12), 1002u);
    EXPECT_EQ(mem.u16(r0 + 0x10), 1001u);
    EXPECT_EQ(mem.u16(r0 + 0x14), 104u);
}

TEST_F(PlacedModels, GlowRampIs255At255And255Point5AndZeroAt256) {
    const uint32_t t = placed(s57::glow_model_setup_address);
    frame();
    ASSERT_EQ(handler_of(t), s57::glow_model_update_address);
    const uint32_t r = record(t);
    EXPECT_EQ(vec(r + 0x04), (std::vector<float>{0.0f, 15.0f, -40.0f}));
    EXPECT_EQ(vec(r + 0x18), (std::vector<float>{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x4000, 0x4000u);
    EXPECT_EQ(mem.u32(r + 0x30), 0x8017BA00u);
    std::vector<uint32_t> bytes;
    for (int i = 1; i <= 513; ++i) {
        frame();
        // The level rises by 0.5 a frame and the byte comes from the level before the step, so
        // frame i shows (i - 1) / 2. Frame 510 gives 254.5, cut to 254, frames 511 and 512 give
        // 255 and 255.5, and frame 513 gives 256, whose low byte is 0. After that frame the level
        // itself stands at 256.5.
        if (i >= 510) bytes.push_back(mem.u8(r + 0x4C));
    }
    EXPECT_EQ(bytes, (std::vector<uint32_t>{254, 255, 255, 0}));
    EXPECT_EQ(mem.f32(t + 0x90), 256.5f);
    ASSERT_FALSE(print->calls().empty());
    const auto& p = print->calls().back();
    EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{0, 128, 120, 0x801CE930}));
}

TEST_F(PlacedModels, PairVariantsPlaceTheirModels) {
    struct Case {
        uint32_t variant, handler;
        std::vector<float> position;
        int16_t angle;
        float scale;
    };
    const Case cases[] = {{0, s57::pair_upper_move_address, {0.0f, 13.0f, -37.0f}, 2048, 0.75f},
                          {1, s57::pair_lower_move_address, {0.0f, -13.0f, -37.0f}, -2048, 0.75f},
                          {2, s57::pair_far_idle_address, {10.0f, -30.0f, 470.0f}, 4096, 3.25f}};
    auto move = patched(s11::move_task_toward_point_address);
    // A return of 1 means the glide is still under way, so no task can pass on to its hold handler
    // here.
    move->script_returns({}, 1);
    for (const Case& c : cases) {
        const uint32_t t = placed(s57::pair_model_setup_address, c.variant);
        // The set-up is called directly instead of through a frame, so the angle is read before a
        // move handler can turn it, and the tasks of earlier variants stay still.
        call(s57::pair_model_setup_address, {t, uint32_t{0x8008DA88}});
        EXPECT_EQ(handler_of(t), c.handler) << c.variant;
        const uint32_t r = record(t);
        EXPECT_EQ(vec(r + 0x04), c.position) << c.variant;
        // The angle is a signed halfword: -2048 is stored as 0xF800 and would read as 63488
        // without the cast.
        EXPECT_EQ(static_cast<int16_t>(mem.u16(r + 0x12)), c.angle);
        EXPECT_EQ(mem.f32(r + 0x18), c.scale);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
        if (c.variant == 0) {
            EXPECT_EQ(mem.u32(r + 0x30), 0xC017B1F8u);
            EXPECT_EQ(mem.u32(r + 0x24) & 0x5000, 0x5000u);
        }
        if (c.variant == 2) {
            EXPECT_EQ(mem.u32(r + 0x30), 0xC017B0A8u);
        }
    }
}

TEST_F(PlacedModels, PairTurnsToHalfATurnAndHoldsWithItsColourRamp) {
    auto move = patched(s11::move_task_toward_point_address);
    // The move reports 1, 1 and then 0. With the set-up taking the first frame, the third move
    // call falls in the fourth frame and switches the task to its hold handler.
    move->script_returns({1, 1, 0}, 0);
    const uint32_t t = placed(s57::pair_model_setup_address, 0);
    frame();
    const uint32_t r = record(t);
    // Non-zero values are planted so that a cleared byte can be told from one that was never
    // written.
    mem.write_u8(r + 0x4D, 9);
    mem.write_u8(r + 0x4F, 9);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4D), 0u) << "the move clears green and alpha";
    frame();
    frame();
    EXPECT_EQ(handler_of(t), s57::pair_upper_hold_address);
    // Exactly three calls show that the glide ends with the 0.
    ASSERT_EQ(move->calls().size(), 3u);
    const auto& m = move->calls()[0];
    // The first argument is an integer, so the floats travel in integer registers and on the stack
    // and are compared by their bit patterns.
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
              (std::vector<uint32_t>{t, 0, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(-20.0f),
                                     std::bit_cast<uint32_t>(1.0f)}));
    mem.write_u8(r + 0x4D, 9);
    // With the set-up frame and the three move frames this ends on frame 204, well past the 128
    // steps the turn needs.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(mem.u16(r + 0x12), 4096u) << "128 steps of 16 from 2048, then it stops";
    EXPECT_EQ(mem.u8(r + 0x4D), 9u) << "the hold keeps green";
    EXPECT_EQ(mem.u8(r + 0x4C), mem.u8(r + 0x4E));
    EXPECT_EQ(mem.u8(r + 0x4C), 101u) << "the ramp's byte of frame 204";
    // The lower model turns the other way from -2048 and stops at -4096.
    move->script_returns({}, 0);
    // The move now returns 0 at once, so the lower model enters its hold on its second frame and
    // has ample time to go from -2048 to -4096 in steps of 16.
    const uint32_t lower = placed(s57::pair_model_setup_address, 1);
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(handler_of(lower), s57::pair_lower_hold_address);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(record(lower) + 0x12)), -4096);
}

TEST_F(PlacedModels, NoticePrintsFourCentredLines) {
    const uint32_t t = create_root_task(s57::notice_start_address);
    frame();
    EXPECT_EQ(handler_of(t), s57::notice_draw_address);
    // Drops whatever the start frame printed, so the count of four belongs to the draw frame
    // alone.
    print->clear_calls();
    frame();
    EXPECT_EQ(handler_of(t), s57::notice_idle_address);
    EXPECT_EQ(mem.f32(t + 0x90), 150.0f);
    ASSERT_EQ(print->calls().size(), 4u);
    const uint32_t texts[] = {0x801CE978, 0x801CE994, 0x801CE9B0, 0x801CE9CC};
    for (uint32_t i = 0; i < 4; ++i) {
        const auto& p = print->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{i + 1, 2000, 80 + 10 * i, texts[i]}));
    }
}

}  // namespace
