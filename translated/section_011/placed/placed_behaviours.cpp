// The per-frame behaviours of placed objects: idle, spin, the placed actor's
// animation, a marker that follows a point of the state record, collision
// switched by a game flag or by the fight mode, the turning object that
// sounds on entering and leaving the fight mode, the alpha pulse, the height
// ramp and the steady turn. Each runs once a frame with a0 = the task and
// a1 = its object array; R is the task's spawn record, K the 80-byte kind
// record of the task's object.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_011/round_nearest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_data.h"
#include "velquora/kernel/task_records.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace spawn = velquora::section11::placed_spawn;
namespace pt = velquora::section11::placed_task;
namespace kind = velquora::section11::placed_kind;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

namespace marker = velquora::section11::marker_points;
constexpr uint8_t fight_mode = 1;
constexpr uint8_t fight_phase_outside_mode = 14;
constexpr uint32_t sound_entering_mode = 1716;
constexpr uint32_t cue_leaving_mode = 505, cue_leaving_mode_kind = 3;
constexpr int32_t wait_turn = 4;

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }
uint32_t object_of(const uint8_t* rdram, uint32_t task) {
    return load_u32(rdram, task + velquora::kernel::game_task::first_object);
}
// The object's 80-byte kind record, 0 without an object.
uint32_t kind_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = object_of(rdram, task);
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}
uint8_t mode_byte(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint8_t>(call_guest(rdram, ctx, s11::get_game_state_byte_3a0));
}
void add_u16(uint8_t* rdram, uint32_t address, int32_t step) {
    store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) + step));
}
// (n + 1) / (N + 1) in double precision, then single.
float counter_fraction(int16_t n, uint8_t length) {
    return static_cast<float>((static_cast<double>(n) + 1.0) / (1.0 + static_cast<double>(length)));
}

// The wait pair: one turn step about x, then the switch when the mode byte says.
void wait_turn_step(uint8_t* rdram, uint32_t task) {
    const uint32_t k = kind_of(rdram, task);
    if (!missing(k)) add_u16(rdram, k + kind::rotation_x, -wait_turn);
}

}  // namespace

// placed_object_idle(task, objects): nothing.
ZEPHR_FUNC void func_80135320_514A30(uint8_t*, zephr_context*) {}

// placed_object_spin(task, objects): scene colour into colour 2, the spin steps onto the rotations.
ZEPHR_FUNC void func_8013532C_514A3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t k = kind_of(rdram, task);
    if (missing(k)) return;
    copy_guest_bytes(rdram, k + kind::colour_2, state + gs::scene_colour, 4);
    for (uint32_t axis = 0; axis < 3; ++axis)  // the sums keep 16 bits, not 13
        add_u16(rdram, k + kind::rotation_x + 2 * axis, load_s32(rdram, task + pt::spin_steps + 4 * axis));
}

// placed_actor_animate(task, objects): the actor's animation step, then the tilt halfwords.
ZEPHR_FUNC void func_801353C0_514AD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    call_guest(rdram, ctx, s6::animate_model, objects, load_u32(rdram, task + pt::actor_record));
    const uint32_t object = object_of(rdram, task);
    if (missing(object)) return;
    const uint32_t large = load_u32(rdram, object + obj::large_record);
    if (missing(large)) return;
    const uint32_t r = spawn_record_of(rdram, task);
    store_u16(rdram, large + kind::rotation_x, load_u16(rdram, r + spawn::tilt_x));
    store_u16(rdram, large + kind::rotation_z, load_u16(rdram, r + spawn::tilt_z));
}

// placed_object_track_marker(task, objects): the object sits on marker point R+0x11.
ZEPHR_FUNC void func_80135420_514B30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t k = kind_of(rdram, task);
    if (missing(k)) return;
    const uint32_t i = load_u8(rdram, spawn_record_of(rdram, task) + spawn::byte_11);
    store_f32(rdram, k + kind::x, static_cast<float>(load_s16(rdram, state + marker::x + 2 * i)));
    store_f32(rdram, k + kind::y, static_cast<float>(load_s16(rdram, state + marker::y + 2 * i)));
    store_f32(rdram, k + kind::z, static_cast<float>(load_s16(rdram, state + marker::z + 2 * i)));
}

// placed_collider_by_flag(task, objects): collidable while the flag is set;
// a clear flag clears the whole flag word.
ZEPHR_FUNC void func_801354CC_514BDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t flag = load_u16(rdram, spawn_record_of(rdram, task) + spawn::flag_id);
    if (call_guest(rdram, ctx, s11::game_flag_test, flag) != 0)
        store_u32(rdram, task + pt::work_flags, load_u32(rdram, task + pt::work_flags) | pt::collidable);
    else
        store_u32(rdram, task + pt::work_flags, 0);
}

