// The action effect task of the own-motion and opponent-motion actions: it
// waits for the presentation, takes a snapshot of its subject (its parent),
// emits the action's coloured effects and sound, and destroys itself once the
// combatant chain has set its stop bit and every effect has ended.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s14 = velquora::section_14;

// Work area of the action effect task.
constexpr uint32_t action_number = 0x30;  // u8
// These three bytes are written and read on the current action effect task, not necessarily on the
// running one. action_effect_kind8 fills them and action_effect_kinds_9_10 reads them back, so its
// two effects keep the colour picked earlier.
constexpr uint32_t colour = 0x34;         // u8 x 3 (actions 35-37)
// The position is written once, by the begin handler, and read by the emitters after it, so an
// effect that comes later still appears where the subject stood then, even if the subject has
// moved.
constexpr uint32_t snap_x = 0x6C, snap_y = 0x70, snap_z = 0x74;
constexpr uint32_t snap_yaw = 0x78, snap_type = 0x7A;  // s16, u16
// The opponent record's actor flag as it was at the start. It decides how long the kind 8 effect
// lasts and which handler follows kinds 8 and 11, so a change of the flag in mid-action has no
// influence.
constexpr uint32_t snap_other_flag = 0x7C;             // u8
constexpr uint32_t subject_word = 0x8C;
constexpr uint16_t type_285 = 285;

// Holds the position only; the stored yaw, type and flag are read separately by the handlers that
// need them.
struct Snapshot {
    float x, y, z;
};
Snapshot snapshot(const uint8_t* rdram, uint32_t task) {
    return {load_f32(rdram, task + snap_x), load_f32(rdram, task + snap_y), load_f32(rdram, task + snap_z)};
}

// Stores into the task that current_action_effect_task names, which need not be the caller's own.
// It replaces the whole halfword instead of adding to it, so a count or high bit already there is
// lost.
void set_current_progress(uint8_t* rdram, uint16_t value) { set_task_u16(rdram, current_action_effect_task(rdram), effects_ended, value); }
uint8_t current_action(const uint8_t* rdram) { return task_u8(rdram, current_action_effect_task(rdram), action_number); }

// The single-effect emitters: one effect at the snapshot, the sound, the
// first-effect mark on the current effect task, the end state.
struct SingleEffect {
    // Callers fill this struct by position, so a change in the order of the fields has to be
    // repeated in each initialiser.
    uint32_t spawner;
    uint8_t kind;
    Rgba c1, c2;
    uint8_t count;
    uint16_t duration;
    // The address of an f32, not the scale itself: emit_single passes it through module_data and
    // loads the value from there.
    uint32_t scale;
    uint8_t byte96;
    // The second of these is the address of the handler installed once the effect is out.
    uint32_t sound, next;
};
// Must be called with the handler's own argument registers intact, since it takes the task from
// argument 0 again. Installing the next handler comes last, which makes the emission happen once
// per task.
void emit_single(uint8_t* rdram, zephr_context* ctx, const SingleEffect& e) {
    const uint32_t task = arg_u32(ctx, 0);
    const Snapshot p = snapshot(rdram, task);
    spawn_two_colour_effect(rdram, ctx, e.spawner, task, e.kind, p.x, p.y, p.z, e.c1, e.c2, e.count, e.duration,
                            load_f32(rdram, module_data(e.scale)), e.byte96);
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, e.sound);
    set_current_progress(rdram, 1);
    install(rdram, ctx, task, e.next);
}
// Unlike in SingleEffect, scale is the finished value here, because kind 8 computes it from the
// subject's size.
void spawn_uniform(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t kind, float x, float y, float z, Rgba c1,
                   Rgba c2, uint8_t count, uint16_t duration, float scale, uint8_t byte96) {
    spawn_two_colour_effect(rdram, ctx, s14::spawn_colored_effect_uniform_scale_address, task, kind, x, y, z, c1, c2,
                            count, duration, scale, byte96);
}

// The model's size figure / 3 as an unsigned byte; a negative quotient gives 255.
uint8_t size_count(const uint8_t* rdram, uint32_t model) {
    // The division truncates toward zero before the sign test: 20 gives 6, and -2 gives 0, not
    // 255. Only the low byte of a large quotient is kept, so 800 gives 266 and returns 10.
    const int32_t q = zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, model + model_size)) / 3.0);
    return q < 0 ? uint8_t{255} : static_cast<uint8_t>(q);
}

