// What the code of the scene modules in the shared slot at 0x802408F0 has in
// common: a module's own addresses (formed from the section's address slot),
// the game_state, task, kind-record and event-slot fields, the segment-2
// handlers the modules install or hand to the bank loaders, the objects and
// records they reach, the model animation routines as the actors' states call
// them, and the resident services with the frames their calls need. The
// support actions of section 14 and the camera requests are in
// velquora/scene_family/scene_support.h.
#pragma once

#include <array>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"
#include "velquora/section_153.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene_slot {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s153 = velquora::section_153;
namespace kernel = velquora::kernel;

inline constexpr uint32_t link_address = 0x802408F0;  // every scene module links at the slot
inline constexpr uint32_t game_state = section11::game_state::address;
inline constexpr uint32_t scenery_descriptor = 0x80164F40;  // section 11's object descriptor of scenery
// Section 11's bank table: per bank {pointer to two u16 resource ids, pointer to the entry words}.
inline constexpr uint32_t bank_table = globals::bank_table;
// Segment-2 handlers: the end handlers that actor and plain tasks install or
// hand to the bank loaders, and the actor handlers A and C of actor set-ups.
inline constexpr uint32_t retire_actor_task = 0x80127014;
inline constexpr uint32_t retire_task = 0x80126EAC;
inline constexpr uint32_t actor_handler_a = 0x8012E5B0;
inline constexpr uint32_t actor_handler_c = 0x8012E6BC;
// Bit 30 of a display word: the address names a data block of the module.
inline constexpr uint32_t module_display = 0x40000000;

// A datum, handler or variable of module `section` at its link-time address, where the code finds it now.
inline uint32_t own(uint16_t section, uint32_t link) { return relocated_address(section, link_address, link); }

// game_state fields the scene modules read and write.
namespace gs {
inline constexpr uint32_t exit_kind = 0x02;          // u16
inline constexpr uint32_t scene_id = 0x04;           // u16
inline constexpr uint32_t scene_entry = 0x06;        // u16
inline constexpr uint32_t tuning_column = 0x1D;      // u8: the column of the per-kind tuning rows
inline constexpr uint32_t frame_counter = 0x30;      // u16
inline constexpr uint32_t return_yaw = 0x32;         // u16
inline constexpr uint32_t spawn_parent = 0x3C;       // the area root task, parent of spawned tasks
inline constexpr uint32_t slot1_partner = 0x40;      // the task the directors put in event slot 1
inline constexpr uint32_t side_parent = 0x44;        // parent of the directors' side tasks
inline constexpr uint32_t collidable_parent = 0x50;  // root of the collidable tasks
inline constexpr uint32_t player_task = 0xDC;        // the player's (in a fight the first side's) task
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t play_gate = 0xF5;          // u8
inline constexpr uint32_t serial_counter = 0x104;    // u16
inline constexpr uint32_t request_pending = 0x18E;   // u16: section 14's request state
inline constexpr uint32_t request_kind = 0x192;      // u16
inline constexpr uint32_t request_start = 0x194;     // u16
inline constexpr uint32_t request_ack = 0x196;       // u16
inline constexpr uint32_t return_point = 0x198;      // three floats
inline constexpr uint32_t camera_block = 0x1E8;      // six floats: eye x, y, z, target x, y, z
inline constexpr uint32_t environment_values = 0x29C;  // two floats, saved at +0x2A4
inline constexpr uint32_t saved_values = 0x2A4;
inline constexpr uint32_t prop_velocity = 0x390;     // three floats
inline constexpr uint32_t intro_ended = 0x39C;       // u8
inline constexpr uint32_t fight_mode = 0x3A0;        // u8
inline constexpr uint32_t awaited_flag = 0x3A4;      // u16
inline constexpr uint32_t mode_byte = 0x3A6;         // u8
inline constexpr uint32_t arrival_stage = 0x434;     // u8
inline constexpr uint32_t distance = 0xB90;          // f32 between the combatants
inline constexpr uint32_t duel_marker = 0xBA2;       // u8
inline constexpr uint32_t request_mask = 0xEF0;      // u16
inline constexpr uint32_t environment = 0xF20;       // the environment colour block, bytes +0xF20..+0xF35
inline constexpr uint32_t scenery_colour = 0xF32;    // the four bytes new scenery takes as colour 2
inline constexpr uint32_t saved_colours = 0xF36;     // 19 bytes
inline constexpr uint32_t fight_phase = 0x1031;      // u8
inline constexpr uint32_t tint_task = 0x1044;
inline constexpr uint32_t spawner_task = 0x1048;
inline constexpr uint32_t camera_mirror = 0x104C;    // six s32: eye x, y, z, target x, y, z in thousandths
inline constexpr uint32_t actor_mirror = 0x1058;     // three s32: an actor's x, y, z in thousandths
inline constexpr uint32_t point = 0x1064;            // three s32: a point in thousandths
inline constexpr uint32_t side_task = 0x1100;
inline constexpr uint32_t side_task_b = 0x1104;
inline constexpr uint32_t intro_camera_task = 0x1118;
}  // namespace gs

