// Section 285 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): section 120's hiding
// of object 2 and the frame counter's kind-record target reach the event
// object table through section 285's object-array word where that section
// now stands, and leave the word at the link address alone.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_120/section120_fixture.h"
#include "velquora/event_overlay/frame_counter_step.h"
#include "zephr/overlays.h"

namespace section120 {
namespace {

namespace eo = velquora::event_overlay;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t link_base = 0x8038B7E0, objects_word = 0x8038D8D0;
constexpr uint32_t moved_base = 0x80500000;
constexpr uint32_t moved(uint32_t link) { return moved_base + (link - link_base); }
constexpr uint32_t array = 0x80693000;
constexpr uint32_t object(uint32_t k) { return 0x80693100 + 0x100 * k; }
constexpr uint32_t kind(uint32_t k) { return 0x80694100 + 0x100 * k; }

class MovedEventModule120 : public Section120Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating);
        Section120Test::SetUp();
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(285);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[285], moved_base);
        mem.write_u32(objects_word, 0x0BADBAD0u);  // the link-address word names nothing
        mem.write_u32(moved(objects_word), array);
        for (uint32_t k = 0; k < 4; ++k) {
            mem.write_u32(array + 4 * k, object(k));
            mem.write_u8(object(k) + 0x22, 1);
            mem.write_u32(object(k) + 0x2C, kind(k));
        }
    }
};

TEST_F(MovedEventModule120, ObjectTwoIsHiddenThroughTheMovedArrayWord) {
    EXPECT_EQ(call(0x801E4FC4, {0, 0}).v0_s32(), 4);
    EXPECT_EQ(mem.u8(object(2) + 0x22), 0);
    EXPECT_EQ(mem.u8(object(1) + 0x22), 1);
    EXPECT_EQ(mem.u32(objects_word), 0x0BADBAD0u);
}

// A kind-record target (element 3, float +0x8 from 1.0 by 8.0 over 4 frames)
// at c = 2: 2 / 4 * 8.0 + 1.0 = 5.0.
TEST_F(MovedEventModule120, AFrameCounterKindTargetFollowsTheMovedArrayWord) {
    const eo::FrameCounterRow row{0x801E5290, 3, 6, 4, true, false,
                                  {{eo::FrameCounterTarget::Base::object_kind, 3, 0x8, false, 8.0f, 1.0f}}, 1, {}, 0, 7};
    world->set_answer(s60::event_frames_since_address, 2);
    world->set_answer(s60::event_frame_counter_reached_address, 0);
    eo::frame_counter_step(rdram(), &ctx, row);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 7);
    EXPECT_EQ(mem.f32(kind(3) + 0x8), 5.0f);
    EXPECT_EQ(mem.u32(objects_word), 0x0BADBAD0u);
}

}  // namespace
}  // namespace section120
