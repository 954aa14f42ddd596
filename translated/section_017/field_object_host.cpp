// The host of the field objects: the handler chain that every object placed
// by an area's spawn records (and every child its behaviour handler spawns)
// runs through. It reads the spawn record once the object's bank is ready,
// calls the kind's init function once and its update function every frame,
// moves the object by its velocity, ends it when the update says so or when
// it leaves the ±1000 box, and waits at least 30 frames (and until no load is
// pending) before the bank is released. Beside it: the child spawn, the
// self-destroying end handler, and the record of a finished object as a live
// placement with its game flag.
#include "field_access.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace fo = velquora::section17::field_object;
namespace spawn = velquora::section17::field_spawn;
namespace task_fields = velquora::kernel::game_task;
namespace field = velquora::section17::field;
using velquora::section17::data_address;

constexpr uint32_t state = gs::address;
constexpr uint32_t child_layer = 1;
constexpr int32_t fewest_free_tasks_for_a_child = 25;
constexpr uint16_t end_wait_frames = 30;
constexpr uint32_t default_placement_limit = 3;
constexpr uint32_t load_pending = velquora::section11::mode_state::scene_change_now;  // u8 +0x181

uint32_t release_bank_handler() { return s11::retire_task_handler_address; }

uint32_t kind_entry(const uint8_t* rdram, uint32_t table, uint32_t task) {
    return load_u32(rdram, data_address(table) + 4 * load_u8(rdram, task + fo::kind));
}

void clear_starting_fields(uint8_t* rdram, uint32_t task) {
    store_u16(rdram, task + fo::counter, 0);
    store_u16(rdram, task + fo::cleared_92, 0);
    store_u16(rdram, task + fo::cleared_a6, 0);
}

int32_t flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag);
}

// The end of an object: with a bank, through the end wait; without one, at once.
// True when the task is gone.
bool end_object(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    if (load_u16(rdram, task + fo::bank_type) != 0) {
        field::set_task_handler(rdram, ctx, task, field::own_code(s17::begin_object_task_end_address));
        return false;
    }
    field::destroy_task(rdram, ctx, task);
    return true;
}

}  // namespace

// init_field_object_task(task): once the bank is ready, the spawn record's object
ZEPHR_FUNC void func_801FCBE0_5ADBE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::load_task_bank, task, release_bank_handler()) == 0) return;
    }
    const uint32_t r = load_u32(rdram, task + fo::spawn_record);
    // Without a record (the game does not check) the object starts as a child does.
    if (!missing(r)) {
        const uint32_t w = load_u32(rdram, r + spawn::word);
        uint32_t flag = load_u16(rdram, r + spawn::flag);
        if (flag == 0) flag = (w >> 8) & 0xFF;
        if ((w & spawn::skip_when_flagged) != 0 && flag != 0 && flag_test(rdram, ctx, flag) != 0) {
            field::set_task_handler(rdram, ctx, task, field::own_code(s17::begin_object_task_end_address));
            return;
        }
        store_u8(rdram, task + fo::marker, fo::marker_value);
        store_u8(rdram, task + fo::kind, static_cast<uint8_t>(w >> 24));
        store_f32(rdram, task + fo::x, static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn::x)) / 10.0));
        store_f32(rdram, task + fo::y, static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn::y)) / 10.0));
        store_f32(rdram, task + fo::z, static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn::z)) / 10.0));
        store_u16(rdram, task + fo::angle_a0, 0);
        store_f32(rdram, task + fo::velocity_x, 0.0f);
        store_f32(rdram, task + fo::velocity_y, 0.0f);
        store_f32(rdram, task + fo::velocity_z, 0.0f);
        store_u16(rdram, task + fo::angle_a4, 0);
        clear_starting_fields(rdram, task);
        store_s16(rdram, task + fo::yaw, load_s16(rdram, r + spawn::yaw));
        store_u8(rdram, task + fo::parameter_byte, static_cast<uint8_t>(w >> 16));
        store_u32(rdram, task + fo::parameter_word, load_u32(rdram, r + spawn::parameter_word));
    }
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::start_object_kind_address));
}

