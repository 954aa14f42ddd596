// The walk-up object spawn and the barrier spawners of rooms R1-R3 (the
// spawners' shared routine; the members are generated from
// handlers/barrier_spawner.tsv).
#include "scene38_access.h"
#include "velquora/section_038/families.h"

using namespace velquora::scene38;

namespace {

constexpr uint32_t walkup_descriptor = 0x80258590;
constexpr uint32_t barrier_sort_key = 0x80000900;
constexpr uint32_t barrier_bank = 778;
constexpr uint32_t barrier_display = 0xC017AF38;  // section 11's 0x8017AF38, marked as a set-up record
constexpr uint32_t drawn_by_setup = 0x400;
constexpr double open_distance = 46.0;

}  // namespace

// spawn_walkup_object_task(x, y, z, yaw, done flag, return flag, trigger flag, scene id): a variant-A walk-up task or 0
ZEPHR_FUNC void func_80241790_636A90(uint8_t* rdram, zephr_context* ctx) {
    spawn_walkup(rdram, ctx, walkup_descriptor, 5);
}

namespace velquora::event_overlay {

void barrier_spawner(uint8_t* rdram, zephr_context* ctx, const BarrierSpawnerRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, row.return_flag)) {
        flag_clear(rdram, ctx, row.return_flag);
        for (uint32_t i = 0; i < 3; ++i)
            store_f32(rdram, game_state + gs::return_point + 4 * i, value_of(rdram, row.return_point[i]));
        store_u16(rdram, game_state + gs::return_yaw, row.return_angle);
    }
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, barrier_sort_key);
    const Vec3 closed{value_of(rdram, row.closed[0]), value_of(rdram, row.closed[1]), value_of(rdram, row.closed[2])};
    put_vec3(rdram, t + 0x90, closed);
    store_u16(rdram, t + 0x9C, row.yaw);
    // No object of its own (a failed create): the object steps are skipped.
    if (count > 0) {
        set_bank_entry(rdram, ctx, t, 0, barrier_bank, 0);
        const uint32_t r = counted_record(rdram, count);
        or_u32(rdram, r, kind::flags, drawn_by_setup);
        if (!missing(r)) store_u32(rdram, r + kind::display, barrier_display);
        const double c = cos13(rdram, ctx, row.yaw);
        const double s = sin13(rdram, ctx, row.yaw);
        put_position(rdram, r, static_cast<float>(wide(closed.x) + c * open_distance), closed.y,
                     static_cast<float>(wide(closed.z) - s * open_distance));
        if (!missing(r)) store_u16(rdram, r + kind::yaw, row.yaw);
        copy_scenery_colour(rdram, r);  // the settings of before this spawner's
    }
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, game_state + gs::environment + i, row.colours[i]);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, game_state + gs::scenery_colour + i, row.colours[15 + i]);
    store_f32(rdram, game_state + gs::environment_values, 5.0f);
    store_f32(rdram, game_state + gs::environment_values + 4, row.environment_2a0);
    store_f32(rdram, t + 0xA4, value_of(rdram, row.trip[0]));
    store_f32(rdram, t + 0xA8, value_of(rdram, row.trip[1]));
    uint32_t walkup;
    {
        GuestFrame frame(ctx, 0x28);
        walkup = static_cast<uint32_t>(call_guest(
            rdram, ctx, velquora::section_38::spawn_walkup_object_task, value_of(rdram, row.walkup[0]),
            value_of(rdram, row.walkup[1]), value_of(rdram, row.walkup[2]), uint32_t{row.walkup_angle},
            uint32_t{row.done_flag}, uint32_t{row.return_flag}, uint32_t{row.trigger_flag}, uint32_t{row.scene}));
    }
    store_u32(rdram, here(row.walkup_word), walkup);
    next(rdram, ctx, t, flag_test(rdram, ctx, row.done_flag) ? row.idle : row.first_cue);
}

}  // namespace velquora::event_overlay
