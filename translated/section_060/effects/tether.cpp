// The tether: an effect object that follows another task and stretches a strip
// of six vertices so that two of them sit on two points the event supplies
// every frame. Its slot's buffer holds two copies of the strip and of its
// display list; each frame rewrites the copy the object is handed, the other
// one being drawn by the frame before.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace te = velquora::section60::tether;
using te::buffer_size, te::flip, te::bank0, te::bank1, te::list0, te::list1, te::vertex_count;
using te::routine_a, te::routine_b, te::routine_c, te::yaw;
constexpr uint32_t offset_x = te::offset, slot_field = te::slot, slots = te::buffer_slots;
constexpr uint32_t vertex_bytes = te::vertex_size, list_bytes = te::list_size;
constexpr uint32_t load_six_vertices = 0x0100600C;
constexpr uint32_t tether_image_bank = 1122;

// The slot's buffer, or 0 for a slot past the four buffers (its records would
// overlap the runtime's next data).
uint32_t buffer_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t slot = load_u16(rdram, task + slot_field);
    return slot < slots ? g::tether_buffers + buffer_size * slot : 0;
}

// Calls an event routine by its guest address; v0, or 0 for a routine address of 0.
uint32_t call_routine(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0 = 0, uint32_t a1 = 0) {
    if (missing(address)) return 0;
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(address), a0, a1));
}

struct Point {
    float x, y, z;
};
Point point_at(const uint8_t* rdram, uint32_t at) { return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)}; }

void store_vertex(uint8_t* rdram, uint32_t vertex, const Point& p, float kx, float kz, float h) {
    store_s16(rdram, vertex, static_cast<int16_t>(zephr::trunc_to_s32((p.x - kx) * 10.0f)));
    store_s16(rdram, vertex + 2, static_cast<int16_t>(zephr::trunc_to_s32(h)));
    store_s16(rdram, vertex + 4, static_cast<int16_t>(zephr::trunc_to_s32((p.z - kz) * 10.0f)));
}

}  // namespace

// event_tether_setup(task, objects): the object, and both copies of the strip in the slot's buffer
ZEPHR_FUNC void func_801C4E6C_6B83DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::tether_object_descriptor);
    const uint32_t b = buffer_of(rdram, task);
    if (!missing(r)) {
        set_image(rdram, ctx, word(rdram, g::track3_task_word), r, tether_image_bank, 0);
        store_u32(rdram, r + obj::display, 0);
        store_u32(rdram, r + obj::model, 0);
        store_u16(rdram, r + obj::head, 0);
        store_u16(rdram, r + obj::half_2c, 0);
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + offset_x + 4 * k));
        store_u16(rdram, r + obj::angles + 2, degrees_to_angle(load_f32(rdram, task + yaw)));
        for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, load_f32(rdram, g::tether_scale));
    }
    if (!missing(b)) {
        for (uint32_t v = 0; v < vertex_count * vertex_bytes; v += 4) {
            const uint32_t w = load_u32(rdram, g::tether_vertex_template + v);
            store_u32(rdram, b + bank0 + v, w);
            store_u32(rdram, b + bank1 + v, w);
        }
        for (uint32_t c = 0; c < list_bytes; c += 4) {
            const uint32_t w = load_u32(rdram, g::tether_list_template + c);
            store_u32(rdram, b + list0 + c, w);
            store_u32(rdram, b + list1 + c, w);
        }
        store_u32(rdram, b + list0 + 8, load_six_vertices);
        store_u32(rdram, b + list0 + 12, b + bank0);
        store_u32(rdram, b + list1 + 8, load_six_vertices);
        store_u32(rdram, b + list1 + 12, b + bank1);
        store_u32(rdram, b + flip, 0);
        if (!missing(r)) store_u32(rdram, r + obj::model, b + list0);
    }
    set_handler(rdram, ctx, task, s60::event_tether_step_address);
}

// event_tether_step(task, objects): the other copy's vertices 1 and 5 onto points B and C, then follow the task
ZEPHR_FUNC void func_801C51A0_6B8710(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t r = object0_record(rdram, task, objects);
    const uint32_t b = buffer_of(rdram, task);
    uint32_t vertices = 0;
    if (!missing(b)) {
        const bool first = load_u32(rdram, b + flip) == 0;
        vertices = b + (first ? bank1 : bank0);
        store_u32(rdram, b + flip, first ? 1 : 0);
        if (!missing(r)) store_u32(rdram, r + obj::model, b + (first ? list1 : list0));
    }
    const uint32_t followed = call_routine(rdram, ctx, load_u32(rdram, task + routine_a), task, objects);
    const uint32_t at_b = call_routine(rdram, ctx, load_u32(rdram, task + routine_b));
    const Point pb = missing(at_b) ? Point{} : point_at(rdram, at_b);
    const uint32_t at_c = call_routine(rdram, ctx, load_u32(rdram, task + routine_c));
    const Point pc = missing(at_c) ? Point{} : point_at(rdram, at_c);
    if (missing(r)) return;
    const float kx = load_f32(rdram, r + obj::position), kz = load_f32(rdram, r + obj::position + 8);
    const float h = load_f32(rdram, task + offset_x + 4);
    if (!missing(vertices)) {
        if (!missing(at_b)) store_vertex(rdram, vertices + 1 * vertex_bytes, pb, kx, kz, h);
        if (!missing(at_c)) store_vertex(rdram, vertices + 5 * vertex_bytes, pc, kx, kz, h);
    }
    // The followed task's first object's model record holds its position at +0x04, as a kind record does.
    const uint32_t object = missing(followed) ? 0 : load_u32(rdram, followed + gtask::first_object);
    const uint32_t g_record = missing(object) ? 0 : load_u32(rdram, object + gobj::large_record);
    if (missing(g_record)) return;
    for (uint32_t k = 0; k < 3; ++k)
        store_f32(rdram, r + obj::position + 4 * k, load_f32(rdram, g_record + 4 + 4 * k) + load_f32(rdram, task + offset_x + 4 * k));
}
