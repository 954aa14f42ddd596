// The aim stance: while R is held the character stands aiming, the stick's x
// turns it, the stick's y chooses the level, high or low aim, and A or Z plays
// the aim motion through once with a shot at its frame 2. Releasing R lowers
// the stance (or breaks it with the stick pushed) and hands the task back to
// the character-control handler; so do a pending field-support request and
// losing the ground. A pending launch hands the task to the effect module.
// Also the shot itself: the muzzle point and direction for the aim height,
// the rumble, and the tracked-shot launcher.
#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_153.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace pad = velquora::section17::pad;
namespace triple = velquora::section17::motion_triple;
using namespace velquora::section17::access;

// The current motion id doubles as the state of the stance: the handler picks its routine by
// comparing it with these ids, so starting or blending to another motion is what changes the
// state.
constexpr uint32_t transition = 0x1680048;
constexpr uint32_t level_aim = 0x1680049;
constexpr uint32_t high_aim = 0x168004A;
constexpr uint32_t low_aim = 0x168004B;
constexpr uint32_t idle = 0x1680041;
constexpr uint32_t fall_on = 0x1680053;
constexpr uint32_t launch_handler = velquora::section_153::damage_reaction_start_handler_address;  // the effect module's launch sequence

// While this flag is set in an aim state, the stick and R are obeyed. While it is clear, the aim
// motion is being played through and only fire_test runs.
constexpr uint16_t flag_hold = 0x0001;
constexpr uint16_t flag_backwards = 0x0002;

// Stick and buttons are read once per handler call and stay fixed, while id, flags and frame are
// loaded from guest memory on each use. Their values can therefore differ before and after a step
// or a blend.
struct Stance {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, model;
    float sx, sy;
    uint16_t held, pressed;

    uint32_t id() const { return load_u32(rdram, model + block::motion_id); }
    uint16_t flags() const { return load_u16(rdram, model + block::flags); }
    uint16_t frame() const { return load_u16(rdram, model + block::frame); }
    bool r_held() const { return (held & pad::button_r) != 0; }
    uint32_t step() const { return step_model(rdram, ctx, objects, model); }
    void action_variant(uint32_t variant) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, variant);
    }
    void reset_parts() const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    }
    // A triple of the overlay's data made current at once, in the model and every part.
    void set_entry(uint32_t at) const {
        // The parameter is a guest address, and the three words of the triple are passed on as raw
        // bits, the rate included.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, at + triple::motion_id),
                   load_u32(rdram, at + triple::frame), load_u32(rdram, at + triple::rate));
    }
    void clear_hold() const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, model + block::flags);
    }
};

uint32_t aim_entry(uint32_t k) { return section_data(g::aim_animation_table) + k * triple::size; }
uint32_t substate_address() { return section_data(g::aim_substate); }

// Blend toward aim entry j (entry 0, the lowering, over 3 frames; the others over 4).
int32_t blend_toward(const Stance& s, uint32_t j) {
    // A nonzero result ends the wait in aiming, which repeats this call with the same entry until
    // it gets one.
    return blend_into(s.rdram, s.ctx, s.objects, s.model, aim_entry(j), j == 0 ? 3 : 4);
}

// The hold flag cleared, the sub-state set, and the blend toward its entry begun.
void go_to(const Stance& s, uint32_t substate) {
    // Sub-state 0 means that no blend is pending, so the lowering, which is entry 0, is stored as
    // 4 and turned back into 0 here. The blend result is not looked at; aiming continues the blend
    // on later calls.
    s.clear_hold();
    store_u8(s.rdram, substate_address(), static_cast<uint8_t>(substate));
    blend_toward(s, substate == 4 ? 0u : substate);
}

void play_stance_sound(const Stance& s, uint32_t volume_at) {
    const uint32_t record = player_record(s.rdram);
    if (missing(record)) return;
    GuestFrame frame(s.ctx, 0x18);
    call_guest(s.rdram, s.ctx, LOOKUP_FUNC(s14::play_sound_at_point_from_camera_address), load_u32(s.rdram, record + player::x),
               load_u32(s.rdram, record + player::y), load_u32(s.rdram, record + player::z), 0x505u,
               load_f32(s.rdram, section_data(volume_at)));
}

