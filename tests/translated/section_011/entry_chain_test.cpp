// The power-on states of the first root task over frames of the kernel's
// task walk: the sound driver, the resource table and boot list, the paks,
// START counted, the wait for the boot task and the hand-over; and the two
// restarts that rebuild the heap and the task system.
#include "mode_fixture.h"
#include "velquora/section_006.h"

namespace {

using namespace mode_test;

constexpr uint32_t first_root = 0x80162DD0;
constexpr uint32_t start_held = 0x80163504;
constexpr uint32_t handover = 0x80162FC0;
constexpr uint32_t held_buttons = 0x80089476;
constexpr uint32_t start_counter = 0x801BB600;
constexpr uint32_t task_root = 0x80089378;

class EntryChain : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        // The walk tests join the chain after the sound driver's start, which
        // would run the sound thread for real.
        descriptor(first_root, 0xD0, s11::entry_reset_resources_address);
        // The START tests join the chain at its counting state.
        descriptor(0x80100040, 0xD0, s11::entry_check_start_held_address);
        descriptor(start_held, 0x504, 0);
        descriptor(handover, 0xFC0, 0);
    }
    std::vector<uint32_t> root_ids() const {
        std::vector<uint32_t> ids;
        for (uint32_t t = mem.u32(task_root); t != 0; t = mem.u32(t)) ids.push_back(mem.u32(t + 0x10));
        return ids;
    }
};

TEST_F(EntryChain, NormalStartRunsOneStateAFrameAndHandsOverWhenTheBootTaskIsGone) {
    const uint32_t task = root_task(first_root);
    descriptor(0x80100000, 0x30000010, 0);
    const uint32_t boot_task = root_task(0x80100000);
    mem.write_u8(start_counter, 0x55);
    mem.write_u16(0x8008DFC0, 0x1234);  // a resource slot the reset clears
    walk();
    EXPECT_EQ(mem.u16(0x8008DFC0), 0u);
    EXPECT_EQ(mem.u8(0x8008946D), 1u);                // one list queued
    EXPECT_EQ(mem.u32(0x800894F4), 0x80162DE4u);      // the boot resource list
    EXPECT_EQ(handler_of(task), s11::entry_init_controller_paks_address);
    walk();
    EXPECT_EQ(mem.u8(start_counter), 0u);
    EXPECT_EQ(handler_of(task), s11::entry_check_start_held_address);
    walk();  // START not held: the normal branch at once
    EXPECT_EQ(mem.u8(start_counter), 0u);
    EXPECT_EQ(handler_of(task), s11::entry_wait_boot_task_gone_address);
    for (int i = 0; i < 3; ++i) walk();  // the boot task is still there
    EXPECT_EQ(handler_of(task), s11::entry_wait_boot_task_gone_address);
    call(s6::destroy_task_address, {boot_task});
    walk();
    EXPECT_EQ(root_ids(), (std::vector<uint32_t>{0xFC0}));
}

TEST_F(EntryChain, StartHeldFifteenFramesMakesFiveRootTasksAndReleasedTheNormalBranchFollows) {
    root_task(0x80100040);
    mem.write_u8(start_counter, 0);
    mem.write_u16(held_buttons, 0x1000);
    for (int frame = 1; frame <= 15; ++frame) {
        walk();
        const auto ids = root_ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x504u), frame <= 10 ? 0 : frame - 10) << frame;
    }
    EXPECT_EQ(mem.u8(start_counter), 15u);
    mem.write_u16(held_buttons, 0);
    walk();
    walk();
    const auto ids = root_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x504u), 5);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0xFC0u), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0xD0u), 0);
}

TEST_F(EntryChain, StartReleasedAfterTenFramesMakesNoRootTask) {
    const uint32_t task = root_task(0x80100040);
    mem.write_u8(start_counter, 0);
    mem.write_u16(held_buttons, 0x1000);
    for (int i = 0; i < 10; ++i) walk();
    mem.write_u16(held_buttons, 0x0020);
    walk();
    EXPECT_EQ(handler_of(task), s11::entry_wait_boot_task_gone_address);
    const auto ids = root_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x504u), 0);
}

TEST_F(EntryChain, TheFile55RestartRebuildsEverythingAndStartsTheModulesTwoRoots) {
    // File 55 brings the two descriptors with it (the heap's set-up clears
    // the region first): {id, priority, 0, 0, 0} at 0x8038DC70 and 0x8038DC84.
    std::vector<uint8_t> module(0xA4C0, 0);
    auto put = [&](uint32_t address, uint32_t word) {
        for (int b = 0; b < 4; ++b) module[address - 0x803837E0 + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
    };
    put(0x8038DC70, 0xC70);
    put(0x8038DC74, 2);
    put(0x8038DC84, 0xC84);
    put(0x8038DC88, 1);
    add_file(55, module, static_cast<uint32_t>(module.size()));
    descriptor(0x80100000, 0x1, s11::restart_with_file55_module_address);
    root_task(0x80100000);
    descriptor(0x80100020, 0x2, 0);
    root_task(0x80100020);
    walk();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 55u);
    EXPECT_EQ(loads[0].destination, 0x803837E0u);
    EXPECT_EQ(mem.u32(game_state + 0x20), 0x803837E0u);
    EXPECT_EQ(root_ids(), (std::vector<uint32_t>{0xC70, 0xC84}));  // by priority
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), 8u);          // a system of 10 tasks
    EXPECT_EQ(static_cast<int32_t>(mem.u32(0x8017AA90)), -1);
}

TEST_F(EntryChain, TheLargePoolRestartLeavesNoLoadAreaAndOneRoot) {
    add_files({55});  // the other restart's module: this one does not read it
    descriptor(0x80163518, 0x518, 0);
    descriptor(0x80100000, 0x1, s11::restart_with_large_pools_address);
    root_task(0x80100000);
    mem.write_u32(0x8017AA90, 2);
    walk();
    EXPECT_EQ(root_ids(), (std::vector<uint32_t>{0x518}));
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), 99u);
    EXPECT_EQ(mem.u32(0x8017AA90), 2u);
    EXPECT_TRUE(loads.empty());
}

}  // namespace
