// The result flash: eight frames of colour B per mark by the pulse, dark again
// on the hand-over frame, the kind-9 mark added once after the first flash,
// and the side's mark on the tenth frame of the pause.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t first = 0x8037E7E4, second = 0x8037E9B8, side_icon = 0x8037EB58, next_state = 0x8037EBD0;
// The two areas lie 0x400 apart, which leaves room for 16 records of 0x40 bytes before objects
// would run into kinds.
constexpr uint32_t descriptor = 0x80388000, objects = 0x8030F000, kinds = 0x8030F400;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

class ResultFlash : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        spawn = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::spawn_result_sprite_address,
                                                              velquora::section_156::spawn_result_sprite);
        // The faked spawn makes no sprite, so the callback gives one to the task passed as first
        // argument, in r4. Without it the second flash would have no mark to colour.
        spawn->on_call([this](uint8_t*, zephr_context* c) { add_object(static_cast<uint32_t>(c->r4)); });
        mem.write_words(descriptor, {0x00157401, 0x40, 0, first, 0});
    }
    void TearDown() override {
        spawn.reset();
        Section156Test::TearDown();
    }
    uint32_t display(uint8_t side) {
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32();
        mem.write_u8(t + 0xA8, side);
        // The numbering restarts with each display: object 0 is the task's own mark, 1 the kind-9
        // mark and 2 the side's mark.
        made = 0;
        add_object(t);
        return t;
    }
    void add_object(uint32_t task) {
        add_sprite_object(task, object(made), kind(made));
        // The word at +12 is colour B: 0x55, 0x66 and 0x77 differ from one another, so a channel
        // left unwritten shows up, and 0xFF is the alpha that must survive.
        mem.write_words(kind(made) + 8, {0x11223344, 0x556677FF});
        ++made;
    }
    std::vector<uint32_t> colour_b(uint32_t i) const { return {mem.u8(kind(i) + 12), mem.u8(kind(i) + 13), mem.u8(kind(i) + 14), mem.u8(kind(i) + 15)}; }
    std::unique_ptr<testbench::PatchedEntryFake> spawn;
    uint32_t made = 0;
};

TEST_F(ResultFlash, TwoFlashesThenTheSidesMark) {
    // The steps follow half a sine wave, 255 * sin(k * 22.5 degrees): k = 1 gives 97.6, rounded to
    // 98, and k = 4 gives 255. A ninth step would be 0 again, the dark hand-over frame.
    const std::vector<uint32_t> pulse{0, 98, 180, 236, 255, 236, 180, 98};
    for (uint8_t side : {0, 1}) {
        spawn->clear_calls();
        const uint32_t t = display(side);
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t state = k == 0 ? first : second;
            // Writing the state here lets the second flash be checked even if the hand-over
            // expectation of the first has failed.
            mem.write_u32(t + 0x1C, state);
            std::vector<uint32_t> seen;
            for (int f = 0; f < 8; ++f) {
                frame();
                seen.push_back(colour_b(k)[0]);
                EXPECT_EQ(colour_b(k), (std::vector<uint32_t>{seen.back(), seen.back(), seen.back(), 255})) << "alpha kept";
                EXPECT_EQ(handler_of(t), state);
            }
            EXPECT_EQ(seen, pulse);
            frame();
            EXPECT_EQ(colour_b(k), (std::vector<uint32_t>{0, 0, 0, 255})) << "dark on the hand-over frame";
            EXPECT_EQ(mem.u16(t + 0xB0), 0);
            EXPECT_EQ(handler_of(t), k == 0 ? second : side_icon);
            EXPECT_EQ(spawn->calls().size(), 1u) << "the kind-9 mark once";
        }
        const testbench::RecordedCall& nine = spawn->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{nine.a0, nine.a1, nine.a2, nine.a3, nine.stack[0], nine.stack[2]}),
                  (std::vector<uint32_t>{t, 50, 80, side, 9, 0}));
        for (int f = 0; f < 9; ++f) frame();
        EXPECT_EQ(spawn->calls().size(), 1u);
        frame();
        ASSERT_EQ(spawn->calls().size(), 2u);
        const testbench::RecordedCall& mark = spawn->calls()[1];
        EXPECT_EQ((std::vector<uint32_t>{mark.a3, mark.stack[0], mark.stack[2]}), (std::vector<uint32_t>{side, side, 0}));
        // Offset 8 is the third four-byte entry, so the array must already include the mark
        // spawned in this frame.
        EXPECT_EQ(mem.u32(object_array + 8), object(2)) << "the array refilled";
        EXPECT_EQ(handler_of(t), next_state);
        // The task is not destroyed, so its handler and its object field at +0x24 are zeroed
        // before the next side reuses the same object addresses.
        mem.write_u32(t + 0x1C, 0);
        mem.write_u32(t + 0x24, 0);
    }
}

}  // namespace
