// The fixed burst: a burst at the spot (0, 150, 442) with sound 568 steered
// by the camera; two flashes spin and fade, a splash plays, smoke rises every
// third frame, and from the eighth frame a column grows to height 2.0, then
// eases toward its final size and height and stays. Nothing here ends the
// task; while the player is below 199.0 it stands still.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t splash_scale = 0x8025C694;  // float
constexpr uint32_t flash_0_step = 0x8025C698;
constexpr uint32_t flash_2_step = 0x8025C6A0;
constexpr uint32_t smoke_rate = 0x8025C6A8;
constexpr uint32_t smoke_scale = 0x8025C6B0;  // float
constexpr uint32_t final_width = 0x8025C6B8;
constexpr uint32_t final_height_scale = 0x8025C6C0;
constexpr uint32_t final_height = 0x8025C6C8;
constexpr uint32_t growth_step = 0x8025C6D0;
constexpr uint32_t column_width = 0x8025C6D8;  // float
constexpr uint32_t timer = task::signal;       // s16 +0x92
constexpr uint32_t next_smoke = 0x96;
constexpr uint32_t object_count = 11;
constexpr Vec3 spot{0.0f, 150.0f, 442.0f};
constexpr Colour magenta{255, 0, 255};

double data_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own41(link)); }

uint32_t objects_made(const uint8_t* rdram, uint32_t t) {
    uint32_t n = 0;
    for (uint32_t o = load_u32(rdram, t + task::first_object); !missing(o);
         o = load_u32(rdram, o + velquora::kernel::game_object::task_next))
        ++n;
    return n;
}

// A flash still visible grows by its step, fades by 8 and turns; a faint one is cleared.
void flash_step(uint8_t* rdram, uint32_t record, double step, int32_t turn, bool level) {
    if (alpha_at(rdram, record) >= 17) {
        add_f64(rdram, record, kind::scale_x, step);
        add_f64(rdram, record, kind::scale_y, step);
        add_f64(rdram, record, kind::scale_z, step);
    }
    fade_flash(rdram, record, 8, turn, level);
}

// One thirtieth of the way from the field's value to `goal`, in double precision.
void ease(uint8_t* rdram, uint32_t record, uint32_t offset, double goal) {
    const double v = static_cast<double>(load_f32(rdram, record + offset));
    store_f32(rdram, record + offset, static_cast<float>(v + (goal - v) / 30.0));
}

}  // namespace

// scene41_start_fixed_burst(task, objects): eleven objects (retried each frame, the ones made kept), the flashes
// and the splash at the spot, sound 568
ZEPHR_FUNC void func_8024C58C_65ED3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    store_u8(rdram, game_state + 0xBA2, 0);
    register_task(rdram, t);
    // A retry starts at the first object still missing; a failed creation leaves the set-up for the next frame.
    for (uint32_t n = objects_made(rdram, t); n < object_count; ++n)
        if (create_scenery(rdram, ctx, t) == 0) return;
    collect_objects(rdram, ctx, t);
    burst_sprite(rdram, ctx, t, objects, 0, {976, 1, 2, 0x300, sprite_display_a, 0x800005EF, magenta});
    put_position(rdram, scenery_record(rdram, objects, 0), spot.x, spot.y, spot.z);
    put_rotation(rdram, scenery_record(rdram, objects, 0), 0, 0, 0);
    put_position(rdram, scenery_record(rdram, objects, 1), spot.x, spot.y, spot.z);
    put_rotation(rdram, scenery_record(rdram, objects, 1), 0, 0, 0);
    show_object(rdram, objects, 2);
    burst_sprite(rdram, ctx, t, objects, 2, {976, 1, 3, 0x300, sprite_display_a, 0x800005F0, magenta});
    put_position(rdram, scenery_record(rdram, objects, 2), spot.x, spot.y, spot.z);
    put_rotation(rdram, scenery_record(rdram, objects, 2), 0, 0, 0);
    start_splash(rdram, ctx, t, objects, data_f32(rdram, splash_scale), spot, magenta);
    store_u16(rdram, t + timer, 64);
    store_u16(rdram, t + next_smoke, 6);
    sound_alt(rdram, ctx, 568);
    install41(rdram, ctx, t, s41::scene41_run_fixed_burst_address);
}

// scene41_run_fixed_burst(task, objects): frozen while the player is low; the sound steered, the flashes, the
// smoke, the column's growth to 2.0 and then its easing toward the final size and height
ZEPHR_FUNC void func_8024CA4C_65F1FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s41::scene41_low_player_camera_b, t) != 0) return;
        call_guest(rdram, ctx, s41::scene41_steer_sound_568, t);
    }
    flash_step(rdram, scenery_record(rdram, objects, 0), data_f64(rdram, flash_0_step), -0x300, false);
    flash_step(rdram, scenery_record(rdram, objects, 2), data_f64(rdram, flash_2_step), 0x800, true);
    smoke_spawn(rdram, ctx, t, objects, {data_f64(rdram, smoke_rate), data_f32(rdram, smoke_scale), true});
    const uint32_t column = scenery_record(rdram, objects, 5);
    const int16_t left = load_s16(rdram, t + timer);
    if (left == 0) {
        if (missing(column)) return;
        ease(rdram, column, kind::scale_x, data_f64(rdram, final_width));
        ease(rdram, column, kind::scale_y, data_f64(rdram, final_height_scale));
        ease(rdram, column, kind::y, data_f64(rdram, final_height));
        store_u8(rdram, column + kind::alpha, 255);
        return;
    }
    const int16_t now = static_cast<int16_t>(left - 1);
    store_u16(rdram, t + timer, static_cast<uint16_t>(now));
    if (now < 56 && !missing(column) && load_f32(rdram, column + kind::scale_y) < 2.0f) {
        const double step = data_f64(rdram, growth_step);
        add_f64(rdram, column, kind::scale_y, step);
        add_f64(rdram, column, kind::scale_x, step);
    }
    if (now == 56) set_up_column(rdram, ctx, t, objects, data_f32(rdram, column_width), magenta);
}
