// The objects of a coloured effect: the kind group chooses the bank, the entry
// word and the work done on the new objects; each object is made from a set-up
// record and an object descriptor in the section's BSS, rewritten per set-up;
// a partial failure takes back every object of the call.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;
namespace rec = fx::setup_record;
namespace desc = fx::descriptor;
namespace data = fx::data;
namespace group = fx::group;

// The bank record of bank `bank` in the game's bank table.
uint32_t bank_record(const uint8_t* rdram, uint32_t bank) {
    return load_u32(rdram, velquora::globals::bank_table + 4 * bank);
}
// Word `entry` of the bank's entry array.
uint32_t bank_entry_word(const uint8_t* rdram, uint32_t bank, uint32_t entry) {
    const uint32_t record = bank_record(rdram, bank);
    return missing(record) ? 0 : load_u32(rdram, load_u32(rdram, record + 4) + 4 * entry);
}

struct GroupRow {
    uint16_t bank, entry;
    uint32_t entry_word;
};
// A row {u16 bank, u16 entry, u16 index into effect_param_words} of the entry or animation table.
GroupRow param_row(const uint8_t* rdram, uint32_t table, uint32_t index) {
    const uint32_t row = field_data_address(table) + data::group_row_size * index;
    const uint16_t k = load_u16(rdram, row + 4);
    return {load_u16(rdram, row), load_u16(rdram, row + 2), load_u32(rdram, field_data_address(data::param_words) + 4 * k)};
}

int32_t create_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bank, uint32_t entry_word,
                       uint32_t counter) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s14_function(create_effect_objects), task, bank, entry_word, counter) & 0xFF;
}
uint32_t collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}
// start_task_animation(task, bank, entry, value, mode, object i) for every object.
void start_animations(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bank, uint32_t entry, float value,
                      uint32_t mode) {
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s11::start_task_animation, task, bank, entry, std::bit_cast<uint32_t>(value), mode, i);
    }
}

// The objects of an effect whose group has a row in the entry or animation
// table (argument words: task, counter): its row, then create_effect_objects.
struct RowObjects {
    uint32_t task;
    uint8_t group;
    GroupRow row;
    int32_t failure;
};
RowObjects make_row_objects(uint8_t* rdram, zephr_context* ctx, uint32_t table, uint8_t first_group) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t counter = arg_u32(ctx, 1);
    const uint8_t g = load_u8(rdram, task + work::kind_group);
    const GroupRow row = param_row(rdram, table, static_cast<uint32_t>(g - first_group));
    return {task, g, row, create_objects(rdram, ctx, task, row.bank, row.entry_word, counter)};
}

uint32_t setup_word(uint8_t flags) {
    if (flags & 0x02) return rec::flag2_word;
    if (flags & 0x01) return rec::flag1_word;
    return rec::plain_word;
}

}  // namespace

// create_effect_objects(task, bank, entry word, &counter): v0 = 0 when every
// object was made; otherwise the failure value, and none of them is left.
ZEPHR_FUNC void func_801CDA0C_57F49C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t bank = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint32_t entry_word = arg_u32(ctx, 2);
    const uint32_t counter = arg_u32(ctx, 3);
    const uint32_t record = bank_record(rdram, bank);
    const uint32_t resources = missing(record) ? 0 : load_u32(rdram, record);
    const uint16_t resource_1 = missing(resources) ? 0 : load_u16(rdram, resources);
    const uint16_t resource_2 = missing(resources) ? 0 : load_u16(rdram, resources + 2);
    const uint8_t flags = load_u8(rdram, task + work::flags);
    const uint32_t word = setup_word(flags);
    const uint32_t display =
        field_data_address((flags & 0x04) ? data::display_data_flagged : data::display_data_plain) | data::display_bit;
    const uint16_t pass = (flags & 0x08) ? desc::pass_flagged : desc::pass_plain;
    if (object_count(rdram, task) > data::max_objects) store_u8(rdram, task + work::object_count, data::max_objects);

    const uint32_t templ = field_data_address(data::object_template);
    uint8_t failure = 0;
    uint32_t made = 0;
    for (; made < object_count(rdram, task); ++made) {
        const uint32_t setup = field_data_address(data::setup_records) + rec::size * made;
        const uint32_t descriptor = field_data_address(data::object_descriptors) + desc::size * made;
        for (uint32_t k = 0; k < 3; ++k) {
            store_u32(rdram, setup + rec::position_x + 4 * k, load_u32(rdram, task + work::position_x + 4 * k));
            store_u16(rdram, setup + rec::angles + 2 * k, 0);
            store_u32(rdram, setup + rec::scale_x + 4 * k, load_u32(rdram, task + work::scale_x + 4 * k));
        }
        store_u32(rdram, setup + rec::setup_word, word);
        store_u16(rdram, setup + rec::resource_1, resource_1);
        store_u32(rdram, setup + rec::entry_word, entry_word);
        store_u16(rdram, setup + rec::resource_2, resource_2);
        for (uint32_t k = 0; k < desc::size; k += 4) store_u32(rdram, descriptor + k, load_u32(rdram, templ + k));
        store_u16(rdram, descriptor + desc::pass_mask, pass);
        store_u32(rdram, descriptor + desc::setup_record, setup);
        {
            GuestFrame frame(ctx, 0x18);
            failure = static_cast<uint8_t>(failure + call_guest(rdram, ctx, s11::spawn_object_counted, task, descriptor, counter));
        }
        if (failure != 0) break;
    }
    if (failure != 0) {
        if (made > 0) {
            collect_objects(rdram, ctx, task);
            for (uint32_t i = 0; i < made; ++i) {
                GuestFrame frame(ctx, 0x18);
                call_guest(rdram, ctx, s6::destroy_object, load_u32(rdram, velquora::globals::task_object_array + 4 * i));
            }
        }
        return return_u32(ctx, failure);
    }
    collect_objects(rdram, ctx, task);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t kind_record = effect_record(rdram, velquora::globals::task_object_array, i);
        if (missing(kind_record)) continue;
        store_u32(rdram, kind_record + fx::object_record::display_data, display);
        for (uint32_t k = 0; k < 4; ++k) {
            store_u8(rdram, kind_record + fx::object_record::colour1 + k, load_u8(rdram, task + work::colour1_start + k));
            store_u8(rdram, kind_record + fx::object_record::colour2 + k, load_u8(rdram, task + work::colour2_start + k));
        }
    }
    return_u32(ctx, 0);
}