// Task fields.
namespace task {
inline constexpr uint32_t handler_a = kernel::game_task::pre_handler;
inline constexpr uint32_t handler_c = kernel::game_task::post_handler;
inline constexpr uint32_t first_object = 0x24;
inline constexpr uint32_t work_flags = 0x2C;
inline constexpr uint32_t contact_result = 0x30;
inline constexpr uint32_t serial = 0x35;       // u8
inline constexpr uint32_t type = 0x36;         // u16
inline constexpr uint32_t spawn_record = 0x38;
inline constexpr uint32_t counter = 0x3C;      // u16: a state's frame counter
inline constexpr uint32_t velocity_x = 0x40;
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t model = 0x5C;        // the actor record
inline constexpr uint32_t collision_data = 0x74;
inline constexpr uint32_t actor_ready = 0x63;  // u8
inline constexpr uint32_t bank_value = 0x72;   // u16
inline constexpr uint32_t param = 0x90;        // u16
inline constexpr uint32_t signal = 0x92;       // u16: the go signal, then a frame counter
// Work-area halfwords by offset, where each task gives them its own meaning.
inline constexpr uint32_t work_90 = 0x90;
inline constexpr uint32_t work_92 = 0x92;
inline constexpr uint32_t work_94 = 0x94;
inline constexpr uint32_t work_9c = 0x9C;
inline constexpr uint32_t collidable = 0x800;  // work flag: the task's collision data is live
}  // namespace task

// Kind-record fields.
namespace kind {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t tilt = 0x10;  // u16
inline constexpr uint32_t yaw = 0x12;   // s16
inline constexpr uint32_t scale_x = 0x18;
inline constexpr uint32_t scale_y = 0x1C;
inline constexpr uint32_t scale_z = 0x20;
inline constexpr uint32_t flags = 0x24;
inline constexpr uint32_t model = 0x28;       // the model (a bank entry)
inline constexpr uint32_t display = 0x30;
inline constexpr uint32_t model_slot = 0x40;  // the model address a bank entry resolves to
inline constexpr uint32_t colour_1 = 0x48;  // red, green, blue, alpha
inline constexpr uint32_t alpha = 0x4B;
inline constexpr uint32_t colour_2 = 0x4C;
}  // namespace kind

// The camera object's kind record.
namespace camera_kind {
inline constexpr uint32_t eye = 0x30;     // three floats
inline constexpr uint32_t target = 0x3C;  // three floats
}  // namespace camera_kind

inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;  // filled by collect_objects
inline constexpr uint32_t object_visible = kernel::game_object::visible;
inline constexpr uint32_t part_count = 0x0C;  // u16 of the actor record
inline constexpr uint32_t blend_armed = 0x78;  // u16 of the actor record: the armed blend still to run
// Every part of a model, as the part masks of the animation routines name them.
inline constexpr uint32_t all_parts = 0x00FFFFFF;

