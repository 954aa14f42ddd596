// The damage reaction after an unguarded hit: flight, drop over an edge,
// landing, lying, the quarter turn, getting up and standing, until character
// control takes the task back. Every state lets the camera takeover end its
// frame; landing and the two fallen states end the reaction when the hit
// points are gone.
#include "damage_reaction.h"
#include "velquora/section_014.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;
using namespace velquora::section153::reaction;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t event_bits = 0x30;  // task word: 0x8 airborne check, 0x4 on the ground
constexpr uint32_t airborne_bit = 0x8, grounded_bit = 0x4;
constexpr uint32_t velocity = 0x40;
constexpr uint32_t slide_damping = 0x80389800;  // double
constexpr uint32_t turn_record = 0x80388A5C;
constexpr uint32_t drop_state = 0x8037AC08, landing_state = 0x8037A6F4, down_state = 0x8037A960;
constexpr uint32_t fallen_a_state = 0x8037AEA8, turn_state = 0x8037AFD0, turn_end_state = 0x8037B08C;
constexpr uint32_t fallen_b_state = 0x8037B118, rise_state = 0x8037AA80, stand_state = 0x8037AB08;
constexpr uint32_t lying_turned = 0x1900075, standing = 0x1680041;
constexpr uint32_t surface_marking = 0x35B;  // u8 of game_state, left by the last cast

bool class_1_or_2(uint8_t c) { return (c & 3) == 1 || (c & 3) == 2; }
bool class_2_or_3(uint8_t c) { return c == 2 || c == 3; }
void keep_low_class_bits(uint8_t* rdram) {
    store_u8(rdram, module_address(hit_direction_class), static_cast<uint8_t>(direction_class(rdram) & 3));
}
bool event_bit(const uint8_t* rdram, uint32_t task, uint32_t bit) { return (load_u32(rdram, task + event_bits) & bit) != 0; }
// A state's first frame: the animation it was installed with still at frame 0.
bool first_frame(const uint8_t* rdram, uint32_t model) { return load_u16(rdram, model + 0x20) == 0; }

bool camera_takeover(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s153::check_damage_camera_takeover, task) == 1;
}
void start_animation(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t id) {
    store_u32(rdram, model + 0x1C, id);
    store_u16(rdram, model + 0x20, 0);
    store_u16(rdram, model + 0x22, 0);
    all_parts(rdram, ctx, objects, model);
}
void state_rumble(uint8_t* rdram, zephr_context* ctx) {
    if (direction_class(rdram) < 4) rumble(rdram, ctx, 7, 6);
    else rumble(rdram, ctx, 3, 5);
}
void stop(uint8_t* rdram, uint32_t task) {
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, task + velocity + 4 * i, 0.0f);
}
void quarter_turn(uint8_t* rdram) {
    const uint32_t p = player_object_record(rdram);
    if (missing(p)) return;
    store_u16(rdram, p + record::yaw, static_cast<uint16_t>((load_u16(rdram, p + record::yaw) - 0x800) & 0x1FFF));
}
// The ground ray under the player, from `up` above to `down` below; true on a hit.
bool ground_ray(uint8_t* rdram, zephr_context* ctx, double up, double down) {
    const uint32_t p = player_object_record(rdram);
    const Point at = missing(p) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, p + record::position);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s14::raycast_skip_surfaces_1_hit, at.x, widen_add(at.y, up), at.z, at.x,
                      widen_add(at.y, -down), at.z) != 0;
}
// The landing ray (0.5, 1.0) and its burst of dust, which some grounds of three scenes do without.
void ground_ray_with_burst(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const bool ground = ground_ray(rdram, ctx, 0.5, 1.0);
    if (ground) {
        const uint16_t scene = load_u16(rdram, gs::address + 0x04);
        const uint8_t marking = load_u8(rdram, gs::address + surface_marking);
        if ((scene == 80 || scene == 77) && marking >= 2) return;
        if (scene == 81 && marking == 2) return;
    }
    call2(rdram, ctx, s14::start_effect_burst_at_object, task, objects);
}
bool any_playing(uint8_t* rdram, zephr_context* ctx, uint32_t first) {
    for (uint32_t id = first; id < first + 3; ++id) {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s6::sound_is_playing, id) != 0) return true;
    }
    return false;
}
void surface_sound(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t mode) {
    call2(rdram, ctx, s14::play_task_surface_sound, task, mode);
}
// The defeat check of landing and the fallen states: true when the countdown took over.
bool defeated(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    if (current_hp(rdram) != 0) return false;
    start_end_countdown(rdram, ctx, task);
    return true;
}
void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t state) {
    set_state(rdram, ctx, task, module_address(state));
}
// The lying states: the ground sound from a frame on, then at the animation's end the next animation.
void lie(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t sounds, uint16_t from_frame,
         uint32_t mode, uint32_t next_id, uint32_t next_state) {
    const uint32_t model = model_of(rdram, task);
    const uint16_t r = step_model(rdram, ctx, objects, model);
    if (camera_takeover(rdram, ctx, task)) return;
    if (load_u16(rdram, model + 0x20) >= from_frame && !any_playing(rdram, ctx, sounds)) surface_sound(rdram, ctx, task, mode);
    if (r == 0 || defeated(rdram, ctx, task)) return;
    start_animation(rdram, ctx, objects, model, next_id);
    install(rdram, ctx, task, next_state);
}

}  // namespace

