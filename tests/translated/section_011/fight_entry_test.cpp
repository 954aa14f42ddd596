// A fight's start and end on the kernel's task system: both fighters onto the
// combat overlay's fight handler (wherever the overlay sits) with the camera
// goal from the camera's current view, the end's camera mode by area with the
// player's shape restored, and the post-fight handler on the task walk that
// waits for the fight byte, applies the outcome and returns the task to a
// saved handler or to character control.
#include <bit>
#include <memory>

#include "actor_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace actor_test {
namespace {

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;

// Checks how a fight takes over the task handlers and gives them back. The player's task is found
// through game_state +0xDC and the camera through +0xE8, so SetUp must fill both before a guest
// call. Starting a fight moves the given opponent and the player onto the overlay's handler;
// ending it puts the player on the post-fight handler, which holds still until the byte at
// game_state +0x3A0 is zero. Fakes record the calls to the camera, task creation, flags and the
// other overlays, while the handler changes are read from guest memory.
constexpr uint32_t camera = 0x80310000, camera_kind = 0x80311000;
// Both lie inside the combat overlay, at offsets 0x2780 and 0x21100 from its usual load address
// 0x8021B150.
constexpr uint32_t fight_handler = 0x8021D8D0, fight_descriptor = 0x8021B150 + 0x21100;
constexpr uint32_t post_fight = 0x80127374, character_control = 0x801E5010;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class FightEntry : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        for (uint16_t section : {14, 17, 20}) announce(section);
        mem.write_u32(game_state + 0xE8, camera);
        mem.write_u32(camera + 0x2C, camera_kind);
        // Six different values, so that a swapped or skipped component shows in the goal's stack
        // words.
        const float view[6] = {1.5f, 2.5f, 3.5f, -4.0f, -5.0f, -6.0f};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_kind + 0x30 + 4 * i, view[i]);
        player = root_task(0x80100000);
        mem.write_u32(game_state + 0xDC, player);
        mem.write_u32(game_state + 0x58, 0x80320000);
        // This fake is made only after section 17 has been announced, and TearDown drops it before
        // the section fakes are cleared; keep that order.
        flag17 = std::make_unique<testbench::PatchedEntryFake>(s17::set_overlay17_flag_36644_address, s17::set_overlay17_flag_36644);
    }
    void TearDown() override {
        flag17.reset();
        testbench::clear_section_fakes();
        ActorTest::TearDown();
    }
    // Looks the section up by its index field, not by its position in the list, and announces it
    // at its own RAM address. An index that matches nothing is passed over silently.
    static void announce(uint16_t index) {
        for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
            const auto& section = zephr::get_code_section(i);
            if (section.index == index) zephr::announce_load(section.rom, section.ram, section.size);
        }
    }
    // The camera goal's 13 stack words from the camera's view.
    static std::vector<uint32_t> goal_words() {
        // The six view floats from camera kind +0x30 to +0x44 fill words 2 to 4 and 6 to 8,
        // counted from zero; the other words are fixed.
        return {1, bits(0.0f), bits(1.5f), bits(2.5f), bits(3.5f), bits(0.0f), bits(-4.0f), bits(-5.0f), bits(-6.0f),
                bits(0.0f), bits(35.0f), 0xFFFFFFFF, 0xFFFFFFFF};
    }
    static std::vector<uint32_t> stack_of(const testbench::RecordedCall& c) { return {c.stack, c.stack + 13}; }

    uint32_t player = 0;
    std::unique_ptr<testbench::PatchedEntryFake> flag17;
    testbench::PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    testbench::PatchedEntryFake spawn{s6::create_task_address, s6::create_task};
    testbench::PatchedEntryFake half_18e{s14::set_game_state_half_18e_address, s14::set_game_state_half_18e};
    testbench::PatchedEntryFake part_points{s14::update_task_part_points_address, s14::update_task_part_points};
    testbench::PatchedEntryFake flag_set{s11::game_flag_set_address, s11::game_flag_set};
};