// The end rule of every end handler: P >= S + T, widened to 32 bits.
void destroy_when_done(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t progress_task, uint32_t threshold) {
    // The threshold joins bit 0x8000 with a small count. With one effect spawned and 0x8001, the
    // progress must reach 0x8002: the high bit, the 1 stored at emission and one step more. In 16
    // bits a large sum would wrap to a small number and end the task early.
    const uint32_t p = task_u16(rdram, progress_task, effects_ended);
    const uint32_t s = load_u16(rdram, task + effects_spawned);
    if (p < s + threshold) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

}  // namespace

// action_effect_task_begin(task, object array)
ZEPHR_FUNC void func_80358820_7FC440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Until the presentation flag is 1 the handler returns without installing another, so this
    // reset is repeated on each waiting pass.
    set_current_progress(rdram, 0);
    if (load_u8(rdram, g::game_state + presentation_flag) != 1) return;
    const uint32_t subject = load_u32(rdram, task + task_parent);
    // When a record is missing, the matching snapshot fields keep what the work area held, and the
    // task goes on regardless.
    const uint32_t kind = first_kind_record(rdram, subject);
    if (!missing(kind)) {
        store_f32(rdram, task + snap_x, load_f32(rdram, kind + kind_x));
        store_f32(rdram, task + snap_y, load_f32(rdram, kind + kind_y));
        store_f32(rdram, task + snap_z, load_f32(rdram, kind + kind_z));
        store_u16(rdram, task + snap_yaw, load_u16(rdram, kind + kind_yaw));
    }
    const uint32_t model = model_of(rdram, subject);
    if (!missing(model)) store_u16(rdram, task + snap_type, load_u16(rdram, model + model_type));
    store_u8(rdram, task + snap_other_flag, load_u8(rdram, opponent_record_of(rdram, subject) + rec::actor_flag));
    store_u32(rdram, task + subject_word, subject);
    const uint8_t n = current_action(rdram);
    // Kind 5 is the default that the tests below override, so an action number without a case
    // still gets an effect and an end handler.
    uint32_t next = s156::action_effect_kind5_address;
    if (n == 13 || n == 14) next = s156::action_effect_kind4_address;
    else if (n == 19) next = s156::action_effect_kind11_address;
    else if (n == 33 || n == 34) next = s156::action_effect_kind2_address;
    else if (n >= 35 && n <= 37) next = s156::action_effect_kind8_address;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, next);
}

// action_effect_kind4(task, object array): actions 13 (blue) and 14 (green).
// The action number is read, as everywhere in this task, from the task that
// current_action_effect_task names.
ZEPHR_FUNC void func_80358964_7FC584(uint8_t* rdram, zephr_context* ctx) {
    // Any number but 13 takes the green branch; the begin handler sends only 13 and 14 here.
    const bool blue = current_action(rdram) == 13;
    const Rgba c{0, static_cast<uint8_t>(blue ? 208 : 255), static_cast<uint8_t>(blue ? 255 : 64), 255};
    // The second colour repeats the first with alpha 0.
    emit_single(rdram, ctx, {s14::spawn_colored_effect_constant_colors_address, 4, c, {c.r, c.g, c.b, 0}, 7, 10,
                             g::action_effect_scale_kind4, 12, 272, s156::action_effect_wait_end_1_address});
}

// action_effect_wait_end_1(task, object array)
ZEPHR_FUNC void func_80358A40_7FC660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    destroy_when_done(rdram, ctx, task, task, 0x8001);
}

// action_effect_kind5(task, object array): action 15 and every unlisted number.
ZEPHR_FUNC void func_80358A80_7FC6A0(uint8_t* rdram, zephr_context* ctx) {
    emit_single(rdram, ctx, {s14::spawn_colored_effect_constant_colors_address, 5, {255, 215, 0, 160}, {255, 255, 255, 32},
                             6, 60, g::action_effect_scale_kind5, 12, 273, s156::action_effect_wait_end_1_address});
}

