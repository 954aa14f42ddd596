// Two flag-driven scene objects. The shuttle slides its prop out when its
// game flag is set and back when it is cleared. The burst makes a cluster of
// 14 objects with a sound once its flag is set (at once without a flag),
// then every frame attenuates the sound by distance, tries to push the
// player near it and, unless its mode says otherwise, emits a spark every
// other frame.
#include "particle_spawn.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/task_objects.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_153.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s153 = velquora::section_153;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace pt = velquora::section11::placed_task;
namespace spawn = velquora::section11::placed_spawn;
namespace task_field = velquora::kernel::game_task;
namespace obj = velquora::kernel::game_object;
namespace fx = velquora::section11::particles;
constexpr uint32_t state = gs::address;

// The spawn record and the task fields of these objects.
constexpr uint32_t record_x = 0x06, record_y = 0x08, record_z = 0x0A;
constexpr uint32_t burst_mode = 0x10;       // u8: 2 = no sparks
constexpr uint32_t move_length = 0x11;      // u8
constexpr uint32_t move_speed = 0x12;       // u8: bit 7 reverse, bits 0..6 tenths per frame
constexpr uint32_t frames_left = 0x90;      // u16 of the shuttle's task, 0xFFFF when idle
constexpr uint32_t spark_counter = 0x3C;    // u16 of the burst's task
constexpr uint32_t push_distance = 0x90;    // f32 of the burst's task
constexpr uint16_t idle_countdown = 0xFFFF;
constexpr uint32_t kind_x = 0x04, kind_y = 0x08, kind_z = 0x0C, kind_yaw = 0x12, kind_scale = 0x18;
constexpr uint32_t kind_render_word = 0x24, kind_display = 0x30, kind_colour_1 = 0x48, kind_colour_2 = 0x4C;

constexpr uint32_t burst_objects = 14, inner_ring_end = 6;
constexpr uint32_t burst_sort_key = 0x80000300, descriptor_key = 0x04, descriptor_words = 4;
constexpr uint32_t burst_bank = 1202, burst_animation = 1;
constexpr uint32_t burst_render_word = 0x00060300, draw_flag = 0x40000000;
constexpr uint32_t burst_sound = 1511;
constexpr float burst_push_distance = 14.0f, sound_range = 500.0f;
constexpr uint32_t push_strength = 20, effect_kind = 2, no_sparks = 2, spark_record = 11;
constexpr fx::Look spark_look{56, 38, 0, 180, 50, 50, 50, -4};

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }
uint32_t first_kind(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = load_u32(rdram, task + task_field::first_object);
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}
using velquora::section11::task_object_at;
bool flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
void go(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
float sin13(uint8_t* rdram, zephr_context* ctx, int32_t a) { return call_guest_f32(rdram, ctx, s6::sin_13bit, a); }
float cos13(uint8_t* rdram, zephr_context* ctx, int32_t a) { return call_guest_f32(rdram, ctx, s6::cos_13bit, a); }
int32_t rng(uint8_t* rdram, zephr_context* ctx, int32_t range) { return call_guest(rdram, ctx, s11::rng_next, range); }

// The spawn point: the record's tenths divided in double precision.
fx::Vec spawn_point(const uint8_t* rdram, uint32_t record) {
    const auto tenth = [&](uint32_t at) { return static_cast<float>(static_cast<double>(load_s16(rdram, record + at)) / 10.0); };
    return {tenth(record_x), tenth(record_y), tenth(record_z)};
}

void shuttle_wait(uint8_t* rdram, zephr_context* ctx, bool for_set, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0), record = spawn_record_of(rdram, task);
    if (flag_set(rdram, ctx, load_u16(rdram, record + spawn::flag_id)) != for_set) return;
    store_u16(rdram, task + frames_left, load_u8(rdram, record + move_length));
    go(rdram, ctx, task, next);
}

