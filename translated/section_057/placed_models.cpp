// Tasks that the scene places with a spawn record (task word +0x38): a
// two-part model whose colour pulses, a model whose colour byte ramps under
// a text line, a pair of models that turn and glide to their resting points
// (with a static third variant), and a notice of four centred lines. The
// models' kind records are at object word +0x2C.
#include "menu_calls.h"
#include "zephr/convert.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t model_descriptor = g::object_a_descriptor;
using namespace model_field;
constexpr uint32_t angle_x = rotation_x, angle_y = rotation_y, angle_z = rotation_z;
constexpr uint32_t flags = draw_flags;
constexpr uint32_t model_data = display_data;
constexpr uint32_t ramp = 0x90;  // f32 of the task

constexpr uint32_t pulse_model_scale = 0x801CEA84;
constexpr uint32_t pulse_model_child_scale = 0x801CEA88;
constexpr uint32_t pulse_phase_factors = 0x801CEA90;
constexpr uint32_t glow_model_scale = 0x801CEAC0;
constexpr uint32_t pair_model_scale = 0x801CEAC4;
constexpr uint32_t pair_far_scale = 0x801CEAC8;
constexpr uint32_t pair_upper_speed = 0x801CEACC;
constexpr uint32_t pair_lower_speed = 0x801CEAD0;

uint32_t kind_record(const uint8_t* rdram, uint32_t model) { return load_u32(rdram, model + object::large_record); }

void set_scale(uint8_t* rdram, uint32_t record, uint32_t constant) {
    const float s = load_f32(rdram, constant);
    set_vector(rdram, record + scale, s, s, s);
}
void or_flags(uint8_t* rdram, uint32_t record, uint32_t bits) {
    store_u32(rdram, record + flags, load_u32(rdram, record + flags) | bits);
}

// The model the spawn record places; 0 when the object pool is empty.
uint32_t placed_model(uint8_t* rdram, zephr_context* ctx, uint32_t owner) {
    const uint32_t model = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, owner, model_descriptor));
    if (missing(model)) return 0;
    call_guest(rdram, ctx, s6::collect_task_objects, owner);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, owner, 0u);
    return model;
}

// A float to a colour byte: truncated toward zero, its low 8 bits.
uint8_t colour_byte(float value) { return static_cast<uint8_t>(zephr::trunc_to_s32(value)); }

// amplitude x sin(angle x Da x Db + offset) + base, the phase wrapped to the game's period.
// The product and the offset are formed in double precision and converted once.
uint8_t pulse_channel(uint8_t* rdram, zephr_context* ctx, uint16_t angle, uint32_t factors, double offset,
                      float amplitude, float base) {
    const double product = static_cast<double>(angle) * load_f64(rdram, factors) * load_f64(rdram, factors + 8);
    const float phase = static_cast<float>(product + offset);
    const float wrapped = call_guest_f32(rdram, ctx, s6::wrap_to_period, phase);
    const float sine = call_guest_f32(rdram, ctx, s6::sinf, wrapped);
    return colour_byte(amplitude * sine + base);
}

// Half a turn stops the pair's turn; otherwise the angle moves by `step`.
void turn(uint8_t* rdram, uint32_t record, int32_t step) {
    const int16_t a = load_angle(rdram, record + angle_y);
    if ((a & 0x1FFF) != 0x1000) store_angle(rdram, record + angle_y, a + step);
}

// The ramp byte (read before the step), then the ramp + 0.5.
uint8_t ramp_step(uint8_t* rdram, uint32_t owner) {
    const float r = load_f32(rdram, owner + ramp);
    store_f32(rdram, owner + ramp, r + 0.5f);
    return colour_byte(r);
}

void pair_colour(uint8_t* rdram, uint32_t owner, uint32_t record, bool clear_green_and_alpha) {
    const uint8_t v = ramp_step(rdram, owner);
    store_u8(rdram, record + colour2 + 0, v);
    store_u8(rdram, record + colour2 + 2, v);
    if (clear_green_and_alpha) {
        store_u8(rdram, record + colour2 + 1, 0);
        store_u8(rdram, record + colour2 + 3, 0);
    }
}

