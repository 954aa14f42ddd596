// The records of the game's top level: the game-state fields of the mode
// machine, the scene requests and the loader, the budgeted file loader's
// record, the scene and spawn records of an area, the task fields the
// spawners and bank loaders set, and the controller pak's directory as the
// pak screen reads it. Offsets and addresses only; the records live in guest
// memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// Fields of game_state (0x801BBBF0) that the mode machine, the area set-up
// and the scene requests use.
namespace mode_state {
inline constexpr uint32_t first_scene_mask = 0x06;       // u16
inline constexpr uint32_t option_byte_17 = 0x17;         // u8 x7 .. +0x1D
inline constexpr uint32_t play_count_byte = 0x1D;        // u8
inline constexpr uint32_t scene_kind = 0x2C;             // u16
inline constexpr uint32_t current_area_id = 0x2E;        // u16
inline constexpr uint32_t angle_32 = 0x32;               // u16
inline constexpr uint32_t spawn_parent = 0x3C;           // u32: the area root task
inline constexpr uint32_t spawn_serial = 0x104;          // u16
inline constexpr uint32_t fade_mode = 0x15D;             // u8
inline constexpr uint32_t transition_running = 0x164;    // u8
inline constexpr uint32_t enter_transition = 0x165;      // u8
inline constexpr uint32_t leave_transition = 0x166;      // u8
inline constexpr uint32_t cleared_on_run = 0x168;        // u16
inline constexpr uint32_t play_frames = 0x17A;           // u16
inline constexpr uint32_t requested_mode = 0x17C;        // u8
inline constexpr uint32_t request_pending = 0x17D;       // u8
inline constexpr uint32_t state_number = 0x17E;          // u8
inline constexpr uint32_t mode_class = 0x17F;            // u8
inline constexpr uint32_t load_kind = 0x180;             // u8
inline constexpr uint32_t scene_change_now = 0x181;      // u8: also the loader's frame lock
inline constexpr uint32_t scene_change_pending = 0x182;  // u8
inline constexpr uint32_t subscene_value = 0x184;        // u16
inline constexpr uint32_t subscene_change_now = 0x186;   // u8
inline constexpr uint32_t subscene_change_pending = 0x187;  // u8
inline constexpr uint32_t load_owner = 0x188;            // u32
inline constexpr uint32_t next_scene_mask = 0x18C;       // u16
inline constexpr uint32_t position_vector = 0x198;       // f32 x3
inline constexpr uint32_t camera_by_script = 0x298;      // u8
inline constexpr uint32_t camera_mode_2ad = 0x2AD;       // u8
inline constexpr uint32_t camera_mode_2ae = 0x2AE;       // u8
inline constexpr uint32_t camera_mode_2b5 = 0x2B5;       // u8
inline constexpr uint32_t fight_clear_bytes = 0x3A6;     // u8 x2, then u32 x4 from +0x3A8
inline constexpr uint32_t last_scene_mask = 0x1114;      // u16
inline constexpr uint32_t values_111c = 0x111C;          // f32 x4
inline constexpr uint32_t shake_active = 0x112C;         // u32
inline constexpr uint32_t shake_amplitude = 0x1130;      // f32
inline constexpr uint32_t shake_frames = 0x1138;         // s32
inline constexpr uint32_t shake_decay = 0x1144;          // f32
inline constexpr uint32_t shake_threshold = 0x1148;      // f32
inline constexpr uint32_t shake_offset = 0x324;          // f32

// Role tasks and objects recorded by the scene set-up.
inline constexpr uint32_t main_character = 0x40;
inline constexpr uint32_t task_44 = 0x44;
inline constexpr uint32_t character_4c = 0x4C;
inline constexpr uint32_t character_50 = 0x50;
inline constexpr uint32_t camera_task = 0x54;
inline constexpr uint32_t task_58 = 0x58;
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_task_copy = 0xE4;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t player_status = 0xEF0;         // u16
inline constexpr uint32_t camera_zone_task = 0x248;
}  // namespace mode_state

