// The tasks of the live placements that section 11 keeps: created with the
// placement, they load the kind's resource, run the mode's and the kind's
// functions from the overlay's tables, move through the take states of a
// flagged placement, and make their object collidable only while the player
// (or, for the gated chain, the camera) is close. Removal replaces the task
// with one that frees the kind's resource from its fifth frame on.
#include "field_access.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace pt = velquora::section17::placement_task;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;
using velquora::section17::data_address;

constexpr uint32_t placement_layer = 7;
constexpr uint32_t release_layer = 3;
constexpr uint8_t taken_bits = 0x0C;
constexpr uint8_t finished_set = 0x04;
constexpr uint8_t finished_clear = 0x08;
constexpr uint16_t release_wait_frames = 3;

uint32_t kind_of(const uint8_t* rdram, uint32_t task) { return load_u8(rdram, task + pt::kind); }
uint32_t mode_of(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + pt::mode); }
uint16_t flags_of(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + pt::flags); }
void set_flags(uint8_t* rdram, uint32_t task, uint32_t value) {
    store_u16(rdram, task + pt::flags, static_cast<uint16_t>(value));
}

uint32_t resource_of_kind(const uint8_t* rdram, uint32_t task) {
    return load_u16(rdram, data_address(g::placement_kind_resource_ids) + 2 * kind_of(rdram, task));
}

void handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t own_address) {
    field::set_task_handler(rdram, ctx, task, field::own_code(own_address));
}

// The two creators: one routine, a descriptor and the flags apart.
void create_placement(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint16_t flags) {
    const uint32_t x = std::bit_cast<uint32_t>(arg_f32(ctx, 0));
    const uint32_t y = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    const uint32_t z = arg_u32(ctx, 2);
    const uint16_t yaw = static_cast<uint16_t>(arg_u32(ctx, 3));
    const uint32_t record = arg_word(rdram, ctx, 4);
    const uint8_t kind = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint16_t mode = static_cast<uint16_t>(arg_word(rdram, ctx, 6));
    const uint32_t task = field::create_from_own_descriptor(rdram, ctx, descriptor, placement_layer);
    if (missing(task)) return return_u32(ctx, 0);
    store_u8(rdram, task + pt::take_state, 0);
    store_u32(rdram, task + pt::x, x);
    store_u32(rdram, task + pt::y, y);
    store_u32(rdram, task + pt::z, z);
    store_f32(rdram, task + pt::velocity_x, 0.0f);
    store_f32(rdram, task + pt::velocity_y, 0.0f);
    store_f32(rdram, task + pt::velocity_z, 0.0f);
    store_u16(rdram, task + pt::yaw, yaw);
    store_u8(rdram, task + pt::kind, kind);
    store_u16(rdram, task + pt::mode, mode);
    store_u32(rdram, task + pt::record, record);
    set_flags(rdram, task, flags);
    store_u16(rdram, task + pt::frames, 0);
    store_u32(rdram, task + pt::work_flags, 0);
    return_u32(ctx, task);
}

// The player within `radius` on x/z, and its y in [y - 5, y + 40).
bool player_near(uint8_t* rdram, zephr_context* ctx, uint32_t task, float radius) {
    int32_t within;
    {
        GuestFrame frame(ctx, 0x18);
        within = call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address),
                            load_f32(rdram, task + pt::x), load_f32(rdram, task + pt::z), radius);
    }
    if (within != 1) return false;
    const uint32_t player = access::player_record(rdram);
    if (missing(player)) return false;
    const float py = load_f32(rdram, player + 0x08);
    const float y = load_f32(rdram, task + pt::y);
    return py >= y - 5.0f && py < y + 40.0f;
}

// The camera eye within 20 of the placement on x/z, and its y in [y - 2, y + 30).
bool camera_near(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const field::Point eye = field::camera_eye(rdram);
    const float dx = eye.x - load_f32(rdram, task + pt::x);
    const float dz = eye.z - load_f32(rdram, task + pt::z);
    if (!(field::square_root(rdram, ctx, dx * dx + dz * dz) <= 20.0f)) return false;
    const float y = load_f32(rdram, task + pt::y);
    return eye.y >= y - 2.0f && eye.y < y + 30.0f;
}

void set_collidable(uint8_t* rdram, uint32_t task, bool on) {
    const uint32_t w = load_u32(rdram, task + pt::work_flags);
    store_u32(rdram, task + pt::work_flags, on ? (w | pt::collidable) : (w & ~pt::collidable));
}

}  // namespace

// create_live_placement_task(f12 x, f14 y, a2 z, a3 yaw, record, kind, mode) -> the task or 0
ZEPHR_FUNC void func_801FF180_5B0180(uint8_t* rdram, zephr_context* ctx) {
    create_placement(rdram, ctx, g::live_placement_descriptor, 0);
}

// create_flagged_placement_task(as create_live_placement_task) -> the task or 0
ZEPHR_FUNC void func_801FF260_5B0260(uint8_t* rdram, zephr_context* ctx) {
    create_placement(rdram, ctx, g::flagged_placement_descriptor, pt::flagged);
}

// take_placement_task(task, a1) -> 1 when a placed flagged placement is taken now
ZEPHR_FUNC void func_801FF348_5B0348(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t passed_on = arg_u32(ctx, 1);
    if ((flags_of(rdram, task) & pt::flagged) == 0 || load_u8(rdram, task + pt::take_state) != 0)
        return return_s32(ctx, 0);
    store_u8(rdram, task + pt::take_state, 1);
    store_u16(rdram, task + pt::frames, 0);
    const uint32_t record = load_u32(rdram, task + pt::record);
    if (!missing(record)) store_u8(rdram, record, static_cast<uint8_t>(load_u8(rdram, record) | taken_bits));
    field::call_table_entry(rdram, ctx, g::placement_mode_take_table, mode_of(rdram, task), task, passed_on);
    return_s32(ctx, 1);
}

