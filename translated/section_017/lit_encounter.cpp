// The lit encounter type: its initialiser picks a variant and the lights of
// light set 0; variant 0 only watches its visibility, variant 1 plays the glow
// cut-in (the glow rises while the camera eases in, the camera rises above the
// object, a hold) and variant 2 the leap cut-in (the camera to the player's
// eyes, the object leaps along its facing, lands, and the fight starts after
// a short hold).
#include "encounter_access.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace es = velquora::section17::encounter_spawn;
namespace field = velquora::section17::field;
namespace enc = velquora::section17::encounter;
namespace object = velquora::kernel::game_object;
using velquora::section17::data_address;
using enc::Point;

constexpr uint32_t light_set = 0;
constexpr uint8_t default_trigger_radius = 35;
constexpr uint32_t focus_part = 6;
// Work field of the glow variant: glow_wait_trigger zeroes it and glow_approach raises it and
// sends it out as the red of the directional light.
constexpr uint32_t glow_level = 0x90;        // s16
constexpr uint32_t model_height = 0x50;      // f32 of the model record
constexpr uint32_t status_word = 0x30;       // bit 0x4: on the ground this frame
constexpr uint32_t movement_byte = 0x3E;     // u8
// Three consecutive floats: x at 0x40, y at 0x44 and z at 0x48.
constexpr uint32_t velocity = 0x40;          // f32 x3
constexpr uint32_t sound_condition = 0x70;   // u16
constexpr uint32_t glow_approach_tag = 1743;
constexpr uint32_t glow_rise_tag = 1757;
constexpr uint32_t leap_approach_tag = 1920;
constexpr uint32_t leap_flight_tag = 1970;
constexpr uint32_t leap_sound = 316;

void set_ambient(uint8_t* rdram, zephr_context* ctx, int32_t r, int32_t g_, int32_t b) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_light_ambient_color, light_set, r, g_, b);
}
void set_diffuse(uint8_t* rdram, zephr_context* ctx, int32_t r, int32_t g_, int32_t b) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_light_diffuse_color, light_set, r, g_, b);
}
void set_direction(uint8_t* rdram, zephr_context* ctx, int32_t x, int32_t y, int32_t z) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_light_direction, light_set, x, y, z);
}
// The task's model parts use light set 0.
void light_model_with_set_0(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_end_part_extra_render_words, task, light_set);
}

using enc::field_is_free;
using enc::plain_call;
using enc::task_call;


// Read afresh on each call, so a vector built from it follows the object's present yaw and not the
// one it spawned with.
int32_t first_object_yaw(const uint8_t* rdram, uint32_t task) { return enc::record_yaw(rdram, enc::object_record(rdram, task)); }

// (0, 0, length) turned about y by the first object's yaw, then by `extra` more.
Point facing_vector(uint8_t* rdram, zephr_context* ctx, uint32_t task, float length, int32_t extra, bool turn_extra) {
    // The rotation works in place on a guest address, so the vector is built in a temporary guest
    // stack frame. It must be loaded back before the frame goes out of scope.
    GuestFrame frame(ctx, 0x28);
    const uint32_t v = static_cast<uint32_t>(frame.at(0x18));
    enc::store_point(rdram, v, {0.0f, 0.0f, length});
    enc::rotate_about_y(rdram, ctx, v, first_object_yaw(rdram, task));
    // With turn_extra false the value of extra is ignored; such callers pass 0.
    if (turn_extra) enc::rotate_about_y(rdram, ctx, v, extra);
    return enc::load_point(rdram, v);
}

// Turns a copy of d about y; the caller's vector is unchanged, because the rotation happens in a
// guest stack slot.
Point turned(uint8_t* rdram, zephr_context* ctx, Point d, int32_t angle) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t v = static_cast<uint32_t>(frame.at(0x18));
    enc::store_point(rdram, v, d);
    enc::rotate_about_y(rdram, ctx, v, angle);
    return enc::load_point(rdram, v);
}