// setup_effect_objects_model(task, &counter): groups 0..5, a bank and entry of
// effect_model_table; group 5 also starts bank 881's entry 0 on every object.
ZEPHR_FUNC void func_801CDCE4_57F774(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t counter = arg_u32(ctx, 1);
    const uint8_t g = load_u8(rdram, task + work::kind_group);
    const uint32_t row = field_data_address(data::model_table) + data::model_row_size * g;
    const uint16_t bank = load_u16(rdram, row);
    const int32_t failure = create_objects(rdram, ctx, task, bank, bank_entry_word(rdram, bank, load_u16(rdram, row + 2)), counter);
    if (failure != 0) return return_u32(ctx, static_cast<uint32_t>(failure));
    if (g == group::last_model) start_animations(rdram, ctx, task, group::model_animation_bank, 0, 1.0f, 1);
    return_u32(ctx, 0);
}

// setup_effect_objects_entry_address(task, &counter): groups 6..12; the first
// object's bank entry address resolved and copied to the others.
ZEPHR_FUNC void func_801CDE00_57F890(uint8_t* rdram, zephr_context* ctx) {
    const RowObjects made = make_row_objects(rdram, ctx, data::entry_table, group::first_entry);
    if (made.failure != 0) return return_u32(ctx, static_cast<uint32_t>(made.failure));
    const uint32_t task = made.task;
    const GroupRow& row = made.row;
    const uint32_t first = first_object(rdram, task);
    const uint32_t first_record = missing(first) ? 0 : load_u32(rdram, first + velquora::kernel::game_object::small_record);
    // Without objects there is no record to resolve into.
    if (missing(first_record)) return return_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, task, first_record + fx::object_record::bank_entry,
                   row.bank, row.entry);
    }
    if (object_count(rdram, task) > 1) {
        collect_objects(rdram, ctx, task);
        const uint32_t address = load_u32(rdram, first_record + fx::object_record::bank_entry);
        for (uint32_t i = 1; i < object_count(rdram, task); ++i) {
            const uint32_t record = effect_record(rdram, velquora::globals::task_object_array, i);
            if (!missing(record)) store_u32(rdram, record + fx::object_record::bank_entry, address);
        }
    }
    return_u32(ctx, 0);
}

// setup_effect_objects_animated(task, &counter): groups 13..21; every object
// starts the group's animation, group 16 once at value 1.0, the others over the
// effect's life (lifetime / 24) in mode 2.
ZEPHR_FUNC void func_801CDF5C_57F9EC(uint8_t* rdram, zephr_context* ctx) {
    const RowObjects made = make_row_objects(rdram, ctx, data::animation_table, group::first_animated);
    if (made.failure != 0) return return_u32(ctx, static_cast<uint32_t>(made.failure));
    const uint32_t task = made.task;
    const uint8_t g = made.group;
    const GroupRow& row = made.row;
    float value = 1.0f;
    uint32_t mode = 1;
    if (g != group::animated_once) {
        const float lifetime = static_cast<float>(load_u16(rdram, task + work::lifetime));
        value = static_cast<float>(static_cast<double>(lifetime) / 24.0);
        mode = 2;
    }
    start_animations(rdram, ctx, task, row.bank, row.entry, value, mode);
    return_u32(ctx, 0);
}

// setup_effect_objects(task, &counter): v0 = 0 when every object was made;
// otherwise nonzero, with effect_self_destroy installed.
ZEPHR_FUNC void func_801CE0E8_57FB78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t counter = arg_u32(ctx, 1);
    const uint8_t g = load_u8(rdram, task + work::kind_group);
    uint32_t result = 1;  // a group past the animation table is refused
    if (g <= group::last_animated) {
        const uint32_t routine = g <= group::last_model    ? setup_effect_objects_model
                                 : g <= group::last_entry ? setup_effect_objects_entry_address
                                                          : setup_effect_objects_animated;
        GuestFrame frame(ctx, 0x18);
        result = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(routine), task, counter)) & 0xFF;
    }
    if (result != 0) set_task_handler(rdram, ctx, task, s14_address(effect_self_destroy));
    return_u32(ctx, result);
}
