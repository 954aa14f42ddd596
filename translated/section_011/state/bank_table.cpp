// The bank table: every model, display list, animation and collision mesh is
// named by a (bank, entry) pair. These services turn a pair into a guest
// address or bind it to an object's kind record or a task's collision slot.
// A bank record holds a pointer to its two u16 resource tags and one to its
// array of entry words (segmented addresses; segment 0xD lies in the second
// resource, every other one in the first).
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "state_access.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace gs = velquora::section11::game_state;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;
namespace globals = velquora::globals;
namespace bank = velquora::section11::bank_record;
namespace rec = velquora::section11::bound_kind_record;

struct Bank {
    uint32_t record;
    uint16_t id0() const { return id(0); }
    uint16_t id1() const { return id(1); }
    uint16_t id(int which) const { return load_u16(rdram_, load_u32(rdram_, record + bank::resource_ids) + 2 * which); }
    uint32_t entry(uint32_t index) const {
        return load_u32(rdram_, load_u32(rdram_, record + bank::entries) + 4 * index);
    }
    const uint8_t* rdram_;
};

// Banks and entries index their arrays unchecked, as words.
Bank bank_of(const uint8_t* rdram, uint32_t number) {
    return {load_u32(rdram, globals::bank_table + 4 * number), rdram};
}

uint32_t object_at(const uint8_t* rdram, uint32_t index) {
    return load_u32(rdram, globals::task_object_array + 4 * index);
}

using velquora::section11::access::first_object;
using velquora::section11::access::kind_record_of;

// (resource base + entry word) AND 0xFFFFFF: the carry of the offset stays,
// the segment bits and the base's top byte go. The slot search runs first,
// as in the game, though only the address is used.
uint32_t resolve(uint8_t* rdram, zephr_context* ctx, uint32_t bank_number, uint32_t entry_index) {
    const Bank b = bank_of(rdram, bank_number);
    const uint32_t word = b.entry(entry_index);
    const uint16_t id = ((word >> 24) & 0xF) == 0xD ? b.id1() : b.id0();
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{id});
    const uint32_t base = call_guest(rdram, ctx, s6::resource_address, uint32_t{id});
    return (base + word) & 0x00FFFFFF;
}

uint16_t bind_entry(uint8_t* rdram, uint32_t index, uint32_t bank_number, uint32_t entry_index) {
    const Bank b = bank_of(rdram, bank_number);
    const uint32_t record = kind_record_of(rdram, object_at(rdram, index));
    const uint16_t id1 = b.id1();
    if (missing(record)) return id1;  // the game writes through the object unchecked
    store_u32(rdram, record + rec::entry_word, b.entry(entry_index));
    store_u16(rdram, record + rec::first_resource, b.id0());
    store_u16(rdram, record + rec::second_resource, id1);
    return id1;
}

}  // namespace

// set_task_collision_model(task, bank, entry): collidable with the mesh at
// the entry in the bank's first resource, placed where the first object is.
ZEPHR_FUNC void func_8012C228_50B938(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Bank b = bank_of(rdram, arg_u32(ctx, 1));
    const uint32_t word = b.entry(arg_u32(ctx, 2));
    if (missing(t)) return;
    store_u32(rdram, t + task::work, load_u32(rdram, t + task::work) | velquora::section11::collision_task::collidable);
    uint32_t mesh;
    {
        GuestFrame frame(ctx, 0x18);
        mesh = call_guest(rdram, ctx, s6::resource_address_at, uint32_t{b.id0()}, word);
    }
    store_u32(rdram, t + velquora::section11::collision_task::mesh, mesh);
    const uint32_t first = first_object(rdram, t);
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + object::small_record);
    if (missing(record)) return;
    for (uint32_t i = 0; i < 3; ++i) {
        store_u32(rdram, t + velquora::section11::collision_task::position + 4 * i, load_u32(rdram, record + rec::position + 4 * i));
        store_u16(rdram, t + velquora::section11::collision_task::angles + 2 * i, load_u16(rdram, record + rec::angles + 2 * i));
    }
}

