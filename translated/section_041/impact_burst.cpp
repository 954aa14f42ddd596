// The impact burst a landed projectile becomes: around its core (object 1, at
// the landing point) two flashes spin and fade, a shock ring widens and fades,
// a splash plays, smoke puffs drift down, and from the eighth frame a column
// rises; while it stands the player is pushed away from it (and member A
// reports the second actor near it). When the column has faded out the task
// ends and its slot is free. Two members differ in their constants and in
// the second-actor test; the sprite, flash, smoke and column steps are shared
// with the fixed burst.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

// Link address of the display data for the core and the ring; the two flashes, splash, smoke and
// column use `sprite_display_a`. Like the other link addresses here, it must pass through `own41`
// before use.
constexpr uint32_t sprite_display_b = 0x80259098;
// Set to 64 at the start and counted down once a frame. After first reaching 0 it alternates
// between 1 and 0, which paces the column's fade.
constexpr uint32_t timer = task::signal;  // s16 +0x92
// `start_burst` does not set this counter, so the smoke's every-third-frame rhythm carries on from
// whatever count the task already holds.
constexpr uint32_t frame_counter = task::work_94;
// Doubles as the object index of the next puff, so it must stay within 6..10; the set-up stores 6
// before the first `smoke_spawn`.
constexpr uint32_t next_smoke = 0x96;

// A member's constants in the module's data (doubles unless marked as floats).
struct BurstRow {
    // The rows below are filled by position, so the field order must match them. Floats are read
    // with `data_f32` and the rest with `data_f64`; mixing them up would read the wrong bytes.
    uint32_t splash_scale;  // float
    uint32_t core_limit, core_step, flash_0_step, ring_step, flash_2_step, smoke_rate;
    uint32_t smoke_scale;  // float
    uint32_t column_limit, column_step;
    uint32_t column_width;  // float
    // When true, `column_tests` also measures the second actor's distance from the column.
    bool second_actor_test;
    // The handler `start_burst` installs. It must be the `run_burst` instantiation of the same
    // row, or the burst would start with one member's constants and run with the other's.
    uint32_t run;
};
constexpr BurstRow member_a{0x8025C5E8, 0x8025C5F0, 0x8025C5F8, 0x8025C600, 0x8025C608, 0x8025C610, 0x8025C618,
                            0x8025C620, 0x8025C628, 0x8025C630, 0x8025C638, true,  s41::scene41_run_impact_burst_address};
constexpr BurstRow member_b{0x8025C644, 0x8025C648, 0x8025C650, 0x8025C658, 0x8025C660, 0x8025C668, 0x8025C670,
                            0x8025C678, 0x8025C680, 0x8025C688, 0x8025C690, false,
                            s41::scene41_run_arc_impact_burst_address};

double data_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own41(link)); }

// Steps all three axes alike, so a sprite that `burst_sprite` left at scale 0 grows evenly.
void add_scale(uint8_t* rdram, uint32_t record, double step) {
    add_f64(rdram, record, kind::scale_x, step);
    add_f64(rdram, record, kind::scale_y, step);
    add_f64(rdram, record, kind::scale_z, step);
}

// The horizontal squared distance from the kind record `other` to the column is below `r2`.
bool near_column(const uint8_t* rdram, uint32_t other, uint32_t column, float r2) {
    if (missing(other) || missing(column)) return false;
    const float dx = load_f32(rdram, other + kind::x) - load_f32(rdram, column + kind::x);
    const float dz = load_f32(rdram, other + kind::z) - load_f32(rdram, column + kind::z);
    return dx * dx + dz * dz < r2;
}

