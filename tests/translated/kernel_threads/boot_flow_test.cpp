// From boot_entry on a Game Start Thread to running frames: the game creates
// its threads, sets itself up in order, and each retrace of the fake VI runs
// a game frame whose graphics task the scheduler hands to the fake renderer
// and whose framebuffer it then shows.
#include <string>
#include <vector>

#include "boot_flow_fixture.h"

namespace kernel_threads_test {
namespace {

TEST_F(BootFlowTest, TheGameCreatesItsThreadsSetsItselfUpAndRunsFramesOnRetraces) {
    boot();
    run_frames(4);
    finish();

    struct Expected {
        uint32_t thread;
        int32_t id;
        int32_t priority;
        uint32_t stack_top;
    };
    for (const Expected& e : {Expected{vk::boot::idle_thread, 1, 0, 0x80059D80},
                              Expected{vk::boot::game_thread, 5, 10, 0x8005BF30},
                              Expected{scheduler + sr::event_thread, 19, 130, 0x8004FBD0},
                              Expected{scheduler + sr::rsp_task_thread, 18, 120, 0x80051BD0},
                              Expected{scheduler + sr::gfx_thread, 17, 100, 0x80053BD0},
                              Expected{scheduler + sr::swap_thread, 16, 110, 0x80055BD0}}) {
        EXPECT_EQ(mem.s32(e.thread + vantrel::os_thread::id), e.id);
        EXPECT_EQ(mem.s32(e.thread + vantrel::os_thread::priority), e.priority) << "thread " << e.id;
        EXPECT_EQ(mem.u32(e.thread + vantrel::os_thread::start_sp), e.stack_top - 16) << "thread " << e.id;
    }

    EXPECT_EQ(console().sequence({"osViSetMode", "osViSetEvent", "osViSetSpecialFeatures", "osContInit", "load_file"}),
              (std::vector<std::string>{"osViSetMode", "osViSetEvent", "osViSetSpecialFeatures", "osContInit",
                                        "load_file", "load_file", "load_file", "load_file", "load_file"}));
    // What init_frame_state left: the clear colour's alpha, a 16-bit colour
    // image, and the two root sentinels' keys (their priority and sort key).
    EXPECT_EQ(mem.u16(0x80089348), 1);
    EXPECT_EQ(mem.u16(0x8008934A), 2);
    EXPECT_EQ(mem.u32(0x8008938C), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(0x80089450), 0xFFFFFFFFu);
    EXPECT_EQ(console().calls("load_file").back().c, 0x7777u) << "the frame interval is set after the loads";
    EXPECT_EQ(console().calls("osViSetMode")[0].a, vk::vi_mode_table + 9 * 80) << "the high-resolution mode";
    EXPECT_EQ(console().calls("osViSetSpecialFeatures")[0].a, 170u);
    std::vector<std::pair<uint32_t, uint32_t>> files;
    for (const kernel_fakes::Call& call : console().calls("load_file")) files.emplace_back(call.a, call.b);
    EXPECT_EQ(files, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {2, 0x800CE9C0}, {4, 0x800F41C0}, {5, 0x8038F800}, {7, 0x800F51C0}, {8, 0x80107830}}));
    // What the loader read is there, and the second segment's code resolves
    // at its link address.
    for (auto [id, destination] : {std::pair{2u, 0x800CE9C0u}, {4u, 0x800F41C0u}, {5u, 0x8038F800u}, {7u, 0x800F51C0u}})
        EXPECT_EQ(mem.u32(destination), id) << "file " << id;
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x80107830)), velquora::section_11::entry_start_sound_driver);
    EXPECT_EQ(zephr::game_section_addresses()[14], 0x801BF1A0u);
    // The resource table cleared: tag and address 0 in every slot (the
    // unused half-word of each is never written).
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(mem.u16(0x8008DFC0 + 8 * i), 0u) << "slot " << i;
        ASSERT_EQ(mem.u32(0x8008DFC4 + 8 * i), 0u) << "slot " << i;
    }
    // The game's heap over the overlay area up to the first framebuffer: its
    // descriptor {base, size, head, tail}.
    EXPECT_EQ(mem.u32(0x80091BC0), 0x801BF1A0u);
    EXPECT_EQ(mem.u32(0x80091BC4), 0x8038F800u - 0x801BF1A0u);
    EXPECT_EQ(mem.u32(0x80091BC8), 0x801BF1A0u);
    EXPECT_EQ(mem.u32(0x80091BCC), 0x8038F800u - 16);
    EXPECT_EQ(mem.s32(frame_interval_word), 2);
    EXPECT_EQ(mem.u16(vk::boot::memory_not_4mb), 1);
    EXPECT_EQ(mem.u16(vk::boot::high_resolution), 1);
    EXPECT_EQ(mem.u32(vk::boot::gfx_task_queue_word), scheduler + sr::gfx_task_queue);

    // Four frames: each drawn by the frame driver into its own display list,
    // rendered and shown. The tree holds no objects, so each list is the
    // opening sequence of the expanded screen (depth clear, colour image at
    // the framebuffer the frame is shown from, colour clear in black with
    // alpha 1), then the kernel's full sync and end.
    EXPECT_EQ(console().count("task handler"), 4u);
    std::vector<uint32_t> shown;
    for (const kernel_fakes::Call& call : console().calls("osViSwapBuffer")) shown.push_back(call.a);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0x80400000, 0x80500000, 0x80600000, 0x80400000}));
    const std::vector<std::vector<uint32_t>> lists = console().rendered_lists();
    ASSERT_EQ(lists.size(), 4u);
    for (size_t i = 0; i < lists.size(); ++i) {
        const std::vector<uint32_t> expected = {
            0xDB060000, 0,                                                   // segment 0
            0xE7000000, 0,          0xE3000A01, 0x00300000, 0xED000000, 0x00A00780,  // depth clear
            0xFF10027F, 0x00700000, 0xFE000000, 0x00700000, 0xF7000000, 0xFFFCFFFC,
            0xF69FC77C, 0,          0xE7000000, 0,
            0xE7000000, 0,          0xED000000, 0x00A00780,                    // colour image
            0xFF10027F, shown[i] - 0x80000000,
            0xE3000A01, 0x00300000, 0xF7000000, 0x00010001,                    // colour clear
            0xF69FC77C, 0,          0xE7000000, 0,
            0xE9000000, 0,          0xDF000000, 0};                            // full sync, end
        EXPECT_EQ(lists[i], expected) << "frame " << i;
    }
    EXPECT_EQ(mem.u16(vk::frame::frame_counter), 4);
    EXPECT_EQ(console().count("osContStartReadData"), 4u);
}