// action_effect_kind2(task, object array): actions 33 (red) and 34 (orange).
ZEPHR_FUNC void func_80358B50_7FC770(uint8_t* rdram, zephr_context* ctx) {
    const Rgba c{255, static_cast<uint8_t>(current_action(rdram) == 33 ? 0 : 96), 0, 255};
    emit_single(rdram, ctx, {s14::spawn_colored_effect_uniform_scale_address, 2, c, {c.r, c.g, c.b, 0}, 30, 90,
                             g::action_effect_scale_kind2, 9, 266, s156::action_effect_wait_end_1b_address});
}

// action_effect_wait_end_1b(task, object array)
ZEPHR_FUNC void func_80358C2C_7FC84C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    destroy_when_done(rdram, ctx, task, task, 0x8001);
}

// action_effect_kind11(task, object array): action 19, sized by the subject.
ZEPHR_FUNC void func_80358C6C_7FC88C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t subject = load_u32(rdram, task + task_parent);
    const uint32_t model = model_of(rdram, subject);
    // The size is measured from the live subject, while the position used below comes from the
    // snapshot.
    const float s = bounds_footprint(rdram, ctx, subject, model_bounds_b).larger_half_extent();
    const double k = load_f64(rdram, module_data(g::action_effect_scale_kind11_factor));
    // The product is rounded to float before 1 is added in double, and the sum is rounded again;
    // merging the steps could change the last bit. An extent of 0 gives scale 1.
    const float scale = static_cast<float>(static_cast<double>(static_cast<float>(k * static_cast<double>(s))) + 1.0);
    const uint32_t record = record_of(rdram, subject);
    uint8_t count;
    if (load_u16(rdram, model + model_type) == type_285) {
        // For type 285 the model's size counts only in mode 2 with a non-zero posture; otherwise
        // the count is fixed at 5.
        const bool mode2 = load_u8(rdram, record + rec::mode_byte) == 2 &&
                           status_field(rdram, record, bits::posture_shift, bits::posture_mask) != 0;
        count = mode2 ? size_count(rdram, model) : uint8_t{5};
    } else if (status_field(rdram, record, bits::stance_shift, bits::stance_mask) != 0) {
        count = 2;
    } else {
        count = size_count(rdram, model);
        // Only this branch raises a count of 0 to 1.
        if (count == 0) count = 1;
    }
    const bool other_flag = load_u8(rdram, task + snap_other_flag) != 0;
    const Snapshot p = snapshot(rdram, task);
    const Rgba colours[4] = {{112, 255, 255, 0}, {112, 255, 255, 192}, {0, 160, 255, 0}, {0, 160, 255, 0}};
    // The duration grows with the count: 5 gives 90, and the largest count, 255, gives 2590, which
    // still fits 16 bits.
    spawn_effect_direct(rdram, ctx, task, 11, p.x, p.y, p.z, colours, count, static_cast<uint16_t>(10 * count + 40),
                        scale, scale, scale, other_flag ? 1.0f : 0.0f, 12);
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, 269);
    set_current_progress(rdram, 1);
    // With the flag set, the kind 12 effect is skipped and the task goes straight to waiting for
    // its end.
    install(rdram, ctx, task, other_flag ? s156::action_effect_wait_end_3_address : s156::action_effect_kind12_address);
}

// action_effect_wait_end_3(task, object array)
ZEPHR_FUNC void func_80359044_7FCC64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The spawned count is the task's own, but the progress is read from the current action effect
    // task.
    destroy_when_done(rdram, ctx, task, current_action_effect_task(rdram), 0x8003);
}

// action_effect_kind12(task, object array)
ZEPHR_FUNC void func_8035908C_7FCCAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Kind 11 left the progress at 1, so two more steps are needed to reach 3. The comparison is
    // unsigned, so a set high bit passes as well.
    if (task_u16(rdram, current_action_effect_task(rdram), effects_ended) <= 2) return;
    Snapshot p = snapshot(rdram, task);
    if (load_u16(rdram, task + snap_type) == type_285) {
        const int32_t yaw = load_s16(rdram, task + snap_yaw);
        GuestFrame frame(ctx, 0x18);
        // Moves the point one unit along the stored heading, with the height unchanged: a yaw of
        // 2048, a quarter turn, adds about 0 to x and 1 to z.
        p.x += call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
        p.z += call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
    }
    const float scale = load_f32(rdram, module_data(g::action_effect_scale_kind12));
    spawn_uniform(rdram, ctx, task, 12, p.x, p.y, p.z, {48, 128, 160, 255}, {48, 128, 160, 0}, 20, 20, scale, 9);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::action_effect_wait_end_3b_address);
}

