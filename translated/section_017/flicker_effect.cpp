// The timed flicker: a child task of a field object (its parent P) waits 30
// frames for each unit of a delay byte, then makes P flicker in random
// colours with a pulsing alpha while a positional sound plays and P turns
// toward the player; two companion effect tasks start on the pulse's 18th
// frame, P's colour fades out, the companions end and P is restored.
#include "encounter_access.h"
#include "velquora/section_011/descriptor_task.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;
namespace object = velquora::kernel::game_object;
namespace task_fields = velquora::kernel::game_task;
using velquora::section17::data_address;
using enc::Point;

// The parent P's fields, and those of the related task R it names.
constexpr uint32_t related_task = 0xA8;      // P: u32 R
constexpr uint32_t effect_active = 0xAD;     // P: u8, 1 during the effect
constexpr uint32_t slot_a = 0xAC;            // R: u32 companion A
constexpr uint32_t slot_b = 0xB0;            // R: u32 companion B
constexpr uint32_t delay_byte = 0x10;        // R's spawn record: u8, units of 30 frames
constexpr uint32_t bank_resource = 0x72;     // u16
constexpr uint32_t pulse_angle = 0x92;       // companion: s16
constexpr uint32_t record_y = 0x08;          // f32 of the small kind record
constexpr uint32_t record_scale = 0x1C;      // f32
constexpr uint32_t record_alpha = 0x4B;      // u8
constexpr uint32_t flicker_sort_key = 0x800002FE;
constexpr uint32_t restored_sort_key = 0x80000900;
constexpr uint32_t companion_layer = 1;
constexpr uint32_t flicker_sound = 472;
constexpr float sound_range = 300.0f;
constexpr uint32_t release_resource = 300;

uint32_t parent_of(const uint8_t* rdram, uint32_t child) { return load_u32(rdram, child + task_fields::parent); }
uint32_t related_of(const uint8_t* rdram, uint32_t parent) {
    return missing(parent) ? 0 : load_u32(rdram, parent + related_task);
}
uint32_t first_object_of(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + et::first_object);
}
void set_sort_key(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t key) {
    if (missing(obj)) return;  // the game does not check
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_object_sort_key, obj, key);
}
void set_colour(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t r, uint32_t g_, uint32_t b, uint32_t alpha) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_objects_color1_rgba, task, r & 0xFF, g_ & 0xFF, b & 0xFF, alpha & 0xFF);
}
// A byte from a truncated double; a negative value gives 0xFF.
uint32_t byte_of(double v) {
    int32_t t = zephr::trunc_to_s32(v);
    if (t < 0) t = -1;
    return static_cast<uint32_t>(t) & 0xFF;
}
double data_f64(const uint8_t* rdram, uint32_t datum) { return load_f64(rdram, data_address(datum)); }

// The positional sound follows P's first object.
void follow_with_sound(uint8_t* rdram, zephr_context* ctx, uint32_t parent) {
    const uint32_t first = first_object_of(rdram, parent);
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + object::large_record);
    const Point p = enc::record_position(rdram, record);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17::set_sound_level_by_distance, p.x, p.y, p.z, sound_range, flicker_sound);
    call_guest(rdram, ctx, s17::set_sound_pan_by_bearing, p.x, p.y, p.z, flicker_sound);
}

// A companion's handler, on whatever its slot in R holds; an empty slot (a
// companion that could not be made) is skipped rather than written at 0.
void install_on_slot(uint8_t* rdram, zephr_context* ctx, uint32_t related, uint32_t slot, uint32_t own_handler) {
    const uint32_t companion = load_u32(rdram, related + slot);
    if (companion == 0) return;
    enc::set_task_handler_own(rdram, ctx, companion, own_handler);
}

uint32_t spawn_companion(uint8_t* rdram, zephr_context* ctx, uint32_t related, uint32_t descriptor, uint32_t word,
                         uint32_t slot) {
    uint32_t made;
    {
        GuestFrame frame(ctx, 0x20);
        made = velquora::section11::create_from_descriptor(rdram, ctx, frame, 0, data_address(descriptor), companion_layer);
    }
    if (missing(made)) {
        store_u32(rdram, data_address(word), 0);
        return 0;
    }
    store_u32(rdram, data_address(word), made);
    store_u16(rdram, made + bank_resource, load_u16(rdram, related + bank_resource));
    store_u32(rdram, related + slot, made);
    return made;
}

uint32_t small_record_of(const uint8_t* rdram, uint32_t objects) {
    const uint32_t first = load_u32(rdram, objects);
    return missing(first) ? 0 : load_u32(rdram, first + object::small_record);
}

void end_companion(uint8_t* rdram, zephr_context* ctx, uint32_t companion, uint32_t word) {
    store_u32(rdram, data_address(word), 0);
    field::destroy_task(rdram, ctx, companion);
    enc::task_call(rdram, ctx, s17::spawn_resource_release_task, release_resource);
}

}  // namespace