// Word 0 of event slot n (0..4) in game_state.
inline constexpr uint32_t event_slot(uint32_t n) { return 0x1088 + 24 * n; }

// Objects of the object array and their kind records (+0x30 of scenery, +0x2C of actor parts).
inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t scenery_record(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t o = object(rdram, objects, i);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::small_record);
}
inline uint32_t part_record(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t o = object(rdram, objects, i);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}
// The kind records of an object: word +0x2C (actor parts, the player, the camera) and +0x30 (scenery); 0
// without an object.
inline uint32_t large_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t small_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::small_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
}
// The player task exists and its actor is ready (byte +0x63 read only when the task word is nonzero).
inline bool player_ready(const uint8_t* rdram) {
    const uint32_t p = load_u32(rdram, game_state + gs::player_task);
    return !missing(p) && load_u8(rdram, p + task::actor_ready) != 0;
}

// A task's first object (its object list's head) and its model record (the actor record).
inline uint32_t first_object(const uint8_t* rdram, uint32_t task_address) {
    return load_u32(rdram, task_address + task::first_object);
}
inline uint32_t model_record(const uint8_t* rdram, uint32_t task_address) {
    return load_u32(rdram, task_address + task::model);
}
// The scenery record of a task's first object (its object 0); 0 without a task or object.
inline uint32_t first_scenery_record(const uint8_t* rdram, uint32_t task_address) {
    if (missing(task_address)) return 0;
    return small_record(rdram, load_u32(rdram, task_address + task::first_object));
}
inline void set_visible(uint8_t* rdram, uint32_t object_address, uint8_t visible) {
    if (!missing(object_address)) store_u8(rdram, object_address + object_visible, visible);
}
// A byte or halfword of the task's spawn record; 0 without one.
inline uint8_t spawn_u8(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = load_u32(rdram, task_address + task::spawn_record);
    return missing(r) ? 0 : load_u8(rdram, r + offset);
}
inline uint16_t spawn_u16(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = load_u32(rdram, task_address + task::spawn_record);
    return missing(r) ? 0 : load_u16(rdram, r + offset);
}
// The kind record of a task's first object (an actor's root part); 0 without a task or object.
inline uint32_t first_part_record(const uint8_t* rdram, uint32_t task_address) {
    if (missing(task_address)) return 0;
    const uint32_t o = load_u32(rdram, task_address + task::first_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}

struct Vec3 {
    float x, y, z;
};
inline Vec3 vec3_at(const uint8_t* rdram, uint32_t address) {
    return {load_f32(rdram, address), load_f32(rdram, address + 4), load_f32(rdram, address + 8)};
}
inline void put_vec3(uint8_t* rdram, uint32_t address, const Vec3& v) {
    store_f32(rdram, address, v.x);
    store_f32(rdram, address + 4, v.y);
    store_f32(rdram, address + 8, v.z);
}
// Three floats of a record; (0, 0, 0) without one (the game does not check).
inline Vec3 record_vec3(const uint8_t* rdram, uint32_t record, uint32_t offset) {
    return missing(record) ? Vec3{0.0f, 0.0f, 0.0f} : vec3_at(rdram, record + offset);
}
// The player's position; (0, 0, 0) without a player object.
inline Vec3 player_position(const uint8_t* rdram) { return record_vec3(rdram, player_record(rdram), kind::x); }

// Field writes through a record that may be missing (a failed create): the step is skipped.
inline void put_f32(uint8_t* rdram, uint32_t record, uint32_t offset, float value) {
    if (!missing(record)) store_f32(rdram, record + offset, value);
}
inline void put_u32(uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t value) {
    if (!missing(record)) store_u32(rdram, record + offset, value);
}
inline void add_u16(uint8_t* rdram, uint32_t record, uint32_t offset, int32_t step) {
    if (!missing(record)) store_u16(rdram, record + offset, static_cast<uint16_t>(load_u16(rdram, record + offset) + step));
}
inline void put_u8(uint8_t* rdram, uint32_t record, uint32_t offset, uint8_t value) {
    if (!missing(record)) store_u8(rdram, record + offset, value);
}
inline void add_u8(uint8_t* rdram, uint32_t record, uint32_t offset, int32_t step) {
    if (!missing(record)) store_u8(rdram, record + offset, static_cast<uint8_t>(load_u8(rdram, record + offset) + step));
}
inline void or_u32(uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t bits) {
    if (!missing(record)) store_u32(rdram, record + offset, load_u32(rdram, record + offset) | bits);
}
inline void set_work_flags(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) | bits);
}
inline void clear_work_flags(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) & ~bits);
}
// A float field stepped by a double: widened, stepped, rounded back.
inline void add_f64(uint8_t* rdram, uint32_t record, uint32_t offset, double step) {
    if (missing(record)) return;
    store_f32(rdram, record + offset, static_cast<float>(static_cast<double>(load_f32(rdram, record + offset)) + step));
}
inline void put_colour(uint8_t* rdram, uint32_t record, uint32_t offset, uint8_t r, uint8_t g, uint8_t b) {
    put_u8(rdram, record, offset, r);
    put_u8(rdram, record, offset + 1, g);
    put_u8(rdram, record, offset + 2, b);
}
inline void put_colour(uint8_t* rdram, uint32_t record, uint32_t offset, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    put_colour(rdram, record, offset, r, g, b);
    put_u8(rdram, record, offset + 3, a);
}
// Colour 2 of a kind record from the scenery colour of game_state (+0xF32..+0xF35) as it stands now.
inline void copy_scenery_colour(uint8_t* rdram, uint32_t record) {
    if (!missing(record)) copy_guest_bytes(rdram, record + kind::colour_2, game_state + gs::scenery_colour, 4);
}
// Section 11's display block of placed props (segment 2).
inline constexpr uint32_t prop_display = 0x8017AF38;
// The look of a placed prop: display word 0x8017AF38, draw flag word 0x400 (stored, not added) and the scenery
// colour as colour 2.
inline void scene_look(uint8_t* rdram, uint32_t record) {
    put_u32(rdram, record, kind::display, prop_display);
    put_u32(rdram, record, kind::flags, 0x400);
    copy_scenery_colour(rdram, record);
}
inline void put_scale(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    put_f32(rdram, record, kind::scale_x, x);
    put_f32(rdram, record, kind::scale_y, y);
    put_f32(rdram, record, kind::scale_z, z);
}
inline void put_position(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    put_f32(rdram, record, kind::x, x);
    put_f32(rdram, record, kind::y, y);
    put_f32(rdram, record, kind::z, z);
}