// One frame of a move: x by (m cos yaw) / q and z by -(m sin yaw) / q, outward (+1) or back (-1).
void shuttle_move(uint8_t* rdram, zephr_context* ctx, float direction, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0), kind = first_kind(rdram, task);
    if (!missing(kind)) {  // no prop: the countdown still runs
        const uint8_t b = load_u8(rdram, spawn_record_of(rdram, task) + move_speed);
        const bool reverse = (b & 0x80) != 0;
        const float m = static_cast<float>(reverse ? b - 128 : b), q = reverse ? -10.0f : 10.0f;
        const float dx = m * cos13(rdram, ctx, load_s16(rdram, kind + kind_yaw)) / q;
        store_f32(rdram, kind + kind_x, direction > 0.0f ? load_f32(rdram, kind + kind_x) + dx : load_f32(rdram, kind + kind_x) - dx);
        const float dz = m * sin13(rdram, ctx, load_s16(rdram, kind + kind_yaw)) / q;
        store_f32(rdram, kind + kind_z, direction > 0.0f ? load_f32(rdram, kind + kind_z) - dz : load_f32(rdram, kind + kind_z) + dz);
    }
    const uint16_t left = load_u16(rdram, task + frames_left);
    if (left != 0) return store_u16(rdram, task + frames_left, static_cast<uint16_t>(left - 1));
    store_u16(rdram, task + frames_left, idle_countdown);
    go(rdram, ctx, task, next);
}

void store_uniform_scale(uint8_t* rdram, uint32_t kind, float scale) {
    for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, kind + kind_scale + 4 * axis, scale);
}
void store_position(uint8_t* rdram, uint32_t kind, float x, float y, float z) {
    store_f32(rdram, kind + kind_x, x);
    store_f32(rdram, kind + kind_y, y);
    store_f32(rdram, kind + kind_z, z);
}

}  // namespace

// shuttle_wait_set_handler(task, objects): the move out once the flag is set.
ZEPHR_FUNC void func_80136F30_516640(uint8_t* rdram, zephr_context* ctx) {
    shuttle_wait(rdram, ctx, true, s11::shuttle_move_out_handler_address);
}

// shuttle_move_out_handler(task, objects): length + 1 frames out, then the wait for the clear flag.
ZEPHR_FUNC void func_80136F90_5166A0(uint8_t* rdram, zephr_context* ctx) {
    shuttle_move(rdram, ctx, 1.0f, s11::shuttle_wait_clear_handler_address);
}

// shuttle_wait_clear_handler(task, objects): the move back once the flag is clear.
ZEPHR_FUNC void func_80137180_516890(uint8_t* rdram, zephr_context* ctx) {
    shuttle_wait(rdram, ctx, false, s11::shuttle_move_back_handler_address);
}

// shuttle_move_back_handler(task, objects): length + 1 frames back, then the wait for the set flag.
ZEPHR_FUNC void func_801371E0_5168F0(uint8_t* rdram, zephr_context* ctx) {
    shuttle_move(rdram, ctx, -1.0f, s11::shuttle_wait_set_handler_address);
}

// burst_load_bank_handler(task, objects): the spawn once the task's bank is loaded.
ZEPHR_FUNC void func_801373D8_516AE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_guest(rdram, ctx, s11::load_task_bank, task, s11::retire_task_handler_address) != 0)
        go(rdram, ctx, task, s11::burst_spawn_handler_address);
}