// start_object_kind(task, objects): the kind's tuning byte and init function
ZEPHR_FUNC void func_801FCD4C_5ADD4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (load_u32(rdram, task + fo::spawn_record) == 0) {
        int32_t free_tasks;
        {
            GuestFrame frame(ctx, 0x18);
            free_tasks = call_guest(rdram, ctx, s6::count_free_tasks);
        }
        // Children are dropped while fewer than 25 task nodes are free.
        if (free_tasks < fewest_free_tasks_for_a_child) {
            field::destroy_task(rdram, ctx, task);
            return;
        }
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, task);
    }
    const uint32_t e = kind_entry(rdram, g::object_kind_info_table, task);
    if (!missing(e)) store_u8(rdram, task + fo::tuning_byte, load_u8(rdram, e + load_u8(rdram, state + gs::difficulty)));
    const uint32_t init = kind_entry(rdram, g::field_object_init_table, task);
    if (init != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(init), task, objects);
    }
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::run_object_kind_update_address));
}

// run_object_kind_update(task, objects): the kind's update, the box test and the velocity step
ZEPHR_FUNC void func_801FCE0C_5ADE0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t update = kind_entry(rdram, g::field_object_update_table, task);
    if (update == 0) return;
    int32_t keep;
    {
        GuestFrame frame(ctx, 0x18);
        keep = call_guest(rdram, ctx, LOOKUP_FUNC(update), task, objects);
    }
    if (keep == 0) {
        end_object(rdram, ctx, task);
        return;
    }
    int32_t outside;
    {
        GuestFrame frame(ctx, 0x18);
        outside = call_guest(rdram, ctx, s17::point_outside_1000_box, load_f32(rdram, task + fo::x),
                             load_f32(rdram, task + fo::y), load_f32(rdram, task + fo::z));
    }
    // An object ended by the box but waiting for its bank still takes this frame's step.
    if (outside != 0 && end_object(rdram, ctx, task)) return;
    int32_t frozen;
    {
        GuestFrame frame(ctx, 0x18);
        frozen = call_guest(rdram, ctx, s11::get_state_bit_435);
    }
    if (frozen != 0) return;
    store_f32(rdram, task + fo::x, load_f32(rdram, task + fo::x) + load_f32(rdram, task + fo::velocity_x));
    store_f32(rdram, task + fo::y, load_f32(rdram, task + fo::y) + load_f32(rdram, task + fo::velocity_y));
    store_f32(rdram, task + fo::z, load_f32(rdram, task + fo::z) + load_f32(rdram, task + fo::velocity_z));
}

// begin_object_task_end(task)
ZEPHR_FUNC void func_801FCF14_5ADF14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, task + fo::counter, 0);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::wait_object_task_end_address));
}

// wait_object_task_end(task): from the 31st frame, once no load is pending, the bank's release
ZEPHR_FUNC void func_801FCF40_5ADF40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + fo::counter);
    store_u16(rdram, task + fo::counter, static_cast<uint16_t>(c + 1));
    if (c < end_wait_frames || load_u8(rdram, state + load_pending) != 0) return;
    store_u32(rdram, task + task_fields::pre_handler, 0);
    store_u32(rdram, task + task_fields::post_handler, 0);
    field::set_task_handler(rdram, ctx, task, release_bank_handler());
}

