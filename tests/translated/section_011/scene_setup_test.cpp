// States 5 and 6 on the kernel's real task system: the task set of a scene
// kind with its role words, the spawn lists and the first scene change, the
// wait for that change and for the player's object, the play mode's fixed
// start and the enter transition.
#include "mode_fixture.h"

namespace {

using namespace mode_test;

constexpr uint32_t area = 31;
constexpr uint32_t scene_record = 0x80392000;
constexpr uint32_t script = 0x80392100;
constexpr uint32_t character_record = 0x8017DD7C;

// Runs the scene setup handler on a real root task and then checks the children it created, the
// role words in the game state that point to them, and the handler the root is left with.
class SceneSetup : public ModeTest {
protected:
    uint32_t root = 0;
    void SetUp() override {
        ModeTest::SetUp();
        // The task system must be set up before root_task() can create a task in it.
        call(s6::init_task_system_address, {60u, 20u, 4u, 4u, 4u});
        mem.write_u32(scene_table + 4 * area, scene_record);
        mem.write_u32(scene_record + 0x0C, script);
        // The script holds nothing but its end marker, so it loads no file and changes no state
        // that the tests look at.
        mem.write_u16(script, 0xFFFF);
        mem.write_u16(game_state + 0x04, area);
        // Every descriptor a task set names, its low half as the task id.
        for (uint32_t d : {0x80163704u, 0x80164DCCu, 0x80164EA0u, 0x80164EB4u, 0x80164EC8u, 0x8017BDB8u, 0x8017BDE0u,
                           0x80183320u, 0x80044090u, 0x80044220u, 0x80044434u, 0x800447F0u, 0x801E0B80u, 0x802170F8u,
                           0x80217138u, 0x8023C250u})
            descriptor(d, d & 0xFFFFF, 0);
        // The root starts with the setup handler, so a test can tell from its handler whether the
        // setup moved on to the next state.
        descriptor(0x80100000, 0x1, s11::scene_tasks_setup_handler_address, 100);
        root = root_task(0x80100000);
    }
    // The kind has to be in the game state before the call, since the handler picks the task set
    // from it.
    void setup(uint16_t kind) {
        mem.write_u16(game_state + 0x2C, kind);
        call(s11::scene_tasks_setup_handler_address, {root, 0x8008DA88u});
    }
    // Follows the child list from the root's +0x08 through each task's link at +0x00 and reads the
    // ids at +0x10. Sorting makes the result independent of the order in which tasks are linked.
    // An id is the low 20 bits of the descriptor address: 0x80163704 gives 0x63704.
    std::vector<uint32_t> child_ids() const {
        std::vector<uint32_t> ids;
        for (uint32_t c = mem.u32(root + 0x08); c != 0; c = mem.u32(c)) ids.push_back(mem.u32(c + 0x10));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A role word holds a task pointer, so the id takes two reads. The word must be set, as a zero
    // is not checked for.
    uint32_t id_in(uint32_t word) const { return mem.u32(mem.u32(game_state + word) + 0x10); }
};

TEST_F(SceneSetup, TheCommonSetRecordsItsRoleTasksAndIssuesTheFirstSceneChange) {
    mem.write_u16(game_state + 0x18C, 7);
    setup(1);
    EXPECT_EQ(state_number(), 5u);
    EXPECT_EQ(child_ids(), (std::vector<uint32_t>{0x44220, 0x44434, 0x447F0, 0x63704, 0x64EA0, 0x64EB4, 0x83320}));
    EXPECT_EQ(mem.u32(game_state + 0x3C), root);
    EXPECT_EQ(id_in(0x54), 0x63704u);
    EXPECT_EQ(id_in(0x44), 0x64EA0u);
    // The id 0x64EB4 occurs only once in the child list, so these four words share a single task.
    for (uint32_t w : {0x4Cu, 0x50u, 0x40u, 0xDCu}) EXPECT_EQ(id_in(w), 0x64EB4u) << w;
    EXPECT_EQ(mem.u16(game_state + 0x06), 7u);
    // The pending value moves to +0x06 and its source is cleared, so it is used only once.
    EXPECT_EQ(mem.u16(game_state + 0x18C), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x1114), 7u);  // the first scene change used the mask
    EXPECT_EQ(mem.u8(game_state + 0x182), 1u);
    EXPECT_EQ(handler_of(root), s11::scene_entry_handler_address);
}

TEST_F(SceneSetup, KindFourSetsTheCameraModesUnlessTheScriptDid) {
    for (uint32_t slot = 0; slot < 20; ++slot) mem.write_u8(0x801BEB00 + slot, 1);
    // A guard byte directly after the 20 slots, which shows that the clearing loop stops at the
    // right place.
    mem.write_u8(0x801BEB00 + 20, 0x5A);
    setup(4);
    EXPECT_EQ(mem.bytes(0x801BEB00, 20), std::vector<uint8_t>(20, 0)) << "every actor slot freed";
    EXPECT_EQ(mem.u8(0x801BEB00 + 20), 0x5Au);
    EXPECT_EQ(child_ids().size(), 14u);
    EXPECT_EQ(id_in(0x248), 0x64DCCu);
    EXPECT_EQ(id_in(0x58), 0x64EC8u);
    EXPECT_EQ(id_in(0x40), 0xE0B80u);
    EXPECT_EQ(id_in(0x4C), 0x64EC8u);
    // Both tasks have the id 0x64EC8 but are separate instances, which the id checks alone would
    // not show.
    EXPECT_NE(mem.u32(game_state + 0x58), mem.u32(game_state + 0x4C));
    EXPECT_EQ(mem.u8(game_state + 0x2AD), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x2AE), 2u);
    EXPECT_EQ(mem.u8(game_state + 0x2B5), 1u);
}