// One global word holds the companion task for the whole glow cut-in: glow_approach fills it,
// glow_hold reads it and the countdown clears it. A value of 0 means there is no companion.
uint32_t companion_word() { return data_address(g::glow_companion_task); }

}  // namespace

// encounter_init_lit(task, objects): the trigger radius, the variant's lights and its first state
ZEPHR_FUNC void func_801F4AFC_5A5AFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // A radius of 0 counts as not set and becomes 35; a nonzero radius is kept.
    if (load_u8(rdram, task + et::trigger_radius) == 0) store_u8(rdram, task + et::trigger_radius, default_trigger_radius);
    switch (enc::spawn_u8(rdram, task, es::variant)) {
    case 0:
        // The initialiser records the first state as next_state, while the later states change the
        // handler directly.
        store_u32(rdram, task + et::next_state, field::own_code(s17::encounter_idle_watch_address));
        break;
    case 1:
        light_model_with_set_0(rdram, ctx, task);
        set_ambient(rdram, ctx, 32, 0, 0);
        // The directional light starts black, so the glow can rise from nothing. The ambient red
        // set above lasts until the first glow_approach call replaces it with 20, 20, 50.
        set_diffuse(rdram, ctx, 0, 0, 0);
        set_direction(rdram, ctx, 67, -100, -67);
        store_u32(rdram, task + et::next_state, field::own_code(s17::glow_wait_trigger_address));
        break;
    case 2:
        light_model_with_set_0(rdram, ctx, task);
        set_ambient(rdram, ctx, 60, 60, 60);
        set_diffuse(rdram, ctx, 0, 0, 200);
        set_direction(rdram, ctx, 0, -100, 0);
        store_u32(rdram, task + et::next_state, field::own_code(s17::leap_wait_trigger_address));
        break;
    default:
        // A variant above 2 leaves next_state and the lights as they were; the default radius has
        // still been applied.
        break;  // no handler
    }
}

// encounter_idle_watch(task, objects): hidden while the current door entry's area word has bit 0x4
ZEPHR_FUNC void func_801F7554_5A8554(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (plain_call(rdram, ctx, s11::get_state_bit_435) == 0) return;
    const uint32_t side = static_cast<uint32_t>(plain_call(rdram, ctx, s11::get_active_door_side));
    const uint32_t entry = static_cast<uint32_t>(plain_call(rdram, ctx, s11::get_active_door_slot));
    uint32_t area;
    {
        GuestFrame frame(ctx, 0x18);
        // The slot goes first and the side second, the reverse of the order in which they were
        // read, both cut to 16 bits.
        area = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_door_area_id, entry & 0xFFFF, side & 0xFFFF));
    }
    if ((area & 0x4) == 0) return;
    const uint32_t first = load_u32(rdram, task + et::first_object);
    // The handler stays installed, so the byte is cleared again on each call that finds the bit
    // set. A missing first object is skipped.
    if (!missing(first)) store_u8(rdram, first + object::visible, 0);
}

// glow_wait_trigger(task, objects): the player within the radius starts the glow
ZEPHR_FUNC void func_801F75B0_5A85B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!field_is_free(rdram, ctx)) return;
    if (enc::trigger_test(rdram, ctx, s17::player_touches_task, task) == 0) return;
    task_call(rdram, ctx, s17::raise_encounter_request, task);
    // The level has to start from 0 here, because glow_approach adds 10 before its first use: the
    // first lit frame shows 10.
    store_s16(rdram, task + glow_level, 0);
    enc::set_task_handler_own(rdram, ctx, task, s17::glow_approach_address);
}

