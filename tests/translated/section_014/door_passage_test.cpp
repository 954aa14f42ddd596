// A door passage end to end. These are real: the door task on the kernel's
// task walk, its sliding passage hook, the walk starter, the door camera's
// glide task, and this overlay's action requests and action task, with which
// action 2 walks the player through the opening. Stand-ins are used for
// three things. The player's field handler 0x801E5010 turns control mode 1
// into 2 and hands the task to the request dispatch 0x801C1970, which hands
// it to the action task. The model animation stands in as the fixture's
// does. The bank, placement and scene services answer as asked. The player
// task runs as the field fixture runs it: its handler once a frame, moved
// by its velocity.
#include "handover_fixture.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
constexpr uint32_t door_type_3 = 0x8018294C + 3 * 20, model_list = 0x80400000, model_init = 0x80401000,
                   spawn = 0x80402000, door_descriptor = 0x80402100;
constexpr uint32_t watch = 0x8014C72C, slide_hook = 0x8014D2E0;
constexpr uint32_t field_handler = 0x801E5010, dispatch = 0x801C1970, action_idle = 0x801C2580;

class DoorPassage : public HandoverTest {
protected:
    void SetUp() override {
        HandoverTest::SetUp();
        root = start_task_core(12, 24);
        mem.write_u32(root + 0x1C, 0);  // the root runs nothing
        mem.write_u32(door_type_3 + 0x00, model_list);
        mem.write_u16(door_type_3 + 0x04, 5);
        mem.write_u16(door_type_3 + 0x06, 16);
        mem.write_f32(door_type_3 + 0x08, 2.0f);
        mem.write_u16(door_type_3 + 0x0C, 20);
        mem.write_words(model_list, {0x00640001, 0xFFFF0000});
        mem.write_words(0x80164F40, {0x20, 0, 0x0003000C, model_init});
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(model_init + i, 0);
        for (uint32_t t = 0; t < 6; ++t) mem.write_u32(0x80181FA0 + 0x164 * t + 4 * 5, 0);
        mem.write_u32(0x80181FA0 + 0x164 * 3 + 4 * 5, slide_hook);  // the passage hook
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(spawn + i, 0);
        mem.write_u16(spawn + 6, 100);  // (10, 0, 5)
        mem.write_u16(spawn + 0xA, 50);
        mem.write_words(spawn + 0x10, {0x03000000, 0x00000000, 0x000B0016});
        mem.write_words(door_descriptor, {0x400, 5, 0, s11::door_task_setup_address, 0});
        mem.write_words(0x801826C0, {0x411, 3, 0, 0x80150198, 0});  // the gliding door camera task
        mem.write_u32(0x80190680, bits(1.0f));                      // the walk's speed
        // The player is the character task's object; it stands 5 units off the door.
        mem.write_u32(game_state + 0xE0, s->object);
        place(s->record, 15.0f, 0.0f, 5.0f);
        mem.write_u32(s->task + 0x1C, field_handler);
        mem.write_u8(s->task + 0x63, 1);
        play().script_returns({}, 1);  // the walk's blend into its animation is done

        field = std::make_unique<testbench::PatchedEntryFake>(field_handler, s17::character_control_handler);
        field->on_call([this](uint8_t* r, zephr_context*) {
            if (zephr::load_u16(r, game_state + 0x18E) != 1) return;
            zephr::store_u16(r, game_state + 0x18E, 2);
            zephr::store_u32(r, s->task + 0x1C, dispatch);
        });
        into_action = std::make_unique<testbench::PatchedEntryFake>(dispatch, s14::dispatch_request_mode_handler);
        into_action->on_call([this](uint8_t* r, zephr_context*) { zephr::store_u32(r, s->task + 0x1C, action_idle); });
        bank = patch(s11::load_task_bank_address, s11::load_task_bank, 1);
        placer = patch(s11::place_indexed_object_from_spawn_record_address, s11::place_indexed_object_from_spawn_record, 0);
        entry = patch(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry, 0);
        collision = patch(s11::get_bank_entry_address_address, s11::get_bank_entry_address, 0x80450000);
        goal = patch(s11::set_camera_goal_address, s11::set_camera_goal, 0);
        scene_request = patch(s11::request_scene_change_address, s11::request_scene_change, 1);
        subscene_request = patch(s11::request_subscene_change_address, s11::request_subscene_change, 1);
        marked = patch(s11::remove_marked_placements_address, s11::remove_marked_placements, 0);
    }
    void TearDown() override {
        for (auto* f : {&field, &into_action, &bank, &placer, &entry, &collision, &goal, &scene_request,
                        &subscene_request, &marked})
            f->reset();
        HandoverTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> patch(uint32_t address, zephr_func_t* written, int32_t answer) {
        auto f = std::make_unique<testbench::PatchedEntryFake>(address, written);
        f->script_returns({}, answer);
        return f;
    }
    // One game frame: the task walk (door and camera task), then the player's task.
    void game_frame() {
        testbench::call_guest(rdram(), &ctx, velquora::section_6::run_task_tree_address);
        frame();
    }

    uint32_t root = 0;
    std::unique_ptr<testbench::PatchedEntryFake> field, into_action, bank, placer, entry, collision, goal, scene_request,
        subscene_request, marked;
};

TEST_F(DoorPassage, ActionTwoWalksThePlayerThroughTheOpenDoorAndTheDoorShutsBehind) {
    const uint32_t door = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address,
                                                {root, door_descriptor}).v0_u32();
    mem.write_u32(door + 0x38, spawn);
    game_frame();  // set-up
    const uint32_t leaf = mem.u32(mem.u32(door + 0x24) + 0x30);
    ASSERT_NE(leaf, 0u);
    place(leaf, 10.0f, 0.0f, 5.0f);  // the model at the spawn point
    game_frame();  // the combatant is ready: watching
    EXPECT_EQ(mem.u32(door + 0x1C), watch);