// BackgroundLoadState at 0x8008D550: one record.
namespace background_loader {
inline constexpr uint32_t address = globals::background_loader;
inline constexpr uint32_t open = 0x00;             // u8
inline constexpr uint32_t script_position = 0x04;  // u32
inline constexpr uint32_t destination = 0x08;      // u32
inline constexpr uint32_t bank_substep = 0x0C;     // u8
inline constexpr uint32_t transfer_started = 0x0D; // u8
inline constexpr uint32_t transfer_words = 0x10;   // u32 x4
inline constexpr uint32_t file_stage = 0x20;       // u8
inline constexpr uint32_t script_resume = 0x21;    // u8
inline constexpr uint32_t file_destination = 0x24; // u32
inline constexpr uint32_t byte_28 = 0x28;          // u8
inline constexpr uint32_t step_limit = 0x2C;       // u32
inline constexpr uint32_t frame_bytes = 0x30;      // u32
inline constexpr uint32_t byte_4c = 0x4C;          // u8
inline constexpr uint32_t into_load_area = 0x5F;   // u8
inline constexpr uint32_t frame_budget = 0x3000;
inline constexpr uint32_t last_file_id = 624;
}  // namespace background_loader

// SceneRecord: an area's spawn lists and its resource script.
namespace scene_record {
inline constexpr uint32_t first_list = 0x00;       // u32
inline constexpr uint32_t second_offset = 0x04;    // u32, low 24 bits
inline constexpr uint32_t second_resource = 0x08;  // u16
inline constexpr uint32_t script = 0x0C;           // u32
}  // namespace scene_record

// SpawnRecord: 32 bytes; a list ends at spawn type 0.
namespace spawn_record {
inline constexpr uint32_t size = 32;
inline constexpr uint32_t spawn_type = 0x00;  // u16, 1-based; 0xFFFF creates nothing
inline constexpr uint32_t task_type = 0x02;   // u16
inline constexpr uint32_t layer = 0x04;       // u16
inline constexpr uint32_t x = 0x06;           // s16, tenths
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0A;
inline constexpr uint32_t yaw = 0x0C;         // u16
inline constexpr uint32_t variant_mask = 0x1C;   // u16
inline constexpr uint32_t subscene_mask = 0x1E;  // u16
inline constexpr uint16_t no_task = 0xFFFF;
}  // namespace spawn_record

// Task work fields the spawners, bank loaders and retirement use.
namespace spawned_task {
inline constexpr uint32_t work_flags = 0x2C;     // u32
inline constexpr uint32_t serial = 0x35;         // u8
inline constexpr uint32_t type = 0x36;           // u16: bank id of the task's files
inline constexpr uint32_t spawn_record = 0x38;   // u32
inline constexpr uint32_t subscene_mask = 0x72;  // u16
inline constexpr uint32_t retire_handler = 0x8C; // u32
inline constexpr uint32_t countdown = 0x90;      // s16
inline constexpr uint32_t retire_armed = 0x8000; // work flag
}  // namespace spawned_task

// The controller pak's directory of 16 notes, 0x4B2 bytes.
namespace pak_directory {
inline constexpr uint32_t address = globals::pak_directory;
inline constexpr uint32_t size = 0x4B2;
inline constexpr uint32_t status = 0x200;       // u8
inline constexpr uint32_t free_pages = 0x201;   // u8
inline constexpr uint32_t names = 0x202;        // 33 bytes a note
inline constexpr uint32_t name_stride = 33;
inline constexpr uint32_t extensions = 0x412;   // 9 bytes a note
inline constexpr uint32_t extension_stride = 9;
inline constexpr uint32_t pages = 0x4A2;        // u8 a note
inline constexpr uint32_t notes = 16;
}  // namespace pak_directory

}  // namespace velquora::section11
