// Placements across areas: saving the persistent ones of the current area
// into saved records and re-creating them when the area is entered again,
// dropping the dynamic ones, removing the marked ones, and the search for the
// placement whose shape holds a point.
#include <cstdint>

#include "../state/state_access.h"
#include "placement_access.h"
#include "velquora/guest.h"
#include "velquora/section_011/placement_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace pl = velquora::section11::placements;
namespace live = pl::live;
namespace saved = pl::saved;
namespace flag = pl::flag;
namespace ptask = pl::task;
namespace shapes = pl::shapes;

bool in_use(const uint8_t* rdram, uint32_t record) { return (load_u8(rdram, record) & flag::in_use) != 0; }

uint16_t current_area(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint16_t>(call_guest(rdram, ctx, s11::get_current_area_id));
}

// The sphere list of a slot's shape: by variant for a staged slot, by type otherwise.
uint32_t shape_of(const uint8_t* rdram, uint32_t slot) {
    const bool staged = (load_u8(rdram, slot + live::flags) & flag::staged) != 0;
    const uint32_t table = staged ? shapes::staged + 4u * load_u8(rdram, slot + live::variant)
                                  : shapes::plain + 4u * load_u8(rdram, slot + live::type);
    return load_u32(rdram, table);
}

struct Point {
    float x, y, z;
};

// Whether a sphere of the shape, turned by the task's angle and moved to its position, holds p within margin.
bool shape_holds(uint8_t* rdram, zephr_context* ctx, uint32_t sphere, int16_t angle, const Point& t, const Point& p,
                 float margin) {
    for (; load_f32(rdram, sphere + shapes::radius) != 0.0f; sphere += shapes::sphere_size) {
        const float ex = load_f32(rdram, sphere + shapes::x);
        const float ey = load_f32(rdram, sphere + shapes::y);
        const float ez = load_f32(rdram, sphere + shapes::z);
        const float r = load_f32(rdram, sphere + shapes::radius);
        const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<int32_t>(angle));
        const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(angle));
        const float wx = t.x + (ez * s + ex * c);
        const float wz = t.z + (ez * c - ex * s);
        const float wy = t.y + ey;
        const float dx = p.x - wx, dz = p.z - wz, dy = p.y - wy;
        const float d = velquora::section11::access::sqrt_f32(rdram, ctx, (dx * dx + dz * dz) + dy * dy);
        if (d <= margin + r) return true;
    }
    return false;
}

}  // namespace

// save_placements_for_area(): the current area's persistent live placements into saved records.
ZEPHR_FUNC void func_8014B8DC_52AFEC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint16_t area = current_area(rdram, ctx);
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        const uint16_t id = load_u16(rdram, slot + live::id);
        if (!in_use(rdram, slot) || id < pl::first_persistent_id) continue;
        // Saving an id again replaces its old record: that one is freed first.
        const uint32_t old = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_saved_placement, static_cast<uint32_t>(id)));
        if (!missing(old)) store_u8(rdram, old + saved::flags, 0);
        const uint32_t record = static_cast<uint32_t>(call_guest(rdram, ctx, s11::alloc_saved_placement));
        if (missing(record)) continue;
        const uint32_t task = pl::task_fields(load_u32(rdram, slot + live::task));
        store_u8(rdram, record + saved::flags, load_u8(rdram, slot + live::flags));
        store_u8(rdram, record + saved::extra, load_u8(rdram, slot + live::extra));
        store_s16(rdram, record + saved::x, pl::saved_coordinate(load_f32(rdram, task + ptask::x)));
        store_s16(rdram, record + saved::y, pl::saved_coordinate(load_f32(rdram, task + ptask::y)));
        store_s16(rdram, record + saved::z, pl::saved_coordinate(load_f32(rdram, task + ptask::z)));
        store_u16(rdram, record + saved::angle, load_u16(rdram, task + ptask::angle));
        store_u16(rdram, record + saved::id, id);
        store_u16(rdram, record + saved::area, area);
        store_u8(rdram, record + saved::type, load_u8(rdram, slot + live::type));
        store_u8(rdram, record + saved::variant, load_u8(rdram, slot + live::variant));
    }
}

