// Placements: the live slots and saved records, the dynamic ids, adding and
// removing placements (the tasks themselves are created and replaced by the
// character-control overlay, reached through the function lookup), and the
// accessors by id.
#include <cstdint>

#include "placement_access.h"
#include "velquora/guest.h"
#include "velquora/section_011/placement_records.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace pl = velquora::section11::placements;
namespace live = pl::live;
namespace saved = pl::saved;
namespace flag = pl::flag;
namespace ids = pl::ids;
namespace ptask = pl::task;

constexpr uint32_t not_found_byte = 0xFF00;

bool persistent(uint16_t id) { return id >= pl::first_persistent_id; }

uint32_t find_live(uint8_t* rdram, zephr_context* ctx, uint16_t id) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_live_placement, static_cast<uint32_t>(id)));
}
uint32_t find_saved(uint8_t* rdram, zephr_context* ctx, uint16_t id) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_saved_placement, static_cast<uint32_t>(id)));
}

// The first record of `count` (stride `size`) whose flags lack in_use, or 0.
uint32_t first_free(const uint8_t* rdram, uint32_t base, uint32_t count, uint32_t size) {
    for (uint32_t i = 0; i < count; ++i)
        if ((load_u8(rdram, base + size * i) & flag::in_use) == 0) return base + size * i;
    return 0;
}

struct LiveKind {
    uint32_t variant_limit;
    uint8_t initial_flags;
    uint32_t creator;
};
constexpr LiveKind plain_live{4, flag::in_use, s17::create_live_placement_task_address};
constexpr LiveKind staged_live{3, flag::in_use | flag::staged, s17::create_flagged_placement_task_address};

// add_live_placement and add_live_staged_placement: one routine, three differences.
void add_live(uint8_t* rdram, zephr_context* ctx, const LiveKind& kind) {
    const float x = arg_f32(ctx, 0);
    const float y = arg_f32(ctx, 1);
    const uint32_t z_bits = arg_u32(ctx, 2);
    const int16_t angle = static_cast<int16_t>(arg_u32(ctx, 3));
    const uint16_t id = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    const uint8_t type = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint16_t variant = static_cast<uint16_t>(arg_word(rdram, ctx, 6));
    if (type >= pl::type_count || variant >= kind.variant_limit) return return_s32(ctx, 0);

    GuestFrame frame(ctx, 0x28);
    // A persistent placement with a saved record comes back only through restore_placements_for_area.
    if (persistent(id) && (find_live(rdram, ctx, id) != 0 || find_saved(rdram, ctx, id) != 0)) return return_s32(ctx, 0);
    const uint32_t slot = static_cast<uint32_t>(call_guest(rdram, ctx, s11::alloc_live_placement));
    if (missing(slot)) return return_s32(ctx, 0);

    store_u8(rdram, slot + live::flags, kind.initial_flags);
    store_u8(rdram, slot + live::extra, 0);
    const uint16_t slot_id =
        persistent(id) ? id : static_cast<uint16_t>(call_guest(rdram, ctx, s11::new_placement_id));
    store_u16(rdram, slot + live::id, slot_id);
    store_u8(rdram, slot + live::type, type);
    store_u8(rdram, slot + live::variant, static_cast<uint8_t>(variant));

    const uint32_t task = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(kind.creator), x, y, z_bits,
                                                           static_cast<int32_t>(angle), slot, static_cast<uint32_t>(type),
                                                           static_cast<uint32_t>(variant)));
    // A failed creation leaves the slot in use with its id and task 0.
    store_u32(rdram, slot + live::task, task);
    return_u32(ctx, missing(task) ? 0 : load_u16(rdram, slot + live::id));
}

// add_saved_placement and add_saved_staged_placement: the same but for the flags they add.
void add_saved(uint8_t* rdram, zephr_context* ctx, uint8_t added_flags) {
    const float x = arg_f32(ctx, 0);
    const float y = arg_f32(ctx, 1);
    const float z = arg_word_f32(rdram, ctx, 2);
    const uint16_t angle = static_cast<uint16_t>(arg_u32(ctx, 3));
    const uint16_t id = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    const uint8_t type = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint8_t variant = static_cast<uint8_t>(arg_word(rdram, ctx, 6));
    const uint16_t area = static_cast<uint16_t>(arg_word(rdram, ctx, 7));
    const uint8_t flags = static_cast<uint8_t>(arg_word(rdram, ctx, 8));
    const uint8_t extra = static_cast<uint8_t>(arg_word(rdram, ctx, 9));
    if (!persistent(id)) return return_s32(ctx, 0);

    GuestFrame frame(ctx, 0x18);
    if (find_saved(rdram, ctx, id) != 0) return return_s32(ctx, 0);
    const uint32_t record = static_cast<uint32_t>(call_guest(rdram, ctx, s11::alloc_saved_placement));
    if (missing(record)) return return_s32(ctx, 0);
    // No range check on type or variant here: the add routines checked them when the placement was made.
    store_u8(rdram, record + saved::flags, static_cast<uint8_t>(flags | added_flags));
    store_u8(rdram, record + saved::extra, extra);
    store_s16(rdram, record + saved::x, pl::saved_coordinate(x));
    store_s16(rdram, record + saved::y, pl::saved_coordinate(y));
    store_s16(rdram, record + saved::z, pl::saved_coordinate(z));
    store_u16(rdram, record + saved::angle, angle);
    store_u16(rdram, record + saved::id, id);
    store_u16(rdram, record + saved::area, area);
    store_u8(rdram, record + saved::type, type);
    store_u8(rdram, record + saved::variant, variant);
    return_s32(ctx, 1);
}