// The tests around the standing column: the second actor within 30 (member A), the player within the radius.
void column_tests(uint8_t* rdram, zephr_context* ctx, uint32_t objects, const BurstRow& row, float player_r2) {
    const uint32_t column = scenery_record(rdram, objects, 5);
    if (row.second_actor_test) {
        const uint32_t second = first_part_record(rdram, var_u32(rdram, bss::second_actor_task));
        // The flag is only raised here; moving away from the column does not lower it.
        if (near_column(rdram, second, column, 900.0f)) set_var_u8(rdram, bss::burst_near_creature, 1);
    }
    if (!near_column(rdram, player_record(rdram), column, player_r2)) return;
    const uint32_t o0 = scenery_record(rdram, objects, 0);
    // The push angle is the yaw of flash 0, which `fade_flash` turns every frame until the flash
    // goes out, so the push direction sweeps round with it and then holds. The yaw is read as
    // signed, and a missing flash gives angle 0.
    push(rdram, ctx, missing(o0) ? 0 : load_s16(rdram, o0 + kind::yaw), bss::shot_push_half);
}

// An animation of bank 976 on object `i`: start_task_animation(task, 976, entry, rate, mode, i).
void animate_976(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t entry, float rate, uint32_t mode, uint32_t i) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::start_task_animation, t, uint32_t{976}, entry, rate, mode, i);
}

// Scenery drawn with display a: draw flags, the display word and the sort key.
void display_a(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t i, uint32_t flags, uint32_t key) {
    const uint32_t r = scenery_record(rdram, objects, i);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, flags);
        store_u32(rdram, r + kind::display, own41(sprite_display_a) | module_display);
    }
    sort_key(rdram, ctx, object(rdram, objects, i), key);
}

template <const BurstRow& row>
void start_burst(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t core = scenery_record(rdram, objects, 1);
    // Without a core, the burst is set up around the origin with yaw 0.
    const Vec3 c = missing(core) ? Vec3{0.0f, 0.0f, 0.0f}
                                  : Vec3{load_f32(rdram, core + kind::x), load_f32(rdram, core + kind::y),
                                          load_f32(rdram, core + kind::z)};
    const uint16_t core_yaw = missing(core) ? 0 : load_u16(rdram, core + kind::yaw);
    burst_sprite(rdram, ctx, t, objects, 1, {3, 4, 5, 0x300, sprite_display_b, 0x80000A00});
    burst_sprite(rdram, ctx, t, objects, 0, {976, 1, 2, 0x300, sprite_display_a, 0x800005EF});
    put_position(rdram, scenery_record(rdram, objects, 0), c.x, c.y, c.z);
    put_rotation(rdram, scenery_record(rdram, objects, 0), 0, core_yaw, 0);
    show_object(rdram, objects, 2);
    burst_sprite(rdram, ctx, t, objects, 2, {976, 1, 3, 0x300, sprite_display_a, 0x800005F0});
    put_position(rdram, scenery_record(rdram, objects, 2), c.x, c.y, c.z);
    put_rotation(rdram, scenery_record(rdram, objects, 2), 0, core_yaw, 0);
    show_object(rdram, objects, 3);
    burst_sprite(rdram, ctx, t, objects, 3, {3, 2, 4, 0x300, sprite_display_b, 0x80000A00});
    const uint32_t ring = scenery_record(rdram, objects, 3);
    put_position(rdram, ring, c.x, c.y, c.z);
    // The ring copies all three of the core's angles, whereas the flashes take only its yaw and
    // lie level.
    if (!missing(core)) put_rotation(rdram, ring, load_u16(rdram, core + kind::tilt), core_yaw, load_u16(rdram, core + 0x14));
    start_splash(rdram, ctx, t, objects, data_f32(rdram, row.splash_scale), {c.x, c.y + 13.0f, c.z}, burst_red);
    // With 64 stored, the first run frame counts to 63 and the eighth to 56, the value at which
    // the column is set up.
    store_u16(rdram, t + timer, 64);
    // Marks the slot as landed, so `free_slot` keeps passing over it until `run_burst` writes 0.
    store_u8(rdram, task_slot(rdram, t), 2);
    store_u16(rdram, t + next_smoke, 6);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_play_projectile_impact_sound, t);
    }
    install41(rdram, ctx, t, row.run);
}

