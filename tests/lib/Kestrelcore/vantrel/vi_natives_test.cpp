// The event, video and RSP task natives of the game's table, called as
// translated code calls them: through get_function at the console library's
// addresses, with o32 arguments, results read from v0.
#include <string>

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/boot.h"
#include "zephr/sections.h"

// Checks that the console library's addresses resolve to the native functions, and that calls made
// through those addresses pass arguments and results correctly. The natives are declared here so
// that their pointers can be compared with what the lookup returns. The fixture registers the
// game's sections and patches and boots the image before any lookup, then puts a marker in v0.
// Calls go through call_guest, and the tests inspect the video state, the event messages and the
// graphics queue behind them. A native without a result must leave the marker in place.
ZEPHR_FUNC void osSetEventMesg_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViSetEvent_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViSwapBuffer_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViSetMode_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViSetSpecialFeatures_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViBlack_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViGetNextFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osViGetCurrentFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osVirtualToPhysical_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSpTaskStartGo_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSpTaskYield_zephr(uint8_t* rdram, zephr_context* ctx);

namespace vantrel_test {
namespace {

using testbench::call_guest;

constexpr uint32_t osSpTaskStartGo_address = 0x80026C9C;
constexpr uint32_t osVirtualToPhysical_address = 0x80028A10;
constexpr uint32_t osViGetNextFramebuffer_address = 0x80028F20;
constexpr uint32_t osViBlack_address = 0x800295D0;
constexpr uint32_t osSpTaskYield_address = 0x80029690;
constexpr uint32_t osViSetMode_address = 0x80029FA0;
constexpr uint32_t osSetEventMesg_address = 0x8002FB60;
constexpr uint32_t osViSwapBuffer_address = 0x80030DC0;
constexpr uint32_t osViSetSpecialFeatures_address = 0x80032890;
constexpr uint32_t osViSetEvent_address = 0x800329F0;
constexpr uint32_t osViGetCurrentFramebuffer_address = 0x80035050;
// A pattern no native here would return, so any write to v0 by a call without a result shows up.
constexpr uint64_t untouched = 0x5A5A5A5A5A5A5A5Aull;

class ViNatives : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The registry outlives a test, so it is emptied before the sections and patches are
        // registered and again in TearDown.
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(velquora::section_3::link_address));
        // Set last, because booting the image is handed the same context and may change its
        // registers.
        ctx.r2 = untouched;
    }
    void TearDown() override {
        zephr::reset_section_registry_for_tests();
        EventsTest::TearDown();
    }
};

// One expected entry of the function table: the guest address, the native it must lead to, and the
// name used as the test suffix.
struct Row {
    uint32_t address;
    zephr_func_t* native;
    const char* name;
};

class ViNativeRow : public ViNatives, public ::testing::WithParamInterface<Row> {};

