// Steps shared by the placed-object and trigger builders.
#include "placed_objects.h"

#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace velquora::section11::placed {

namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace ct = velquora::section11::collision_task;
namespace kind = velquora::section11::placed_kind;

// Returns the task's first-object field, read only after both calls have run, rather than any
// result of the creation call.
uint32_t create_task_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor) {
    call_guest(rdram, ctx, s6::create_object_wrapper, task, descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    return load_u32(rdram, task + velquora::kernel::game_task::first_object);
}

// A missing object gives 0, so the result of create_task_object can be passed straight in and
// tested once here.
uint32_t small_kind_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}

// The task's type picks the bank, so it must be stored before this runs.
void bind_collision_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t entry) {
    const uint32_t bank = load_u32(rdram, globals::bank_table + 4 * load_u16(rdram, task + ct::type));
    const uint16_t resource = load_u16(rdram, load_u32(rdram, bank + bank_record::resource_ids));
    // Entries are 4-byte words, so entry 3 is read 12 bytes into the table; the resource is the
    // bank's first id whatever the entry.
    const uint32_t entry_word = load_u32(rdram, load_u32(rdram, bank + bank_record::entries) + 4 * entry);
    GuestFrame frame(ctx, 0x18);
    store_u32(rdram, task + ct::mesh,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, uint32_t{resource}, entry_word)));
}

// Here k is dereferenced untested, so a 0 from small_kind_of must be ruled out first.
void copy_collision_pose(uint8_t* rdram, uint32_t task, uint32_t k) {
    // Copying the coordinates as raw words keeps their float bits exact.
    for (uint32_t axis = 0; axis < 3; ++axis)
        store_u32(rdram, task + ct::position + 4 * axis, load_u32(rdram, k + kind::x + 4 * axis));
    // Only yaw carries over, so a tilted object still gets an untilted collision pose.
    store_u16(rdram, task + ct::angles + 0, 0);
    store_u16(rdram, task + ct::angles + 4, 0);
    store_u16(rdram, task + ct::angles + 2, load_u16(rdram, k + kind::yaw));
}

}  // namespace velquora::section11::placed