// action_effect_wait_end_3b(task, object array)
ZEPHR_FUNC void func_80359194_7FCDB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    destroy_when_done(rdram, ctx, task, current_action_effect_task(rdram), 0x8003);
}

// action_effect_kind8(task, object array): actions 35-37, sized by the subject.
ZEPHR_FUNC void func_803591DC_7FCDFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t subject = load_u32(rdram, task + task_parent);
    const float s = bounds_footprint(rdram, ctx, subject, model_bounds_a).larger_half_extent();
    // One thirty-second of the extent, so 16 gives 0.5.
    const float scale = static_cast<float>(0.03125 * static_cast<double>(s));
    const uint32_t current = current_action_effect_task(rdram);
    const uint8_t n = current_action(rdram);
    // Only 35-37 reach this emitter; another number keeps the bytes it has.
    if (!missing(current) && n >= 35 && n <= 37) {
        // The row is n - 35, so the range test above also keeps the index inside the table.
        const uint8_t rgb[3][3] = {{255, 64, 0}, {0, 128, 255}, {255, 255, 0}};
        for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, current + colour + i, rgb[n - 35][i]);
    }
    const Rgba c{task_u8(rdram, current, colour), task_u8(rdram, current, colour + 1), task_u8(rdram, current, colour + 2), 255};
    const bool other_flag = load_u8(rdram, task + snap_other_flag) != 0;
    const Snapshot p = snapshot(rdram, task);
    spawn_uniform(rdram, ctx, task, 8, p.x, p.y, p.z, c, {c.r, c.g, c.b, 0}, 1, other_flag ? 20 : 10, scale, 12);
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, 267);
    set_current_progress(rdram, 1);
    // With the flag set, kinds 9 and 10 are still to come, and their handler emits them before the
    // wait.
    if (other_flag) return install(rdram, ctx, task, s156::action_effect_kinds_9_10_address);
    // The two effects that are not emitted count as spawned and ended.
    store_u16(rdram, task + effects_ended, static_cast<uint16_t>(load_u16(rdram, task + effects_ended) + 2));
    // Raising both counters by 2 leaves the comparison in the end handler balanced. It has to
    // follow set_current_progress, which would overwrite the addition if this task is the current
    // one.
    store_u16(rdram, task + effects_spawned, static_cast<uint16_t>(load_u16(rdram, task + effects_spawned) + 2));
    install(rdram, ctx, task, s156::action_effect_wait_end_2_address);
}

// action_effect_kinds_9_10(task, object array)
ZEPHR_FUNC void func_803593F0_7FD010(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Waits until the progress exceeds the spawned count: with one spawned, the initial 1 is not
    // enough and 2 is.
    if (load_u16(rdram, task + effects_ended) <= load_u16(rdram, task + effects_spawned)) return;
    const uint32_t current = current_action_effect_task(rdram);
    const Rgba c{task_u8(rdram, current, colour), task_u8(rdram, current, colour + 1), task_u8(rdram, current, colour + 2), 255};
    const Snapshot p = snapshot(rdram, task);
    spawn_uniform(rdram, ctx, task, 9, p.x, p.y, p.z, c, {c.r, c.g, c.b, 0}, 20, 30,
                  load_f32(rdram, module_data(g::action_effect_scale_kind9)), 9);
    // Shares position, colours, count and duration with kind 9; only the kind and the scale
    // differ.
    spawn_uniform(rdram, ctx, task, 10, p.x, p.y, p.z, c, {c.r, c.g, c.b, 0}, 20, 30,
                  load_f32(rdram, module_data(g::action_effect_scale_kind10)), 9);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::action_effect_wait_end_2_address);
}

// action_effect_wait_end_2(task, object array)
ZEPHR_FUNC void func_80359520_7FD140(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Both counters are the task's own here, and with three spawned the progress must reach
    // 0x8005.
    destroy_when_done(rdram, ctx, task, task, 0x8002);
}
