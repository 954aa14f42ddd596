// The screen capture effect: the strip display list for both memory sizes,
// the capture object, the release of the list and the busy word.
#include "effect_fixture.h"

#include <algorithm>

#include "testbench/game_heap.h"
#include "velquora/section_006.h"

namespace {

using namespace effect_test;
namespace s6 = velquora::section_6;

// One display list command as its two 32-bit words. The defaulted comparison lets single commands
// and whole vectors be checked with EXPECT_EQ.
struct Command {
    uint32_t w0, w1;
    bool operator==(const Command&) const = default;
};
// GoogleTest prints a mismatch through this operator, found because it shares the namespace of
// Command. Words appear in hex without leading zeros: {0xE7000000, 0} prints as E7000000 0.
std::ostream& operator<<(std::ostream& os, const Command& c) {
    return os << std::hex << std::uppercase << c.w0 << ' ' << c.w1;
}

// Tests the states one at a time on hand-made tasks, and once as a chain on the task walk.
class ScreenCapture : public EffectTest {
protected:
    // A capture task built by hand, its list built.
    uint32_t build(bool expansion) {
        // The memory size must be set before the state runs, because the state picks the length of
        // the list by it: 407 commands without expansion memory, 1547 with it.
        world.set_expansion_memory(expansion);
        const uint32_t task = world.plain_task(false);
        run(s60::screen_capture_build_list_address, task);
        return task;
    }
    // Reads the built list back from guest memory, starting at the address the build state left in
    // screen_capture_list.
    std::vector<Command> list() const {
        std::vector<Command> out;
        const uint32_t at = mem.u32(g::screen_capture_list);
        // The bound keeps a list without an end command from being read forever. It lies above the
        // longest expected list, 1547, so such a list comes back with 2000 entries and fails the
        // size check.
        for (uint32_t i = 0; i < 2000; ++i) {
            out.push_back({mem.u32(at + 8 * i), mem.u32(at + 8 * i + 4)});
            // The end command is stored before the loop stops, so it is included in the expected
            // counts.
            if (out.back().w0 == 0xDF000000) break;
        }
        return out;
    }
    // Looks for a block by size, not by address. The request is first turned into the size its
    // block has on the heap, so callers pass the bytes asked for.
    bool heap_has_block_of(uint32_t bytes) const {
        const auto sizes = testbench::game_heap_block_sizes(mem);
        return std::find(sizes.begin(), sizes.end(), testbench::heap_block_size(static_cast<int32_t>(bytes))) != sizes.end();
    }
    // The 15 commands that open the list for both memory sizes. Only the second word of the sixth
    // one differs between them.
    static std::vector<Command> head(uint32_t scissor) {
        return {{0xE7000000, 0x00000000}, {0xE3000A01, 0x00000000}, {0xE3000C00, 0x00080000}, {0xD9D0F9FA, 0x00000000},
                {0xD9FFFFFF, 0x00220004}, {0xED000000, scissor},    {0xE200001C, 0x00504340}, {0xFCFFFFFF, 0xFFFCF67B},
                {0xD7000002, 0xFFFFFFFF}, {0xE3000F00, 0x00000000}, {0xE2001E01, 0x00000000}, {0xF9000000, 0x00000001},
                {0xE3001201, 0x00002000}, {0xE3001001, 0x00000000}, {0xE3000C00, 0x00000000}};
    }
};

// The count is 15 opening commands, 39 strips of 10 and 2 closing ones: 15 + 390 + 2 = 407.
TEST_F(ScreenCapture, WithoutExpansionMemory407CommandsIn3288Bytes) {
    const uint32_t task = build(false);
    const auto l = list();
    // Stops the test on a wrong length, since the checks below index up to entry 406.
    ASSERT_EQ(l.size(), 407u);
    // The cursor ends just past the last command: 407 commands of 8 bytes are 3256. The block
    // asked for is 32 bytes larger.
    EXPECT_EQ(mem.u32(g::screen_capture_cursor), mem.u32(g::screen_capture_list) + 3256);
    EXPECT_TRUE(heap_has_block_of(3288));
    EXPECT_EQ(std::vector<Command>(l.begin(), l.begin() + 15), head(0x004FC3BC));
    const std::vector<Command> strip0{{0xFD100000, 0x803DA800}, {0xF5100000, 0x07098290}, {0xE6000000, 0},
                                      {0xF3000000, 0x0777F01A}, {0xE7000000, 0},          {0xF510A000, 0x00098290},
                                      {0xF2000000, 0x004FC014}, {0xE4500018, 0x00000000}, {0xE1000000, 0},
                                      {0xF1000000, 0x04000400}};
    EXPECT_EQ(std::vector<Command>(l.begin() + 15, l.begin() + 25), strip0);
    // Strips count from 0, so this is the last one. It starts at entry 395 and ends at 404, right
    // before the two closing commands.
    const uint32_t strip38 = 15 + 38 * 10;
    // Strip 0 starts at 0x803DA800 and each strip moves on by 3840 bytes: 38 * 3840 is 0x23A00,
    // which gives 0x803FE200.
    EXPECT_EQ(l[strip38], (Command{0xFD100000, 0x803FE200}));
    // The low parts step by 0x18 per strip: 38 * 0x18 = 0x390 for the start, and one step more,
    // 0x3A8, for the end.
    EXPECT_EQ(l[strip38 + 7], (Command{0xE45003A8, 0x00000390}));
    EXPECT_EQ(l[405], (Command{0xD7000000, 0x80008000}));
    EXPECT_EQ(l[406], (Command{0xDF000000, 0x00000000}));
    EXPECT_EQ(handler_of(task), s60::screen_capture_show_address);
}

// Here there are 153 strips: 15 + 1530 + 2 = 1547 commands, or 12376 bytes.
TEST_F(ScreenCapture, WithExpansionMemory1547CommandsIn13152Bytes) {
    build(true);
    const auto l = list();
    ASSERT_EQ(l.size(), 1547u);
    EXPECT_EQ(mem.u32(g::screen_capture_cursor), mem.u32(g::screen_capture_list) + 12376);
    EXPECT_TRUE(heap_has_block_of(13152));
    EXPECT_EQ(std::vector<Command>(l.begin(), l.begin() + 15), head(0x009FC77C));
    // Entries 16 to 22 belong to strip 0. The ones checked are those whose words differ from the
    // list without expansion memory.
    EXPECT_EQ(l[16], (Command{0xF5100000, 0x070982A0}));
    EXPECT_EQ(l[18], (Command{0xF3000000, 0x0777F00D}));
    EXPECT_EQ(l[20], (Command{0xF5114000, 0x000982A0}));
    EXPECT_EQ(l[21], (Command{0xF2000000, 0x009FC008}));
    EXPECT_EQ(l[22], (Command{0xE4A0000C, 0x00000000}));
    const uint32_t strip152 = 15 + 152 * 10;
    EXPECT_EQ(l[strip152], (Command{0xFD100000, 0x8068E800}));
    // The step is 0xC here, half of the other list's: 152 * 0xC = 0x720, and 0x72C one step later.
    EXPECT_EQ(l[strip152 + 7], (Command{0xE4A0072C, 0x00000720}));
    EXPECT_EQ(l[1545], (Command{0xD7000000, 0x80008000}));
}

TEST_F(ScreenCapture, NoHeapBlockWritesNoListAndEndsIdle) {
    const auto alloc = patched(s6::heap_alloc_address);
    alloc->script_returns({}, 0);
    // Set by hand because this task was not spawned through the effect's own entry. Without it the
    // 0 expected below would prove nothing.
    mem.write_u32(g::screen_capture_busy, 1);
    world.set_expansion_memory(false);
    const uint32_t task = world.plain_task(false);
    const MemorySnapshot before(rdram());
    run(s60::screen_capture_build_list_address, task);
    ASSERT_EQ(alloc->calls().size(), 1u);
    EXPECT_EQ(alloc->calls()[0].a0, 3288u);
    EXPECT_FALSE(world.alive(task));
    EXPECT_EQ(mem.u32(g::screen_capture_busy), 0u);
    EXPECT_EQ(mem.u32(g::screen_capture_list), 0u);
    // Nothing at guest 0 and around: only the words, the task pool and the walk's records changed.
    EXPECT_EQ(unexpected(before, {{g::screen_capture_list, 12}, {fx::heap, fx::heap_size}, {0x80089200, 0x200},
                                  {0x8008DA88, 0x190}}),
              "");
}

TEST_F(ScreenCapture, TheShowStateDrawsTheListThroughTheCaptureObject) {
    const uint32_t task = build(false);
    run(s60::screen_capture_show_address, task);
    // The record is reached through the object the state has just created, so a zero here stops
    // the test before the fields are read.
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.u16(world.objects_of(task)[0] + 0x20), 0x7005u);  // the capture object's descriptor
    EXPECT_EQ(mem.u32(r + 0x28), mem.u32(g::screen_capture_list));
    EXPECT_EQ(mem.u32(r + 0x30), 0u);
    EXPECT_EQ(mem.u16(r + 0x00), 0u);
    EXPECT_EQ(mem.u16(r + 0x2C), 0u);
    EXPECT_EQ(mem.u32(r + 0x24), 256u);
    EXPECT_EQ(mem.u16(g::task_system_state + 0xA4), 0u);
    EXPECT_EQ(mem.u16(g::task_system_state + 0xA6), 1u);
    EXPECT_EQ(mem.f32(g::screen_capture_alpha), 127.0f);
    EXPECT_EQ(handler_of(task), fx::at::screen_capture_fade);
}