    // The player's probe names the door; the action result says side 2.
    mem.write_u32(game_state + 0x1A8, door);
    mem.write_u16(game_state + 0x1A4, 2);
    bool camera_task_seen = false, walked = false;
    int frames = 0;
    for (; frames < 200; ++frames) {
        game_frame();
        if (mem.u32(door + 0x08) != 0) camera_task_seen = true;
        if (mem.u32(s->task + 0x1C) == 0x801C2820) walked = true;  // action 2's walk
        if (frames > 5 && mem.u32(door + 0x1C) == watch) break;
    }
    ASSERT_LT(frames, 200) << "the passage never ended";
    EXPECT_TRUE(walked);
    EXPECT_TRUE(camera_task_seen);
    EXPECT_EQ(mem.u32(door + 0x08), 0u) << "the camera task has ended";
    EXPECT_EQ(mem.u8(game_state + 0x2AC), 1);
    // The player arrived at the walk point, 0.5 x 20 + 22 = 32 along the door's facing (+z for side 2), within
    // the walk's arrival radius of 1.5.
    const float dx = mem.f32(s->record + 0x04) - 10.0f, dz = mem.f32(s->record + 0x0C) - 37.0f;
    EXPECT_LE(dx * dx + dz * dz, 1.5f * 1.5f);
    // The door is shut again and watching; the action task handed the player back.
    EXPECT_EQ(mem.f32(leaf + 0x04), 10.0f);
    EXPECT_EQ(mem.u32(s->task + 0x1C), field_handler);
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 0u) << "no action running";
    EXPECT_EQ(mem.u16(game_state + 0x18E), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x435) & 1, 0);
    EXPECT_EQ(mem.u32(door + 0x74), 0x80450000u);
    EXPECT_EQ(scene_request->calls().at(0).a0, 0x16u);
    EXPECT_EQ(subscene_request->calls().at(0).a0, 0x0Bu);
}

}  // namespace
}  // namespace field_test