// finish_placement_task(task) -> 1 when a flagged placement in take state 2 is finished now
ZEPHR_FUNC void func_801FF3D0_5B03D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((flags_of(rdram, task) & pt::flagged) == 0 || load_u8(rdram, task + pt::take_state) != 2)
        return return_s32(ctx, 0);
    store_u8(rdram, task + pt::take_state, 3);
    store_u16(rdram, task + pt::frames, 0);
    const uint32_t record = load_u32(rdram, task + pt::record);
    if (!missing(record))
        store_u8(rdram, record, static_cast<uint8_t>((load_u8(rdram, record) | finished_set) & ~finished_clear));
    return_s32(ctx, 1);
}

// replace_placement_task_with_release(task or 0) -> 1 when there was a task
ZEPHR_FUNC void func_801FF438_5B0438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    const uint8_t kind = static_cast<uint8_t>(kind_of(rdram, task));
    field::destroy_task(rdram, ctx, task);
    const uint32_t release = field::create_from_own_descriptor(rdram, ctx, g::placement_release_descriptor, release_layer);
    if (!missing(release)) store_u8(rdram, release + pt::kind, kind);
    return_s32(ctx, 1);
}

// start_placement_task(task): the kind's resource first, when it has one
ZEPHR_FUNC void func_801FF4C8_5B04C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (resource_of_kind(rdram, task) != 0) {
        set_flags(rdram, task, flags_of(rdram, task) | pt::loading);
        handler(rdram, ctx, task, s17::wait_placement_resource_address);
    } else {
        handler(rdram, ctx, task, s17::init_placement_task_address);
    }
}

// wait_placement_resource(task)
ZEPHR_FUNC void func_801FF52C_5B052C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t resident;
    {
        GuestFrame frame(ctx, 0x18);
        resident = call_guest(rdram, ctx, s11::request_resource_load_checked, task, resource_of_kind(rdram, task), 0u);
    }
    if (resident == 0) return;
    set_flags(rdram, task, flags_of(rdram, task) & ~pt::loading);
    handler(rdram, ctx, task, s17::init_placement_task_address);
}

// init_placement_task(task, objects): the mode's and the kind's init functions
ZEPHR_FUNC void func_801FF588_5B0588(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    field::call_table_entry(rdram, ctx, g::placement_mode_init_table, mode_of(rdram, task), task, objects);
    field::call_table_entry(rdram, ctx, g::placement_kind_init_table, kind_of(rdram, task), task, objects);
    handler(rdram, ctx, task,
            (flags_of(rdram, task) & pt::idle_after_init) != 0 ? s17::idle_placement_task_address
                                                                : s17::run_placement_task_address);
}

// run_placement_task(task, objects): the per-frame functions and the proximity switch
ZEPHR_FUNC void func_801FF628_5B0628(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    field::call_table_entry(rdram, ctx, g::placement_mode_frame_table, mode_of(rdram, task), task, objects);
    if ((flags_of(rdram, task) & pt::flagged) == 0)
        field::call_table_entry(rdram, ctx, g::placement_kind_frame_table, kind_of(rdram, task), task, objects);
    if (load_u32(rdram, task + pt::collision) == 0) return;
    set_collidable(rdram, task, player_near(rdram, ctx, task, 20.0f));
}

// idle_placement_task()
ZEPHR_FUNC void func_801FF73C_5B073C(uint8_t*, zephr_context*) {}

// start_placement_release(task)
ZEPHR_FUNC void func_801FF748_5B0748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, task + pt::frames, 0);
    handler(rdram, ctx, task, s17::wait_placement_release_address);
}

// wait_placement_release(task): from the fifth frame, the kind's resource freed, then the task gone
ZEPHR_FUNC void func_801FF774_5B0774(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + pt::frames);
    store_u16(rdram, task + pt::frames, static_cast<uint16_t>(c + 1));
    if (c <= release_wait_frames) return;
    int32_t released;
    {
        GuestFrame frame(ctx, 0x18);
        // A kind without a resource asks for id 0 and keeps asking until the answer is nonzero.
        released = call_guest(rdram, ctx, s11::release_resource_id, resource_of_kind(rdram, task));
    }
    if (released != 0) field::destroy_task(rdram, ctx, task);
}

// start_gated_placement_task(task, objects): waits for the combatant's flag, then the mode's init
ZEPHR_FUNC void func_801FF7DC_5B07DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    int32_t open;
    {
        GuestFrame frame(ctx, 0x18);
        open = call_guest(rdram, ctx, LOOKUP_FUNC(s14::current_combatant_flag_63_set_address));
    }
    if (open == 0) return;
    field::call_table_entry(rdram, ctx, g::gated_placement_mode_init_table, mode_of(rdram, task), task, objects);
    handler(rdram, ctx, task, s17::run_gated_placement_task_address);
}

// run_gated_placement_task(task, objects): the mode's per-frame function and the switch by player or camera
ZEPHR_FUNC void func_801FF83C_5B083C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    field::call_table_entry(rdram, ctx, g::gated_placement_mode_frame_table, mode_of(rdram, task), task, objects);
    if (load_u32(rdram, task + pt::collision) == 0) return;
    bool near = player_near(rdram, ctx, task, 50.0f) || camera_near(rdram, ctx, task);
    if (near) {
        GuestFrame frame(ctx, 0x18);
        near = call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 0;
    }
    set_collidable(rdram, task, near);
}
