// Two kinds of placed field task read their spawn record's 32-byte entries:
// a music zone task starts a zone's music when the player walks into it, and
// a camera path task waits for the player near its trigger point and then
// drives the camera through the record's timed moves, waits and cuts.
#include <bit>

#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using velquora::section14::field_data_address;

constexpr uint32_t wait_handler = 0x801CB71C;
constexpr uint32_t path_handler = 0x801CB864;

// Section variables, as offsets from the section's base.
constexpr uint32_t area_music_started = 0x21AE4;     // u8
constexpr uint32_t camera_path_marker = 0x24EBC;     // u16
constexpr uint32_t camera_path_eye_step = 0x24EC0;   // f32
constexpr uint32_t camera_path_target_step = 0x24EC4;  // f32
constexpr uint32_t move_tag = 0x23E04, release_tag = 0x23E48;
constexpr uint32_t move_tag_number = 892, release_tag_number = 904;

// The spawn record's entries (task word +0x38).
constexpr uint32_t spawn_record = 0x38;
constexpr uint32_t entry_size = 32;
namespace entry {
constexpr uint32_t x = 0x06, y = 0x08, z = 0x0A;  // s16, tenths
constexpr uint32_t word = 0x0C;                   // s16: radius, or command and count
constexpr uint32_t target_x = 0x10, target_y = 0x14, target_z = 0x18;  // s32, tenths
constexpr uint32_t music_id = 0x12;               // u16
}  // namespace entry

// The camera path task's work area.
constexpr uint32_t path_entry = 0x98;     // u8
constexpr uint32_t speeds_ready = 0x99;   // u8
constexpr uint32_t wait_count = 0x9C;     // u16

constexpr uint16_t field_mode = 4;          // game_state +0x2C
constexpr float trigger_distance = 40.0f;

struct V3 {
    float x, y, z;
};
V3 load_v3(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}
float tenth(int32_t value) { return static_cast<float>(static_cast<double>(value) / 10.0); }
V3 entry_point(const uint8_t* rdram, uint32_t e) {
    return {tenth(load_s16(rdram, e + entry::x)), tenth(load_s16(rdram, e + entry::y)),
            tenth(load_s16(rdram, e + entry::z))};
}
V3 entry_target(const uint8_t* rdram, uint32_t e) {
    return {tenth(load_s32(rdram, e + entry::target_x)), tenth(load_s32(rdram, e + entry::target_y)),
            tenth(load_s32(rdram, e + entry::target_z))};
}
float distance(uint8_t* rdram, zephr_context* ctx, V3 a, V3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrt_f32(rdram, ctx, (dx * dx + dy * dy) + dz * dz);
}

// The player object's position, or nothing when there is none.
bool player_position(const uint8_t* rdram, V3& out) {
    const uint32_t record = kind_record(rdram, state_word(rdram, 0xE0));
    if (missing(record)) return false;
    out = load_v3(rdram, record + 0x04);
    return true;
}
// The current combatant task has objects and the field lets these handlers act.
bool field_active(const uint8_t* rdram) {
    return first_object(rdram, state_word(rdram, 0xDC)) != 0 && load_u8(rdram, game_state + 0xF5) != 0;
}

uint16_t command_word(const uint8_t* rdram, uint32_t e) { return load_u16(rdram, e + entry::word); }
uint32_t command_of(uint16_t word) { return word >> 12; }
uint32_t count_of(uint16_t word) { return word & 0x0FFF; }

// set_camera_goal(tag, number, owner, mode, 13 stack words); v0 = 0 once reached.
int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t task, uint32_t mode,
                    uint32_t first, float eye_speed, V3 eye, float target_speed, V3 target) {
    GuestFrame frame(ctx, 0x50);
    const uint32_t words[13] = {first,
                                std::bit_cast<uint32_t>(eye_speed),
                                std::bit_cast<uint32_t>(eye.x),
                                std::bit_cast<uint32_t>(eye.y),
                                std::bit_cast<uint32_t>(eye.z),
                                std::bit_cast<uint32_t>(target_speed),
                                std::bit_cast<uint32_t>(target.x),
                                std::bit_cast<uint32_t>(target.y),
                                std::bit_cast<uint32_t>(target.z),
                                std::bit_cast<uint32_t>(0.0f),
                                std::bit_cast<uint32_t>(35.0f),
                                0xFFFFFFFF,
                                0xFFFFFFFF};
    for (uint32_t i = 0; i < 13; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    set_arguments(rdram, ctx, field_data_address(tag), number, task, mode);
    s11::set_camera_goal(rdram, ctx);
    return result_s32(ctx);
}

void finish_entry(uint8_t* rdram, uint32_t task) {
    store_u8(rdram, task + path_entry, static_cast<uint8_t>(load_u8(rdram, task + path_entry) + 1));
    store_u16(rdram, field_data_address(camera_path_marker), 0);
}

}  // namespace

