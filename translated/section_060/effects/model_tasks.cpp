// The event model tasks, kinds A to D: a first state that creates the task's
// one object and dresses its kind record, and a per-frame state that animates
// it and ends the task. Kind D's per-frame state is the 20-image flip-book
// (flip_book_sprites.cpp).
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace mt = velquora::section60::model_task;
namespace q = velquora::section60::flip_book_quad;

enum class Kind { a, b, c };

struct Banks {
    uint32_t model, image;
};

void dress(uint8_t* rdram, uint32_t task, uint32_t r, Kind kind) {
    float position[3];
    for (uint32_t k = 0; k < 3; ++k) {
        if (kind == Kind::a) position[k] = static_cast<float>(load_u8(rdram, task + mt::position + k));
        else if (kind == Kind::c) position[k] = static_cast<float>(load_s8(rdram, task + mt::position + k));
        else position[k] = load_f32(rdram, g::model_b_parameters + 4 * k);
    }
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::position + 4 * k, position[k]);
    store_u16(rdram, r + obj::angles + 2, kind == Kind::b ? 4096 : 0);
    const float scale[3] = {kind == Kind::c ? 0.5f : 1.0f, kind == Kind::c ? 2.0f : 1.0f, 1.0f};
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, scale[k]);
    store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::model_flags);
    store_u32(rdram, r + obj::display, load_u32(rdram, task + mt::display) | obj::display_bit);
    for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, r + obj::colour1 + k, load_u8(rdram, task + mt::colour + k));
    if (kind == Kind::c)
        for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, r + obj::colour2 + k, load_u8(rdram, task + mt::colour2 + k));
}

// The first state of kinds A to C.
void init(uint8_t* rdram, zephr_context* ctx, Kind kind, Banks banks, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::event_effect_object_descriptor);
    if (!missing(r)) {
        set_model_entry(rdram, ctx, task, banks.model, 0);
        set_image(rdram, ctx, task, r, banks.image, 0);
        dress(rdram, task, r, kind);
    }
    set_handler(rdram, ctx, task, next);
}

uint16_t frame_of(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + mt::frame); }

}  // namespace

// event_model_a_init(task, objects)
ZEPHR_FUNC void func_801C2A1C_6B5F8C(uint8_t* rdram, zephr_context* ctx) {
    init(rdram, ctx, Kind::a, {167, 168}, s60::event_model_a_step_address);
}

// event_model_a_step(task, objects): image of step trunc(frame / length x steps); ends after length + 1 frames
ZEPHR_FUNC void func_801C2BC4_6B6134(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t frame = frame_of(rdram, task), length = load_u16(rdram, task + mt::length);
    // A length of 0 shows step 0 (its quotient is no number).
    const uint32_t step = length == 0 ? 0 : life_index(frame, length, load_f32(rdram, g::model_a_step_count));
    set_image(rdram, ctx, task, object0_record(rdram, task, objects), 168, load_u32(rdram, g::model_a_image_entries + 4 * step));
    store_u16(rdram, task + mt::frame, static_cast<uint16_t>(frame + 1));
    if (frame + 1 > length) destroy(rdram, ctx, task);
}

// spawn_event_model_b(x, y, z, R, G, B, A, display word, length) -> 1 or 0
ZEPHR_FUNC void func_801C2C90_6B6200(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t position[3] = {std::bit_cast<uint32_t>(arg_f32(ctx, 0)), std::bit_cast<uint32_t>(arg_f32(ctx, 1)),
                                  arg_word(rdram, ctx, 2)};
    uint8_t colour[4];
    for (int k = 0; k < 4; ++k) colour[k] = static_cast<uint8_t>(arg_word(rdram, ctx, 3 + k));
    const uint32_t display = arg_word(rdram, ctx, 7);
    const uint16_t length = static_cast<uint16_t>(arg_word(rdram, ctx, 8));
    const uint32_t task = spawn_effect_task(rdram, ctx, g::model_b_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, g::model_b_parameters + 4 * k, position[k]);
    for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, task + mt::colour + k, colour[k]);
    store_u32(rdram, task + mt::display, display);
    store_u16(rdram, task + mt::frame, 0);
    store_u16(rdram, task + mt::length, length);
    return_u32(ctx, 1);
}

