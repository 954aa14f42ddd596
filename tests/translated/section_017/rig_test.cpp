// The rig the overlay's tests stand on: the sections it loads and the
// stand-ins bound to them, the box world's casts and the animation contract.
#include <gtest/gtest.h>

#include "section17_rig.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"
#include "velquora/section_060.h"
#include "velquora/section_063.h"
#include "velquora/section_108.h"
#include "velquora/section_153.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
using testbench::F32;

class Rig : public Section17Test {};

TEST_F(Rig, SectionSeventeenIsRegisteredFromItsRomRangeAndAnEventOverlayOverItDropsAndItsOwnAnnouncementRestoresIt) {
    const uint32_t query = velquora::section_17::get_player_state_byte_ef6_address;
    const uint32_t last = velquora::section_17::step_toward_spot_and_heading_address;
    zephr_func_t* own = zephr::find_mapped_function(static_cast<int32_t>(query));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, zephr::find_function_by_rom(0x595AA0, query));

    // Event overlay 63 loads at 0x801E1BE0 and covers the overlay's first 0x18980 bytes.
    load_overlay(velquora::section_63::rom, velquora::section_63::link_address, velquora::section_63::size);
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(query)), own);
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(last)), zephr::find_function_by_rom(0x595AA0, last));

    announce_section(17);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(query)), own);
    mem.write_u8(gs::address + gs::ground_kind, 40);
    EXPECT_EQ(call_u32(query), 40u);
}

void answer_seven(uint8_t*, zephr_context* ctx) { ctx->r2 = 7; }

TEST_F(Rig, AStandInAnswersOnlyWhileItsOwnSectionIsLoadedAtTheAddress) {
    // 0x801E1BE0 is the first function of event overlay 108; overlay 63 shares
    // its slot. A trap there (an unwritten function) runs what the seam maps
    // at its address, so the seam is driven here the way a trap drives it.
    constexpr uint32_t address = 0x801E1BE0;
    testbench::register_section_fake({108, address}, answer_seven);
    EXPECT_NE(testbench::stand_in_at(static_cast<int32_t>(address)), &answer_seven);
    // The load names section 108's range from the section table, so it follows the table's size.
    load_overlay(velquora::section_108::rom, velquora::section_108::link_address, velquora::section_108::size);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(address)),
              zephr::find_function_by_rom(velquora::section_108::rom, address));
    EXPECT_EQ(testbench::stand_in_at(static_cast<int32_t>(address)), &answer_seven);
    zephr_context trap_ctx{};
    trap_ctx.r4 = 3;
    zephr::run_stand_in_or_trap(rdram(), &trap_ctx, address,
                                zephr::find_function_by_rom(velquora::section_108::rom, address), "overlay 108's first");
    EXPECT_EQ(trap_ctx.r2, 7u);
    load_overlay(velquora::section_63::rom, velquora::section_63::link_address, velquora::section_63::size);
    EXPECT_NE(testbench::stand_in_at(static_cast<int32_t>(address)), &answer_seven);
}

TEST_F(Rig, TheBoxWorldAnswersTheNearestQuadAndLogsTheSegment) {
    world->floor(0.0f, -50.0f, 50.0f, -50.0f, 50.0f, 0x18).record = 0x80561000;
    world->floor(-4.0f, -50.0f, 50.0f, -50.0f, 50.0f, 3);
    const auto r = call(0x801C5A1C, {F32{1.0f}, F32{5.0f}, F32{2.0f}, F32{1.0f}, F32{-10.0f}, F32{2.0f}});
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_EQ(mem.u8(gs::address + 0x35A), 0x18);
    EXPECT_EQ(mem.f32(gs::address + 0x384), 0.0f);
    EXPECT_EQ(mem.f32(gs::address + 0x380), 1.0f);
    EXPECT_EQ(mem.f32(gs::address + 0x360), 1.0f);
    EXPECT_EQ(mem.u32(gs::address + 0x38C), 0x80561000u);
    ASSERT_EQ(world->segments.size(), 1u);
    EXPECT_EQ(world->segments[0].to[1], -10.0f);
    EXPECT_EQ(call(0x801C5A1C, {F32{1.0f}, F32{5.0f}, F32{2.0f}, F32{1.0f}, F32{1.0f}, F32{2.0f}}).v0_u32(), 0u);
    world->quads[0].hidden_from = 1;  // a surface the cast skips
    EXPECT_EQ(call(0x801C5A1C, {F32{1.0f}, F32{5.0f}, F32{2.0f}, F32{1.0f}, F32{-10.0f}, F32{2.0f}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(gs::address + 0x35A), 3) << "the floor below it";
}

TEST_F(Rig, AMotionEndsAtItsLastFrameAndABlendCompletesOnItsNthCall) {
    animation->last_frame[0x1680041] = 3;
    set_motion(0x1680041, 0, 0);
    call(velquora::section_6::animate_model_address, {uint32_t{0}, character.model});
    EXPECT_EQ(call_u32(velquora::section_6::animate_model_address, {uint32_t{0}, character.model}), 0u);
    EXPECT_EQ(call_u32(velquora::section_6::animate_model_address, {uint32_t{0}, character.model}), 1u);
    set_motion(0x1680041, 0, 0x0100);  // a loop starts again instead of ending
    for (int i = 0; i < 5; ++i) EXPECT_EQ(call_u32(velquora::section_6::animate_model_address, {uint32_t{0}, character.model}), 0u);

    call(velquora::section_6::collect_task_objects_address, {character.task});
    const std::vector<testbench::GuestArg> blend = {uint32_t{0x8008DA88}, character.model, uint32_t{0x0ABC0101},
                                                    uint32_t{0x00030040}, F32{1.5f}, uint32_t{3}};
    EXPECT_EQ(call_u32(velquora::section_6::blend_model_animation_address, blend), 0u);
    EXPECT_EQ(call_u32(velquora::section_6::blend_model_animation_address, blend), 0u);
    EXPECT_EQ(call_u32(velquora::section_6::blend_model_animation_address, blend), 1u);
    EXPECT_EQ(motion_id(), 0x0ABC0101u);
    EXPECT_EQ(mem.u32(character.player_record(mem) + 0x5C), 0x0ABC0101u);
}

TEST_F(Rig, AFrameRunsTheCharactersHandlerThroughTheTaskWalk) {
    // Any handler the task holds runs; here one of the effect module's, recorded over its entry.
    constexpr uint32_t effect_handler = 0x8037B86C;
    testbench::PatchedEntryFake handler(effect_handler, velquora::section_153::reaction_end_countdown);
    mem.write_u32(character.task + 0x1C, effect_handler);
    uint32_t first_object = 0;
    handler.on_call([&](uint8_t* rdram_, zephr_context*) { first_object = zephr::load_u32(rdram_, 0x8008DA88); });
    frame(0x0010, 0x8000, 12, -5);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, character.task);
    EXPECT_EQ(handler.calls()[0].a1, 0x8008DA88u);
    EXPECT_EQ(first_object, character.objects[0]);
    EXPECT_EQ(mem.u16(pad_address + 4), 0x8000);
    EXPECT_EQ(mem.s16(pad_address + 6), 12);
}

}  // namespace
