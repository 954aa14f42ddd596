// What the code of the scene modules in the shared slot at 0x802408F0 has in
// common with the families the modules share: a module's own addresses
// (formed from the section's address slot), the task, kind-record and
// event-slot fields, the segment-2 handlers the modules install or hand to
// the bank loaders, and the resident services with the frames their calls
// need.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"
#include "velquora/section_data.h"

namespace velquora::scene_slot {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

inline constexpr uint32_t link_address = 0x802408F0;  // every scene module links at the slot
inline constexpr uint32_t game_state = section11::game_state::address;
inline constexpr uint32_t scenery_descriptor = 0x80164F40;  // section 11's object descriptor of scenery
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

// Task fields.
namespace task {
inline constexpr uint32_t handler_a = 0x18;
inline constexpr uint32_t handler_c = 0x20;
inline constexpr uint32_t first_object = 0x24;
inline constexpr uint32_t work_flags = 0x2C;
inline constexpr uint32_t contact_result = 0x30;
inline constexpr uint32_t serial = 0x35;       // u8
inline constexpr uint32_t spawn_record = 0x38;
inline constexpr uint32_t model = 0x5C;        // the actor record
inline constexpr uint32_t actor_ready = 0x63;  // u8
inline constexpr uint32_t bank_value = 0x72;   // u16
inline constexpr uint32_t param = 0x90;        // u16
inline constexpr uint32_t signal = 0x92;       // u16: the go signal, then a frame counter
inline constexpr uint32_t work_94 = 0x94;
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
inline constexpr uint32_t display = 0x30;
inline constexpr uint32_t colour_1 = 0x48;  // red, green, blue, alpha
inline constexpr uint32_t alpha = 0x4B;
inline constexpr uint32_t colour_2 = 0x4C;
}  // namespace kind

inline constexpr uint32_t object_visible = kernel::game_object::visible;
inline constexpr uint32_t part_count = 0x0C;  // u16 of the actor record
inline constexpr uint32_t contact_armed = 0x78;  // u16 of the actor record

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
// The kind record of a task's first object (an actor's root part); 0 without a task or object.
inline uint32_t first_part_record(const uint8_t* rdram, uint32_t task_address) {
    if (missing(task_address)) return 0;
    const uint32_t o = load_u32(rdram, task_address + task::first_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}

// Field writes through a record that may be missing (a failed create): the step is skipped.
inline void put_f32(uint8_t* rdram, uint32_t record, uint32_t offset, float value) {
    if (!missing(record)) store_f32(rdram, record + offset, value);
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

// The timed-state pattern: a non-zero u16 counter is stored minus 1 and the
// state's step runs (true); on the frame that reads 0 the end action runs (false).
inline bool count_down(uint8_t* rdram, uint32_t task_address, uint32_t offset = task::signal) {
    const uint16_t c = load_u16(rdram, task_address + offset);
    if (c == 0) return false;
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(c - 1));
    return true;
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
inline void collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::collect_task_objects, task_address);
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
// create_actor_task_default(task, type, mode, actor byte, behaviour).
inline void become_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t type, uint32_t mode,
                         uint32_t actor_byte, uint32_t behaviour) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task_address, type, mode, actor_byte, behaviour);
}
// The actor handlers A and C of an actor set-up.
inline void actor_handlers(uint8_t* rdram, uint32_t task_address) {
    store_u32(rdram, task_address + task::handler_a, actor_handler_a);
    store_u32(rdram, task_address + task::handler_c, actor_handler_c);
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
inline uint32_t slot_task(const uint8_t* rdram, uint32_t n) { return load_u32(rdram, game_state + event_slot(n)); }

// The empty state: the two arguments in their home slots of the caller's frame.
inline void rest(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

}  // namespace velquora::scene_slot