// burst_spawn_handler(task, objects): once the flag is set (at once without one), 14 objects in two
// rings around the spawn point, the sound, and the active handler.
ZEPHR_FUNC void func_80137418_516B28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = spawn_record_of(rdram, task);
    const uint16_t flag = load_u16(rdram, record + spawn::flag_id);
    if (flag != 0 && !flag_set(rdram, ctx, flag)) return;
    {
        GuestFrame frame(ctx, 0x28);
        const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
        copy_guest_bytes(rdram, copy, g::object_b_descriptor, 4 * descriptor_words);
        store_u32(rdram, copy + descriptor_key, burst_sort_key);
        for (uint32_t i = 0; i < burst_objects; ++i) call_guest(rdram, ctx, s6::create_object_wrapper, task, copy);
    }
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const fx::Vec p = spawn_point(rdram, record);
    // Only the objects that were made are set up; with fewer than 14 the rest of the array is not this task's.
    for (uint32_t i = 0; i < burst_objects; ++i) {
        const uint32_t object = task_object_at(rdram, task, i);
        const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
        if (missing(kind)) break;
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, i, burst_bank, 0u);
            call_guest(rdram, ctx, s11::start_task_animation, task, burst_bank, burst_animation, 1.0f, 1u, i);
        }
        store_u32(rdram, kind + kind_render_word, burst_render_word);
        store_u32(rdram, kind + kind_display, g::burst_display_data | draw_flag);
        const uint8_t colour_1[] = {255, 230, 0, 200}, colour_2[] = {255, 0, 0};
        for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, kind + kind_colour_1 + c, colour_1[c]);
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, kind + kind_colour_2 + c, colour_2[c]);
        if (i == 0) {
            const float a = load_f32(rdram, g::burst_scale_a), b = load_f32(rdram, g::burst_scale_b);
            store_f32(rdram, kind + kind_scale, a);
            store_f32(rdram, kind + kind_scale + 4, b);
            store_f32(rdram, kind + kind_scale + 8, a);
            store_position(rdram, kind, p.x, p.y + 17.0f, p.z);
            continue;
        }
        const bool inner = i < inner_ring_end;
        const double c = rng(rdram, ctx, 50);
        const double base = load_f64(rdram, inner ? g::burst_inner_scale_base : g::burst_outer_scale_base);
        store_uniform_scale(rdram, kind, static_cast<float>(c / load_f64(rdram, g::burst_scale_divisor) + base));
        const int32_t angle = static_cast<int16_t>(rng(rdram, ctx, 8192));
        const float radius = inner ? 10.0f : 15.0f, height = inner ? 8.0f : 3.0f;
        store_position(rdram, kind, p.x + radius * sin13(rdram, ctx, angle), p.y + height,
                       p.z + radius * cos13(rdram, ctx, angle));
    }
    store_u16(rdram, task + spark_counter, 0);
    store_f32(rdram, task + push_distance, burst_push_distance);
    call_guest(rdram, ctx, s6::play_sound, burst_sound);
    go(rdram, ctx, task, s11::burst_active_handler_address);
}

// burst_active_handler(task, objects): the sound by distance, the push of a player close by, and a
// spark every other frame from the first unless the mode is 2.
ZEPHR_FUNC void func_80137970_517080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = spawn_record_of(rdram, task);
    const fx::Vec p = spawn_point(rdram, record);
    const float distance = load_f32(rdram, task + push_distance);
    GuestFrame frame(ctx, 0x28);
    // The attenuation and the push belong to the character-control overlay, the effect task to the
    // effect module: while another overlay holds their place the step is skipped.
    if (zephr_func_t* attenuate = velquora::function_of_loaded_section(17, s17::set_sound_level_by_distance_address))
        call_guest(rdram, ctx, attenuate, p.x, p.y, p.z, sound_range, burst_sound);
    const uint32_t player_object = load_u32(rdram, state + gs::player_object);
    const uint32_t player = missing(player_object) ? 0 : load_u32(rdram, player_object + obj::large_record);
    if (!missing(player)) {
        const int32_t angle = call_guest(rdram, ctx, s6::atan2_13bit, p.x - load_f32(rdram, player + kind_x),
                                         p.z - load_f32(rdram, player + kind_z));
        zephr_func_t* push = velquora::function_of_loaded_section(17, s17::try_start_angled_velocity_address);
        if (push != nullptr && call_guest(rdram, ctx, push, p.x, p.y, p.z, distance, angle, 1.0f, 1.0f, push_strength) == 1) {
            if (zephr_func_t* effect = velquora::function_of_loaded_section(153, s153::spawn_effect_task_at_address))
                call_guest(rdram, ctx, effect, p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, effect_kind);
        }
    }
    if (load_u8(rdram, record + burst_mode) == no_sparks) return;
    const uint16_t n = load_u16(rdram, task + spark_counter);
    store_u16(rdram, task + spark_counter, static_cast<uint16_t>(n + 1));
    if ((n & 1) != 0) return;
    const int32_t angle = static_cast<int16_t>(rng(rdram, ctx, 8192));
    const float r = static_cast<float>(static_cast<double>(rng(rdram, ctx, 1000)) / 100.0);
    const double k = rng(rdram, ctx, 70);
    const float scale = static_cast<float>(k / load_f64(rdram, g::burst_spark_scale_divisor) + load_f64(rdram, g::burst_spark_scale_base));
    fx::spawn(rdram, ctx, {p.x + r * sin13(rdram, ctx, angle), p.y + distance + 4.0f, p.z + r * cos13(rdram, ctx, angle)},
              {0.0f, load_f32(rdram, g::burst_spark_rise), 0.0f}, spark_look, scale, spark_record);
}