// area_music_zone_handler(task): the first zone the player stands in starts its music, once.
ZEPHR_FUNC void func_801C8C28_57A6B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    if (!field_active(rdram)) return;
    uint8_t started = 0;
    const uint32_t record = load_u32(rdram, task + spawn_record);
    V3 player{};
    if (load_u16(rdram, game_state + 0x2C) == field_mode && load_s16(rdram, record + entry_size + entry::x) != 0 &&
        player_position(rdram, player)) {
        for (uint32_t e = record + entry_size; load_s16(rdram, e + entry::x) != 0; e += entry_size) {
            const float d = distance(rdram, ctx, player, entry_point(rdram, e));
            if (!(static_cast<float>(load_s16(rdram, e + entry::word)) > d)) continue;
            const uint32_t music = load_u16(rdram, e + entry::music_id);
            if (load_u8(rdram, field_data_address(area_music_started)) == 1 ||
                call_guest(rdram, ctx, s6::sound_is_playing, music) != 0)
                return;
            call_guest(rdram, ctx, s6::play_music, music);
            started = 1;
            break;
        }
    }
    store_u8(rdram, field_data_address(area_music_started), started);
}

// camera_path_wait_handler(task): waits until the player is within 40.0 of the trigger point.
ZEPHR_FUNC void func_801CB71C_57D1AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x40);
    store_u8(rdram, task + path_entry, 0);
    store_u8(rdram, task + speeds_ready, 0);
    store_u16(rdram, task + wait_count, 0);
    // The distance is only looked at while the field allows camera paths.
    if (!field_active(rdram) || load_u8(rdram, game_state + 0xEF5) != 0 || load_u32(rdram, game_state + 0xEF8) == 0 ||
        (load_u16(rdram, game_state + 0xEF0) & 0x20) == 0)
        return;
    V3 player{};
    if (!player_position(rdram, player)) return;
    const float d = distance(rdram, ctx, player, entry_point(rdram, load_u32(rdram, task + spawn_record)));
    if (!(d < trigger_distance)) return;
    store_u8(rdram, task + path_entry, 1);
    store_u16(rdram, field_data_address(camera_path_marker), 0);
    set_task_handler(rdram, ctx, task, path_handler);
}

// camera_path_handler(task): runs the current entry of the path.
ZEPHR_FUNC void func_801CB864_57D2F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x60);
    const uint32_t record = load_u32(rdram, task + spawn_record);
    const uint32_t camera = kind_record(rdram, state_word(rdram, 0xE8));
    const V3 eye = missing(camera) ? V3{} : load_v3(rdram, camera + 0x30);
    const V3 look = missing(camera) ? V3{} : load_v3(rdram, camera + 0x3C);
    const uint32_t eye_step = field_data_address(camera_path_eye_step);
    const uint32_t target_step = field_data_address(camera_path_target_step);

    uint32_t e = record + entry_size * load_u8(rdram, task + path_entry);
    uint16_t word = command_word(rdram, e);
    uint32_t command = command_of(word);
    const uint32_t count = count_of(word);
    if (command == 0) {
        if (camera_goal(rdram, ctx, release_tag, release_tag_number, task, 2, 1, 1.0f, eye, 1.0f, look) == 0)
            set_task_handler(rdram, ctx, task, wait_handler);
        return;
    }
    if (command == 4) return;
    if (command == 3) {
        if (load_u16(rdram, task + wait_count) < count) {
            store_u16(rdram, task + wait_count, static_cast<uint16_t>(load_u16(rdram, task + wait_count) + 1));
        } else {
            finish_entry(rdram, task);
            store_u16(rdram, task + wait_count, 0);
        }
        return;
    }
    for (;;) {
        const V3 eye_goal = entry_point(rdram, e), target_goal = entry_target(rdram, e);
        if (command == 2 && load_u8(rdram, task + speeds_ready) == 0) {
            const float n = static_cast<float>(count_of(word));
            store_f32(rdram, eye_step, distance(rdram, ctx, eye, eye_goal) / n);
            store_f32(rdram, target_step, distance(rdram, ctx, look, target_goal) / n);
            store_u8(rdram, task + speeds_ready, 1);
        } else if (command != 2) {
            store_f32(rdram, eye_step, 1.0f);
            store_f32(rdram, target_step, 1.0f);
        }
        // The mode word is the low byte of the command word's arithmetic shift.
        const uint32_t mode_word = static_cast<uint32_t>(static_cast<int16_t>(word) >> 12) & 0xFF;
        if (camera_goal(rdram, ctx, move_tag, move_tag_number, task, 0, mode_word, load_f32(rdram, eye_step), eye_goal,
                        load_f32(rdram, target_step), target_goal) != 0)
            return;
        store_u8(rdram, task + speeds_ready, 0);
        finish_entry(rdram, task);
        const uint32_t next = record + entry_size * load_u8(rdram, task + path_entry);
        // After a timed move a following cut is requested in the same frame.
        if (command != 2 || command_of(command_word(rdram, next)) != 1) return;
        e = next;
        word = command_word(rdram, e);
        command = 1;
    }
}