// record_task_placement_and_flag(task): the finished object as a live placement, and its flag set
ZEPHR_FUNC void func_801FCF98_5ADF98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, task + fo::spawn_record);
    if (missing(r)) return;
    const uint32_t w = load_u32(rdram, r + spawn::word);
    const uint32_t f = load_u16(rdram, r + spawn::flag);
    const uint32_t b1 = (w >> 8) & 0xFF;
    const uint32_t b0 = w & 0xFF;
    const uint32_t flag = f != 0 ? f : b1;
    const uint32_t limit = f != 0 && b1 != 0 ? b1 : default_placement_limit;
    const bool recorded_before = flag != 0 && flag_test(rdram, ctx, flag) != 0 && (w & spawn::record_once) != 0;
    if (b0 != 0 && !recorded_before && load_u8(rdram, state + gs::difficulty) < limit) {
        const uint32_t id = load_u32(rdram, r + spawn::placement_word) & 0xFFFF;
        const float x = load_f32(rdram, task + fo::x), y = load_f32(rdram, task + fo::y);
        const float z = load_f32(rdram, task + fo::z);
        const int32_t yaw = load_s16(rdram, task + fo::yaw);
        GuestFrame frame(ctx, 0x20);
        if (id != 0) {
            call_guest(rdram, ctx, s11::add_live_placement, x, y, z, yaw, id, b0, 0u);
        } else {
            // Only a placement without an id of its own is marked for the next removal.
            const uint32_t made = static_cast<uint32_t>(call_guest(rdram, ctx, s11::add_live_placement, x, y, z, yaw, 0u,
                                                                   b0, 3u));
            call_guest(rdram, ctx, s11::mark_placement_10, made & 0xFFFF);
        }
    }
    if (flag != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::game_flag_set, flag);
    }
}

// destroy_task_end_handler(task)
ZEPHR_FUNC void func_801FD0F0_5AE0F0(uint8_t* rdram, zephr_context* ctx) {
    field::destroy_task(rdram, ctx, arg_u32(ctx, 0));
}

// unregister_object_and_end(task, objects): the registry slot of its first object freed, then the bank released
ZEPHR_FUNC void func_801FD110_5AE110(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::remove_registry_entry, load_u32(rdram, objects));
    }
    field::set_task_handler(rdram, ctx, task, release_bank_handler());
}

// spawn_overlay17_child_task(f12 x, f14 y, a2 z, a3 vx, vy, vz, a0, yaw, a4, kind, byte, word) -> the child or 0
ZEPHR_FUNC void func_801FD168_5AE168(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t x = std::bit_cast<uint32_t>(arg_f32(ctx, 0));
    const uint32_t y = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    uint32_t words[12];
    for (int i = 2; i < 12; ++i) words[i] = arg_word(rdram, ctx, i);
    const uint32_t child = field::create_from_own_descriptor(rdram, ctx, g::field_child_descriptor, child_layer);
    if (missing(child)) return return_u32(ctx, 0);
    store_u8(rdram, child + fo::marker, fo::marker_value);
    store_u8(rdram, child + fo::kind, static_cast<uint8_t>(words[9]));
    store_u32(rdram, child + fo::x, x);
    store_u32(rdram, child + fo::y, y);
    store_u32(rdram, child + fo::z, words[2]);
    store_u32(rdram, child + fo::velocity_x, words[3]);
    store_u32(rdram, child + fo::velocity_y, words[4]);
    store_u32(rdram, child + fo::velocity_z, words[5]);
    store_u16(rdram, child + fo::angle_a0, static_cast<uint16_t>(words[6]));
    store_s16(rdram, child + fo::yaw, static_cast<int16_t>(words[7]));
    store_u16(rdram, child + fo::angle_a4, static_cast<uint16_t>(words[8]));
    clear_starting_fields(rdram, child);
    store_u8(rdram, child + fo::parameter_byte, static_cast<uint8_t>(words[10]));
    store_u32(rdram, child + fo::parameter_word, words[11]);
    return_u32(ctx, child);
}

// mark_task_self_destroy(child, parent): the child ends by destroying itself, with the parent's bank id
ZEPHR_FUNC void func_801FD260_5AE260(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t parent = arg_u32(ctx, 1);
    store_u32(rdram, child + fo::work_flags, load_u32(rdram, child + fo::work_flags) | fo::end_handler_set);
    store_u32(rdram, child + fo::end_handler, field::own_code(s17::destroy_task_end_handler_address));
    store_u16(rdram, child + fo::bank_resource, load_u16(rdram, parent + fo::bank_resource));
}