// glow_approach(task, objects): the glow rises to 80 while the camera eases in; then the cut-in's camera
ZEPHR_FUNC void func_801F7638_5A8638(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The level goes 10, 20 and so on, reaches 80 on the eighth call and is held there. The camera
    // does not wait for it: if the easing ends sooner, the handler changes and the glow stays at
    // the level it had reached.
    int32_t level = load_s16(rdram, task + glow_level) + 10;
    if (level > 80) level = 80;
    store_s16(rdram, task + glow_level, static_cast<int16_t>(level));
    set_diffuse(rdram, ctx, level & 0xFF, 0, 0);
    set_ambient(rdram, ctx, 20, 20, 50);
    const Point p = enc::part_position(rdram, ctx, objects, enc::model_of(rdram, task), focus_part);
    const float rate = load_f32(rdram, data_address(g::glow_camera_ease_rate));
    const Point player = enc::player_position(rdram);
    // Zero means the camera is still easing, so this handler runs again next frame with fresh
    // player and part positions. Everything below runs once, on the call where the easing ends.
    if (enc::step_camera(rdram, ctx, task, 0.3f, rate, {player.x, player.y + 25.0f, player.z}, rate, p, rate, 30.0f) == 0)
        return;
    const Point o = enc::object_position(rdram, task);
    // The eye sits 10 from the object, along its facing turned by 796, and 8 above its origin.
    const Point f = facing_vector(rdram, ctx, task, 10.0f, 796, true);
    const Point eye{o.x + f.x, o.y + 8.0f + f.y, o.z + f.z};
    // This is the line from the eye back to the point 8 above the object, turned by 91 about the
    // eye. The target therefore lies beside the object at the same distance, which puts the object
    // off the centre of the view.
    const Point d = turned(rdram, ctx, {o.x - eye.x, o.y + 8.0f - eye.y, o.z - eye.z}, 91);
    const Point target{eye.x + d.x, eye.y + d.y, eye.z + d.z};
    enc::camera_goal(rdram, ctx, data_address(g::glow_approach_camera_tag), glow_approach_tag, task, 1, 3.0f, eye, 3.0f,
                     {target.x, target.y - 2.0f, target.z}, 0.0f, 35.0f);
    uint32_t companion;
    {
        GuestFrame frame(ctx, 0x18);
        companion = static_cast<uint32_t>(
            call_guest(rdram, ctx, s6::create_task, task, data_address(g::glow_companion_descriptor)));
    }
    // The result is stored even when it is 0; glow_hold tests for that before it uses the word.
    store_u32(rdram, companion_word(), companion);
    enc::set_task_handler_own(rdram, ctx, task, s17::glow_camera_rise_address);
}

// glow_camera_rise(task, objects): the camera rises until the eye is above the object's height
ZEPHR_FUNC void func_801F7928_5A8928(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t model = enc::model_of(rdram, task);
    // Without a model the height is 0. The step is then 0 as well, and the test at the end
    // compares the eye with the object's own y.
    const float height = missing(model) ? 0.0f : load_f32(rdram, model + model_height);
    // The step is proportional to the model's height, so a taller object is climbed in larger
    // steps. It is added to eye and target alike, which keeps the viewing angle while the camera
    // rises.
    const double step = load_f64(rdram, data_address(g::glow_rise_step_factor)) * static_cast<double>(height) /
                        load_f64(rdram, data_address(g::glow_rise_step_divisor));
    const Point eye = field::camera_eye(rdram);
    const Point target = field::camera_target(rdram);
    auto raised = [step](float y) { return static_cast<float>(static_cast<double>(y) + step); };
    enc::camera_goal(rdram, ctx, data_address(g::glow_rise_camera_tag), glow_rise_tag, task, 1, 3.0f,
                     {eye.x, raised(eye.y), eye.z}, 3.0f, {target.x, raised(target.y), target.z}, 0.0f, 35.0f);
    // The eye is read again after the goal call instead of reusing the value from above, so any
    // movement made by that call already counts.
    if (field::camera_eye(rdram).y > enc::object_position(rdram, task).y + height) {
        // glow_hold counts up from this 0; a leftover value would change the length of the hold.
        store_u16(rdram, task + et::state_counter, 0);
        enc::set_task_handler_own(rdram, ctx, task, s17::glow_hold_address);
    }
}