// One motion serves both for raising and for lowering the stance. Releasing R sets the backwards
// bit, and this routine does not clear it when R is held again. The flags are reloaded after that
// write, so a release already counts in the same call.
void stance_transition(const Stance& s) {
    if (!s.r_held()) {
        store_u16(s.rdram, s.model + block::flags, static_cast<uint16_t>(s.flags() | flag_backwards));
        hand_motion_to_parts(s.rdram, s.ctx, s.objects, s.model);
    }
    const bool backwards = (s.flags() & flag_backwards) != 0;
    // The frame is tested before the step below, so this sees the frame the previous call left.
    // The part models change in the middle of the motion: variant 2 on the way up, variant 0 on
    // the way back.
    if (s.frame() == 3) {
        if (!backwards) {
            s.action_variant(2);
        } else {
            s.action_variant(0);
            GuestFrame frame(s.ctx, 0x18);
            call_guest(s.rdram, s.ctx, velquora::section_6::play_sound, 0x6C1u);
        }
    }
    // A zero result means the motion is still under way; what follows is done once, at its end.
    if (s.step() == 0) return;
    if (!backwards) {
        // Clearing the sub-state first makes aiming start with no pending blend. The stick already
        // chooses the first aim: a y of 3.5 blends to entry 2, -3.5 to entry 3, and 0 to entry 1.
        store_u8(s.rdram, substate_address(), 0);
        blend_toward(s, s.sy > 3.0f ? 2u : s.sy < -3.0f ? 3u : 1u);
        return;
    }
    s.set_entry(section_data(g::idle_animation));
    s.step();
    s.step();
    install_handler(s.rdram, s.ctx, s.task, s17::character_control_handler_address);
}

// A press clears the hold flag, so later calls reach this routine directly from aiming, without
// reading R or the stick, until the flag is set again. The end of the motion puts entry k back in
// place and returns before the shot test, so a shot needs a step that leaves the motion running at
// frame 2. Entry k fires shot mode k - 1.
void fire_test(const Stance& s, uint32_t k) {
    if ((s.pressed & (pad::button_a | pad::button_z)) != 0) s.clear_hold();
    if (s.step() != 0) {
        s.set_entry(aim_entry(k));
        return;
    }
    if (s.frame() == 2) {
        GuestFrame frame(s.ctx, 0x18);
        call_guest(s.rdram, s.ctx, s17::launch_player_shot, k - 1);
    }
}

// The level, high and low aim (own entry k = 1, 2, 3).
void aiming(const Stance& s, uint32_t k) {
    const uint8_t sub = load_u8(s.rdram, substate_address());
    if (sub != 0) {
        if (sub == k || sub > 4) return;
        // The same blend is requested on each call until it reports completion. Only then is the
        // sub-state cleared, and only after that do R, the stick and the fire buttons count again.
        if (blend_toward(s, sub == 4 ? 0u : sub) != 0) store_u8(s.rdram, substate_address(), 0);
        return;
    }
    if ((s.flags() & flag_hold) == 0) return fire_test(s, k);
    if (!s.r_held()) {
        // The squared stick length decides between lowering and breaking off. A raw stick of (60,
        // 0) scales to 3.0 and gives 9, which lowers; (64, 0) scales to 3.2 and gives 10.24, which
        // breaks the stance.
        if (s.sx * s.sx + s.sy * s.sy <= 10.0f) {
            go_to(s, 4);  // lowering
            return;
        }
        // This way out skips the lowering motion, so the part models must be set back to variant 0
        // here instead of in stance_transition.
        s.action_variant(0);
        s.set_entry(section_data(g::stance_break_animation));
        s.step();
        s.step();
        install_handler(s.rdram, s.ctx, s.task, s17::character_control_handler_address);
        return;
    }
    {
        GuestFrame frame(s.ctx, 0x18);
        call_guest(s.rdram, s.ctx, s17::turn_player_by_stick_x, s.sx);
    }
    // Both limits are strict: a y of exactly 3.0 or -3.0 still means the level aim. Only a band
    // other than the current one starts a blend; otherwise the current aim is stepped and may
    // fire.
    const uint32_t band = s.sy > 3.0f ? 2u : s.sy < -3.0f ? 3u : 1u;  // the entry the stick points at
    if (band == k) return fire_test(s, k);
    go_to(s, band);
}

