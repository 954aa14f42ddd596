// An area's spawn lists and the two kinds of request that run while it
// lives: the scene change, which creates the records of its mask at once,
// and the subscene change, which only publishes a value that armed tasks
// compare with their own mask. The request bytes move on once a frame, so
// either request is taken at most once in two frames. Beside them: placing
// an object of a task at its spawn position.
#include "velquora/section_011/descriptor_task.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
namespace scene = velquora::section11::scene_record;
namespace spawn = velquora::section11::spawn_record;
namespace spawned = velquora::section11::spawned_task;
namespace object = velquora::kernel::game_object;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;

// Creates the task of one taken record under the area root; a pool that
// cannot give one stops the game.
void spawn_record_task(uint8_t* rdram, zephr_context* ctx, GuestFrame& frame, uint32_t record) {
    const uint16_t type = load_u16(rdram, record + spawn::spawn_type);
    // Such a record can be taken from a list, but it makes no task and uses up no serial number.
    if (type == spawn::no_task) return;
    // Types count from 1 and the table from 0, so type 1 reads the first entry and type 3 the word
    // at offset 8. Type 0 cannot arrive here, because it ends the list in `walk_list`.
    const uint32_t descriptor = load_u32(rdram, globals::spawn_descriptor_table + 4 * (type - 1u));
    const uint32_t made = velquora::section11::create_from_descriptor(
        rdram, ctx, frame, load_u32(rdram, state + ms::spawn_parent), descriptor,
        load_u16(rdram, record + spawn::layer) & 0xFF);
    // Returning after the halt call keeps the stores below from writing through a null task
    // address.
    if (made == 0) {
        call_guest(rdram, ctx, s11::halt_game, 1u);
        return;
    }
    // The task keeps the address of its record, from which
    // `place_indexed_object_from_spawn_record` later reads the position and yaw.
    store_u32(rdram, made + spawned::spawn_record, record);
    store_u16(rdram, made + spawned::type, load_u16(rdram, record + spawn::task_type));
    const uint16_t serial = load_u16(rdram, state + ms::spawn_serial);
    // The counter is 16 bits wide but a task keeps only the low byte, so counter values 0x0005 and
    // 0x0105 both give serial 5. A serial is therefore not unique once more than 256 tasks have
    // been made.
    store_u8(rdram, made + spawned::serial, static_cast<uint8_t>(serial));
    store_u16(rdram, state + ms::spawn_serial, static_cast<uint16_t>(serial + 1));
}

// Walks fixed-size records until one has spawn type 0, so a list that starts with such a record is
// empty. `taken` gets the subscene mask and the variant mask and decides whether the record
// becomes a task.
template <typename Taken>
void walk_list(uint8_t* rdram, zephr_context* ctx, uint32_t list, Taken taken) {
    GuestFrame frame(ctx, 0x20);
    for (uint32_t record = list; load_u16(rdram, record + spawn::spawn_type) != 0; record += spawn::size)
        if (taken(load_u16(rdram, record + spawn::subscene_mask), load_u16(rdram, record + spawn::variant_mask)))
            spawn_record_task(rdram, ctx, frame, record);
}

// Both lists of an area's scene record, through `walker`.
void run_lists(uint8_t* rdram, zephr_context* ctx, uint32_t area, uint32_t selector, zephr_func_t* walker) {
    // The first list is given by its address, the second as an offset into a resource, and either
    // may be absent. `selector` is handed on unread: it holds variant bits for the setup walker
    // and a scene mask for the scene change walker.
    const uint32_t record = load_u32(rdram, globals::scene_table + 4 * area);
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    const uint32_t first = load_u32(rdram, record + scene::first_list);
    if (first != 0) call_guest(rdram, ctx, walker, first, selector);
    const uint16_t resource = load_u16(rdram, record + scene::second_resource);
    if (resource != 0) {
        const uint32_t base = static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, uint32_t{resource}));
        // Only the low 24 bits of the offset count: 0x03000040 adds 0x40 to the resource's base
        // address.
        call_guest(rdram, ctx, walker, base + (load_u32(rdram, record + scene::second_offset) & 0xFFFFFF), selector);
    }
}