TEST_F(SceneSetup, KindTenTakesTheCharacterTypesOrTheirDefaults) {
    // A type of 0 means none was chosen and gives the default, here 41. The nonzero 300 is taken
    // as it is.
    mem.write_u16(character_record + 0x10, 0);
    mem.write_u16(character_record + 0x12, 300);
    setup(10);
    EXPECT_EQ(mem.u16(mem.u32(game_state + 0x40) + 0x36), 41u);
    EXPECT_EQ(mem.u16(mem.u32(game_state + 0x4C) + 0x36), 300u);
    EXPECT_EQ(mem.u32(game_state + 0xDC), mem.u32(game_state + 0x40));
    EXPECT_EQ(mem.u16(character_record + 0x10), 0u);  // the record itself is not changed here
    EXPECT_EQ(mem.u8(game_state + 0x2AE), 8u);
}

TEST_F(SceneSetup, KindFifteenMakesNoTask83320AndKindsWithoutASetStayInState5) {
    setup(15);
    const auto ids = child_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x83320u), 0);
    EXPECT_EQ(ids.size(), 9u);
    // The first root goes away with its children, so the new root starts with an empty child list
    // and the next check sees only what kind 12 creates.
    call(s6::destroy_task_address, {root});
    root = root_task(0x80100000);
    // The first setup left this byte at 1. Clearing it lets the last check show that kind 12 did
    // not set it again.
    mem.write_u8(game_state + 0x182, 0);
    setup(12);
    EXPECT_TRUE(child_ids().empty());
    EXPECT_EQ(handler_of(root), s11::scene_tasks_setup_handler_address);
    EXPECT_EQ(mem.u8(game_state + 0x182), 0u);
}

TEST_F(SceneSetup, TheEntryWaitsForTheSceneChangeAndThePlayersObjectThenEntersWithoutTransition) {
    setup(1);
    mem.write_u16(game_state + 0xEF0, 0x0101);
    mem.write_u8(game_state + 0x17D, 1);
    mem.write_u8(game_state + 0x1D, 4);
    // The 99s, like the other values seeded here, differ from the results expected at the end, so
    // each reset is visible.
    mem.write_u16(game_state + 0x2A, 99);
    mem.write_u16(game_state + 0x30, 99);
    mem.write_u8(game_state + 0x16A, 2);  // the next play mode
    mem.write_u8(game_state + 0x16B, 0);
    next_frame();
    walk();  // the scene change of the last frame is pending in this one
    EXPECT_EQ(state_number(), 6u);
    // Bit 0x0010 is set on top of the 0x0101 written above while the entry waits for the scene
    // change. It is gone again after the next walk.
    EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x0111u);
    next_frame();
    walk();  // no object on the player's task yet
    EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x0101u);
    EXPECT_EQ(mem.u32(game_state + 0xE0), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x16B), 0u) << "the play mode is not applied yet";
    const uint32_t player = mem.u32(game_state + 0xDC);
    // A task's object pointer is at +0x24. The player's task gets one now, which ends the second
    // wait, and so does the task in +0x54, whose object is recorded as well.
    mem.write_u32(player + 0x24, 0x80394000);
    mem.write_u32(mem.u32(game_state + 0x54) + 0x24, 0x80394100);
    walk();
    EXPECT_EQ(mem.u32(game_state + 0xE0), 0x80394000u);
    // +0xE4 takes the task itself, while +0xE0 and +0xE8 take the objects of the player's task and
    // of this one.
    EXPECT_EQ(mem.u32(game_state + 0xE4), mem.u32(game_state + 0x54));
    EXPECT_EQ(mem.u32(game_state + 0xE8), 0x80394100u);
    EXPECT_EQ(mem.u8(game_state + 0x16B), 2u) << "the next play mode applied";
    EXPECT_EQ(mem.u16(game_state + 0x2A), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x30), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x17A), 5u);
    EXPECT_EQ(mem.u8(game_state + 0x1D), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0u);  // enter type 0: straight to state 8
    EXPECT_EQ(handler_of(root), s11::scene_run_handler_address);
}

}  // namespace