// Reached for any motion id that is not one of the four stance states. From idle the enter motion
// is set at once; from another motion this runs again on each call until the blend over 5 frames
// completes, so the sound waits for that completion.
void entering(const Stance& s) {
    set_work_bits(s.rdram, s.task, 0x60);
    clear_work_bits(s.rdram, s.task, 0x80);
    set_horizontal_velocity(s.rdram, s.task, 0.0f, 0.0f);
    store_f32(s.rdram, s.task + task_field::velocity_y, 0.0f);
    const uint32_t enter = section_data(g::stance_enter_animation);
    if (s.id() == idle) {
        s.set_entry(enter);
        play_stance_sound(s, g::stance_sound_volume_immediate);
    } else if (blend_into(s.rdram, s.ctx, s.objects, s.model, enter, 5) != 0) {
        play_stance_sound(s, g::stance_sound_volume_blended);
    }
}

// The shot's distance and pitch by mode.
struct ShotMode {
    float distance;
    // In 13-bit angle units, 8192 to a full turn: 682 is about 30 degrees up and -455 about 20
    // degrees down.
    int32_t pitch;
};

}  // namespace

// turn_player_by_stick_x(f12 sx): the player's yaw stepped by the stick's x, kept in 13 bits
ZEPHR_FUNC void func_801EFE0C_5A0E0C(uint8_t* rdram, zephr_context* ctx) {
    const float sx = arg_f32(ctx, 0);
    const uint32_t record = player_record(rdram);
    if (missing(record)) return;  // the game does not check
    int32_t step = 0;
    // The tests run from the largest limit to the smallest, since 3.5 would also pass the test for
    // 1.0. A stick between -1.0 and 1.0 leaves the yaw as it is.
    if (sx > 3.0f) step = -80;
    else if (sx > 2.0f) step = -60;
    else if (sx > 1.0f) step = -40;
    else if (sx < -3.0f) step = 80;
    else if (sx < -2.0f) step = 60;
    else if (sx < -1.0f) step = 40;
    // The mask wraps the yaw in both directions: 40 with a step of -80 gives -40, which is stored
    // as 8152.
    store_u16(rdram, record + player::yaw, static_cast<uint16_t>((load_u16(rdram, record + player::yaw) + step) & 0x1FFF));
}

// aim_stance_handler(task, objects)
ZEPHR_FUNC void func_801EFF78_5A0F78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    const uint32_t model = load_u32(rdram, task + task_field::model);
    const uint32_t record = player_record(rdram);
    if (missing(model) || missing(record)) return;
    const uint32_t character = character_task_of(rdram);
    // Without a controller the stick and buttons read as zero, which the states take as R
    // released, so the stance is lowered.
    const uint32_t controller = missing(character) ? 0 : load_u32(rdram, character + task_field::controller);
    const int16_t raw_x = missing(controller) ? 0 : load_s16(rdram, controller + pad::stick_x);
    const int16_t raw_y = missing(controller) ? 0 : load_s16(rdram, controller + pad::stick_y);
    const int8_t sign = static_cast<int8_t>(load_u8(rdram, gs::address + gs::stick_y_sign));
    const Stance s{rdram,
                   ctx,
                   task,
                   arg_u32(ctx, 1),
                   model,
                   static_cast<float>(static_cast<double>(raw_x) / 20.0),
                   static_cast<float>(static_cast<double>(raw_y) / 20.0 * static_cast<double>(sign)),
                   missing(controller) ? uint16_t{0} : load_u16(rdram, controller + pad::held),
                   missing(controller) ? uint16_t{0} : load_u16(rdram, controller + pad::pressed)};

    const uint16_t flags = movement_flags(rdram);
    // The exits are tested in order, and the launch wins over the request and the loss of ground.
    // Each one resets the part models before the handler changes, because the state routines no
    // longer run to do it.
    if ((flags & 0x1000) != 0) {
        s.action_variant(0);
        s.reset_parts();
        return install_handler(rdram, ctx, task, launch_handler);
    }
    if (load_u16(rdram, gs::address + gs::request_latch) != 0) {
        s.action_variant(0);
        s.reset_parts();
        return install_handler(rdram, ctx, task, s17::character_control_handler_address);
    }
    const uint32_t countdown = section_data(g::control_flag_2000_countdown);
    if ((flags & 0x2000) != 0) {
        // The countdown drops by one per call while bit 0x2000 is set. Starting from 3, the third
        // call reaches 0 and clears the bit; starting from 0 it clears at once.
        const int16_t left = static_cast<int16_t>(load_s16(rdram, countdown) - 1);
        store_u16(rdram, countdown, static_cast<uint16_t>(left));
        if (left < 1) {
            store_movement_flags(rdram, movement_flags(rdram) & ~0x2000u);
            store_u16(rdram, countdown, 0);
        }
    } else {
        store_u16(rdram, countdown, 0);
    }
    const float x = load_f32(rdram, record + player::x);
    const float y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    // The stance is lost only when both tests fail: the cast finds nothing within 5 units below
    // and the grounded status bit is clear.
    if (!ground_cast(rdram, ctx, x, y, z, x, y - 5.0f, z) &&
        (load_u32(rdram, task + task_field::status) & task_field::status_grounded) == 0) {
        set_work_bits(rdram, task, 0x60);
        start_motion(rdram, ctx, s.objects, model, fall_on, 0, flag_hold);
        set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
        set_player_part_mask(rdram, ctx, normal_part_mask(rdram) | 0xCu);
        store_movement_flags(rdram, movement_flags(rdram) | 0x208);
        s.action_variant(0);
        return install_handler(rdram, ctx, task, s17::character_control_handler_address);
    }
    store_movement_flags(rdram, movement_flags(rdram) | 0x80);
    switch (s.id()) {
        case transition: return stance_transition(s);
        case level_aim: return aiming(s, 1);
        case high_aim: return aiming(s, 2);
        case low_aim: return aiming(s, 3);
        default: return entering(s);
    }
}