TEST_F(FightEntry, BothFightersGoOntoTheFightHandlerWithTheCameraFromItsView) {
    const uint32_t opponent = root_task(0x80100000);
    // The high bits are set beforehand to tell a store from an OR: 0x83E0 can result only if the
    // whole word is replaced.
    mem.write_u32(opponent + 0x2C, 0xFFFF0000);
    mem.write_u32(opponent + 0x54, 0x100);
    mem.write_u8(game_state + 0x1031, 9);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::switch_to_overlay20_handler_address, {opponent}).v0_u32(), 1u);
    EXPECT_EQ(flag17->calls().size(), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x1031), 0u);
    ASSERT_EQ(spawn.calls().size(), 1u);
    EXPECT_EQ(spawn.calls()[0].a0, 0x80320000u);
    EXPECT_EQ(spawn.calls()[0].a1, fight_descriptor);
    ASSERT_EQ(goal.calls().size(), 1u);
    EXPECT_EQ(goal.calls()[0].a0, 0x8018C734u);
    EXPECT_EQ(goal.calls()[0].a1, 1652u);
    EXPECT_EQ(goal.calls()[0].a2, opponent);
    EXPECT_EQ(goal.calls()[0].a3, 3u);
    EXPECT_EQ(stack_of(goal.calls()[0]), goal_words());
    EXPECT_EQ(mem.u32(opponent + 0x2C), 0x83E0u) << "the whole word";
    EXPECT_EQ(mem.bytes(opponent + 0x4C, 4), (std::vector<uint8_t>{10, 20, 10, 0}));
    // Unlike the word at +0x2C, this one keeps its earlier content: the seeded 0x100 is still
    // present in 0x1E1 beside the new bits 0xE1.
    EXPECT_EQ(mem.u32(opponent + 0x54), 0x1E1u);
    EXPECT_EQ(mem.u32(opponent + 0x1C), fight_handler);
    // Only the opponent was passed in, so the function must have fetched the player from
    // game_state itself.
    EXPECT_EQ(mem.u32(player + 0x1C), fight_handler) << "the player's task too";
    ASSERT_EQ(half_18e.calls().size(), 1u);
    EXPECT_EQ(half_18e.calls()[0].a0, 0u);
}

TEST_F(FightEntry, TheFightAddressesFollowTheCombatOverlaysLoadAddress) {
    const uint32_t opponent = root_task(0x80100000);
    uint32_t& slot = zephr::game_section_addresses()[20];
    const uint32_t kept = slot;
    // Moves the overlay's base for this one call. The table outlives the test, so the old value is
    // put back right after the call, before anything is checked.
    slot = 0x80400000;
    testbench::call_guest(rdram(), &ctx, s11::switch_to_overlay20_handler_address, {opponent});
    slot = kept;
    // The handler's offset is 0x8021D8D0 - 0x8021B150 = 0x2780, now added to 0x80400000. The
    // descriptor moves the same way, to 0x80421100.
    EXPECT_EQ(mem.u32(opponent + 0x1C), 0x80402780u);
    EXPECT_EQ(spawn.calls().at(0).a1, 0x80421100u);
}

// The expected camera call for one area: data address, goal id and mode, which are its a0, a1 and
// a3.
struct EndCase {
    uint16_t area;
    uint32_t data, id, mode;
};

TEST_F(FightEntry, TheEndMovesTheCameraByAreaAndRestoresThePlayersShape) {
    // Area 0x0121 has the low byte 0x21 = 33 but must behave like area 34, so the whole halfword
    // is compared and not just its low byte.
    for (const EndCase& c : {EndCase{33, 0x8018C79C, 1690, 0}, EndCase{34, 0x8018C7D4, 1692, 2}, EndCase{0x0121, 0x8018C7D4, 1692, 2}}) {
        // The fakes keep their calls across the loop, and without clearing them the size checks
        // would fail from the second area on.
        goal.clear_calls();
        part_points.clear_calls();
        mem.write_u16(game_state + 0x04, c.area);
        mem.write_u8(game_state + 0xEF5, 1);
        mem.write_u32(game_state + 0xEFC, 3711);
        mem.write_bytes(player + 0x4C, {9, 9, 9, 9});
        // The argument is deliberately not the player's task: it becomes the goal's owner, while
        // the shape and handler changes go to the player from game_state.
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::end_fight_address, {0x80330000u}).v0_u32(), 1u);
        ASSERT_EQ(goal.calls().size(), 1u);
        EXPECT_EQ(goal.calls()[0].a0, c.data) << c.area;
        EXPECT_EQ(goal.calls()[0].a1, c.id);
        EXPECT_EQ(goal.calls()[0].a2, 0x80330000u) << "the owner";
        EXPECT_EQ(goal.calls()[0].a3, c.mode) << c.area;
        EXPECT_EQ(stack_of(goal.calls()[0]), goal_words());
        EXPECT_EQ(mem.u8(game_state + 0xEF5), 0u);
        EXPECT_EQ(mem.u32(player + 0x54), 3711u);
        ASSERT_EQ(part_points.calls().size(), 1u);
        EXPECT_EQ(part_points.calls()[0].a0, player);
        EXPECT_EQ(part_points.calls()[0].a1, 0u);
        // Of the four seeded nines the last one stays, so only three bytes are written.
        EXPECT_EQ(mem.bytes(player + 0x4C, 4), (std::vector<uint8_t>{3, 18, 3, 9}));
        EXPECT_EQ(mem.u32(player + 0x1C), post_fight);
    }
}