// A float in thousandths, truncated toward zero, into a game_state word (the mirrors at +0x104C..+0x106C).
inline void mirror_thousandths(uint8_t* rdram, uint32_t game_state_offset, float v) {
    store_s32(rdram, game_state + game_state_offset, zephr::trunc_to_s32(v * 1000.0f));
}
// `count` floats from `from` in thousandths into the game_state words from `game_state_offset` on.
inline void mirror_floats(uint8_t* rdram, uint32_t game_state_offset, uint32_t from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) mirror_thousandths(rdram, game_state_offset + 4 * i, load_f32(rdram, from + 4 * i));
}
// The camera's eye and target in thousandths (game_state +0x104C..); nothing without a camera object.
inline void mirror_camera(uint8_t* rdram) {
    const uint32_t c = camera_record(rdram);
    if (!missing(c)) mirror_floats(rdram, gs::camera_mirror, c + camera_kind::eye, 6);
}

// The timed-state pattern: a non-zero u16 counter is stored minus 1 and the
// state's step runs (true); on the frame that reads 0 the end action runs (false).
inline bool count_down(uint8_t* rdram, uint32_t task_address, uint32_t offset = task::signal) {
    const uint16_t c = load_u16(rdram, task_address + offset);
    if (c == 0) return false;
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(c - 1));
    return true;
}
// The countdown that ends on 0: a non-zero u16 is counted down and the state stays (false); on the frame that
// finds 0 it stores -1 (0xFFFF) and answers true (the end actions run and usually write a new countdown).
inline bool countdown_ended(uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint16_t c = load_u16(rdram, task_address + offset);
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(c - 1));
    return c == 0;
}
// A frame counter that tests its old value: stores old + 1 and gives the old value.
inline uint32_t count_frame(uint8_t* rdram, uint32_t task_address, uint32_t offset = task::counter) {
    const uint16_t old = load_u16(rdram, task_address + offset);
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(old + 1));
    return old;
}
// Sets the signal halfword of the task named by a game_state word (slot or side-task word); a zero word is skipped.
inline void signal_task_in(uint8_t* rdram, uint32_t game_state_offset, uint16_t value = 1) {
    const uint32_t t = load_u32(rdram, game_state + game_state_offset);
    if (!missing(t)) store_u16(rdram, t + task::signal, value);
}