uint32_t first_record(const uint8_t* rdram, uint32_t objects) {
    const uint32_t model = load_u32(rdram, objects);
    return missing(model) ? 0 : kind_record(rdram, model);
}

// move_task_toward_point(task, x, y, z, speed) -> 0 on the point.
int32_t move_toward(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float y, uint32_t speed) {
    return call_guest(rdram, ctx, s11::move_task_toward_point, owner, 0.0f, y, -20.0f, load_f32(rdram, speed));
}

}  // namespace

// pulse_model_setup(task, objects): the model and its child part.
ZEPHR_FUNC void func_801BFFBC_6A29DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t model = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, owner, model_descriptor));
    if (missing(model)) return;  // no object free: try again next frame
    const uint32_t part = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_child_object, owner, model, model_descriptor));
    call_guest(rdram, ctx, s6::collect_task_objects, owner);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, owner, 0u);
    const uint32_t record = kind_record(rdram, model);
    set_scale(rdram, record, pulse_model_scale);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, owner, 0u, 0u);
    set_vector(rdram, record + position, 0.0f, 20.0f, -34.0f);
    store_angle(rdram, record + angle_x, load_angle(rdram, record + angle_x) + 341);
    or_flags(rdram, record, 0x100);
    store_u32(rdram, record + model_data, 0x8017B558);
    for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, record + colour1 + c, c == 0 ? 0 : c == 3 ? 255 : 100);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, owner, 1u, 1u);
    if (!missing(part)) {
        const uint32_t part_record = kind_record(rdram, part);
        store_angle(rdram, part_record + angle_x, 2048);
        store_angle(rdram, part_record + angle_y, 4096);
        set_vector(rdram, part_record + position, 0.0f, 0.0f, 0.0f);
        const float s = load_f32(rdram, pulse_model_child_scale);
        set_vector(rdram, part_record + scale, s, s, s);
        store_u32(rdram, part_record + model_data, 0x8017AE98);
    }
    set_handler(rdram, ctx, owner, s57::pulse_model_update_address);
}

// pulse_model_update(task, objects): the colour pulse, which also turns the model.
// The angles are read as the unsigned halfwords of the kind record.
ZEPHR_FUNC void func_801C01AC_6A2BCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    GuestFrame frame(ctx, frame_size);
    const uint32_t d = pulse_phase_factors;
    store_u8(rdram, record + colour1 + 2, pulse_channel(rdram, ctx, load_u16(rdram, record + angle_y), d, 0.0, 40.0f, 180.0f));
    store_u8(rdram, record + colour1 + 1, pulse_channel(rdram, ctx, load_u16(rdram, record + angle_x), d + 16, 120.0, 40.0f, 180.0f));
    store_u8(rdram, record + colour1 + 0, pulse_channel(rdram, ctx, load_u16(rdram, record + angle_z), d + 32, 240.0, 25.0f, 50.0f));
    store_angle(rdram, record + angle_y, load_angle(rdram, record + angle_y) + 2);
    store_angle(rdram, record + angle_x, load_angle(rdram, record + angle_x) + 1);
    store_angle(rdram, record + angle_z, load_angle(rdram, record + angle_z) + 4);
}

// glow_model_setup(task, objects)
ZEPHR_FUNC void func_801C0500_6A2F20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t model = placed_model(rdram, ctx, owner);
    if (missing(model)) return;
    const uint32_t record = kind_record(rdram, model);
    set_scale(rdram, record, glow_model_scale);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, owner, 0u, 2u);
    set_vector(rdram, record + position, 0.0f, 15.0f, -40.0f);
    store_angle(rdram, record + angle_x, 2048);
    or_flags(rdram, record, 0x4000);
    store_u32(rdram, record + model_data, 0x8017BA00);
    set_handler(rdram, ctx, owner, s57::glow_model_update_address);
}