// The live slot of the id in a0 (0 when there is none); the caller's frame must be set up.
uint32_t slot_of_id_argument(uint8_t* rdram, zephr_context* ctx) {
    return find_live(rdram, ctx, static_cast<uint16_t>(arg_u32(ctx, 0)));
}

// A staged slot with a task: its task, else 0.
uint32_t staged_task(const uint8_t* rdram, uint32_t slot) {
    if (missing(slot) || (load_u8(rdram, slot + live::flags) & flag::staged) == 0) return 0;
    return load_u32(rdram, slot + live::task);
}

// Stores the low byte of a1 at the slot's `field`: v0 = 1 when the id was found.
void set_slot_byte(uint8_t* rdram, zephr_context* ctx, uint32_t field) {
    const uint8_t value = static_cast<uint8_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    if (missing(slot)) return return_s32(ctx, 0);
    store_u8(rdram, slot + field, value);
    return_s32(ctx, 1);
}

void get_slot_byte(uint8_t* rdram, zephr_context* ctx, uint32_t field) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    return_u32(ctx, missing(slot) ? not_found_byte : load_u8(rdram, slot + field));
}

// v0 = 1 when the found slot's flags hold every bit of `bits`.
void slot_has_flags(uint8_t* rdram, zephr_context* ctx, uint8_t bits) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    return_s32(ctx, !missing(slot) && (load_u8(rdram, slot + live::flags) & bits) == bits ? 1 : 0);
}

// release_placement_task and finish_placement_task: hand a staged slot's task to a stage routine.
void run_stage(uint8_t* rdram, zephr_context* ctx, uint32_t stage_routine) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t task = staged_task(rdram, slot_of_id_argument(rdram, ctx));
    if (missing(task)) return return_s32(ctx, 0);
    return_s32(ctx, call_guest(rdram, ctx, LOOKUP_FUNC(stage_routine), task));
}

}  // namespace

// clear_saved_placements(): every saved record emptied.
ZEPHR_FUNC void func_8014AC60_52A370(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    for (uint32_t i = 0; i < saved::record_count; ++i) {
        const uint32_t record = saved::record(i);
        store_u8(rdram, record + saved::flags, 0);
        store_u8(rdram, record + saved::extra, 0);
        store_u8(rdram, record + saved::type, 0);
        store_u8(rdram, record + saved::variant, 0);
        for (uint32_t half = saved::x; half <= saved::id; half += 2) store_u16(rdram, record + half, 0);
        store_u16(rdram, record + saved::area, 0);
    }
}

// reset_live_placements(): the dynamic ids start again at 1 and every live slot is emptied (bytes +10, +11 stay).
ZEPHR_FUNC void func_8014AD20_52A430(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    store_u16(rdram, ids::next, 1);
    store_u16(rdram, ids::wrapped, 0);
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        store_u8(rdram, slot + live::flags, 0);
        store_u8(rdram, slot + live::extra, 0);
        store_u8(rdram, slot + live::type, 0);
        store_u8(rdram, slot + live::variant, 0);
        store_u16(rdram, slot + live::id, 0);
        store_u32(rdram, slot + live::task, 0);
    }
}

// add_live_placement(f12 x, f14 y, a2 z, a3 angle, id, type, variant) -> the placement's id, or 0
ZEPHR_FUNC void func_8014ADB4_52A4C4(uint8_t* rdram, zephr_context* ctx) { add_live(rdram, ctx, plain_live); }

// add_live_staged_placement(as add_live_placement) -> the placement's id, or 0
ZEPHR_FUNC void func_8014AEF4_52A604(uint8_t* rdram, zephr_context* ctx) { add_live(rdram, ctx, staged_live); }

