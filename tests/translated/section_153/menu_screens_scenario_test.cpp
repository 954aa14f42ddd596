// The three sub-screens reached from the real four-way menu of section 11:
// the menu built by its own set-up, a stick direction and A install the
// screen's set-up, the screen builds once its resource loads, and B or START
// go through the real start_task_state5 and its five-frame countdown, which
// runs the hooks of the screen's indices and installs the menu's set-up (B)
// or the closing handler (START), which ends the screen task.
#include <array>

#include "menu_screen_fixture.h"
#include "velquora/section_017.h"

namespace {

using namespace menu_screens;

constexpr uint32_t hook_table = 0x80181AA0, menu_update = 0x80149CC0, state5_countdown = 0x8014AAB4;
constexpr uint32_t status_update = 0x8037FCF8, category_menu = 0x8037FED4, options_update = 0x80380C5C;
constexpr uint32_t hook_base = 0x80500400;

class MenuScenario : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        exits.reset();  // the real start_task_state5 and its countdown
        load_section(17);
        overlay_flag = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::set_overlay17_flag_36644_address,
                                                                     velquora::section_17::set_overlay17_flag_36644);
        for (uint32_t i = 0; i < 6; ++i) {
            mem.write_u32(hook_table + 4 * i, hook_base + 0x10 * i);
            hooks[i] = std::make_unique<testbench::RecordingFake>(hook_base + 0x10 * i);
        }
        mem.write_u32(task + 0x1C, menu_setup);
        step();
        ASSERT_EQ(handler(), menu_update);
    }
    void TearDown() override {
        for (auto& h : hooks) h.reset();
        overlay_flag.reset();
        MenuScreenTest::TearDown();
    }
    bool task_alive() const {
        for (uint32_t c : children_of(area_root))
            if (c == task) return true;
        return false;
    }
    // Opens the choice of the stick direction with A, then runs the screen's set-up.
    void open(uint16_t direction, uint32_t screen_state) {
        step(0, direction);
        step(0x8000);
        step();
        ASSERT_EQ(handler(), screen_state);
    }
    // Runs frames until the countdown has ended and returns the frames it took.
    int countdown() {
        int n = 0;
        while (handler() == state5_countdown && n < 20) {
            step();
            ++n;
        }
        return n;
    }
    uint32_t hook_calls_of(uint32_t i) const { return static_cast<uint32_t>(hooks[i]->calls().size()); }

    std::array<std::unique_ptr<testbench::RecordingFake>, 6> hooks;
    std::unique_ptr<testbench::PatchedEntryFake> overlay_flag;
};

TEST_F(MenuScenario, EachScreenOpensFromTheMenuAndBReturnsToIt) {
    struct Case {
        uint16_t direction;
        uint32_t screen_state, hook;
    };
    const Case cases[] = {{0x0100, status_update, 3}, {0x0200, category_menu, 4}, {0x0400, options_update, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        open(c.direction, c.screen_state);
        EXPECT_GT(objects().size(), 10u) << "the screen is built";
        EXPECT_EQ(objects().front(), dark);
        step(0, 0x0400);  // the screen reacts to the stick
        step(0x4000);
        EXPECT_EQ(handler(), state5_countdown);
        EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
        const uint32_t before_first = hook_calls_of(c.hook), before_second = hook_calls_of(0);
        EXPECT_EQ(countdown(), 5) << "the hooks on the fifth call";
        EXPECT_EQ(hook_calls_of(c.hook), before_first + 1);
        EXPECT_EQ(hook_calls_of(0), before_second + 1) << "the second hook index is 0";
        EXPECT_EQ(hooks[c.hook]->calls().back().a0, task);
        EXPECT_EQ(handler(), menu_setup);
        step();
        EXPECT_EQ(handler(), menu_update) << "the four-way menu again";
        EXPECT_EQ(objects().front(), dark) << "its dark rectangle survived";
    }
}

TEST_F(MenuScenario, StartOnAScreenClosesThePauseScreen) {
    for (uint16_t direction : {uint16_t{0x0100}, uint16_t{0x0200}, uint16_t{0x0400}}) {
        SCOPED_TRACE(direction);
        if (!task_alive()) {
            mem.write_words(0x80570000, {0x00C0FFEE, 0x08, 0, menu_setup, 0});
            task = call_u32(s6::create_task_address, {area_root, 0x80570000u});
            mem.write_u32(task + 0xA4, controller);
            step();
        }
        const uint32_t hook = direction == 0x0100 ? 3 : (direction == 0x0200 ? 4 : 5);
        open(direction, direction == 0x0100 ? status_update : (direction == 0x0200 ? category_menu : options_update));
        const uint32_t first = hook_calls_of(hook), second = hook_calls_of(1);
        step(0x1000);
        EXPECT_TRUE(objects().empty());
        EXPECT_EQ(countdown(), 5);
        EXPECT_EQ(hook_calls_of(hook), first + 1);
        EXPECT_EQ(hook_calls_of(1), second + 1) << "the second hook index is 1";
        EXPECT_EQ(handler(), menu_leave);
        step();
        EXPECT_FALSE(task_alive()) << "the closing handler ended the screen task";
    }
}

}  // namespace