TEST_P(ViNativeRow, ResolvesToItsNative) {
    // Guest addresses from 0x80000000 up turn negative in this cast, the signed 32-bit form in
    // which the lookup takes them.
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(GetParam().address)), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ViNativeRow,
    ::testing::Values(Row{osSpTaskStartGo_address, osSpTaskStartGo_zephr, "osSpTaskStartGo"},
                      Row{osVirtualToPhysical_address, osVirtualToPhysical_zephr, "osVirtualToPhysical"},
                      Row{osViGetNextFramebuffer_address, osViGetNextFramebuffer_zephr, "osViGetNextFramebuffer"},
                      Row{osViBlack_address, osViBlack_zephr, "osViBlack"},
                      Row{osSpTaskYield_address, osSpTaskYield_zephr, "osSpTaskYield"},
                      Row{osViSetMode_address, osViSetMode_zephr, "osViSetMode"},
                      Row{osSetEventMesg_address, osSetEventMesg_zephr, "osSetEventMesg"},
                      Row{osViSwapBuffer_address, osViSwapBuffer_zephr, "osViSwapBuffer"},
                      Row{osViSetSpecialFeatures_address, osViSetSpecialFeatures_zephr, "osViSetSpecialFeatures"},
                      Row{osViSetEvent_address, osViSetEvent_zephr, "osViSetEvent"},
                      Row{osViGetCurrentFramebuffer_address, osViGetCurrentFramebuffer_zephr,
                          "osViGetCurrentFramebuffer"}),
    [](const ::testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

// Five calls edit one pending record, which is read once at the end, so the test also shows that
// no call undoes the work of another.
TEST_F(ViNatives, VideoCallsEditTheNextRecordAndLeaveV0) {
    constexpr uint32_t mode = 0x80330000;
    // The first word holds the mode type in its top byte, the second is the control word.
    mem.write_words(mode, {0x02000000, 0x311E});
    vantrel::init_vi_states();
    call_guest(rdram(), &ctx, osViSetMode_address, {mode});
    // Must follow the mode call, which takes over the control word of the mode. Feature 0x40 then
    // sets 0x10000 and clears 0x100, turning 0x311E into 0x1301E.
    call_guest(rdram(), &ctx, osViSetSpecialFeatures_address, {uint32_t{0x40}});
    call_guest(rdram(), &ctx, osViSwapBuffer_address, {uint32_t{0x80400000}});
    // The argument counts as a byte: a test of the whole register would take 0x100 as true and set
    // the black flag.
    call_guest(rdram(), &ctx, osViBlack_address, {uint32_t{0x100}});  // low byte 0: not black
    call_guest(rdram(), &ctx, osViSetEvent_address, {event_queue, uint32_t{0x1111}, uint32_t{2}});
    // Checked once for all five calls above, since a write by any of them would have replaced the
    // marker.
    EXPECT_EQ(ctx.r2, untouched);
    const vantrel::VIState next = vantrel::next_vi_state();
    EXPECT_EQ(next.control, 0x1301Eu);
    EXPECT_EQ(next.framebuffer, 0x80400000u);
    EXPECT_EQ(next.flags, 0u);
    EXPECT_EQ(next.retrace_queue, event_queue);
    EXPECT_EQ(next.retrace_count, 2u);
    call_guest(rdram(), &ctx, osViBlack_address, {uint32_t{1}});
    EXPECT_EQ(vantrel::next_vi_state().flags, vantrel::vi_flag_black);
}

TEST_F(ViNatives, GettersAnswerInV0) {
    vantrel::init_vi_states();
    vantrel::osViSwapBuffer(0x80400000);
    // A 32-bit result with its top bit set is sign-extended into the 64-bit register, as the
    // guest's own 32-bit loads would do.
    EXPECT_EQ(call_guest(rdram(), &ctx, osViGetNextFramebuffer_address, {}).v0, 0xFFFFFFFF80400000ull);
    // Still the default framebuffer, because the swap above changed just the next record.
    EXPECT_EQ(call_guest(rdram(), &ctx, osViGetCurrentFramebuffer_address, {}).v0, 0xFFFFFFFF80700000ull);
    EXPECT_EQ(call_guest(rdram(), &ctx, osVirtualToPhysical_address, {uint32_t{0xA0700000}}).v0, 0x700000ull);
    // This address lies outside the two direct windows and comes back unchanged. Its upper half is
    // zero although bit 31 is set, unlike the framebuffer results above.
    EXPECT_EQ(call_guest(rdram(), &ctx, osVirtualToPhysical_address, {uint32_t{0xC0000000}}).v0, 0xC0000000ull);
}

TEST_F(ViNatives, EventsAndTasksReachTheEventsAndTheGraphicsQueue) {
    call_guest(rdram(), &ctx, osSetEventMesg_address, {vantrel::os_event::sp, event_queue, uint32_t{0x44}});
    // Nothing arrives at registration; the message reaches the guest queue once the event is sent.
    vantrel::send_sp_event();
    EXPECT_EQ(take_messages(), std::vector<uint32_t>{0x44});

    constexpr uint32_t task = 0x80360000;
    mem.write_u32(task + vantrel::os_task::type, vantrel::os_task_graphics);
    mem.write_u32(task + vantrel::os_task::data_ptr, 0x80123450);
    call_guest(rdram(), &ctx, osSpTaskStartGo_address, {task});
    call_guest(rdram(), &ctx, osSpTaskYield_address, {});
    // Covers the event registration, the task start and the yield, none of which has a result.
    EXPECT_EQ(ctx.r2, untouched);
    vantrel::GraphicsAction action;
    // Starting a task queues an action for the graphics side, and the test takes it off the queue
    // itself in place of a consumer.
    ASSERT_TRUE(vantrel::graphics_action_queue().try_pop(action));
    ASSERT_TRUE(std::holds_alternative<vantrel::SpTaskAction>(action));
    // The field constants are byte offsets while the task is held as 32-bit words, hence the
    // division by four.
    EXPECT_EQ(std::get<vantrel::SpTaskAction>(action).task[vantrel::os_task::data_ptr / 4], 0x80123450u);
    EXPECT_EQ(vantrel::yield_request_count(), 1u);
}

}  // namespace
}  // namespace vantrel_test