// apply_scene_color_to_object(index): the scene-colour display data and the
// scene's colour bytes on the object's small record.
ZEPHR_FUNC void func_8012C2DC_50B9EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t obj = object_at(rdram, arg_u32(ctx, 0));
    const uint32_t record = missing(obj) ? 0 : load_u32(rdram, obj + object::small_record);
    if (missing(record)) return;
    store_u32(rdram, record + rec::render_word, load_u32(rdram, record + rec::render_word) | 0x400);
    store_u32(rdram, record + rec::display_data, globals::scene_color_display_data);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + rec::colour + i, load_u8(rdram, gs::address + gs::scene_colour + i));
}

// set_indexed_object_bank_entry_by_type(task, index, entry) -> id 1; the bank is the task's type
ZEPHR_FUNC void func_8012C784_50BE94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (missing(t)) return return_u32(ctx, 0);  // the game reads the type unchecked
    const uint32_t bank_number = load_u16(rdram, t + velquora::section11::collision_task::type);
    return_u32(ctx, bind_entry(rdram, arg_u32(ctx, 1), bank_number, arg_u32(ctx, 2)));
}

// set_indexed_object_bank_entry(unused, index, bank, entry) -> id 1
ZEPHR_FUNC void func_8012C89C_50BFAC(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, bind_entry(rdram, arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)));
}

// get_bank_entry_address(bank, entry) -> the entry inside the bank's first resource
ZEPHR_FUNC void func_8012C97C_50C08C(uint8_t* rdram, zephr_context* ctx) {
    const Bank b = bank_of(rdram, arg_u32(ctx, 0));
    const uint32_t word = b.entry(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, call_guest(rdram, ctx, s6::resource_address_at, uint32_t{b.id0()}, word));
}

// resolve_bank_entry_address(unused, out, bank, entry): *out = the entry's 24-bit address
ZEPHR_FUNC void func_8012CF8C_50C69C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 1);
    const uint32_t address = resolve(rdram, ctx, arg_u32(ctx, 2) & 0xFFFF, arg_u32(ctx, 3));
    if (!missing(out)) store_u32(rdram, out, address);
}

// set_task_model_address_40(task, bank, entry): into +0x40 of the first object's kind record
ZEPHR_FUNC void func_8012D844_50CF54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = kind_record_of(rdram, first_object(rdram, arg_u32(ctx, 0)));
    const uint32_t address = resolve(rdram, ctx, arg_u32(ctx, 1) & 0xFFFF, arg_u32(ctx, 2));
    if (!missing(record)) store_u32(rdram, record + rec::model_40, address);
}

// set_task_model_address_44(task, bank, entry): into +0x44 of the first object's large record
ZEPHR_FUNC void func_8012D894_50CFA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = first_object(rdram, arg_u32(ctx, 0));
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + object::large_record);
    const uint32_t address = resolve(rdram, ctx, arg_u32(ctx, 1) & 0xFFFF, arg_u32(ctx, 2));
    if (!missing(record)) store_u32(rdram, record + rec::model_44, address);
}

// set_indexed_object_model_address(task, bank, entry, index, selector): the
// record word follows the task's first object; selector 0 is +0x40, else +0x44.
ZEPHR_FUNC void func_8012D918_50D028(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = first_object(rdram, arg_u32(ctx, 0));
    const uint32_t obj = object_at(rdram, arg_u32(ctx, 3) & 0xFF);
    const bool large = !missing(first) && load_u32(rdram, first + object::large_record) != 0;
    const uint32_t record = missing(obj) ? 0 : load_u32(rdram, obj + (large ? object::large_record : object::small_record));
    const uint32_t slot = (arg_word(rdram, ctx, 4) & 0xFF) == 0 ? rec::model_40 : rec::model_44;
    const uint32_t address = resolve(rdram, ctx, arg_u32(ctx, 1) & 0xFFFF, arg_u32(ctx, 2));
    if (!missing(record)) store_u32(rdram, record + slot, address);
}