template <const BurstRow& row>
void run_burst(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_steer_projectile_impact_sound, t);
    }
    const uint32_t core = scenery_record(rdram, objects, 1);
    // The limit is tested before the step is added, so the final size can pass it by up to one
    // step. The ring and the column's height behave the same way.
    if (!missing(core) && static_cast<double>(load_f32(rdram, core + kind::scale_x)) < data_f64(rdram, row.core_limit))
        add_scale(rdram, core, data_f64(rdram, row.core_step));
    // The growth does not depend on opacity, so the flashes go on widening after they have faded
    // out. From 255, falling by 16, a flash reaches 15 after fifteen frames and is cleared on the
    // sixteenth.
    add_scale(rdram, scenery_record(rdram, objects, 0), data_f64(rdram, row.flash_0_step));
    fade_flash(rdram, scenery_record(rdram, objects, 0), 16, -0x300, false);
    add_scale(rdram, scenery_record(rdram, objects, 2), data_f64(rdram, row.flash_2_step));
    fade_flash(rdram, scenery_record(rdram, objects, 2), 16, 0x800, true);
    const uint32_t ring = scenery_record(rdram, objects, 3);
    if (!missing(ring) && load_f32(rdram, ring + kind::scale_x) < 3.0f) add_scale(rdram, ring, data_f64(rdram, row.ring_step));
    const uint8_t ring_alpha = alpha_at(rdram, ring);
    // Clearing below 9 keeps the subtraction from wrapping: 9 becomes 2, and 8 becomes 0. From 255
    // the ring reaches 3 after 36 frames and is cleared on the next.
    put_u8(rdram, ring, kind::alpha, ring_alpha < 9 ? 0 : static_cast<uint8_t>(ring_alpha - 7));
    // The drift comes before `smoke_spawn`, so a puff placed this frame keeps its starting height
    // until the next one.
    for (uint32_t i = 6; i <= 10; ++i) add_f64(rdram, scenery_record(rdram, objects, i), kind::y, -0.5);
    smoke_spawn(rdram, ctx, t, objects, {data_f64(rdram, row.smoke_rate), data_f32(rdram, row.smoke_scale), false});

    const uint32_t column = scenery_record(rdram, objects, 5);
    const int16_t left = load_s16(rdram, t + timer);
    if (left == 0) {
        // Storing 1 sends the next frame through the countdown branch, which brings the timer back
        // to 0. The column therefore fades on every second frame only.
        store_u16(rdram, t + timer, 1);
        const uint8_t a = alpha_at(rdram, column);
        // The column's opacity decides for the core as well, so the two go out together. From 255,
        // 56 passes of 4 leave 31, and the following pass clears both.
        if (a < 33) {
            put_u8(rdram, column, kind::alpha, 0);
            put_u8(rdram, core, kind::alpha, 0);
        } else {
            put_u8(rdram, column, kind::alpha, static_cast<uint8_t>(a - 4));
            add_u8(rdram, core, kind::alpha, -4);
        }
        column_tests(rdram, ctx, objects, row, 100.0f);
    } else {
        const int16_t now = static_cast<int16_t>(left - 1);
        store_u16(rdram, t + timer, static_cast<uint16_t>(now));
        // Growth waits for `now` below 56 because `set_up_column` resets the height to 0 at 56.
        // Only the height grows; the width stays as set up.
        if (now < 56 && !missing(column) &&
            static_cast<double>(load_f32(rdram, column + kind::scale_y)) < data_f64(rdram, row.column_limit))
            add_f64(rdram, column, kind::scale_y, data_f64(rdram, row.column_step));
        column_tests(rdram, ctx, objects, row, 400.0f);
        if (now == 56) set_up_column(rdram, ctx, t, objects, data_f32(rdram, row.column_width), burst_red);
    }
    // This test runs from the first frame, before the column is set up, so object 5 must already
    // have a nonzero opacity then. A missing object 5 reads as 0 and ends the task at once. The
    // opacity is read afresh, so the frame that clears it also ends the burst.
    if (alpha_at(rdram, scenery_record(rdram, objects, 5)) != 0) return;
    // The slot is freed before the task goes: its index is read from the task.
    store_u8(rdram, task_slot(rdram, t), 0);
    destroy(rdram, ctx, t);
}

}  // namespace