// Resident services, each with the frame its call needs.
inline void install(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, handler);
}
inline void install_own(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t task_address, uint32_t handler) {
    install(rdram, ctx, task_address, own(section, handler));
}
inline void pausable(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task_address);
}
inline void sound_alt(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, sound);
}
inline void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id);
}
inline void music(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_music, id);
}
inline bool flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task_address);
}
inline uint32_t create_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object_wrapper, task_address, scenery_descriptor));
}
// Fills the shared object array with the task's objects; gives their count.
inline uint32_t collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task_address));
}
inline void set_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t bank,
                           uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_address, index, bank, entry);
}
inline void sort_key(uint8_t* rdram, zephr_context* ctx, uint32_t object_address, uint32_t key) {
    if (missing(object_address)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_object_sort_key, object_address, key);
}
// create_object(task, a copy of the scenery descriptor in the frame with its sort key replaced): the object or 0.
inline uint32_t create_keyed_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t key) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, copy + 4, key);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task_address, copy));
}
// `copies` objects from the scenery descriptor with its sort key replaced (one copy of it in the frame), created on
// the task; then the task's objects collected. Gives their count: the object array holds other tasks' objects
// beyond it, so an index at or past the count names none of this task's.
inline uint32_t build_keyed_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t key,
                                    uint32_t copies = 1) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, copy + 4, key);
    for (uint32_t i = 0; i < copies; ++i) call_guest(rdram, ctx, s6::create_object, task_address, copy);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task_address));
}
// create_task_from_descriptor(parent, the five words of module `section`'s descriptor at `link`, layer): the task or 0.
inline uint32_t task_from_descriptor(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t parent,
                                     uint32_t link, uint32_t layer) {
    const uint32_t d = own(section, link);
    GuestFrame frame(ctx, 0x20);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, parent, load_u32(rdram, d),
                                            load_u32(rdram, d + 4), load_u32(rdram, d + 8), load_u32(rdram, d + 12),
                                            load_u32(rdram, d + 16), layer));
}
// set_task_type_and_load_bank(task, end handler, value, type): true once the type's bank is ready.
inline bool type_bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t end_handler,
                            uint32_t value, uint32_t type) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::set_task_type_and_load_bank, task_address, end_handler, value, type) == 1;
}
// load_task_bank(task, end handler): true once the bank of the spawn record's type is ready.
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t end_handler) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::load_task_bank, task_address, end_handler) == 1;
}
// create_actor_task_default(task, type, mode, actor byte, behaviour): the actor's task or 0.
inline int32_t become_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t type, uint32_t mode,
                            uint32_t actor_byte, uint32_t behaviour) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::create_actor_task_default, task_address, type, mode, actor_byte, behaviour);
}
// The actor handlers A and C of an actor set-up.
inline void actor_handlers(uint8_t* rdram, uint32_t task_address) {
    store_u32(rdram, task_address + task::handler_a, actor_handler_a);
    store_u32(rdram, task_address + task::handler_c, actor_handler_c);
}
// The type (u16 +0x02) of the task's spawn record; 0 without one.
inline uint32_t spawn_type(const uint8_t* rdram, uint32_t task_address) { return spawn_u16(rdram, task_address, 0x02); }
// The actor set-up of the scene's event tasks: handlers A and C, then the task itself made an actor (mode 2) of
// its spawn record's type with the actor byte and module `section`'s behaviour handler at `behaviour`.
inline void become_spawn_actor(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t task_address,
                               uint32_t actor_byte, uint32_t behaviour) {
    actor_handlers(rdram, task_address);
    become_actor(rdram, ctx, task_address, spawn_type(rdram, task_address), 2, actor_byte, own(section, behaviour));
}

inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag);
}
// get_game_state_byte_3a0: the fight mode byte (1 while the combat records serve as the item store).
inline uint32_t fight_mode(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_byte_3a0)) & 0xFF;
}
// get_state_bit_435: the scene's end bit.
inline bool state_bit_435(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
}
inline uint32_t random_below(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}
inline float sin13(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}
inline float cos13(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
}
// sin_13bit and cos_13bit of a yaw, in that order.
struct SinCos {
    float sin, cos;
};
inline SinCos sin_cos(uint8_t* rdram, zephr_context* ctx, uint32_t yaw) {
    const float s = sin13(rdram, ctx, yaw);
    return {s, cos13(rdram, ctx, yaw)};
}
// atan2_13bit(dx, dz): the 13-bit direction of the offset.
inline int32_t bearing(uint8_t* rdram, zephr_context* ctx, float dx, float dz) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
}
inline bool message_idle(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::message_idle) != 0;
}
// The message of module `section` at `link`: started, or (if_idle) started only when no message runs.
inline void start_message(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t link) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, own(section, link));
}
inline void start_message_if_idle(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t link) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message_if_idle, own(section, link));
}
// request_game_mode(mode, scene, a, b, c): 1 when accepted, 0 while another request is pending.
inline int32_t request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t a, uint32_t b,
                            uint32_t c) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_game_mode, mode, scene, a, b, c);
}
// start_screen_fade(parent, black, `frames` frames, 0, fade mode, 0).
inline void black_fade(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t frames, uint32_t mode) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, parent, uint32_t{0}, uint32_t{0}, uint32_t{0}, frames, uint32_t{0}, mode,
               uint32_t{0});
}
// create_task(parent, module `section`'s task descriptor at `link`): the child task or 0.
inline uint32_t create_child_task(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t parent, uint32_t link) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, own(section, link)));
}
// create_object_wrapper(task, descriptor): the object or 0.
inline uint32_t create_object_from(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object_wrapper, task_address, descriptor));
}
inline uint32_t bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, bank, entry));
}
// set_indexed_object_model_address(task, bank, entry, object, slot).
inline void set_model(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t bank, uint32_t entry,
                      uint32_t index = 0, uint32_t slot = 0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_model_address, task_address, bank, entry, index, slot);
}
// set_indexed_object_bank_entry_by_type(task, object, entry): the entry of the task's type bank.
inline void type_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task_address, index, entry);
}
inline void place_from_spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task_address, index);
}
// play_sound_at_position(the point, sound, volume, distance scale).
inline void sound_at(uint8_t* rdram, zephr_context* ctx, const Vec3& at, uint32_t id, float volume, float distance) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::play_sound_at_position, at.x, at.y, at.z, id, volume, distance);
}
// The sound at a kind record's position (x, y, z at +0x04..+0x0C).
inline void sound_at_record(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t id, float volume,
                            float distance = 1.0f) {
    sound_at(rdram, ctx, vec3_at(rdram, record + kind::x), id, volume, distance);
}
// set_controller_rumble(channel, a, b).
inline void rumble(uint8_t* rdram, zephr_context* ctx, uint32_t channel, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_controller_rumble, channel, a, b);
}