// glow_model_update(task, objects): the text line and the ramp into colour 2's red.
ZEPHR_FUNC void func_801C0608_6A3028(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    GuestFrame frame(ctx, frame_size);
    print(rdram, ctx, 0, 128, 120, 0x801CE930);
    const uint8_t v = ramp_step(rdram, owner);
    if (!missing(record)) store_u8(rdram, record + colour2, v);
}

// pair_model_setup(task, objects): by the spawn record's variant word (+0x10).
ZEPHR_FUNC void func_801C0694_6A30B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t model = placed_model(rdram, ctx, owner);
    if (missing(model)) return;
    const uint32_t record = kind_record(rdram, model);
    store_u32(rdram, owner + task::work, load_u32(rdram, owner + task::work) | 0x20);
    set_scale(rdram, record, pair_model_scale);
    const uint32_t spawn = load_u32(rdram, owner + 0x38);
    const uint32_t variant = missing(spawn) ? 0xFFFFFFFF : load_u32(rdram, spawn + 0x10);
    switch (variant) {
        case 0:
            store_u32(rdram, record + model_data, 0xC017B1F8);
            or_flags(rdram, record, 0x5000);
            set_vector(rdram, record + position, 0.0f, 13.0f, -37.0f);
            store_angle(rdram, record + angle_y, 2048);
            return set_handler(rdram, ctx, owner, s57::pair_upper_move_address);
        case 1:
            set_vector(rdram, record + position, 0.0f, -13.0f, -37.0f);
            store_angle(rdram, record + angle_y, -2048);
            return set_handler(rdram, ctx, owner, s57::pair_lower_move_address);
        case 2:
            set_scale(rdram, record, pair_far_scale);
            store_u32(rdram, record + model_data, 0xC017B0A8);
            set_vector(rdram, record + position, 10.0f, -30.0f, 470.0f);
            store_angle(rdram, record + angle_y, 4096);
            return set_handler(rdram, ctx, owner, s57::pair_far_idle_address);
        default: return;  // other variants: the set-up runs again next frame, as in the game
    }
}

// pair_upper_move(task, objects): turns, ramps its colour and glides to (0, 3, -20).
ZEPHR_FUNC void func_801C08D4_6A32F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    GuestFrame frame(ctx, frame_size);
    turn(rdram, record, 16);
    pair_colour(rdram, owner, record, true);
    if (move_toward(rdram, ctx, owner, 3.0f, pair_upper_speed) == 0)
        set_handler(rdram, ctx, owner, s57::pair_upper_hold_address);
}

// pair_upper_hold(task, objects)
ZEPHR_FUNC void func_801C09E4_6A3404(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    turn(rdram, record, 16);
    pair_colour(rdram, owner, record, false);
}

// pair_lower_move(task, objects): turns back and glides to (0, -3, -20).
ZEPHR_FUNC void func_801C0A88_6A34A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    GuestFrame frame(ctx, frame_size);
    turn(rdram, record, -16);
    if (move_toward(rdram, ctx, owner, -3.0f, pair_lower_speed) == 0)
        set_handler(rdram, ctx, owner, s57::pair_lower_hold_address);
}

// pair_lower_hold(task, objects)
ZEPHR_FUNC void func_801C0AF8_6A3518(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (!missing(record)) turn(rdram, record, -16);
}

// pair_far_idle(task, objects)
ZEPHR_FUNC void func_801C0B24_6A3544(uint8_t*, zephr_context*) {}

// notice_start(task, objects)
ZEPHR_FUNC void func_801C0F70_6A3990(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    set_handler(rdram, ctx, arg_u32(ctx, 0), s57::notice_draw_address);
}

// notice_draw(task, objects): four centred lines.
ZEPHR_FUNC void func_801C0F98_6A39B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    store_f32(rdram, owner + ramp, 150.0f);
    for (uint32_t i = 0; i < 4; ++i) print(rdram, ctx, i + 1, centred, 80 + 10 * i, 0x801CE978 + 28 * i);
    set_handler(rdram, ctx, owner, s57::notice_idle_address);
}

// notice_idle(task, objects)
ZEPHR_FUNC void func_801C1034_6A3A54(uint8_t*, zephr_context*) {}