// damage_reaction_flight_handler(task, objects): in the air until an edge or the ground
ZEPHR_FUNC void func_8037A320_7EC880(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint16_t r = step_model(rdram, ctx, objects, model);
    if (camera_takeover(rdram, ctx, task)) return;
    const uint8_t c = direction_class(rdram);
    if (event_bit(rdram, task, airborne_bit)) {
        if (ground_ray(rdram, ctx, 0.5, 6.0)) {
            store_f32(rdram, task + velocity, 0.0f);
            store_f32(rdram, task + velocity + 8, 0.0f);
        } else {
            surface_sound(rdram, ctx, task, 2);
            state_rumble(rdram, ctx);
            start_animation(rdram, ctx, objects, model, class_1_or_2(c) ? 0x190006D : 0x190006A);
            keep_low_class_bits(rdram);
            return install(rdram, ctx, task, drop_state);
        }
    }
    if (r == 0 || !event_bit(rdram, task, grounded_bit)) return;
    state_rumble(rdram, ctx);
    static constexpr uint32_t landing_ids[8] = {0x190006F, 0x1900070, 0x1900070, 0x190006F,
                                                0x1900071, 0x1900072, 0x1900072, 0x1900071};
    start_animation(rdram, ctx, objects, model, landing_ids[c]);
    ground_ray_with_burst(rdram, ctx, task, objects);
    keep_low_class_bits(rdram);
    install(rdram, ctx, task, landing_state);
}

// damage_reaction_landing_handler(task, objects): sliding to rest, then lying down (or the end)
ZEPHR_FUNC void func_8037A6F4_7ECC54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (first_frame(rdram, model) && class_2_or_3(direction_class(rdram))) quarter_turn(rdram);
    if (camera_takeover(rdram, ctx, task)) return;
    const uint16_t r = step_model(rdram, ctx, objects, model);
    if (event_bit(rdram, task, grounded_bit)) {
        const double k3 = module_f64(rdram, slide_damping);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, task + velocity + 4 * i, widen_mul(load_f32(rdram, task + velocity + 4 * i), k3));
        if (!any_playing(rdram, ctx, 776)) surface_sound(rdram, ctx, task, 0);
    }
    if (r == 0 || !ground_ray(rdram, ctx, 0.5, 5.0) || defeated(rdram, ctx, task)) return;
    start_animation(rdram, ctx, objects, model, class_1_or_2(direction_class(rdram)) ? 0x1900074 : 0x1900076);
    stop(rdram, task);
    install(rdram, ctx, task, down_state);
}

// damage_reaction_down_handler(task, objects): lying until there is ground, then getting up
ZEPHR_FUNC void func_8037A960_7ECEC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (camera_takeover(rdram, ctx, task)) return;
    // The animation steps only while there is ground under the player.
    if (!ground_ray(rdram, ctx, 1.0, 7.0) || step_model(rdram, ctx, objects, model) == 0) return;
    start_animation(rdram, ctx, objects, model, class_1_or_2(direction_class(rdram)) ? lying_turned : 0x1900077);
    install(rdram, ctx, task, rise_state);
}

