// Model object trees: a model built as a subtree of the object tree from a
// list of descriptors with parent indices, and the setters that change the
// animation reference, its length scale or its play flags over a whole model
// or a branch of it (the object, its descendants, and on request its later
// siblings with theirs).
#include <array>
#include <cstdint>
#include <functional>

#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace ar = velquora::drawing::anim_ref;

namespace {

constexpr uint32_t hierarchy_limit = 100;  // the index table of one build
constexpr uint32_t entry_size = 8;

// Depth first, parent before children, children before later siblings.
void walk_subtree(uint8_t* rdram, uint32_t object, bool siblings, const std::function<void(uint32_t record)>& change) {
    while (!missing(object)) {
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (!missing(record)) change(record);
        const uint32_t child = load_u32(rdram, object + obj::first_child);
        if (!missing(child)) walk_subtree(rdram, child, true, change);
        if (!siblings) return;
        object = load_u32(rdram, object + obj::next);
    }
}

}  // namespace

// create_object_hierarchy(task, list) -> 0, or 1 when an object could not be created
ZEPHR_FUNC void func_8000DDF4_00E9F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), list = arg_u32(ctx, 1);
    const uint32_t count = load_u16(rdram, list);
    std::array<uint32_t, hierarchy_limit> made{};
    made[0] = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, load_u32(rdram, list + 4)));
    if (made[0] == 0) return return_u32(ctx, 1);
    // A list longer than the index table builds its first 100 objects and fails.
    for (uint32_t i = 1; i < count; ++i) {
        if (i >= hierarchy_limit) return return_u32(ctx, 1);
        const uint32_t entry = list + entry_size * i;
        const uint32_t parent_index = load_u16(rdram, entry);
        const uint32_t parent = parent_index < hierarchy_limit ? made[parent_index] : 0;
        made[i] = static_cast<uint32_t>(
            call_guest(rdram, ctx, s6::create_child_object, task, parent, load_u32(rdram, entry + 4)));
        if (made[i] == 0) return return_u32(ctx, 1);
    }
    return_u32(ctx, 0);
}

// set_anim_ref_tree(object, ref by value, include later siblings)
ZEPHR_FUNC void func_8000F174_00FD74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 1), frame_and_flags = arg_u32(ctx, 2), scale = arg_u32(ctx, 3);
    const bool siblings = (arg_word(rdram, ctx, 4) & 0xFF) != 0;
    walk_subtree(rdram, arg_u32(ctx, 0), siblings, [&](uint32_t record) {
        store_u32(rdram, record + mr::anim_ref + ar::id, id);
        store_u32(rdram, record + mr::anim_ref + ar::frame, frame_and_flags);
        store_u32(rdram, record + mr::anim_ref + ar::scale, scale);
    });
}

// set_anim_scale_tree(object, length scale, include later siblings)
ZEPHR_FUNC void func_8000F240_00FE40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t scale = arg_u32(ctx, 1);
    walk_subtree(rdram, arg_u32(ctx, 0), (arg_u32(ctx, 2) & 0xFF) != 0,
                 [&](uint32_t record) { store_u32(rdram, record + mr::anim_ref + ar::scale, scale); });
}

// apply_object_flags(object, mask, operation, include later siblings): 1 or, 2 and-not, 3 xor, else store
ZEPHR_FUNC void func_8000F2B8_00FEB8(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t mask = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint32_t operation = arg_u32(ctx, 2) & 0xFF;
    walk_subtree(rdram, arg_u32(ctx, 0), (arg_u32(ctx, 3) & 0xFF) != 0, [&](uint32_t record) {
        const uint32_t at = record + mr::anim_ref + ar::flags;
        const uint16_t flags = load_u16(rdram, at);
        switch (operation) {
            case 1: store_u16(rdram, at, flags | mask); break;
            case 2: store_u16(rdram, at, flags & static_cast<uint16_t>(~mask)); break;
            case 3: store_u16(rdram, at, flags ^ mask); break;
            default: store_u16(rdram, at, mask); break;
        }
    });
}