// restore_placements_for_area(): the current area's saved placements re-created, their records kept.
ZEPHR_FUNC void func_8014B9FC_52B10C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x30);
    const uint16_t area = current_area(rdram, ctx);
    for (uint32_t i = 0; i < saved::record_count; ++i) {
        const uint32_t record = saved::record(i);
        const uint16_t id = load_u16(rdram, record + saved::id);
        if (!in_use(rdram, record) || load_u16(rdram, record + saved::area) != area || id == 0) continue;
        // With its record freed for the moment, the add routine lets the persistent id through.
        const uint8_t flags = load_u8(rdram, record + saved::flags);
        store_u8(rdram, record + saved::flags, 0);
        zephr_func_t* add = (flags & flag::staged) != 0 ? s11::add_live_staged_placement : s11::add_live_placement;
        const int32_t made = call_guest(
            rdram, ctx, add, static_cast<float>(load_s16(rdram, record + saved::x)),
            static_cast<float>(load_s16(rdram, record + saved::y)), static_cast<float>(load_s16(rdram, record + saved::z)),
            static_cast<int32_t>(load_s16(rdram, record + saved::angle)), static_cast<uint32_t>(id),
            static_cast<uint32_t>(load_u8(rdram, record + saved::type)),
            static_cast<uint32_t>(load_u8(rdram, record + saved::variant)));
        store_u8(rdram, record + saved::flags, flags);
        const uint32_t made_id = static_cast<uint32_t>(made) & 0xFFFF;
        if (made_id == 0) continue;
        call_guest(rdram, ctx, s11::set_placement_flags, made_id, static_cast<uint32_t>(flags));
        call_guest(rdram, ctx, s11::set_placement_byte1, made_id, static_cast<uint32_t>(load_u8(rdram, record + saved::extra)));
    }
}

// drop_dynamic_placements(): slots with ids 1..0x7FFF emptied; their tasks are left alone.
ZEPHR_FUNC void func_8014BB50_52B260(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        const uint16_t id = load_u16(rdram, slot + live::id);
        if (in_use(rdram, slot) && id != 0 && id < pl::first_persistent_id) store_u8(rdram, slot + live::flags, 0);
    }
}

// remove_marked_placements(): every slot marked with 0x10 removed.
ZEPHR_FUNC void func_8014BC18_52B328(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        const uint8_t flags = load_u8(rdram, slot + live::flags);
        if ((flags & (flag::in_use | flag::marked)) == (flag::in_use | flag::marked))
            call_guest(rdram, ctx, s11::remove_live_placement, static_cast<uint32_t>(load_u16(rdram, slot + live::id)), 0u);
    }
}

// find_placement_at_point(f12 x, f14 y, a2 z, a3 margin) -> the id of the nearest placement whose shape holds the point, or 0
ZEPHR_FUNC void func_8014BC78_52B388(uint8_t* rdram, zephr_context* ctx) {
    const Point p{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const float margin = arg_word_f32(rdram, ctx, 3);
    GuestFrame frame(ctx, 0x28);
    float best = load_f32(rdram, shapes::search_start);
    uint32_t result = 0;
    for (uint32_t i = 0; i < live::slot_count; ++i) {
        const uint32_t slot = live::slot(i);
        const uint32_t task = load_u32(rdram, slot + live::task);
        if (!in_use(rdram, slot) || missing(task)) continue;
        const uint32_t shape = shape_of(rdram, slot);
        if (missing(shape)) continue;
        const Point t{load_f32(rdram, task + ptask::x), load_f32(rdram, task + ptask::y), load_f32(rdram, task + ptask::z)};
        if (!shape_holds(rdram, ctx, shape, load_s16(rdram, task + ptask::angle), t, p, margin)) continue;
        const float dx = p.x - t.x, dy = p.y - t.y, dz = p.z - t.z;
        const float distance = velquora::section11::access::sqrt_f32(rdram, ctx, (dx * dx + dy * dy) + dz * dz);
        // On equal distances the earlier slot stays.
        if (distance < best) {
            best = distance;
            result = load_u16(rdram, slot + live::id);
        }
    }
    return_u32(ctx, result);
}
