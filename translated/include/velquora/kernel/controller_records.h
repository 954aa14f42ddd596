// Guest records of the game's input, rumble and controller-pak code: where
// they live and the offsets of their fields. The records exist only in guest
// memory; code reads and writes them through the memory accessors.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::kernel {

inline constexpr uint32_t controller_channel_count = 4;

// ControllerState: one 32-byte record per controller port.
namespace controller_state {
inline constexpr uint32_t first_address = globals::controller_state_first_address;
inline constexpr uint32_t stride = 0x20;
inline constexpr uint32_t connected = 0x00;           // u16
inline constexpr uint32_t held = 0x02;                // u16 console button bits
inline constexpr uint32_t pressed = 0x04;             // u16 new this frame, plus repeats
inline constexpr uint32_t stick_x = 0x06;             // s16
inline constexpr uint32_t stick_y = 0x08;             // s16
inline constexpr uint32_t directions_held = 0x0A;     // u16 in the direction-pad bits
inline constexpr uint32_t directions_new = 0x0C;      // u16 new this frame, plus repeats
inline constexpr uint32_t repeat_counter = 0x0E;      // u16 frames
inline constexpr uint32_t repeat_mask = 0x10;         // u32: buttons low, directions high
inline constexpr uint32_t repeat_previous = 0x14;     // u32, same layout as the mask
inline constexpr uint32_t repeat_first_delay = 0x18;  // u16 frames
inline constexpr uint32_t repeat_interval = 0x1A;     // u16 frames
inline constexpr uint32_t repeat_stage = 0x1C;        // u8: 0 first delay, 1 repeating

constexpr uint32_t address(uint32_t channel) { return first_address + stride * channel; }
}  // namespace controller_state

// Stick directions, in the direction-pad bits of the button word.
inline constexpr uint16_t direction_right = 0x0100;
inline constexpr uint16_t direction_left = 0x0200;
inline constexpr uint16_t direction_down = 0x0400;
inline constexpr uint16_t direction_up = 0x0800;
// A stick value beyond this, either way, is a held direction.
inline constexpr int32_t stick_direction_threshold = 40;

// What clear_button_repeat leaves.
inline constexpr uint16_t default_repeat_first_delay = 10;
inline constexpr uint16_t default_repeat_interval = 2;

// The game's console-library records.
inline constexpr uint32_t si_message_queue = globals::si_message_queue;
inline constexpr uint32_t si_message_buffer = globals::si_message_buffer;
inline constexpr uint32_t controller_status_array = globals::controller_status_array;  // 4 x OSContStatus
inline constexpr uint32_t controller_pad_array = globals::controller_pad_array;     // 4 x OSContPad

namespace cont_status {
inline constexpr uint32_t stride = 4;
inline constexpr uint32_t error = 3;  // u8
inline constexpr uint8_t no_response = 0x08;
}  // namespace cont_status

namespace cont_pad {
inline constexpr uint32_t stride = 6;
inline constexpr uint32_t buttons = 0;  // u16
inline constexpr uint32_t stick_x = 2;  // s8
inline constexpr uint32_t stick_y = 3;  // s8
}  // namespace cont_pad

// Console-library constants the game passes.
inline constexpr uint32_t os_event_si = 5;
inline constexpr uint32_t os_mesg_block = 1;
inline constexpr uint32_t os_pfs_read = 0;
inline constexpr uint32_t os_pfs_write = 1;
inline constexpr uint32_t os_mesg_queue_size = 0x18;

// The game's OSPfs record of each channel, shared by rumble and pak saves.
inline constexpr uint32_t pfs_records = globals::pfs_records;
inline constexpr uint32_t pfs_record_stride = 104;
constexpr uint32_t pfs_record(uint32_t channel) { return pfs_records + pfs_record_stride * channel; }

// Rumble pak words, one per channel.
inline constexpr uint32_t rumble_stop_counts = globals::rumble_stop_counts;  // s32 motor-off commands still to send
inline constexpr uint32_t rumble_present = globals::rumble_present;      // u32 1 once the pak initialised
inline constexpr int32_t rumble_stop_commands = 3;

// OSPfsState, the console's file state (also the layout of the save file
// identity template).
namespace pfs_state {
inline constexpr uint32_t size = 0x20;
inline constexpr uint32_t file_size = 0x00;     // u32
inline constexpr uint32_t game_code = 0x04;     // u32
inline constexpr uint32_t company_code = 0x08;  // u16
inline constexpr uint32_t extension = 0x0A;     // 4 bytes
inline constexpr uint32_t game_name = 0x0E;     // 16 bytes
inline constexpr uint32_t extension_length = 4;
inline constexpr uint32_t game_name_length = 16;
}  // namespace pfs_state

// The game's save file identity; the first extension byte tells the slots apart.
inline constexpr uint32_t save_file_identity = globals::save_file_identity;
inline constexpr uint8_t save_slot_extension_base = 16;

// Pak character code -> two text bytes: 160 entries of two u16, the text
// bytes being their low bytes.
inline constexpr uint32_t pak_character_table = globals::pak_character_table;
inline constexpr uint32_t pak_character_count = 160;
inline constexpr uint32_t pak_character_table_size = 640;
inline constexpr uint8_t pak_blank_text_byte = 0xA1;

// PakDirectory, filled by pak_read_directory for the caller.
namespace pak_directory {
inline constexpr uint32_t entry_count = 16;
inline constexpr uint32_t states = 0x000;  // 16 x OSPfsState
inline constexpr uint32_t status = 0x200;  // u8
inline constexpr uint32_t free_pages = 0x201;  // u8
inline constexpr uint32_t names = 0x202;       // 16 x 33 bytes
inline constexpr uint32_t name_stride = 33;
inline constexpr uint32_t name_length = 32;
inline constexpr uint32_t extensions = 0x412;  // 16 x 9 bytes
inline constexpr uint32_t extension_stride = 9;
inline constexpr uint32_t extension_length = 8;
inline constexpr uint32_t file_pages = 0x4A2;  // 16 x u8
inline constexpr uint32_t size = 0x4B2;
}  // namespace pak_directory

inline constexpr uint32_t pak_page_size = 256;

// Game status codes of the pak routines.
namespace pak_status {
inline constexpr uint8_t done = 0;
inline constexpr uint8_t no_pak = 1;
inline constexpr uint8_t pak_changed = 2;
inline constexpr uint8_t comms_failed = 3;
inline constexpr uint8_t wrong_device = 4;
inline constexpr uint8_t dead_pak_id = 5;
inline constexpr uint8_t inconsistent = 8;
inline constexpr uint8_t invalid_argument = 9;
inline constexpr uint8_t pak_full = 10;
inline constexpr uint8_t directory_full = 11;
inline constexpr uint8_t file_exists = 12;
inline constexpr uint8_t bad_data = 13;
inline constexpr uint8_t legacy_rumble_pak = 15;
}  // namespace pak_status

// The pak probe's map from an osPfsInitPak result to a game status code:
// bytes of the patch data, indexed by results below the count.
inline constexpr uint32_t pak_probe_result_map = globals::pak_probe_result_map;
inline constexpr uint32_t pak_probe_result_count = 12;

// The game-state record of the second segment, for the demo check.
inline constexpr uint32_t game_state = globals::game_state;
inline constexpr uint32_t game_state_scene_word = 0x2C;  // u16, 5 during the attract-mode demo
inline constexpr uint16_t attract_demo_scene = 5;
inline constexpr int32_t play_mode_demo = 2;

}  // namespace velquora::kernel