// glow_hold(task, objects): 82 frames, then the companion counts down and the fight starts
ZEPHR_FUNC void func_801F7A5C_5A8A5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c + 1));
    // The test uses the count from before the increment: calls that read 0 to 80 return, which is
    // 81 calls, and the 82nd reads 81 and goes on.
    if (c <= 80) return;
    const uint32_t companion = load_u32(rdram, companion_word());
    // The companion gets its own countdown handler and runs it as a separate task, so the fight
    // does not wait for it to end. Its counter is not set here: the countdown starts from the
    // value the companion already holds.
    if (companion != 0) enc::set_task_handler_own(rdram, ctx, companion, s17::glow_companion_countdown_address);
    enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
}

// glow_companion_countdown(companion, objects): counts down, then ends the companion
ZEPHR_FUNC void func_801F82D4_5A92D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t companion = arg_u32(ctx, 0);
    const uint32_t c = load_u16(rdram, companion + et::state_counter);
    // The counter is tested before it is lowered, so a start value of 3 gives three waiting calls
    // and the fourth ends the companion.
    if (c != 0) {
        store_u16(rdram, companion + et::state_counter, static_cast<uint16_t>(c - 1));
        return;
    }
    store_u16(rdram, companion + et::state_counter, 0xFFFF);
    // The shared word is cleared before the task is destroyed, so it does not go on naming a task
    // that is gone.
    store_u32(rdram, companion_word(), 0);
    // This call acts on the task recorded as the last encounter, not on the companion.
    task_call(rdram, ctx, s11::clear_task_objects_word34, load_u32(rdram, data_address(g::last_encounter_task)));
    field::destroy_task(rdram, ctx, companion);
}

// empty_task_handler(task, objects)
ZEPHR_FUNC void func_801F8660_5A9660(uint8_t*, zephr_context*) {}

// leap_wait_trigger(task, objects): the player below the object, outside its radius
ZEPHR_FUNC void func_801F832C_5A932C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!field_is_free(rdram, ctx)) return;
    // This variant uses a different test from the glow: the player has to be under the object and
    // outside the radius, not touching it.
    if (enc::trigger_test(rdram, ctx, s17::player_under_task_outside_radius, task) == 0) return;
    task_call(rdram, ctx, s17::raise_encounter_request, task);
    task_call(rdram, ctx, s17::set_encounter_task_flags, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::leap_approach_address);
}

// leap_approach(task, objects): the camera to the player's eyes; then beside the object, the blend armed
ZEPHR_FUNC void func_801F83B8_5A93B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = enc::part_position(rdram, ctx, objects, enc::model_of(rdram, task), focus_part);
    const float rate = load_f32(rdram, data_address(g::leap_camera_ease_rate));
    const Point player = enc::player_position(rdram);
    // As in glow_approach, zero means still easing. The blend is armed after this return, so it is
    // armed once, when the camera has arrived.
    if (enc::step_camera(rdram, ctx, task, 0.1f, rate, {player.x, player.y + 25.0f, player.z}, rate, p, rate, 50.0f) == 0)
        return;
    enc::arm_blend(rdram, task);
    const Point o = enc::object_position(rdram, task);
    // The eye is 17 from the object, along its facing turned by 3413, and 14 above its origin.
    const Point f = facing_vector(rdram, ctx, task, 17.0f, 3413, true);
    const Point eye{o.x + f.x, o.y + 14.0f + f.y, o.z + f.z};
    // No extra turn here: the target is 15 straight ahead of the object, on the line the leap will
    // follow.
    const Point d = facing_vector(rdram, ctx, task, 15.0f, 0, false);
    const Point target{o.x + d.x, o.y + d.y, o.z + d.z};
    enc::camera_goal(rdram, ctx, data_address(g::leap_approach_camera_tag), leap_approach_tag, task, 1, 3.0f, eye, 3.0f,
                     target, 0.0f, 35.0f);
    enc::set_task_handler_own(rdram, ctx, task, s17::leap_wait_first_contact_address);
}