// Either kind of request blocks both, so a scene change and a subscene change are never accepted
// while the other is pending.
bool either_pending(const uint8_t* rdram) {
    return load_u8(rdram, state + ms::scene_change_pending) != 0 ||
           load_u8(rdram, state + ms::subscene_change_pending) != 0;
}

// Finds the record that holds an object's position and yaw, preferring the large one and falling
// back to the small one. The result can be 0, so both placing functions test it before they write.
uint32_t kind_record(const uint8_t* rdram, uint32_t index) {
    const uint32_t o = load_u32(rdram, globals::task_object_array + 4 * index);
    if (missing(o)) return 0;
    const uint32_t large = load_u32(rdram, o + object::large_record);
    return large != 0 ? large : load_u32(rdram, o + object::small_record);
}

}  // namespace

// spawn_setup_records(list, variant bits): the records of subscene mask 0
ZEPHR_FUNC void func_80126198_5058A8(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t variant = static_cast<uint16_t>(arg_u32(ctx, 1));
    // Records with subscene mask 0 belong to the area as a whole and are made here. A scene change
    // needs a shared mask bit, so it never creates them a second time. In both walks a record
    // without a matching variant bit is passed over.
    walk_list(rdram, ctx, arg_u32(ctx, 0),
              [&](uint16_t subscene, uint16_t variants) { return subscene == 0 && (variants & variant) != 0; });
}

// run_scene_setup_lists(area, variant bits)
ZEPHR_FUNC void func_801262D4_5059E4(uint8_t* rdram, zephr_context* ctx) {
    run_lists(rdram, ctx, static_cast<uint16_t>(arg_u32(ctx, 0)), static_cast<uint16_t>(arg_u32(ctx, 1)),
              s11::spawn_setup_records);
}

// clear_words_2c_30(record)
ZEPHR_FUNC void func_80126360_505A70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    if (missing(record)) return;
    store_u32(rdram, record + 0x2C, 0);
    store_u32(rdram, record + 0x30, 0);
}

// place_indexed_object_from_spawn_record(task, index): position in tenths, yaw
ZEPHR_FUNC void func_8012636C_505A7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t kind = kind_record(rdram, arg_u32(ctx, 1));
    const uint32_t record = missing(t) ? 0 : load_u32(rdram, t + spawned::spawn_record);
    if (missing(kind) || missing(record)) return;
    const uint32_t coords[3] = {spawn::x, spawn::y, spawn::z};
    // Coordinates are stored as signed whole tenths: -125 becomes -12.5. The division is done in
    // double and rounded to float once, at the end.
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, kind + 0x04 + 4 * i,
                  static_cast<float>(static_cast<double>(load_s16(rdram, record + coords[i])) / 10.0));
    store_u16(rdram, kind + 0x12, load_u16(rdram, record + spawn::yaw));
}

// place_indexed_object(_, index, x, y, z, yaw)
ZEPHR_FUNC void func_801264D4_505BE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t kind = kind_record(rdram, arg_u32(ctx, 1));
    if (missing(kind)) return;
    // Unlike the function above, this one copies the coordinate words unchanged, so the caller
    // passes them as the bits of finished floats, not in tenths. The z word and the yaw come from
    // the stack.
    store_u32(rdram, kind + 0x04, arg_u32(ctx, 2));
    store_u32(rdram, kind + 0x08, arg_u32(ctx, 3));
    store_u32(rdram, kind + 0x0C, arg_word(rdram, ctx, 4));
    store_u16(rdram, kind + 0x12, static_cast<uint16_t>(arg_word(rdram, ctx, 5)));
}