// flicker_setup(child): P marked and made ready for the flicker; the wait from R's delay byte
ZEPHR_FUNC void func_801F58AC_5A68AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, child);
    enc::task_call(rdram, ctx, s6::set_task_pausable, child);
    store_u8(rdram, parent + effect_active, 1);
    enc::task_call(rdram, ctx, s11::save_part_render_words, parent);
    set_sort_key(rdram, ctx, first_object_of(rdram, parent), flicker_sort_key);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_objects_word30, parent, data_address(g::flicker_render_setup) | 0x40000000u);
    }
    const uint32_t related = related_of(rdram, parent);
    const uint32_t delay = static_cast<uint32_t>(enc::task_call(rdram, ctx, s17::get_spawn_byte_10, related));
    store_u16(rdram, child + et::state_counter, static_cast<uint16_t>(30 * delay));
    store_s16(rdram, data_address(g::flicker_phase), -2048);
    enc::task_call(rdram, ctx, s17::spawn_flicker_companions, related);
    enc::set_task_handler_own(rdram, ctx, child, s17::flicker_wait_address);
}

// flicker_wait(child): the delay; then the sound and the pulse
ZEPHR_FUNC void func_801F5960_5A6960(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t c = load_u16(rdram, child + et::state_counter);
    if (c != 0) {
        store_u16(rdram, child + et::state_counter, static_cast<uint16_t>(c - 1));
        return;
    }
    store_u16(rdram, child + et::state_counter, 60);
    enc::play_sound(rdram, ctx, flicker_sound);
    enc::set_task_handler_own(rdram, ctx, child, s17::flicker_pulse_address);
}

// flicker_pulse(child): 60 frames of random colours with a pulsing alpha
ZEPHR_FUNC void func_801F59B8_5A69B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, child);
    const uint32_t r = static_cast<uint32_t>(enc::rng_next(rdram, ctx, 160));
    const uint32_t g_ = static_cast<uint32_t>(enc::rng_next(rdram, ctx, 160));
    const uint32_t b = static_cast<uint32_t>(enc::rng_next(rdram, ctx, 160));
    const uint32_t phase_word = data_address(g::flicker_phase);
    const int32_t phase = load_s16(rdram, phase_word);
    const double s = access::sin_13bit(rdram, ctx, phase);
    const uint32_t alpha = byte_of(data_f64(rdram, g::flicker_alpha_scale) * (s + 1.0) * 0.5);
    const uint32_t first = first_object_of(rdram, parent);
    if (!missing(first)) store_u8(rdram, first + object::visible, 1);
    set_colour(rdram, ctx, parent, r, g_, b, alpha);
    store_s16(rdram, phase_word, static_cast<int16_t>(phase + 68));
    enc::turn_toward_player(rdram, ctx, parent, 256);
    follow_with_sound(rdram, ctx, parent);
    const uint32_t c = load_u16(rdram, child + et::state_counter);
    if (c == 43) {
        store_u16(rdram, child + et::state_counter, 42);
        enc::task_call(rdram, ctx, s17::start_flicker_companions, related_of(rdram, parent));
        return;
    }
    store_u16(rdram, child + et::state_counter, static_cast<uint16_t>(c - 1));
    if (static_cast<uint16_t>(c - 1) == 0) {
        store_u16(rdram, child + et::state_counter, 20);
        enc::set_task_handler_own(rdram, ctx, child, s17::flicker_fade_address);
    }
}

// flicker_fade(child): 20 frames of P's colour fading from v = 160 to 8
ZEPHR_FUNC void func_801F5BAC_5A6BAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, child);
    const uint32_t c = load_u16(rdram, child + et::state_counter);
    const double v = static_cast<double>(zephr::trunc_to_s32(static_cast<double>(c * 160) / 20.0) & 0xFFFF);
    set_colour(rdram, ctx, parent, byte_of(data_f64(rdram, g::flicker_red_fade) * v), byte_of(0.5 * v),
               byte_of(data_f64(rdram, g::flicker_blue_fade) * v), 255);
    enc::turn_toward_player(rdram, ctx, parent, 256);
    follow_with_sound(rdram, ctx, parent);
    if (c - 1 == 0) {
        store_u16(rdram, child + et::state_counter, 0);
        enc::set_task_handler_own(rdram, ctx, child, s17::flicker_end_address);
    } else {
        store_u16(rdram, child + et::state_counter, static_cast<uint16_t>(c - 1));
    }
}

// flicker_end(child): the companions end, P is restored, the child goes
ZEPHR_FUNC void func_801F5EFC_5A6EFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t child = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, child);
    enc::task_call(rdram, ctx, s17::end_flicker_companions, related_of(rdram, parent));
    set_sort_key(rdram, ctx, first_object_of(rdram, parent), restored_sort_key);
    enc::task_call(rdram, ctx, s11::restore_part_render_words, parent);
    store_u8(rdram, parent + effect_active, 0);
    field::destroy_task(rdram, ctx, child);
}