// leap_wait_first_contact(task, objects): once the blend completes, the leap along the facing
ZEPHR_FUNC void func_801F8668_5A9668(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // Nonzero means the blend armed by leap_approach is still running; the leap is set up on the
    // first call that returns 0.
    if (enc::blend_armed(rdram, ctx, objects, enc::model_of(rdram, task), data_address(g::leap_first_motion_triple), 10) != 0)
        return;
    // Only x and z of this vector are used: 1.5 along the facing. The upward speed is the fixed
    // 2.0 below.
    const Point v = facing_vector(rdram, ctx, task, 1.5f, 0, false);
    store_u8(rdram, task + movement_byte, 3);
    store_f32(rdram, task + velocity, v.x);
    store_f32(rdram, task + velocity + 4, 2.0f);
    store_f32(rdram, task + velocity + 8, v.z);
    // leap_flight counts this down: ten calls take it from 10 to 0 and the eleventh moves the
    // camera.
    store_u16(rdram, task + et::state_counter, 10);
    enc::set_task_handler_own(rdram, ctx, task, s17::leap_flight_address);
}

// leap_flight(task, objects): ten frames of flight; then the camera watches the spawn point
ZEPHR_FUNC void func_801F8760_5A9760(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    if (c != 0) {
        store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c - 1));
        return;
    }
    store_u16(rdram, task + et::state_counter, 0xFFFF);
    const Point f = facing_vector(rdram, ctx, task, 90.0f, -68, true);
    Point s;
    {
        GuestFrame frame(ctx, 0x28);
        const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s17::get_spawn_position, task, local);
        // The position is written into the guest frame, so it has to be copied out before the
        // block closes.
        s = enc::load_point(rdram, local);
    }
    // The spawn point gives x and z only; the height is the player's. With the player at y 100 the
    // eye is based on 106 and the target is at 98.
    s.y = enc::player_position(rdram).y;
    Point eye{s.x + f.x, s.y + f.y, s.z + f.z};
    eye.y += 6.0f;
    enc::camera_goal(rdram, ctx, data_address(g::leap_flight_camera_tag), leap_flight_tag, task, 1, 3.0f, eye, 3.0f,
                     {s.x, s.y - 2.0f, s.z}, 0.0f, 50.0f);
    task_call(rdram, ctx, s11::clear_task_objects_word34, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::leap_wait_landing_address);
}

// leap_wait_landing(task, objects): the model plays until the task is on the ground
ZEPHR_FUNC void func_801F8900_5A9900(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The animation is stepped before the ground test, so the model also advances on the frame it
    // lands.
    enc::step_model_animation(rdram, ctx, objects, enc::model_of(rdram, task));
    if ((load_u32(rdram, task + status_word) & 0x4) == 0) return;
    // Armed here for leap_final_contact, which plays the final motion and holds its count until
    // that blend is done.
    enc::arm_blend(rdram, task);
    // leap_flight left 0xFFFF in the counter. Without this reset the first increment would wrap to
    // 0 and the final count would last one frame longer.
    store_u16(rdram, task + et::state_counter, 0);
    // The horizontal speed is stopped so the object does not slide on after landing; the y
    // component at 0x44 is not written here.
    store_f32(rdram, task + velocity, 0.0f);
    store_f32(rdram, task + velocity + 8, 0.0f);
    enc::set_task_handler_own(rdram, ctx, task, s17::leap_final_contact_address);
}

// leap_final_contact(task, objects): after the final blend, 28 frames (the singleton on the tenth), then the fight
ZEPHR_FUNC void func_801F8974_5A9974(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    // While the blend runs nothing below happens, so the 28 frames are counted from its end.
    if (enc::blend_armed(rdram, ctx, objects, model, data_address(g::leap_final_motion_triple), 0) != 0) return;
    if (load_u16(rdram, task + sound_condition) == 3) enc::play_sound(rdram, ctx, leap_sound);
    enc::step_model_animation(rdram, ctx, objects, model);
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    // Both branches raise the counter by one; the split exists to start the singleton on the
    // single call that reads 9, the tenth.
    if (c == 9) {
        store_u16(rdram, task + et::state_counter, 10);
        plain_call(rdram, ctx, s17::ensure_overlay17_singleton_task);
    } else {
        store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c + 1));
    }
    // The counter is read again after the increment, so the 28th counted call, which read 27,
    // stores 28 and starts the fight in that same call.
    if (load_u16(rdram, task + et::state_counter) == 28)
        enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
}
