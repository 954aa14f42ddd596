// A fixture for the field's doors: the screen-furniture fixture (the
// kernel's real task system and kind set-ups) with the field support overlay
// in its slot, the angle tables, a door type (two models, the second not
// placed at the spawn point, hook index 5, width 16, speed 2.0, depth 20)
// whose hooks are recording stand-ins, a spawn record at (100, 0, 50)
// tenths, the player, the camera and the current combatant, and recording
// stand-ins of the services the doors use that carry state of their own
// (the bank loader, the placement and bank-entry set-up, the camera
// requests, the scene requests, the overlay-14 actions, sounds, messages).
#pragma once

#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "furniture_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "zephr/overlays.h"

namespace state_test {

inline constexpr uint32_t door_types = 0x8018294C, door_type_3 = door_types + 3 * 20;
inline constexpr uint32_t model_list = 0x80400000, model_init = 0x80401000, spawn_record = 0x80402000;
inline constexpr uint32_t door_descriptor = 0x80402100;
inline constexpr uint32_t player_object = 0x80403000, player_kind = 0x80403100;
inline constexpr uint32_t camera_object = 0x80403200, camera_kind = 0x80403300;
inline constexpr uint32_t combatant = 0x80403400;
inline constexpr uint32_t hook_tables = 0x80181FA0, hook_stride = 0x164;
inline constexpr uint32_t hook_fakes = 0x80500000;  // stand-in hook t at hook_fakes + 0x10 * t
inline constexpr uint32_t camera_busy = 0x801BF180;
inline constexpr uint32_t gs = game_state;

inline uint32_t fbits(float f) { return std::bit_cast<uint32_t>(f); }

class DoorTest : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        zephr::announce_load(velquora::section_14::rom, velquora::section_14::link_address, velquora::section_14::size);
        zephr::announce_load(velquora::section_17::rom, velquora::section_17::link_address, velquora::section_17::size);
        testbench::write_angle_tables(rdram());
        // Door type 3.
        mem.write_u32(door_type_3 + 0x00, model_list);
        mem.write_u16(door_type_3 + 0x04, 5);
        mem.write_u16(door_type_3 + 0x06, 16);
        mem.write_f32(door_type_3 + 0x08, 2.0f);
        mem.write_u16(door_type_3 + 0x0C, 20);
        mem.write_u16(door_type_3 + 0x0E, 7);
        mem.write_u16(door_type_3 + 0x10, 8);
        mem.write_u16(door_type_3 + 0x12, 0);
        mem.write_words(model_list, {0x00640001, 0x00648002, 0xFFFF0000});
        // The model objects' descriptor template (kind 12) and init block.
        mem.write_words(0x80164F40, {0x20, 0x12345678, 0x0003000C, model_init});
        mem.write_bytes(model_init, std::vector<uint8_t>(0x40, 0));
        // Hook tables: index 5 of each names its stand-in; the arrival table's entry 2 too.
        for (uint32_t t = 0; t < 5; ++t) mem.write_u32(hook_tables + hook_stride * t + 4 * 5, hook_fakes + 0x10 * t);
        mem.write_u32(hook_tables + hook_stride * 5 + 4 * 2, hook_fakes + 0x50);
        for (uint32_t t = 0; t < 6; ++t) hooks[t] = std::make_unique<testbench::RecordingFake>(hook_fakes + 0x10 * t);
        // The spawn record: (100, 0, 50) tenths, yaw 0; type 3; arrival hook 2; keys 7 and 0; areas 11 and 22.
        mem.write_bytes(spawn_record, std::vector<uint8_t>(0x20, 0));
        mem.write_u16(spawn_record + 6, 100);
        mem.write_u16(spawn_record + 8, 0);
        mem.write_u16(spawn_record + 0xA, 50);
        mem.write_words(spawn_record + 0x10, {0x03000200, 0x07000055, 0x000B0016});
        mem.write_words(door_descriptor, {0x400, 5, 0, velquora::section_11::door_task_setup_address, 0});
        // Player 5 units from the door on the floor, camera, current combatant ready.
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player_kind);
        mem.write_bytes(player_kind, std::vector<uint8_t>(0x20, 0));
        player_at(15.0f, 0.0f, 5.0f);
        mem.write_u32(gs + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_kind);
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_kind + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
        mem.write_u32(gs + 0xDC, combatant);
        mem.write_u8(combatant + 0x63, 1);
        mem.write_bytes(gs + 0xF32, {1, 2, 3, 4});
        mem.write_f64(0x80190670, 1.5);
        mem.write_f64(0x80190678, 2.5);

        namespace s11 = velquora::section_11;
        namespace s14 = velquora::section_14;
        namespace s6 = velquora::section_6;
        bank = patch(s11::load_task_bank_address, s11::load_task_bank);
        bank->script_returns({}, 1);
        place = patch(s11::place_indexed_object_from_spawn_record_address, s11::place_indexed_object_from_spawn_record);
        bank_entry = patch(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry);
        collision = patch(s11::get_bank_entry_address_address, s11::get_bank_entry_address);
        collision->script_returns({}, static_cast<int32_t>(0x80450000));
        goal = patch(s11::set_camera_goal_address, s11::set_camera_goal);
        scene = patch(s11::request_scene_change_address, s11::request_scene_change);
        scene->script_returns({}, 1);
        subscene = patch(s11::request_subscene_change_address, s11::request_subscene_change);
        subscene->script_returns({}, 1);
        game_mode = patch(s11::request_game_mode_address, s11::request_game_mode);
        marked = patch(s11::remove_marked_placements_address, s11::remove_marked_placements);
        action = patch(s14::start_overlay14_action_address, s14::start_overlay14_action);
        action->script_returns({}, 1);
        action->on_call([this](uint8_t* r, zephr_context* c) {
            const uint32_t block = static_cast<uint32_t>(c->r5);
            std::array<uint8_t, 32> bytes{};
            if (block != 0)
                for (uint32_t i = 0; i < 32; ++i) bytes[i] = zephr::load_u8(r, block + i);
            blocks.push_back(bytes);
        });
        action_id = patch(s14::get_overlay14_action_id_address, s14::get_overlay14_action_id);
        sound = patch(s6::play_sound_address, s6::play_sound);
        message = patch(s6::start_message_address, s6::start_message);
        idle = patch(s6::message_idle_address, s6::message_idle);
        idle->script_returns({}, 1);
    }
    void TearDown() override {
        for (auto* f : {&bank, &place, &bank_entry, &collision, &goal, &scene, &subscene, &game_mode, &marked, &action,
                        &action_id, &sound, &message, &idle})
            f->reset();
        for (auto& h : hooks) h.reset();
        FurnitureTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> patch(uint32_t address, zephr_func_t* written) {
        return std::make_unique<testbench::PatchedEntryFake>(address, written);
    }

    void player_at(float x, float y, float z) {
        mem.write_f32(player_kind + 4, x);
        mem.write_f32(player_kind + 8, y);
        mem.write_f32(player_kind + 0xC, z);
    }
    // A door task under the owner, created from its descriptor, with the spawn record.
    uint32_t make_door() {
        const uint32_t door = run(velquora::section_6::create_task_address, {owner, door_descriptor}).v0_u32();
        mem.write_u32(door + 0x38, spawn_record);
        return door;
    }
    void walk() { run(velquora::section_6::run_task_tree_address); }
    uint32_t handler(uint32_t task) const { return mem.u32(task + 0x1C); }
    uint32_t first_kind(uint32_t door) const { return mem.u32(mem.u32(door + 0x24) + 0x30); }
    testbench::RecordingFake& hook(uint32_t table) { return *hooks[table]; }
    // A set_camera_goal call's stack word k (+0x10 + 4k).
    uint32_t goal_word(size_t call, uint32_t k) const { return goal->calls().at(call).stack[k]; }

    std::array<std::unique_ptr<testbench::RecordingFake>, 6> hooks;
    std::unique_ptr<testbench::PatchedEntryFake> bank, place, bank_entry, collision, goal, scene, subscene, game_mode,
        marked, action, action_id, sound, message, idle;
    std::vector<std::array<uint8_t, 32>> blocks;  // the blocks handed to start_overlay14_action
};

}  // namespace state_test
