// The pause screen holder of the menu state module: start, the same-frame
// poll, the refused second start, the child opened on the holder's first
// frame, done on the frame after the child is gone, a holder without child
// and a creation that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;

// The holder word lies directly in front of the five-word descriptor, and it is the only thing the
// tests read to find the running holder.
constexpr uint32_t start_holder = 0x8037D508, holder_done = 0x8037D598, holder_open = 0x80380E10;
constexpr uint32_t holder_wait = 0x80380E4C, holder_word = 0x80388C60, holder_descriptor = 0x80388C64;
constexpr uint32_t pause_screen_descriptor = 0x80181D64, pause_screen_state = 0x80570000;

// Provides the two task descriptors and replaces the pause screen's handler with a recorder. The
// child therefore does nothing by itself and lives until a test destroys it.
class PauseHolder : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_u32(holder_word, 0);
        // The first word is the identifier that a created task carries at +0x10, and the fourth is
        // the handler it starts with at +0x1C.
        mem.write_words(holder_descriptor, {0x00153C64, 0x40, 0, holder_open, 0});
        mem.write_words(pause_screen_descriptor, {0x00181D64, 0x20, 0, pause_screen_state, 0});
        screen = std::make_unique<testbench::RecordingFake>(pause_screen_state);
    }
    void TearDown() override {
        screen.reset();
        Section153Test::TearDown();
    }
    std::unique_ptr<testbench::RecordingFake> screen;
};

TEST_F(PauseHolder, TheHolderOpensThePauseScreenAndEndsAfterIt) {
    EXPECT_EQ(call_u32(start_holder), 1u);
    const uint32_t holder_task = mem.u32(holder_word);
    ASSERT_NE(holder_task, 0u);
    EXPECT_EQ(mem.u32(holder_task + 0x0C), descriptor_parent) << "a layer-3 task under game_state +0x44";
    EXPECT_EQ(mem.u8(holder_task + 0x34), 3u);
    EXPECT_EQ(mem.u32(holder_task + 0x1C), holder_open);
    // The poll must be a pure read: asking before the holder's first frame may neither clear the
    // word nor report that it is done, although no child exists yet.
    const testbench::MemorySnapshot polled(rdram());
    EXPECT_EQ(call_u32(holder_done), 0u) << "polled in the same frame";
    EXPECT_EQ(unexpected_changes(polled, {}), "");
    EXPECT_EQ(call_u32(start_holder), 0u) << "a second start is refused";
    EXPECT_EQ(mem.u32(holder_word), holder_task);

    frame();  // the holder opens the pause screen as its child
    const uint32_t child = mem.u32(holder_task + 0x08);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(mem.u32(child + 0x10), 0x00181D64u);
    EXPECT_EQ(mem.u32(holder_task + 0x1C), holder_wait);
    frame();
    EXPECT_EQ(call_u32(holder_done), 0u) << "the child is still alive";
    EXPECT_FALSE(screen->calls().empty());

    // Destroying the child doesn't touch the holder word. The holder has to run once more, see
    // that its child pointer is empty, clear the word and remove itself, so the poll changes its
    // answer one frame later.
    call(velquora::section_6::destroy_task_address, {child});
    EXPECT_EQ(call_u32(holder_done), 0u) << "done only once the holder has noticed";
    frame();
    EXPECT_EQ(call_u32(holder_done), 1u);
    EXPECT_EQ(mem.u32(holder_word), 0u);
    const std::vector<uint32_t> left = children_of(descriptor_parent);
    EXPECT_EQ(std::count(left.begin(), left.end(), holder_task), 0) << "the holder destroyed itself";
}

TEST_F(PauseHolder, WithoutAChildTheHolderEndsOnItsNextFrame) {
    ASSERT_EQ(call_u32(start_holder), 1u);
    const uint32_t holder_task = mem.u32(holder_word);
    // The tasks are used up only after the holder exists, so it is the child's creation that
    // fails. The first frame leaves the holder without a child, and the second ends it just as if
    // a child had gone.
    exhaust_tasks(0);
    frame();  // create_task fails
    EXPECT_EQ(mem.u32(holder_task + 0x08), 0u);
    EXPECT_EQ(call_u32(holder_done), 0u);
    frame();
    EXPECT_EQ(call_u32(holder_done), 1u) << "done after two frames";
}

TEST_F(PauseHolder, AFailedCreationLeavesNoHolder) {
    exhaust_tasks(0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(start_holder), 0u);
    EXPECT_EQ(mem.u32(holder_word), 0u);
    // An empty holder word reads as done, so the poll alone can't tell a failed start from a
    // finished pause screen; the 0 returned by the start does.
    EXPECT_EQ(call_u32(holder_done), 1u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