// get_spawn_byte_10(task) -> the spawn record's delay byte, 0 for a null task
ZEPHR_FUNC void func_801FA600_5AB600(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (task == 0) return return_s32(ctx, 0);
    return_s32(ctx, static_cast<int32_t>(enc::spawn_u8(rdram, task, delay_byte)));
}

// spawn_flicker_companions(R) -> 1, 0 for a null task
ZEPHR_FUNC void func_801FA410_5AB410(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t related = arg_u32(ctx, 0);
    if (related == 0) return return_s32(ctx, 0);
    spawn_companion(rdram, ctx, related, g::flicker_companion_a_descriptor, g::flicker_companion_a, slot_a);
    spawn_companion(rdram, ctx, related, g::flicker_companion_b_descriptor, g::flicker_companion_b, slot_b);
    return_s32(ctx, 1);
}

// start_flicker_companions(R) -> 1, 0 for a null task
ZEPHR_FUNC void func_801FA51C_5AB51C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t related = arg_u32(ctx, 0);
    if (related == 0) return return_s32(ctx, 0);
    install_on_slot(rdram, ctx, related, slot_a, s17::companion_a_pulse_address);
    install_on_slot(rdram, ctx, related, slot_b, s17::companion_b_rise_address);
    return_s32(ctx, 1);
}

// end_flicker_companions(R) -> 1, 0 for a null task
ZEPHR_FUNC void func_801FA570_5AB570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t related = arg_u32(ctx, 0);
    if (related == 0) return return_s32(ctx, 0);
    install_on_slot(rdram, ctx, related, slot_a, s17::companion_a_shrink_address);
    install_on_slot(rdram, ctx, related, slot_b, s17::companion_b_end_address);
    return_s32(ctx, 1);
}

// companion_a_pulse(companion, objects): visible, its colours blended for 16 frames, its scale pulsing
ZEPHR_FUNC void func_801FAAB8_5ABAB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t companion = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t first = load_u32(rdram, objects);
    if (!missing(first)) store_u8(rdram, first + object::visible, 1);
    const uint32_t c = load_u16(rdram, companion + et::state_counter);
    store_u16(rdram, companion + et::state_counter, static_cast<uint16_t>(c + 1));
    if (c < 16) {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s11::blend_object_colors, first, 0x100u, 0u, 3u, 1u, 3u, 5u);
    }
    const int32_t angle = load_s16(rdram, companion + pulse_angle);
    const uint32_t record = small_record_of(rdram, objects);
    const double s = access::sin_13bit(rdram, ctx, angle);
    if (!missing(record))
        store_f32(rdram, record + record_scale,
                  static_cast<float>(data_f64(rdram, g::companion_a_pulse_scale) * (s + 1.0)));
    const int16_t next = static_cast<int16_t>(angle + 256);
    store_s16(rdram, companion + pulse_angle, next);
    if (next > 4096) enc::set_task_handler_own(rdram, ctx, companion, s17::companion_a_hold_address);
}

// companion_a_hold(companion, objects): the alpha settles at 100
ZEPHR_FUNC void func_801FAB94_5ABB94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = small_record_of(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    const uint32_t alpha = load_u8(rdram, record + record_alpha);
    store_u8(rdram, record + record_alpha, static_cast<uint8_t>(alpha >= 110 ? alpha - 10 : 100));
}

// companion_a_shrink(companion, objects): shrinks until below the minimum, then ends
ZEPHR_FUNC void func_801FABC8_5ABBC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t companion = arg_u32(ctx, 0);
    const uint32_t record = small_record_of(rdram, arg_u32(ctx, 1));
    const float scale = missing(record) ? 0.0f : load_f32(rdram, record + record_scale);
    const double h = data_f64(rdram, g::companion_a_shrink_factor) * static_cast<double>(scale);
    if (data_f64(rdram, g::companion_a_minimum_scale) > h) return end_companion(rdram, ctx, companion, g::flicker_companion_a);
    if (!missing(record)) store_f32(rdram, record + record_scale, static_cast<float>(h));
}

// companion_b_rise(companion, objects): rises a step a frame
ZEPHR_FUNC void func_801FAE08_5ABE08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = small_record_of(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    store_f32(rdram, record + record_y,
              static_cast<float>(static_cast<double>(load_f32(rdram, record + record_y)) +
                                 data_f64(rdram, g::companion_b_rise_step)));
}

// companion_b_end(companion): ends at once
ZEPHR_FUNC void func_801FAE34_5ABE34(uint8_t* rdram, zephr_context* ctx) {
    end_companion(rdram, ctx, arg_u32(ctx, 0), g::flicker_companion_b);
}