TEST_F(FightEntry, AfterTheFightTheHandlerWaitsForTheFightByteThenAppliesTheOutcomeOnce) {
    testbench::call_guest(rdram(), &ctx, s11::end_fight_address, {player});
    mem.write_u8(game_state + 0x3A0, 1);
    mem.write_u16(game_state + 0x3A4, 123);
    mem.write_u16(game_state + 0x3A2, 0x0042);
    mem.write_u16(game_state + 0x02, 0x0007);
    mem.write_u16(game_state + 0xEF0, 0x0031);
    mem.write_u32(player + 0x2C, 0x0100);
    // With the byte at +0x3A0 set, several frames must change nothing; the outcome words checked
    // below still hold their seeds.
    for (int frame = 0; frame < 3; ++frame) walk();
    EXPECT_EQ(mem.u32(player + 0x1C), post_fight) << "still waiting";
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 123u);
    EXPECT_EQ(mem.u16(game_state + 0x02), 0x0007u);
    EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x0031u);
    EXPECT_TRUE(flag_set.calls().empty());
    mem.write_u8(game_state + 0x3A0, 0);
    walk();
    ASSERT_EQ(flag_set.calls().size(), 1u);
    EXPECT_EQ(flag_set.calls()[0].a0, 123u);
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x02), 0x0042u);
    // The flag number and this halfword are zeroed once used, so the same outcome cannot be
    // applied a second time.
    EXPECT_EQ(mem.u16(game_state + 0x3A2), 0u);
    // 0x0031 loses bit 0x10 and keeps the rest.
    EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x0021u);
    // The bits 0xE0 are added to the seeded 0x0100; the saved-handler path leaves this word alone.
    EXPECT_EQ(mem.u32(player + 0x2C), 0x01E0u);
    ASSERT_EQ(half_18e.calls().size(), 1u);
    EXPECT_EQ(mem.u32(player + 0x1C), character_control);
}

TEST_F(FightEntry, ASavedHandlerTakesPrecedenceAndAnEmptyOutcomeChangesNothing) {
    mem.write_u16(game_state + 0x3A4, 0);
    mem.write_u16(game_state + 0x3A2, 0);
    mem.write_u16(game_state + 0x02, 0x0007);
    mem.write_u32(game_state + 0xF8, 0x80171234);
    mem.write_u32(player + 0x2C, 0x0100);
    // Runs the handler directly for a single pass. Zero in both outcome words means no flag to set
    // and no new value for game_state +0x02.
    testbench::call_guest(rdram(), &ctx, post_fight, {player, 0x8008DA88u});
    EXPECT_TRUE(flag_set.calls().empty());
    EXPECT_EQ(mem.u16(game_state + 0x02), 0x0007u);
    EXPECT_EQ(mem.u32(player + 0x1C), 0x80171234u);
    // The saved handler is used up when taken, so a later fight without one returns to character
    // control.
    EXPECT_EQ(mem.u32(game_state + 0xF8), 0u);
    EXPECT_EQ(mem.u32(player + 0x2C), 0x0100u) << "no work bits";
    EXPECT_TRUE(half_18e.calls().empty());
}

}  // namespace
}  // namespace actor_test