// launch_player_shot(mode: 0 level, 1 high, 2 low)
ZEPHR_FUNC void func_801F152C_5A252C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mode = arg_u32(ctx, 0) & 0xFF;
    const uint32_t player_object = load_u32(rdram, gs::address + gs::player_object);
    const uint32_t record = player_record(rdram);
    if (missing(record)) return;  // the game does not check
    // No distance or pitch exists for other modes; nothing is fired.
    if (mode > 2) return;
    const ShotMode modes[3] = {{load_f32(rdram, section_data(g::level_shot_distance)), 0}, {5.0f, 682}, {7.5f, -455}};
    // The reset is written back to the game state, and it keeps the height table lookup within
    // four rows of three floats.
    if (load_u8(rdram, gs::address + gs::shot_level) > 3) store_u8(rdram, gs::address + gs::shot_level, 0);
    const uint32_t level = load_u8(rdram, gs::address + gs::shot_level);
    const float d = modes[mode].distance;
    const uint16_t yaw = load_u16(rdram, record + player::yaw);
    const bool b = load_u8(rdram, player_object + 0x22) != 0;
    const int32_t offset = b ? (load_u8(rdram, gs::address + gs::shot_angle_option) != 0 ? -176 : -112) : 24;
    const int32_t a = static_cast<int16_t>(yaw + offset);
    const uint32_t table = section_data(b ? g::shot_height_table_a : g::shot_height_table_b);
    // Rows go by shot level and columns by aim mode: level 2 with the high aim reads at byte 2 *
    // 12 + 1 * 4 = 28.
    const float h = load_f32(rdram, table + level * 12 + mode * 4);
    const float x = load_f32(rdram, record + player::x) + d * sin_13bit(rdram, ctx, a);
    const float y = load_f32(rdram, record + player::y) + h;
    const float z = load_f32(rdram, record + player::z) + d * cos_13bit(rdram, ctx, a);
    // The muzzle point uses the yaw plus its offset, but the flight direction has its own heading.
    const int32_t heading = b ? yaw : yaw + 64;
    const float dx = d * sin_13bit(rdram, ctx, heading);
    const float dz = d * cos_13bit(rdram, ctx, heading);
    // The horizontal parts keep the full distance whatever the pitch: the high aim has 5.0 along
    // the ground and about 2.5 upward.
    const float dy = d * sin_13bit(rdram, ctx, modes[mode].pitch);
    set_controller_rumble(rdram, ctx, 0, 7, 3);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17::launch_tracked_shot, x, y, z, dx, dy, dz);
}