// spawn_scene_change_records(list, mask): the records of the mask's subscenes
ZEPHR_FUNC void func_80126570_505C80(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t mask = static_cast<uint16_t>(arg_u32(ctx, 1));
    // The variant bits come from the mode state because the second argument already carries the
    // mask. A record with subscene mask 4 is taken for mask 5, but not for mask 3.
    const uint16_t variant = load_u16(rdram, state + gs::variant_bits);
    walk_list(rdram, ctx, arg_u32(ctx, 0),
              [&](uint16_t subscene, uint16_t variants) { return (subscene & mask) != 0 && (variants & variant) != 0; });
}

// run_scene_change_lists(area, mask)
ZEPHR_FUNC void func_801266B8_505DC8(uint8_t* rdram, zephr_context* ctx) {
    run_lists(rdram, ctx, static_cast<uint16_t>(arg_u32(ctx, 0)), static_cast<uint16_t>(arg_u32(ctx, 1)),
              s11::spawn_scene_change_records);
}

// advance_request_flags(): the start of a frame
ZEPHR_FUNC void func_80126744_505E54(uint8_t* rdram, zephr_context*) {
    // An accepted request sets both bytes to 1. The first advance keeps pending at 1 and clears
    // the other byte, and the second finds that one 0 and drops pending. The order matters:
    // clearing the "now" byte first would end the request one advance early.
    store_u8(rdram, state + ms::scene_change_pending, load_u8(rdram, state + ms::scene_change_now) != 0 ? 1 : 0);
    store_u8(rdram, state + ms::scene_change_now, 0);
    if (load_u8(rdram, state + ms::subscene_change_now) != 0) {
        store_u8(rdram, state + ms::subscene_change_pending, 1);
    } else {
        store_u8(rdram, state + ms::subscene_change_pending, 0);
        // The published value lasts exactly as long as its pending byte, so tasks that compare
        // against it find 0 once the request has run out.
        store_u16(rdram, state + ms::subscene_value, 0);
    }
    store_u8(rdram, state + ms::subscene_change_now, 0);
}

// clear_request_flags()
ZEPHR_FUNC void func_80126794_505EA4(uint8_t* rdram, zephr_context*) {
    store_u8(rdram, state + ms::scene_change_now, 0);
    store_u8(rdram, state + ms::scene_change_pending, 0);
    store_u8(rdram, state + ms::subscene_change_now, 0);
    store_u8(rdram, state + ms::subscene_change_pending, 0);
    store_u16(rdram, state + ms::subscene_value, 0);
    store_u32(rdram, state + ms::load_owner, 0);
}

// request_scene_change(mask) -> 1 accepted (the records are made now), 0 refused
ZEPHR_FUNC void func_80126820_505F30(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t mask = static_cast<uint16_t>(arg_u32(ctx, 0));
    // Recorded before the pending test, so the last mask also reflects a request that is then
    // refused.
    store_u16(rdram, state + ms::last_scene_mask, mask);
    if (either_pending(rdram)) return return_s32(ctx, 0);
    // Both bytes are raised before the lists run, so another request made while the records are
    // being created is refused.
    store_u8(rdram, state + ms::scene_change_pending, 1);
    store_u8(rdram, state + ms::scene_change_now, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::run_scene_change_lists, uint32_t{load_u16(rdram, state + gs::request_area_id)},
               uint32_t{mask});
    return_s32(ctx, 1);
}

// request_subscene_change(value) -> 1 accepted, 0 refused
ZEPHR_FUNC void func_80126880_505F90(uint8_t* rdram, zephr_context* ctx) {
    // A refused request leaves the value published by an earlier one in place. An accepted one
    // only stores the value and walks no list.
    if (either_pending(rdram)) return return_s32(ctx, 0);
    store_u8(rdram, state + ms::subscene_change_pending, 1);
    store_u8(rdram, state + ms::subscene_change_now, 1);
    store_u16(rdram, state + ms::subscene_value, static_cast<uint16_t>(arg_u32(ctx, 0)));
    return_s32(ctx, 1);
}

// scene_change_pending() -> byte +0x182
ZEPHR_FUNC void func_80126950_506060(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + ms::scene_change_pending));
}

// subscene_change_pending() -> byte +0x187
ZEPHR_FUNC void func_8012695C_50606C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + ms::subscene_change_pending));
}