namespace velquora::scene41 {

// Leaves the sprite at scale 0, so it has no size until the run handler adds its first step.
// Position and rotation are not touched; callers set them where needed.
void burst_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t i, const BurstSprite& s) {
    set_bank_entry(rdram, ctx, t, i, s.bank, s.entry);
    const uint32_t r = scenery_record(rdram, objects, i);
    if (!missing(r)) {
        GuestFrame frame(ctx, 0x18);
        // The word at +0x40 is resolved from bank 976 even when the model comes from another bank:
        // the core uses bank 3 entry 4 with entry 5 of bank 976.
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, t, r + 0x40, uint32_t{976}, s.entry_976);
    }
    put_u8(rdram, r, 0x3A, 0);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, s.flags);
        store_u32(rdram, r + kind::display, own41(s.display) | module_display);
    }
    sort_key(rdram, ctx, object(rdram, objects, i), s.sort_key);
    put_scale(rdram, r, 0.0f, 0.0f, 0.0f);
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 255);
    put_colour(rdram, r, kind::colour_2, s.colour_2.r, s.colour_2.g, s.colour_2.b);
}

void put_rotation(uint8_t* rdram, uint32_t record, uint16_t tilt, uint16_t yaw, uint16_t z_tilt) {
    if (missing(record)) return;
    store_u16(rdram, record + kind::tilt, tilt);
    store_u16(rdram, record + kind::yaw, yaw);
    store_u16(rdram, record + 0x14, z_tilt);
}

void show_object(uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t o = object(rdram, objects, i);
    // Visibility is a byte of the object itself, not of its scenery record, hence the separate
    // lookup.
    if (!missing(o)) store_u8(rdram, o + object_visible, 1);
}

// The position is passed in rather than read from the core, since the impact burst lifts the
// splash 13 above it and the fixed burst uses its spot unchanged.
void start_splash(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, float scale, Vec3 at,
                  const Colour& colour_2) {
    set_bank_entry(rdram, ctx, t, 4, 3, 2);
    animate_976(rdram, ctx, t, 9, 0.5f, 2, 4);
    display_a(rdram, ctx, objects, 4, 0x80300, 0x80000600);
    const uint32_t r = scenery_record(rdram, objects, 4);
    put_scale(rdram, r, scale, scale, scale);
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 255);
    put_colour(rdram, r, kind::colour_2, colour_2.r, colour_2.g, colour_2.b);
    put_position(rdram, r, at.x, at.y, at.z);
}

void fade_flash(uint8_t* rdram, uint32_t record, uint8_t fall, int32_t turn, bool level) {
    if (missing(record)) return;
    const uint8_t a = load_u8(rdram, record + kind::alpha);
    // The cut-off at 17 guards the subtraction below: `fall` must not exceed 17 or the opacity
    // could wrap back to bright. Callers pass 16 and 8.
    if (a < 17) {
        store_u8(rdram, record + kind::alpha, 0);
        return;
    }
    store_u8(rdram, record + kind::alpha, static_cast<uint8_t>(a - fall));
    if (level) store_u16(rdram, record + kind::tilt, 0);
    // The sum is narrowed to 16 bits, so the yaw wraps: 0x100 turned by -0x300 becomes 0xFE00.
    store_u16(rdram, record + kind::yaw, static_cast<uint16_t>(load_u16(rdram, record + kind::yaw) + turn));
    if (level) store_u16(rdram, record + 0x14, 0);
}