TEST_F(ScreenCapture, TheShowStateRetriesUntilAnObjectIsFree) {
    const uint32_t task = build(false);
    {
        // The patch lasts only for this inner block, so the second run below reaches the real
        // create_object.
        const auto create = patched(s6::create_object_address);
        create->script_returns({}, 0);
        const MemorySnapshot before(rdram());
        run(s60::screen_capture_show_address, task);
        EXPECT_EQ(handler_of(task), s60::screen_capture_show_address);
        // A failed try may change nothing but these 0x190 bytes, so the next try starts from the
        // same task and the same words.
        EXPECT_EQ(unexpected(before, {{0x8008DA88, 0x190}}), "");
    }
    run(s60::screen_capture_show_address, task);
    EXPECT_EQ(handler_of(task), fx::at::screen_capture_fade);
}

TEST_F(ScreenCapture, TheListIsFreedOnTheEighthReleaseCall) {
    build(false);
    const uint32_t list_block = mem.u32(g::screen_capture_list);
    const auto free_block = patched(s6::heap_free_address);
    // A new task, not the one that built the list: the state still frees the right block, so it
    // finds the list through the shared word. The count at 0x90 starts from 0 here.
    const uint32_t task = world.plain_task(false);
    for (uint32_t n = 1; n <= 8; ++n) {
        run(s60::screen_capture_release_list_address, task);
        EXPECT_EQ(mem.u16(task + 0x90), n);
        // Calls 1 to 7 must free nothing, and the eighth frees once.
        EXPECT_EQ(free_block->calls().size(), n == 8 ? 1u : 0u) << n;
    }
    EXPECT_EQ(free_block->calls()[0].a0, list_block);
    EXPECT_EQ(handler_of(task), fx::at::screen_capture_finish);
}