// remove_live_placement(id, value) -> 1 when found: the slot emptied, its task replaced, its saved record freed.
ZEPHR_FUNC void func_8014B034_52A744(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t value = static_cast<uint16_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = find_live(rdram, ctx, id);
    if (missing(slot)) return return_s32(ctx, 0);
    store_u8(rdram, slot + live::flags, 0);
    const uint32_t task = load_u32(rdram, slot + live::task);
    if (!missing(task))
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::replace_placement_task_with_release_address), task,
                   static_cast<uint32_t>(value));
    if (persistent(id)) {
        const uint32_t record = find_saved(rdram, ctx, id);
        if (!missing(record)) store_u8(rdram, record + saved::flags, 0);
    }
    return_s32(ctx, 1);
}

// add_saved_placement(f12 x, f14 y, a2 z, a3 angle, id, type, variant, area, flags, extra) -> 1 when written
ZEPHR_FUNC void func_8014B0BC_52A7CC(uint8_t* rdram, zephr_context* ctx) { add_saved(rdram, ctx, flag::in_use); }

// add_saved_staged_placement(as add_saved_placement) -> 1 when written
ZEPHR_FUNC void func_8014B1A4_52A8B4(uint8_t* rdram, zephr_context* ctx) {
    add_saved(rdram, ctx, flag::in_use | flag::staged);
}

// set_placement_byte1(id, value) -> 1 when found
ZEPHR_FUNC void func_8014B28C_52A99C(uint8_t* rdram, zephr_context* ctx) { set_slot_byte(rdram, ctx, live::extra); }

// get_placement_byte1(id) -> the extra byte, or 0xFF00
ZEPHR_FUNC void func_8014B2CC_52A9DC(uint8_t* rdram, zephr_context* ctx) { get_slot_byte(rdram, ctx, live::extra); }

// set_placement_flags(id, value) -> 1 when found: the whole flags byte replaced
ZEPHR_FUNC void func_8014B2FC_52AA0C(uint8_t* rdram, zephr_context* ctx) { set_slot_byte(rdram, ctx, live::flags); }

// get_placement_flags(id) -> the flags, or 0xFF00
ZEPHR_FUNC void func_8014B33C_52AA4C(uint8_t* rdram, zephr_context* ctx) { get_slot_byte(rdram, ctx, live::flags); }

// mark_placement_10(id) -> 1 when found: marked for the next remove_marked_placements
ZEPHR_FUNC void func_8014B36C_52AA7C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    if (missing(slot)) return return_s32(ctx, 0);
    store_u8(rdram, slot + live::flags, static_cast<uint8_t>(load_u8(rdram, slot + live::flags) | flag::marked));
    return_s32(ctx, 1);
}

// set_placement_byte8(id, type) -> 1 when found
ZEPHR_FUNC void func_8014B3B0_52AAC0(uint8_t* rdram, zephr_context* ctx) { set_slot_byte(rdram, ctx, live::type); }

// get_placement_byte8(id) -> the type, or 0xFF00
ZEPHR_FUNC void func_8014B3F0_52AB00(uint8_t* rdram, zephr_context* ctx) { get_slot_byte(rdram, ctx, live::type); }

// set_placement_position(id, a1 x, a2 y, a3 z, angle) -> 1 when the placement has a task
ZEPHR_FUNC void func_8014B420_52AB30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t x = arg_u32(ctx, 1), y = arg_u32(ctx, 2), z = arg_u32(ctx, 3);
    const uint16_t angle = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    const uint32_t task = missing(slot) ? 0 : load_u32(rdram, slot + live::task);
    if (missing(task)) return return_s32(ctx, 0);
    store_u32(rdram, task + ptask::x, x);
    store_u32(rdram, task + ptask::y, y);
    store_u32(rdram, task + ptask::z, z);
    store_u16(rdram, task + ptask::angle, angle);
    return_s32(ctx, 1);
}

// get_placement_position(id, out) -> 1 when the placement has a task: out = {x, y, z, s16 angle}
ZEPHR_FUNC void func_8014B4A0_52ABB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    const uint32_t task = missing(slot) ? 0 : load_u32(rdram, slot + live::task);
    if (missing(task)) return return_s32(ctx, 0);
    store_u32(rdram, out + 0, load_u32(rdram, task + ptask::x));
    store_u32(rdram, out + 4, load_u32(rdram, task + ptask::y));
    store_u32(rdram, out + 8, load_u32(rdram, task + ptask::z));
    store_u16(rdram, out + 12, load_u16(rdram, task + ptask::angle));
    return_s32(ctx, 1);
}