TEST_F(BootFlowTest, AfterThePreNmiMessageRetracesOnlyServiceTheRumblePak) {
    boot();
    run_frames(2);
    ASSERT_TRUE(console().await("rumble_update", 2));
    vantrel::post_external_message(vk::boot::client_queue, scheduler + sr::pre_nmi_message, false, true);
    console().retrace();
    console().retrace();
    ASSERT_TRUE(console().await("rumble_update", 4));
    finish();

    EXPECT_EQ(mem.u16(vk::boot::reset_pending), 1);
    EXPECT_EQ(console().count("render"), 2u);
    EXPECT_EQ(console().count("task handler"), 2u);
    EXPECT_EQ(mem.u16(vk::frame::frame_counter), 2);
}

struct MachineCase {
    const char* name;
    bool through_game_main;  // else the game thread starts with the flags already set
    uint32_t tv_type;
    uint32_t mode_index;
    uint32_t features;
    uint16_t flags;
    uint32_t framebuffer_1;
};

class BootMachineTest : public BootFlowTest, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(BootMachineTest, TheMemorySizeAndTvTypePickTheVideoModeFeaturesAndFramebuffers) {
    const MachineCase& c = GetParam();
    mem.write_u32(vk::boot::tv_type, c.tv_type);
    if (c.through_game_main)
        boot();
    else
        start_game_thread(c.flags);
    ASSERT_TRUE(console().await("idle parked", 1));
    finish();

    EXPECT_EQ(mem.u16(vk::boot::memory_not_4mb), c.flags);
    EXPECT_EQ(mem.u16(vk::boot::high_resolution), c.flags);
    EXPECT_EQ(console().calls("osViSetMode")[0].a, vk::vi_mode_table + c.mode_index * 80);
    EXPECT_EQ(console().calls("osViSetSpecialFeatures")[0].a, c.features);
    EXPECT_EQ(mem.u32(vk::frame_tasks::record(1) + vk::frame_task::framebuffer), c.framebuffer_1);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, BootMachineTest,
    ::testing::Values(MachineCase{"EightMegabytesNtsc", true, 1, 9, 170, 1, 0x80500000},
                      MachineCase{"EightMegabytesMpal", true, 2, 37, 170, 1, 0x80500000},
                      MachineCase{"FourMegabytesNtsc", false, 1, 0, 74, 0, 0x8038F800 + 153600},
                      MachineCase{"FourMegabytesMpal", false, 2, 28, 74, 0, 0x8038F800 + 153600}),
    [](const ::testing::TestParamInfo<MachineCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace kernel_threads_test