// Section 153's effect task of kind `kind_byte` at `at` with the speeds: spawn_effect_task_at(point, speeds, kind).
inline int32_t spawn_effect(uint8_t* rdram, zephr_context* ctx, const Vec3& at, const Vec3& speed, uint32_t kind_byte) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), at.x, at.y, at.z, speed.x, speed.y,
                      speed.z, kind_byte);
}
// One particle of spawn_task_from_table_75c40: position, speeds, the float for +0x94, the seven colour bytes
// (+0xA8, +0xA9, +0xAA, +0xAC, +0xAD, +0xAE, +0xAB), the signed byte for +0x92, the float for +0xA4 and the
// bytes for +0x90 and +0x91.
struct Particle {
    Vec3 position;
    Vec3 speed;
    float f94;
    std::array<uint8_t, 7> bytes;
    int32_t fade;  // the signed byte for +0x92
    float size;
    uint8_t kind;
    uint8_t kind_2 = 0;
};
inline int32_t spawn_particle(uint8_t* rdram, zephr_context* ctx, const Particle& p) {
    GuestFrame frame(ctx, 0x50);
    const auto& b = p.bytes;
    return call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.position.x, p.position.y, p.position.z, p.speed.x,
                      p.speed.y, p.speed.z, p.f94, uint32_t{b[0]}, uint32_t{b[1]}, uint32_t{b[2]}, uint32_t{b[3]},
                      uint32_t{b[4]}, uint32_t{b[5]}, uint32_t{b[6]}, p.fade, p.size, uint32_t{p.kind},
                      uint32_t{p.kind_2});
}

