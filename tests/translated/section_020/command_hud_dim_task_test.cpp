// The screen dimming task on the real pool: created once on layer 3, its rectangle fading in by 20 to the limit and then held
// at 102, and on closing fading out by 20 until the task ends and a new one
// can be made.
#include <vector>

#include "command_task_fixture.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

constexpr uint32_t create_once = 0x80236BD8, close_dim = 0x80236C60, start = 0x802377CC;
constexpr uint32_t fade_in = 0x80237834, fade_out = 0x80237880;

class DimTask : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        // The pool is started before the parent words, the descriptor and the task pointer are
        // written, so that creation runs on the real pool with known inputs.
        start_object_pool(16);
        mem.write_u32(gs + 0x3C, command_task);
        mem.write_u32(gs + 0x44, command_task);  // layer 3's parent
        mem.write_words(g::dim_task_descriptor, {0x0301, 0x20, 0, start, 0});  // id, priority, pre, state, post
        // The limit lies between two steps of 20: 60 is still under it and 80 is over it, so the
        // switch to the held value falls on the fourth fading frame.
        mem.write_f64(g::dim_alpha_limit, 70.5);
        // Zero means that no dimming task exists, which is what lets create_once make one.
        mem.write_u32(g::dim_task, 0);
    }
    uint32_t dim() const { return mem.u32(g::dim_task); }
    // One frame of the dimming task: its state handler.
    void frame() { call(mem.u32(dim() + 0x1C), {dim(), task_object_array}); }
    // The rectangle hangs on the task at +0x24 and is there after the first frame, so alpha() must
    // not be read earlier.
    uint8_t alpha() const { return mem.u8(mem.u32(mem.u32(dim() + 0x24) + 0x30) + 0x0B); }
};

TEST_F(DimTask, FadesInHoldsFadesOutAndEnds) {
    EXPECT_EQ(call(create_once, {}).v0_s32(), 1);
    const uint32_t task = dim();
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u32(task + 0x0C), command_task) << "under the layer-3 parent";
    EXPECT_EQ(mem.u32(task + 0x1C), start);
    EXPECT_EQ(call(create_once, {}).v0_s32(), 0) << "one at a time";
    EXPECT_EQ(dim(), task);
    // The first frame makes the full-screen rectangle at alpha 0 and hands over to the fade-in; no
    // step of 20 is taken yet.
    frame();
    ASSERT_NE(mem.u32(task + 0x24), 0u);
    const uint32_t rectangle = mem.u32(task + 0x24);
    EXPECT_EQ(geometry(rectangle), (std::vector<int16_t>{0, 0, 320, 240}));
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(mem.u32(task + 0x1C), fade_in);
    std::vector<int> rising;
    for (int i = 0; i < 6; ++i) {
        frame();
        rising.push_back(alpha());
    }
    // After 60 the next step would be 80, past 70.5, so the alpha jumps to 102 and stays there.
    EXPECT_EQ(rising, (std::vector<int>{20, 40, 60, 102, 102, 102}));
    EXPECT_EQ(call(close_dim, {}).v0_s32(), 1);
    EXPECT_EQ(mem.u32(task + 0x1C), fade_out);
    std::vector<int> falling;
    for (int i = 0; i < 5; ++i) {
        frame();
        falling.push_back(alpha());
    }
    // Five steps take 102 down to 2. A sixth would go below zero, so that frame ends the task and
    // clears the pointer instead.
    EXPECT_EQ(falling, (std::vector<int>{82, 62, 42, 22, 2}));
    frame();
    EXPECT_EQ(dim(), 0u);
    EXPECT_EQ(call(close_dim, {}).v0_s32(), 0);
    EXPECT_EQ(call(create_once, {}).v0_s32(), 1) << "a new one after the end";
}

// Alpha 40 falls to 20 and then 0. The task still exists at 0 and ends one frame later.
TEST_F(DimTask, ClosingDuringTheFadeInStartsFromTheCurrentAlpha) {
    call(create_once, {});
    frame();
    frame();
    frame();  // 40
    call(close_dim, {});
    frame();
    EXPECT_EQ(alpha(), 20);
    frame();
    EXPECT_EQ(alpha(), 0);
    frame();
    EXPECT_EQ(dim(), 0u);
}

TEST_F(DimTask, CloseWithoutATaskChangesNothing) {
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(close_dim, {}).v0_s32(), 0);
    EXPECT_EQ(changes(before, {}), "");
}

TEST_F(DimTask, NoFreeTaskCreatesNothingAndAnswers0) {
    // A smaller pool is started over the one from SetUp, and the parent words are written again
    // after it.
    start_object_pool(4);
    mem.write_u32(gs + 0x3C, command_task);
    mem.write_u32(gs + 0x44, command_task);
    // Takes tasks until creation answers 0; the bound of 16 tries keeps the loop finite if that
    // never happens.
    for (int i = 0; i < 16 && call(velquora::section_6::create_task_address, {command_task, uint32_t{0x80306800}}).v0_u32() != 0; ++i) {
    }
    EXPECT_EQ(call(create_once, {}).v0_s32(), 0);
    // The pointer stays 0 after the failed creation, so it does not claim a task that was not
    // made.
    EXPECT_EQ(dim(), 0u);
}

}  // namespace
