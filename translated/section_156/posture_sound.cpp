// The posture sound task: a child of a combatant's task that plays the
// looping posture sound while the combatant holds posture mode 5 in posture
// phase 2, keeps its volume and pan in step with the combatant's place
// before the camera, stops it when the posture ends, and destroys itself when
// the fight ends or either combatant goes down. Its first state comes from
// its task descriptor in the module's data.
#include "combat_moves.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace gsf = velquora::section156::fight::gs;

// The first id both starts the loop and selects it when volume and pan are set. The loop is ended
// by playing the second id.
constexpr uint32_t loop_sound = 1475, stop_sound = 1720;
// These are addresses of doubles in the module's data, not the values themselves, so each goes
// through module_data and load_f64.
constexpr uint32_t volume_numerator = 0x8038B260, distance_offset = 0x8038B268, pan_scale = 0x8038B270;
constexpr uint32_t camera_eye = 0x30, camera_target = 0x3C;
constexpr uint8_t param_volume = 1, param_pan = 2;
constexpr uint32_t full_volume = 200;
constexpr float near_distance = 21.0f;

uint32_t combatant_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_parent); }

bool fight_over_for(const uint8_t* rdram, uint32_t combatant) {
    // Phases 0 to 10 count as a running fight. Above 10 it is over, except in fight_frozen, which
    // leaves the sound task alive.
    const uint8_t phase = fight_phase_of(rdram);
    return (phase > 10 && phase != fight_frozen) || is_down(rdram, record_of(rdram, combatant)) ||
           is_down(rdram, opponent_record_of(rdram, combatant));
}
bool holding_posture(const uint8_t* rdram, uint32_t combatant) {
    const uint32_t own = record_of(rdram, combatant);
    // Mode 5 alone is not enough: while the posture settles its phase is 1 and the sound stays
    // silent.
    return load_u8(rdram, own + rec::special_mode) == 5 && byte_bits(rdram, own + rec::status_byte_3, 3, 2) == 2;
}
void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, id);
}
void install_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
void update_position(uint8_t* rdram, zephr_context* ctx, uint32_t combatant) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::update_posture_sound_position, combatant);
}
void end_task(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // The stop sound is played even when the task ends from its waiting state, where no loop may
    // be running. Destruction is left to the state installed next.
    sound(rdram, ctx, stop_sound);
    install_state(rdram, ctx, task, s156::destroy_self_task_address);
}
int32_t angle_to(uint8_t* rdram, zephr_context* ctx, float dz, float dx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, dz, dx);
}

}  // namespace

// posture_sound_wait(task)
ZEPHR_FUNC void func_8037073C_81435C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t combatant = combatant_of(rdram, task);
    if (fight_over_for(rdram, combatant)) return end_task(rdram, ctx, task);
    if (!holding_posture(rdram, combatant)) return;
    // The loop is started before its position is set, because the volume and pan calls address a
    // sound that is already playing.
    sound(rdram, ctx, loop_sound);
    update_position(rdram, ctx, combatant);
    GuestFrame frame(ctx, 0x18);
    // The burst call reads the shared object array, so it is filled with the combatant's objects
    // first and refilled with this task's own afterwards.
    refill_objects(rdram, ctx, combatant);
    call_guest(rdram, ctx, s156::spawn_burst_task_at_parts_9_12, combatant, g::task_object_array);
    refill_objects(rdram, ctx, task);
    install(rdram, ctx, task, s156::posture_sound_play_address);
}

// posture_sound_play(task)
ZEPHR_FUNC void func_80370884_8144A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t combatant = combatant_of(rdram, task);
    // Worked out once and used for both decisions: still holding updates the position, a finished
    // fight ends the task, and a mere end of the posture stops the loop and returns to waiting,
    // from where it can start again.
    const bool over = fight_over_for(rdram, combatant);
    if (!over && holding_posture(rdram, combatant)) return update_position(rdram, ctx, combatant);
    if (over) return end_task(rdram, ctx, task);
    sound(rdram, ctx, stop_sound);
    install_state(rdram, ctx, task, s156::posture_sound_wait_address);
}

// destroy_self_task(task)
ZEPHR_FUNC void func_803709A8_8145C8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, arg_u32(ctx, 0));
}

// update_posture_sound_position(combatant task): the volume by the distance
// from the camera's eye, the pan by the angle off the camera's view.
ZEPHR_FUNC void func_80370500_814120(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t combatant = arg_u32(ctx, 0);
    const uint32_t body = first_kind_record(rdram, combatant);
    const uint32_t camera = load_u32(rdram, load_u32(rdram, g::game_state + gsf::camera_object) + object_kind_record);
    const float x = load_f32(rdram, body + kind_x), y = load_f32(rdram, body + kind_y), z = load_f32(rdram, body + kind_z);
    const float ex = load_f32(rdram, camera + camera_eye), ey = load_f32(rdram, camera + camera_eye + 4);
    const float ez = load_f32(rdram, camera + camera_eye + 8);
    const float dx = x - ex, dy = y - ey, dz = z - ez;
    GuestFrame frame(ctx, 0x18);
    const float d = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s6::sqrtf_address), dx * dx + dy * dy + dz * dz);
    uint32_t volume = full_volume;
    // A distance of exactly 21 already uses the quotient; anything nearer gets the full 200.
    if (!(d < near_distance)) {
        const double q = load_f64(rdram, module_data(volume_numerator)) / (static_cast<double>(d) + load_f64(rdram, module_data(distance_offset)));
        // The quotient is truncated and cut to its low byte before the cap, so 230.7 becomes 230
        // and then 200.
        volume = static_cast<uint8_t>(zephr::trunc_to_s32(q));
        if (volume > full_volume) volume = full_volume;
    }
    call_guest(rdram, ctx, s6::set_playing_sound_param, loop_sound, uint32_t{param_volume}, volume);

    // Both angles are taken in the x-z plane from the camera's eye, one to the combatant and one
    // to the camera's target, so height affects the volume but not the pan.
    const int32_t u = angle_to(rdram, ctx, dz, dx);
    const float tx = load_f32(rdram, camera + camera_target), tz = load_f32(rdram, camera + camera_target + 8);
    const int32_t w = angle_to(rdram, ctx, tz - ez, tx - ex);
    // A full turn is 8192 units. The difference is wrapped into -4096..4095 to give the short way
    // round: angles 8000 and 100 differ by 7900, which becomes -292.
    int32_t delta = (u - w) & 0x1FFF;
    if ((delta & 0x1000) != 0) delta -= 0x2000;
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, delta);
    // A combatant straight ahead has a sine of 0 and gets 64; the sine moves the pan to either
    // side of that by the scale from the module's data.
    const int32_t p = zephr::trunc_to_s32(64.0 + static_cast<double>(s) * load_f64(rdram, module_data(pan_scale)));
    // Any negative result is sent as 255, while 64 goes through unchanged.
    const uint32_t pan = p < 0 ? 255u : static_cast<uint32_t>(p & 0xFF);
    call_guest(rdram, ctx, s6::set_playing_sound_param, loop_sound, uint32_t{param_pan}, pan);
}