// The actors' animation and placement, as their states call them.
// animate_model(objects, model record): one frame of the model's motion; true once the motion has played to
// its end (the states wait for that).
inline bool animate_model_ended(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::animate_model, objects, model_record(rdram, task_address)) != 0;
}
// animate_model_masked(objects, model record, mask): one frame of the motion of the parts of the mask.
inline void animate_parts(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t mask) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::animate_model_masked, objects, model_record(rdram, task_address), mask);
}
// blend_model_animation(objects, model record, the motion record's three words at `motion`, frames): one
// frame of the blend of every part toward that motion over `frames` frames; true once the blend is complete.
inline bool blend_to_motion_ended(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                  uint32_t motion, uint32_t frames) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s6::blend_model_animation, objects, load_u32(rdram, task_address + task::model),
                      load_u32(rdram, motion), load_u32(rdram, motion + 4), load_u32(rdram, motion + 8),
                      frames & 0xFFFF) != 0;
}
// set_objects_vec5c_by_mask(objects, the motion record's three words at `motion`, mask): the motion the parts
// of the mask play from now on.
inline void set_parts_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t motion,
                             uint32_t mask = all_parts) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, motion), load_u32(rdram, motion + 4),
               load_u32(rdram, motion + 8), mask);
}
// The blend toward the motion at `motion`, and once it is complete that motion set on every part: true then.
inline bool blend_then_set_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                  uint32_t motion, uint32_t frames) {
    if (!blend_to_motion_ended(rdram, ctx, task_address, objects, motion, frames)) return false;
    set_parts_motion(rdram, ctx, objects, motion);
    return true;
}
// test_task_contact_once(objects, model record, the motion record's three words at `motion`, frames): the armed
// blend toward that motion (model u16 +0x78 set); true while it still runs, false once complete (the game clears
// the armed halfword then) or when nothing is armed.
inline bool armed_blend_running(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                uint32_t motion, uint32_t frames) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::test_task_contact_once, objects, load_u32(rdram, task_address + task::model),
                      load_u32(rdram, motion), load_u32(rdram, motion + 4), load_u32(rdram, motion + 8),
                      frames & 0xFFFF) != 0;
}
// Arms the next blend (u16 +0x78 of the model record); a task without a model record is left alone.
inline void arm_blend(uint8_t* rdram, uint32_t task_address) {
    const uint32_t model = load_u32(rdram, task_address + task::model);
    if (!missing(model)) store_u16(rdram, model + blend_armed, 1);
}
// get_part_world_position(out, objects, model record, part) through a local of the guest frame.
inline Vec3 part_position(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t part) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, load_u32(rdram, task_address + task::model), part);
    return vec3_at(rdram, out);
}
inline bool near_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::task_near_player_xz, task_address, radius) != 0;
}
// turn_task_toward_player(task, step): 0 once the task faces the player.
inline int32_t turn_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t step) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::turn_task_toward_player, task_address, step);
}
// The task's root part faces the point (gx, gz): d = (yaw - direction to the point) & 0x1FFF in 0..window or
// 8192-window..8190 (8191 never counts); false without a root part.
inline bool faces_point(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float gx, float gz,
                        uint32_t window = 511) {
    const uint32_t c = first_part_record(rdram, task_address);
    if (missing(c)) return false;
    const int32_t a = bearing(rdram, ctx, gx - load_f32(rdram, c + kind::x), gz - load_f32(rdram, c + kind::z));
    const uint32_t d = static_cast<uint32_t>(load_s16(rdram, c + kind::yaw) - a) & 0x1FFF;
    return d <= window || (d >= 8192 - window && d <= 8190);
}
// The task's root part faces the player; false without a player.
inline bool faces_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return false;
    return faces_point(rdram, ctx, task_address, load_f32(rdram, p + kind::x), load_f32(rdram, p + kind::z));
}
// start_angled_velocity(angle, vertical, horizontal, the push halfword at `push_half`): section 153's push of
// the player.
inline void push_player(uint8_t* rdram, zephr_context* ctx, int32_t angle, float vertical, float horizontal,
                        uint32_t push_half) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_angled_velocity_address),
               static_cast<int32_t>(static_cast<int16_t>(angle)), vertical, horizontal,
               static_cast<int32_t>(load_s16(rdram, push_half)));
}

// The scripted movers (actor tasks section 11 moves to a point record of three floats): the full move, the timed
// move over `frames` frames, the timed move then the full one, the placement, the yaw, and whether one still moves.
inline void move_actor(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation, actor_task, point);
}
inline void move_actor_timed(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point, uint32_t frames) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation_timed, actor_task, point, frames);
}
inline void move_actor_timed_then_full(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point,
                                       uint32_t frames) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation_timed_then_full, actor_task, point, frames);
}
inline void place_actor_task(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, float x, float y, float z) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_position, actor_task, x, y, z);
}
inline void turn_actor_task(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t yaw) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_yaw, actor_task, yaw);
}
inline bool actor_moving(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::actor_animation_running, actor_task) != 0;
}

// Section 17's event-script services (an overlay: reached through the function map) and the event slots.
inline void init_script_of(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t task_address,
                           uint32_t script) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::init_event_script_address), task_address, own(section, script));
}
inline bool run_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s17::run_event_script_address), task_address) != 0;
}
inline bool slots_ready(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s17::event_slots_ready_address)) != 0;
}
inline void set_slot(uint8_t* rdram, uint32_t n, uint32_t task_address) {
    store_u32(rdram, game_state + event_slot(n), task_address);
}
// Event slot 1 takes the partner task of game_state +0x40.
inline void partner_in_slot1(uint8_t* rdram) { set_slot(rdram, 1, load_u32(rdram, game_state + gs::slot1_partner)); }
inline uint32_t slot_task(const uint8_t* rdram, uint32_t n) { return load_u32(rdram, game_state + event_slot(n)); }

// The empty state: the two arguments in their home slots of the caller's frame.
inline void rest(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

}  // namespace velquora::scene_slot
