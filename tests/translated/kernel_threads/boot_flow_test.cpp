// From boot_entry on a Game Start Thread to running frames: the game creates
// its threads, sets itself up in order, and each retrace of the fake VI runs
// a game frame whose graphics task the scheduler hands to the fake renderer
// and whose framebuffer it then shows.
#include <string>
#include <vector>

#include "kernel_threads_fixture.h"
#include "velquora/kernel/controller_records.h"

namespace kernel_threads_test {
namespace {

constexpr uint32_t task_handler = 0x80170400;
using kernel_fakes::frame_interval_word;

constexpr uint32_t motor_access_address = 0x80027A90;
// A thread just above the parked idle thread: it runs when the idle thread
// has dropped to priority 0 and every other thread waits (once at first, and
// once more after each message to its queue).
constexpr uint32_t watcher_thread = 0x80790600;
constexpr uint32_t watcher_stack_top = 0x807D0000;
constexpr uint32_t watcher_entry = 0x80170500;
constexpr uint32_t watcher_queue = 0x80791300;
// Stands in for the idle thread when the game thread is started directly.
constexpr uint32_t test_idle_thread = 0x80790A00;
constexpr uint32_t test_idle_stack_top = 0x807F0000;
constexpr uint32_t test_idle_entry = 0x80170700;
bool g_direct_start = false;
bool g_scenario_started = false;

class BootFlowTest : public KernelThreadsTest {
protected:
    void SetUp() override {
        KernelThreadsTest::SetUp();
        scenario_threads = {vk::boot::idle_thread,         vk::boot::game_thread,
                            scheduler + sr::event_thread,  scheduler + sr::rsp_task_thread,
                            scheduler + sr::gfx_thread,    scheduler + sr::swap_thread,
                            watcher_thread};
        vantrel::osCreateMesgQueue(rdram(), watcher_queue, ring_of(watcher_queue), 1);
        // Each message to its queue lets it run once more, when every other thread waits again.
        zephr::map_function(static_cast<int32_t>(watcher_entry), [](uint8_t* rdram_base, zephr_context*) {
            for (;;) {
                console().note("idle parked");
                vantrel::osRecvMesg(rdram_base, watcher_queue, 0, vantrel::os_mesg_block);
            }
        });
        // The root task's descriptor: a task whose state handler marks each frame.
        mem.write_words(vk::boot::root_task_descriptor, {1, 5, 0, task_handler, 0});
        // Resource slots from before the boot: the boot clears the table.
        for (uint32_t i = 0; i < 256; ++i) mem.write_words(0x8008DFC0 + 8 * i, {0x0123ABCD, 0x80456789});
        zephr::map_function(static_cast<int32_t>(task_handler),
                            [](uint8_t*, zephr_context*) { console().note("task handler"); });
        mem.write_f64(vk::frame::tick_length_us, 1000.0);
        mem.write_f64(vk::frame::pacing_unit_us, 1000.0);
        mem.write_u32(frame_interval_word, 0x7777);  // a value the set-up replaces
        // A rumble pak on port 1 that is stopping: every retrace message reaches
        // rumble_update, which then talks to the pak.
        mem.write_u32(vk::rumble_present, 1);
        mem.write_u32(vk::rumble_stop_counts, 100000);
        testbench::register_named_fake("osPfsInit_zephr", [](uint8_t*, zephr_context* c) {
            console().note("rumble_update");
            c->r2 = 0;
        });
        testbench::register_fake(motor_access_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
        // The terminator comes to life on the game thread, at the scheduler's
        // set-up of the video mode (after the game's own init_frame_state).
        g_scenario_started = false;
        testbench::register_fake(kernel_fakes::osViSetMode_address, [](uint8_t* rdram_base, zephr_context* c) {
            console().note("osViSetMode", static_cast<uint32_t>(c->r4));
            if (g_scenario_started) return;
            g_scenario_started = true;
            current().start_terminator(rdram_base);
            vantrel::osCreateThread(rdram_base, watcher_thread, 98, watcher_entry, 0, watcher_stack_top, 1);
            vantrel::osStartThread(rdram_base, watcher_thread);
            if (g_direct_start) {
                vantrel::osCreateThread(rdram_base, test_idle_thread, 97, test_idle_entry, 0, test_idle_stack_top, 0);
                vantrel::osStartThread(rdram_base, test_idle_thread);
            }
        });
        zephr::map_function(static_cast<int32_t>(test_idle_entry), [](uint8_t* rdram_base, zephr_context*) {
            console().note("idle parked");
            vantrel::pause_self(rdram_base);
        });
        g_direct_start = false;
        console().start_gpu();
    }

    // The game thread alone, as the idle thread would start it, for memory
    // sizes that the system's osGetMemSize never reports.
    void start_game_thread(uint16_t flags) {
        g_direct_start = true;
        scenario_threads[0] = test_idle_thread;
        mem.write_u16(vk::boot::memory_not_4mb, flags);
        mem.write_u16(vk::boot::high_resolution, flags);
        vantrel::osCreateThread(rdram(), vk::boot::game_thread, 5, s6::game_thread_main_address, 0,
                                vk::boot::game_stack_top, 10);
        vantrel::osStartThread(rdram(), vk::boot::game_thread);
        ASSERT_TRUE(console().await("idle parked", 1)) << "the game thread did not finish its set-up";
    }

    void boot() {
        std::thread game_start([this] {
            vantrel::mark_game_thread();
            zephr_context boot_context{};
            zephr::reset_context(&boot_context);
            testbench::call_guest(rdram(), &boot_context, velquora::section_3::boot_entry_address);
        });
        game_start.join();
        // Every thread waits once the game thread has set itself up and waits for its first message.
        ASSERT_TRUE(console().await("idle parked", 1)) << "the game thread did not finish its set-up";
        EXPECT_EQ(mem.s32(frame_interval_word), 2) << "the set-up's last step";
    }

    void run_frames(size_t count) {
        for (size_t frame = 1; frame <= count; ++frame) {
            console().retrace();
            ASSERT_TRUE(console().await("osViSwapBuffer", frame)) << "frame " << frame;
            // The watcher runs again only once the game thread has finished the
            // frame (its pacing wait the last step) and waits for the next retrace.
            vantrel::post_external_message(watcher_queue, 0, false, false);
            ASSERT_TRUE(console().await("idle parked", frame + 1)) << "frame " << frame;
        }
    }
};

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