// damage_reaction_rise_handler(task, objects): getting up, then the standing blend
ZEPHR_FUNC void func_8037AA80_7ECFE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (camera_takeover(rdram, ctx, task)) return;
    if (step_model(rdram, ctx, objects, model) == 0) return;
    blend_record(rdram, ctx, objects, model, standing_record, 5);
    install(rdram, ctx, task, stand_state);
}

// damage_reaction_stand_handler(task, objects): once standing, the flags and part mask back, character control
ZEPHR_FUNC void func_8037AB08_7ED068(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (camera_takeover(rdram, ctx, task)) return;
    blend_record(rdram, ctx, objects, model, standing_record, 5);
    if (load_u32(rdram, model + 0x1C) != standing) return;
    store_u32(rdram, task + 0x54, load_u32(rdram, gs::address + 0xEFC));
    call2(rdram, ctx, s14::update_task_part_points, task, 0);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xE0);
    // The whole flag word is replaced: bits raised during the reaction are dropped.
    store_u16(rdram, gs::address + motion_flags, 0x0080);
    store_u16(rdram, gs::address + motion_flags, 0x2080);
    store_u16(rdram, control_counter, 45);
    store_u8(rdram, gs::address + 0x230, load_u8(rdram, module_address(saved_byte_230)));
    set_state(rdram, ctx, task, character_control_handler);
}

// damage_reaction_drop_handler(task, objects): pushed over an edge, then lying (fallen A or B)
ZEPHR_FUNC void func_8037AC08_7ED168(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint8_t c = direction_class(rdram);
    if (first_frame(rdram, model)) {
        stop(rdram, task);
        const uint32_t p = player_object_record(rdram);
        if (!missing(p)) store_f32(rdram, p + record::position + 4, widen_add(load_f32(rdram, p + record::position + 4), -5.0));
        if (class_2_or_3(c)) quarter_turn(rdram);
    }
    const uint16_t r = step_model(rdram, ctx, objects, model);
    if (camera_takeover(rdram, ctx, task)) return;
    if (r == 0 || !event_bit(rdram, task, grounded_bit)) return;
    state_rumble(rdram, ctx);
    start_animation(rdram, ctx, objects, model, class_1_or_2(c) ? 0x190006E : 0x190006B);
    ground_ray_with_burst(rdram, ctx, task, objects);
    install(rdram, ctx, task, class_1_or_2(c) ? fallen_a_state : fallen_b_state);
}

// damage_reaction_fallen_a_handler(task, objects): lying after a drop, then the quarter turn
ZEPHR_FUNC void func_8037AEA8_7ED408(uint8_t* rdram, zephr_context* ctx) {
    lie(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), 776, 21, 0, 0x190001A, turn_state);
}

// damage_reaction_turn_handler(task, objects): a quarter turn while lying, then the turn record
ZEPHR_FUNC void func_8037AFD0_7ED530(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (first_frame(rdram, model)) quarter_turn(rdram);
    const uint16_t r = step_model(rdram, ctx, objects, model);
    if (camera_takeover(rdram, ctx, task)) return;
    if (r == 0) return;
    blend_record(rdram, ctx, objects, model, module_address(turn_record), 10);
    install(rdram, ctx, task, turn_end_state);
}

// damage_reaction_turn_end_handler(task, objects): the turn record until the turned lying pose
ZEPHR_FUNC void func_8037B08C_7ED5EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    blend_record(rdram, ctx, objects, model, module_address(turn_record), 10);
    if (camera_takeover(rdram, ctx, task)) return;
    if (load_u32(rdram, model + 0x1C) == lying_turned) install(rdram, ctx, task, rise_state);
}

// damage_reaction_fallen_b_handler(task, objects): lying after a drop, then getting up
ZEPHR_FUNC void func_8037B118_7ED678(uint8_t* rdram, zephr_context* ctx) {
    lie(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), 780, 10, 1, 0x1900077, rise_state);
}
