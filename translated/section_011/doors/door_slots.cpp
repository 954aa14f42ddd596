// The services on the door slots of game_state: the passage flag, a slot's
// door, the active door's slot and side, a door's two area ids, the door
// nearest to a point, and the change of a door's type.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/door_slot_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace ds = velquora::section11::doors::door_state;
namespace door = velquora::section11::doors::door_task;
namespace spawn = velquora::section11::doors::door_spawn;
namespace out = velquora::section11::doors::nearest_point;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t no_area = 0xFFFF0000;
constexpr float reach = 30.0f;
constexpr double height_band = 18.0;

uint32_t state(uint32_t offset) { return gs::address + offset; }
uint32_t slot_count(const uint8_t* rdram) { return load_u16(rdram, state(ds::slot_count)); }
bool passage_running(const uint8_t* rdram) {
    return (load_u8(rdram, state(ds::passage_flags)) & ds::passage_running) != 0;
}
uint32_t slot_door(uint8_t* rdram, zephr_context* ctx, uint32_t slot) {
    return call_guest(rdram, ctx, s11::get_game_state_list_entry, slot & 0xFFFF);
}

}  // namespace

// set_door_type(door, type): the type byte, and the hooks' passage state and counter cleared.
ZEPHR_FUNC void func_80150314_52FA24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t d = arg_u32(ctx, 0);
    if (missing(d)) return;  // the game does not check
    store_u8(rdram, d + door::type, static_cast<uint8_t>(arg_u32(ctx, 1)));
    store_u8(rdram, d + door::passage_state, 0);
    store_u32(rdram, d + door::hook_counter, 0);
}

// find_nearest_door_point(x, y, z, out) -> 1 and out filled when a door within reach and height was found
ZEPHR_FUNC void func_8015032C_52FA3C(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1);
    const float z = arg_word_f32(rdram, ctx, 2);
    const uint32_t record = arg_u32(ctx, 3);
    float best = load_f32(rdram, out::start_distance);
    bool found = false;
    uint32_t best_slot = 0;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    int16_t yaw = 0;
    GuestFrame frame(ctx, 0x28);
    const uint32_t count = slot_count(rdram);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t d = load_u32(rdram, state(ds::slots) + 4 * i);
        if (missing(d)) continue;
        const uint32_t first = load_u32(rdram, d + task::first_object);
        if (missing(first)) continue;
        const uint32_t kind = load_u32(rdram, first + object::small_record);
        if (missing(kind)) continue;
        const float dx = x - load_f32(rdram, kind + 4), dz = z - load_f32(rdram, kind + 0xC);
        const float distance = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
        if (!(distance <= reach && distance < best)) continue;
        const uint32_t s = load_u32(rdram, d + door::spawn);
        if (missing(s)) continue;
        const double h = static_cast<double>(load_s16(rdram, s + spawn::y)) / 10.0;
        const double point_y = static_cast<double>(y);
        if (!(h <= point_y && point_y <= h + height_band)) continue;
        best = distance;
        best_slot = i;
        px = static_cast<float>(static_cast<double>(load_s16(rdram, s + spawn::x)) / 10.0);
        py = static_cast<float>(h);
        pz = static_cast<float>(static_cast<double>(load_s16(rdram, s + spawn::z)) / 10.0);
        yaw = load_s16(rdram, s + spawn::yaw);
        found = true;
    }
    if (!found) return return_s32(ctx, 0);
    store_f32(rdram, record + out::x, px);
    store_f32(rdram, record + out::y, py);
    store_f32(rdram, record + out::z, pz);
    store_u16(rdram, record + out::slot, static_cast<uint16_t>(best_slot));
    store_u16(rdram, record + out::yaw, static_cast<uint16_t>(yaw));
    return_s32(ctx, 1);
}

// get_state_bit_435() -> 1 while a door passage is in progress
ZEPHR_FUNC void func_80150584_52FC94(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, passage_running(rdram) ? 1u : 0u);
}

// get_game_state_list_entry(slot) -> the slot's door task, 0 past the count
ZEPHR_FUNC void func_801505AC_52FCBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFFFF;
    return_u32(ctx, slot < slot_count(rdram) ? load_u32(rdram, state(ds::slots) + 4 * slot) : 0u);
}

// get_active_door_slot() -> the active door's slot while a passage runs, else -1
ZEPHR_FUNC void func_801505E4_52FCF4(uint8_t* rdram, zephr_context* ctx) {
    if (!passage_running(rdram)) return return_s32(ctx, -1);
    return_u32(ctx, load_u16(rdram, state(ds::active_slot)));
}

// get_active_door_side() -> 1 or 2 for the active door's side, 0 for another side or no passage
ZEPHR_FUNC void func_80150614_52FD24(uint8_t* rdram, zephr_context* ctx) {
    if (!passage_running(rdram)) return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t slot = call_guest(rdram, ctx, s11::get_active_door_slot);
    const uint32_t d = slot_door(rdram, ctx, slot);
    // An empty slot inside the count answers as no door.
    if (missing(d)) return return_u32(ctx, 0);
    const uint8_t side = load_u8(rdram, d + door::side);
    return_u32(ctx, side == 1 || side == 2 ? side : 0u);
}

// get_door_area_id(slot, which) -> area id A (which 1) or B (which 2) of the slot's door, else 0xFFFF0000
ZEPHR_FUNC void func_8015067C_52FD8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFFFF, which = arg_u32(ctx, 1) & 0xFFFF;
    if (slot >= slot_count(rdram)) return return_u32(ctx, no_area);
    GuestFrame frame(ctx, 0x18);
    const uint32_t d = slot_door(rdram, ctx, slot);
    if (missing(d)) return return_u32(ctx, no_area);  // an empty slot: no door, no area
    if (which == 1) return return_u32(ctx, load_u16(rdram, d + door::area_a));
    if (which == 2) return return_u32(ctx, load_u16(rdram, d + door::area_b));
    return_u32(ctx, no_area);
}