void smoke_spawn(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Smoke& s) {
    const uint16_t c = load_u16(rdram, t + frame_counter);
    // The counter advances even on frames that spawn nothing, and the test uses the value from
    // before the increment: 0 spawns, 1 and 2 do not, 3 spawns.
    store_u16(rdram, t + frame_counter, static_cast<uint16_t>(c + 1));
    if (c % 3 != 0) return;
    const uint16_t i = load_u16(rdram, t + next_smoke);
    set_bank_entry(rdram, ctx, t, i, 3, 4);
    // The animation rate scales with the object index, so puff 10 plays at 10/6 the rate of puff
    // 6.
    animate_976(rdram, ctx, t, 7, static_cast<float>(static_cast<double>(i) * s.rate_factor), 2, i);
    display_a(rdram, ctx, objects, i, 0x60300, 0x800005FF);
    const uint32_t r = scenery_record(rdram, objects, i);
    put_scale(rdram, r, s.scale, s.scale, s.scale);
    // A new puff takes the ring's current opacity, so in the impact burst later puffs start
    // fainter, and those spawned after the ring has gone start at 0.
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, alpha_at(rdram, scenery_record(rdram, objects, 3)));
    put_colour(rdram, r, kind::colour_2, 255, 0, 0);
    float d[3];
    // A draw of 0 gives -20 and a draw of 150 gives 10. All three draws are made even when the
    // core or the puff is missing, so the random sequence advances the same way.
    for (float& v : d) v = static_cast<float>(static_cast<int32_t>(random_below(rdram, ctx, 200)) - 100) / 5.0f;
    const uint32_t core = scenery_record(rdram, objects, 1);
    if (!missing(core) && !missing(r)) {
        const float cx = load_f32(rdram, core + kind::x), cy = load_f32(rdram, core + kind::y),
                    cz = load_f32(rdram, core + kind::z);
        // With a vertical offset of -20, a raised puff starts 30 above the core and an unraised
        // one 10 below it.
        if (s.raised) {
            put_position(rdram, r, static_cast<float>(static_cast<double>(cx) + static_cast<double>(d[0])),
                         static_cast<float>(static_cast<double>(cy) + (10.0 + static_cast<double>(d[1]) + 40.0)),
                         static_cast<float>(static_cast<double>(cz) + static_cast<double>(d[2])));
        } else {
            put_position(rdram, r, cx + d[0], cy + (10.0f + d[1]), cz + d[2]);
        }
    }
    // Reuses the five puffs in turn: after object 10 comes 6 again, which is restarted even if its
    // last puff is still showing.
    store_u16(rdram, t + next_smoke, i + 1 == 11 ? 6 : static_cast<uint16_t>(i + 1));
}

void set_up_column(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, float width, const Colour& colour_2) {
    set_bank_entry(rdram, ctx, t, 5, 976, 11);
    animate_976(rdram, ctx, t, 10, 0.5f, 1, 5);
    display_a(rdram, ctx, objects, 5, 0x80300, 0x80000600);
    const uint32_t r = scenery_record(rdram, objects, 5);
    // Height starts at 0 for the run handlers to raise. Both call this after their own growth
    // step, so the first growth falls on the next frame.
    put_scale(rdram, r, width, 0.0f, width);
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 255);
    put_colour(rdram, r, kind::colour_2, colour_2.r, colour_2.g, colour_2.b);
    const uint32_t core = scenery_record(rdram, objects, 1);
    // Takes the core's position at this moment; without a core, the column stays where object 5
    // already was.
    if (!missing(core))
        put_position(rdram, r, load_f32(rdram, core + kind::x), load_f32(rdram, core + kind::y), load_f32(rdram, core + kind::z));
}

}  // namespace velquora::scene41

// scene41_start_impact_burst(task, objects): member A's set-up at the landing point
ZEPHR_FUNC void func_80249A58_65C208(uint8_t* rdram, zephr_context* ctx) { start_burst<member_a>(rdram, ctx); }

// scene41_run_impact_burst(task, objects): member A's frame, with the second actor's test
ZEPHR_FUNC void func_8024A168_65C918(uint8_t* rdram, zephr_context* ctx) { run_burst<member_a>(rdram, ctx); }

// scene41_start_arc_impact_burst(task, objects): member B's set-up at the landing point
ZEPHR_FUNC void func_8024B5B0_65DD60(uint8_t* rdram, zephr_context* ctx) { start_burst<member_b>(rdram, ctx); }

// scene41_run_arc_impact_burst(task, objects): member B's frame
ZEPHR_FUNC void func_8024BCE4_65E494(uint8_t* rdram, zephr_context* ctx) { run_burst<member_b>(rdram, ctx); }