TEST_F(ScreenCapture, TheBusyWordTellsWhenTheChainHasEnded) {
    EXPECT_EQ(call_u32(s60::screen_capture_idle_address), 1u);
    ASSERT_EQ(call_u32(fx::at::spawn_screen_capture_effect), 1u);
    EXPECT_EQ(call_u32(s60::screen_capture_idle_address), 0u);
    const uint32_t task = world.tasks().at(0);
    std::vector<uint32_t> states;
    for (int f = 0; f < 40 && world.alive(task); ++f) {
        // The handler is read before each frame and stored only when it changes, so a state that
        // lasts several frames, such as the eight release calls, appears once. The limit of 40
        // frames stops a chain that never ends.
        if (states.empty() || states.back() != handler_of(task)) states.push_back(handler_of(task));
        world.frame();
    }
    EXPECT_FALSE(world.alive(task));
    EXPECT_EQ(call_u32(s60::screen_capture_idle_address), 1u);
    EXPECT_EQ(states, (std::vector<uint32_t>{s60::screen_capture_build_list_address, s60::screen_capture_show_address,
                                             fx::at::screen_capture_fade, s60::screen_capture_release_list_address,
                                             fx::at::screen_capture_finish}));
    EXPECT_FALSE(heap_has_block_of(3288));  // the list's block is free again
}

}  // namespace