// event_model_b_init(task, objects)
ZEPHR_FUNC void func_801C2D38_6B62A8(uint8_t* rdram, zephr_context* ctx) {
    init(rdram, ctx, Kind::b, {169, 170}, s60::event_model_b_step_address);
}

// event_model_b_step(task, objects): four frames of bank 170 entry 0
ZEPHR_FUNC void func_801C2E9C_6B640C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    set_image(rdram, ctx, task, object0_record(rdram, task, objects), 170, 0);
    const uint16_t frame = static_cast<uint16_t>(frame_of(rdram, task) + 1);
    store_u16(rdram, task + mt::frame, frame);
    if (frame > 3) destroy(rdram, ctx, task);
}

// event_model_c_init(task, objects)
ZEPHR_FUNC void func_801C30A4_6B6614(uint8_t* rdram, zephr_context* ctx) {
    init(rdram, ctx, Kind::c, {167, 732}, s60::event_model_c_step_address);
}

// event_model_c_step(task, objects): follows its object by the signed offsets;
// ends once below y = 0. The followed object's kind record is its model
// record (+0x2C) when it has one, else its effect record (+0x30).
ZEPHR_FUNC void func_801C3260_6B67D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t frame = frame_of(rdram, task);
    const uint32_t r = object0_record(rdram, task, objects);
    set_image(rdram, ctx, task, r, 732, load_u32(rdram, g::model_c_image_entries + 4 * (frame % 3u)));
    const uint32_t followed = load_u32(rdram, task + mt::followed);
    uint32_t source = missing(followed) ? 0 : load_u32(rdram, followed + gobj::large_record);
    if (missing(source)) source = record_of(rdram, followed);
    if (!missing(r) && !missing(source)) {
        for (uint32_t k = 0; k < 3; ++k)
            store_f32(rdram, r + obj::position + 4 * k,
                      load_f32(rdram, source + obj::position + 4 * k) + static_cast<float>(load_s8(rdram, task + mt::position + k)));
    }
    if (!missing(r) && load_f32(rdram, r + obj::position + 4) < 0.0f) return destroy(rdram, ctx, task);
    store_u16(rdram, task + mt::frame, static_cast<uint16_t>((frame + 1) & 3));
}

// event_model_d_init(task, objects): the object's key from the sort-key table
// by +0xB2. The key is written into the section's descriptor itself, as the
// game does, before the object is created.
ZEPHR_FUNC void func_801C4220_6B7790(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u32(rdram, g::model_d_object_descriptor + 4,
              load_u32(rdram, g::model_d_sort_keys + 4 * load_u16(rdram, task + mt::sort_key_index)));
    const uint32_t r = create_effect_object(rdram, ctx, task, g::model_d_object_descriptor);
    if (!missing(r)) {
        set_model_entry(rdram, ctx, task, 167, 0);
        set_image(rdram, ctx, task, r, 733, 0);
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + q::x + 4 * k));
        // The three angles as the flip-book quad's work area holds them: x +0x9E, y +0xAC, z +0x9C.
        const uint32_t degrees[3] = {q::angle_x, q::angle_y, q::angle_z};
        for (uint32_t k = 0; k < 3; ++k)
            store_u16(rdram, r + obj::angles + 2 * k, degrees_to_angle(static_cast<float>(load_u16(rdram, task + degrees[k]))));
        store_f32(rdram, r + obj::scale, static_cast<float>(load_u8(rdram, task + q::size_x)) * 0.0625f * 1.5f);
        store_f32(rdram, r + obj::scale + 4, static_cast<float>(load_u8(rdram, task + q::size_y)) * 0.0625f * 1.5f);
        store_f32(rdram, r + obj::scale + 8, 1.0f);
        store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags);
        store_u32(rdram, r + obj::display, g::effect_quad_display_list | obj::display_bit);
        store_rgba(rdram, r + obj::colour1, load_u8(rdram, task + q::colour1), load_u8(rdram, task + q::colour1 + 1),
                   load_u8(rdram, task + q::colour1 + 2), 255);
        store_rgba(rdram, r + obj::colour2, load_u8(rdram, task + q::colour2), load_u8(rdram, task + q::colour2 + 1),
                   load_u8(rdram, task + q::colour2 + 2), 255);
    }
    set_handler(rdram, ctx, task, s60::event_effect_c_update_address);
}
