// The states the shared actor checks switch to: the freeze (bit 0 of
// game_state +0x435) and the guard post (flag 104), where the actor stands,
// sounds every 120 frames and pushes the player out of two zones; and the
// handler the spawner leaves with the bank loader, which unloads the actor.
#include <cmath>

#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t frozen = 0x80244FDC;
constexpr uint32_t guard_post = 0x80244CE0;
constexpr uint32_t post_position = 0x8024AAF0;  // three f32
constexpr uint32_t zone_a = 0x8024AB00;         // four f64: A, B, C, D
constexpr uint32_t respawn_task_by_type = 0x80127014;

double f64_of(const uint8_t* rdram, uint32_t index) { return f64_at(rdram, zone_a + 8 * index); }

// The two push zones around x = 56.0, in double precision.
bool in_push_zone(const uint8_t* rdram, double x, double y, double z) {
    const double a = f64_of(rdram, 0), b = f64_of(rdram, 1), c = f64_of(rdram, 2), d = f64_of(rdram, 3);
    const double e = a > z ? z - b : z - c;
    const double t = a > z ? b - z : z - c;
    const double ax = x < 56.0 ? 56.0 - x : x - 56.0;
    const double ay = y < 0.0 ? -y : y;
    if (ay + ax + t < 20.0) return true;
    const double ay2 = y + 20.0 < 0.0 ? -(y + 20.0) : y + 20.0;
    return ay2 + ax + (z < d ? -e : e) < 20.0;
}

}  // namespace

// scene29_actor_freeze(task, objects): one frame into the frozen state
ZEPHR_FUNC void func_80244F98_607AC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, checking);
    set_handler(rdram, ctx, t, frozen);
}

// scene29_actor_frozen(task, objects): only the contact tests, for ever
ZEPHR_FUNC void func_80244FDC_607B0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 2, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
}

// scene29_actor_take_post(task, objects): one frame: the actor at its post, sound 318
ZEPHR_FUNC void func_80244C38_607768(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = large_record(rdram, first_object(rdram, t));
    if (!missing(record)) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + kind::x + 4 * i, f32_at(rdram, post_position + 4 * i));
        store_u16(rdram, record + kind::yaw, 0);
    }
    clear_work_flags(rdram, t, 0x3C0);
    arm_blend(rdram, t);
    store_u8(rdram, game_state + gs::intro_ended, 0);
    sound_alt(rdram, ctx, 318);
    set_handler(rdram, ctx, t, guard_post);
}

// scene29_actor_guard_post(task, objects): sound 1641 every 120 frames; pushes the player out of two zones
ZEPHR_FUNC void func_80244CE0_607810(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 11, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    const int16_t c = load_s16(rdram, t + task::work_94);
    store_u16(rdram, t + task::work_94, static_cast<uint16_t>(c + 1));
    const uint32_t record = large_record(rdram, first_object(rdram, t));
    if (c % 120 == 0) sound_at_record(rdram, ctx, record, 1641, 1.5f);
    const uint32_t player = player_record(rdram);
    if (!in_push_zone(rdram, load_f32(rdram, player + kind::x), load_f32(rdram, player + kind::y),
                      load_f32(rdram, player + kind::z)))
        return;
    start_push(rdram, ctx, load_s16(rdram, record + kind::yaw) + 2048, 0.0f, 0.95f);
}

// scene29_actor_unload(task, objects): the actor's registry entry goes, and the task respawns by type
ZEPHR_FUNC void func_802468BC_6093EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t actor = object(rdram, objects, 0);
    const uint32_t record = large_record(rdram, actor);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::remove_registry_entry, actor, uint32_t{0}, record + kind::x, record + kind::y, record + kind::z);
    call_guest(rdram, ctx, s6::set_task_handler, t, respawn_task_by_type);
}