// placed_object_wait_mode_on(task, objects): turns; sound 1716 when the fight mode begins.
ZEPHR_FUNC void func_80135520_514C30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    wait_turn_step(rdram, task);
    if (mode_byte(rdram, ctx) != fight_mode) return;
    call_guest(rdram, ctx, s6::play_sound, sound_entering_mode);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::placed_object_wait_mode_off_address);
}

// placed_object_wait_mode_off(task, objects): turns; cue 505 when the fight mode ends.
ZEPHR_FUNC void func_8013557C_514C8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    wait_turn_step(rdram, task);
    if (mode_byte(rdram, ctx) != 0) return;
    // The cue routine belongs to the character-control overlay: while another
    // overlay holds its place the cue is skipped.
    if (zephr_func_t* cue = velquora::function_of_loaded_section(17, s17::set_sound_cue_address))
        call_guest(rdram, ctx, cue, cue_leaving_mode, cue_leaving_mode_kind, 0u);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::placed_object_wait_mode_on_address);
}

// placed_collider_by_state(task, objects): the collision data from the bank below
// the task's own, entry R+0x16 in the fight mode (not in phase 14), else R+0x15.
ZEPHR_FUNC void func_801355D8_514CE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spawn_record_of(rdram, task);
    const bool fighting = mode_byte(rdram, ctx) == fight_mode &&
                          load_u8(rdram, state + gs::fight_phase) != fight_phase_outside_mode;
    const uint32_t entry = load_u8(rdram, r + (fighting ? spawn::entry_fight : spawn::entry_idle));
    const uint32_t bank = static_cast<uint32_t>(load_u16(rdram, task + pt::type)) - 1;
    const uint32_t data = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, bank, entry));
    store_u32(rdram, task + pt::collision_data, data);
}

// placed_object_pulse_alpha(task, objects): colour 1's alpha runs a triangle
// wave between R+0x12 and R+0x13 over R+0x14 frames each way.
ZEPHR_FUNC void func_80135678_514D88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spawn_record_of(rdram, task);
    const int16_t n = load_s16(rdram, task + pt::counter);
    const uint8_t length = load_u8(rdram, r + spawn::pulse_period);
    const uint8_t low = load_u8(rdram, r + spawn::pulse_low);
    const uint8_t high = load_u8(rdram, r + spawn::pulse_high);
    const float f = counter_fraction(n, length);
    const float alpha = static_cast<float>(high - low) * f + static_cast<float>(low);
    const uint32_t k = kind_of(rdram, task);
    if (!missing(k))
        store_u8(rdram, k + kind::colour_1_alpha, static_cast<uint8_t>(velquora::section11::round_nearest_s32(alpha)));
    if (load_u16(rdram, task + pt::falling) != 0) {
        const int16_t next = static_cast<int16_t>(n - 1);
        store_s16(rdram, task + pt::counter, next);
        if (next > 0) return;
        store_u16(rdram, task + pt::falling, 0);
        store_s16(rdram, task + pt::counter, 0);
    } else {
        const int16_t next = static_cast<int16_t>(n + 1);
        store_s16(rdram, task + pt::counter, next);
        if (next < length) return;
        store_u16(rdram, task + pt::falling, 1);
        store_s16(rdram, task + pt::counter, static_cast<int16_t>(length));
    }
}

// placed_object_ramp_height(task, objects): the height climbs from the start
// height toward R+0x1B in R+0x19 steps, then starts again.
ZEPHR_FUNC void func_8013581C_514F2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spawn_record_of(rdram, task);
    const int16_t n = load_s16(rdram, task + pt::counter);
    const uint8_t length = load_u8(rdram, r + spawn::length);
    const uint8_t target = load_u8(rdram, r + spawn::ramp_target);
    const float f = counter_fraction(n, length);
    const float start =
        static_cast<float>(static_cast<double>(static_cast<float>(load_s16(rdram, r + spawn::start_height))) / 10.0);
    const uint32_t k = kind_of(rdram, task);
    if (!missing(k)) store_f32(rdram, k + kind::y, (static_cast<float>(target) - start) * f + start);
    int16_t next = static_cast<int16_t>(n + 1);
    if (next >= length) next = 0;
    store_s16(rdram, task + pt::counter, next);
}

// placed_object_turn_by_period(task, objects): one turn about every R+0x19 frames.
ZEPHR_FUNC void func_801358FC_51500C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t period = load_u8(rdram, spawn_record_of(rdram, task) + spawn::length);
    const uint32_t k = kind_of(rdram, task);
    if (period == 0 || missing(k)) return;
    const uint32_t yaw = load_u16(rdram, k + kind::yaw);
    store_u16(rdram, k + kind::yaw, static_cast<uint16_t>((yaw + 8192 / period) & 0x1FFF));
}