// new_placement_id() -> the next dynamic id; after the wrap, the next one no live slot uses; 0 when none is found
ZEPHR_FUNC void func_8014B518_52AC28(uint8_t* rdram, zephr_context* ctx) {
    uint16_t counter = load_u16(rdram, ids::next);
    if (load_u16(rdram, ids::wrapped) == 0) {
        if (counter <= ids::last_before_wrap) {
            store_u16(rdram, ids::next, static_cast<uint16_t>(counter + 1));
            return return_u32(ctx, counter);
        }
        store_u16(rdram, ids::wrapped, 1);
        counter = 1;
        store_u16(rdram, ids::next, counter);
    }
    // No upper bound after the wrap; with 48 slots a free id turns up long before the last pass.
    for (uint32_t pass = 0; pass < ids::search_passes; ++pass) {
        bool in_use = false;
        for (uint32_t i = 0; i < live::slot_count && !in_use; ++i) {
            const uint32_t slot = live::slot(i);
            in_use = (load_u8(rdram, slot + live::flags) & flag::in_use) != 0 && load_u16(rdram, slot + live::id) == counter;
        }
        if (!in_use) {
            store_u16(rdram, ids::next, static_cast<uint16_t>(counter + 1));
            return return_u32(ctx, counter);
        }
        counter = static_cast<uint16_t>(counter + 1);
        store_u16(rdram, ids::next, counter);
    }
    return_s32(ctx, 0);
}

// alloc_saved_placement() -> the first free saved record, or 0
ZEPHR_FUNC void func_8014B5E8_52ACF8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, first_free(rdram, saved::records, saved::record_count, saved::size));
}

// alloc_live_placement() -> the first free live slot, or 0
ZEPHR_FUNC void func_8014B670_52AD80(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, first_free(rdram, live::slots, live::slot_count, live::size));
}

// find_saved_placement(id) -> the first saved record in use with the id (any area); 0 for dynamic ids
ZEPHR_FUNC void func_8014B6F8_52AE08(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    if (!persistent(id)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < saved::record_count; ++i) {
        const uint32_t record = saved::record(i);
        if ((load_u8(rdram, record + saved::flags) & flag::in_use) != 0 && load_u16(rdram, record + saved::id) == id)
            return return_u32(ctx, record);
    }
    return_s32(ctx, 0);
}

// find_live_placement(id) -> the first slot in use with the id whose task is not hidden, or 0
ZEPHR_FUNC void func_8014B7CC_52AEDC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        if ((load_u8(rdram, slot + live::flags) & flag::in_use) == 0) continue;
        const uint32_t task = pl::task_fields(load_u32(rdram, slot + live::task));
        if ((load_u16(rdram, task + ptask::task_flags) & ptask::hidden) != 0) continue;
        if (load_u16(rdram, slot + live::id) == id) return return_u32(ctx, slot);
    }
    return_s32(ctx, 0);
}

// placement_has_flag2(id) -> 1 for a staged placement, 0 otherwise or when not found
ZEPHR_FUNC void func_8014C068_52B778(uint8_t* rdram, zephr_context* ctx) { slot_has_flags(rdram, ctx, flag::staged); }

// placement_has_flags_2_and_4(id) -> 1 when both flags are set
ZEPHR_FUNC void func_8014C0A8_52B7B8(uint8_t* rdram, zephr_context* ctx) {
    slot_has_flags(rdram, ctx, flag::staged | flag::stage_4);
}

// placement_has_flags_2_and_8(id) -> 1 when both flags are set
ZEPHR_FUNC void func_8014C0F0_52B800(uint8_t* rdram, zephr_context* ctx) {
    slot_has_flags(rdram, ctx, flag::staged | flag::stage_8);
}

// release_placement_task(id) -> what the overlay's stage start answers for a staged placement's task, else 0
ZEPHR_FUNC void func_8014C138_52B848(uint8_t* rdram, zephr_context* ctx) {
    run_stage(rdram, ctx, s17::take_placement_task_address);
}

// finish_placement_task(id) -> what the overlay's stage finish answers for a staged placement's task, else 0
ZEPHR_FUNC void func_8014C194_52B8A4(uint8_t* rdram, zephr_context* ctx) {
    run_stage(rdram, ctx, s17::finish_placement_task_address);
}

// get_placement_byte9(id) -> the variant of a staged placement with a task, else 0xFF00
ZEPHR_FUNC void func_8014C1F0_52B900(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = slot_of_id_argument(rdram, ctx);
    return_u32(ctx, missing(staged_task(rdram, slot)) ? not_found_byte : load_u8(rdram, slot + live::variant));
}

// set_placement_task_flag8(id) -> 0: a staged placement's task gets flag 0x0008
ZEPHR_FUNC void func_8014C23C_52B94C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t task = staged_task(rdram, slot_of_id_argument(rdram, ctx));
    if (!missing(task))
        store_u16(rdram, task + ptask::task_flags, static_cast<uint16_t>(load_u16(rdram, task + ptask::task_flags) | ptask::flag_8));
    return_s32(ctx, 0);
}

// get_saved_placements_address() -> the block of saved records
ZEPHR_FUNC void func_8014C294_52B9A4([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, saved::records);
}

// get_saved_placements_size() -> 512
ZEPHR_FUNC void func_8014C2A0_52B9B0([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, saved::block_size);
}
