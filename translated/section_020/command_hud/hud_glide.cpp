// glide_chosen_bar: one frame of the chosen command's bar and tag gliding a
// third of the way to screen point (80, 65) each frame. The pair is spawned
// afresh at its new place every frame; on odd frames a copy stays behind as
// a trail that fades after the trail's anchor object.
#include <cstdlib>

#include "command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
using velquora::section20::rules::overlay_function;

// Offsets into an object and into the kind record its +0x30 word points to; the four kind fields
// are 16-bit and read as signed.
constexpr uint32_t object_kind = 0x30, object_next = 0x10;
constexpr uint32_t kind_left = 0x00, kind_top = 0x02, kind_width = 0x04, kind_height = 0x06;
// Spawn positions are offsets from (160, 130), so the target (-80, -65) is screen point (80, 65).
constexpr int32_t centre_x = 160, centre_y = 130, target_x = -80, target_y = -65, trail_reach = 2;
constexpr uint32_t narrow_bar = 1;

// Carries the arguments both spawns share, so a trail copy and the live pair differ only in
// whether their handles are kept. x and y place the centre as an offset from (160, 130), not the
// top left corner.
struct Pair {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, tag_entry;
    uint32_t bar(int32_t x, int32_t y) const {
        GuestFrame frame(ctx, 0x20);
        return static_cast<uint32_t>(call_guest(rdram, ctx, overlay_function(s20::spawn_panel_bar_address), task, objects,
                                                narrow_bar, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 1u, 3u));
    }
    uint32_t tag(int32_t x, int32_t y) const {
        GuestFrame frame(ctx, 0x20);
        return static_cast<uint32_t>(call_guest(rdram, ctx, overlay_function(s20::spawn_panel_tag_address), task, objects,
                                                tag_entry, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 1u));
    }
};

// A missing object is skipped, so a frame that finds no old bar or tag still spawns a pair.
void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t object) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_object, object);
}

}  // namespace

// glide_chosen_bar(task, objects, tag entry).
ZEPHR_FUNC void func_80235FF8_5E6E58(uint8_t* rdram, zephr_context* ctx) {
    const Pair p{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2) & 0xFF};
    const uint32_t bar = load_u32(rdram, section20_data(g::chosen_bar_object));
    const uint32_t tag = load_u32(rdram, section20_data(g::chosen_tag_object));
    const uint32_t bar_kind = missing(bar) ? 0 : load_u32(rdram, bar + object_kind);
    const uint32_t tag_kind = missing(tag) ? 0 : load_u32(rdram, tag + object_kind);
    // With no bar to measure, the offset stays (0, 0) and the glide starts from the middle: the
    // first step is (-26, -21).
    int32_t cx = 0, cy = 0;
    if (!missing(bar_kind)) {
        // Half the size turns the corner into the centre: left 100 and width 120 give cx = 100 +
        // 60 - 160 = 0.
        cx = load_s16(rdram, bar_kind + kind_left) + load_s16(rdram, bar_kind + kind_width) / 2 - centre_x;
        cy = load_s16(rdram, bar_kind + kind_top) + load_s16(rdram, bar_kind + kind_height) / 2 - centre_y;
    }
    // Division drops the fraction, so steps shrink and reach 0 once less than 3 pixels remain: cx
    // goes 0, -26, -44 and comes to rest at -78, not exactly at -80.
    const int32_t dx = (target_x - cx) / 3, dy = (target_y - cy) / 3;
    if (!missing(bar_kind)) {
        const int32_t x = load_s16(rdram, bar_kind + kind_left) + dx, y = load_s16(rdram, bar_kind + kind_top) + dy;
        store_u16(rdram, bar_kind + kind_left, static_cast<uint16_t>(x));
        store_u16(rdram, bar_kind + kind_top, static_cast<uint16_t>(y));
        if (!missing(tag_kind)) {
            store_u16(rdram, tag_kind + kind_left, static_cast<uint16_t>(x));
            store_u16(rdram, tag_kind + kind_top, static_cast<uint16_t>(y));
        }
    }
    // Worked out from the old bar's place, which has to be read before the bar is destroyed below.
    const int32_t ox = cx + dx, oy = cy + dy;
    destroy(rdram, ctx, tag);
    destroy(rdram, ctx, bar);
    // The handles of these copies are dropped, so the next frame's destroy calls do not reach
    // them. A step of 3 or more on either axis is needed, which stops the trail near the target.
    if ((load_u16(rdram, p.task + task::frame_count) & 1) != 0 && (std::abs(dy) > trail_reach || std::abs(dx) > trail_reach)) {
        p.bar(ox, oy);
        p.tag(ox, oy);
    }
    // The fade runs before the live pair is spawned, so that pair does not exist yet when the
    // chain after the anchor is handled.
    const uint32_t anchor = load_u32(rdram, section20_data(g::trail_anchor_object));
    const uint32_t trail = missing(anchor) ? 0 : load_u32(rdram, anchor + object_next);
    if (!missing(trail)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::fade_out_object_chain, trail);
    }
    // Both handles must be stored each frame: the next call measures this bar and destroys this
    // pair.
    store_u32(rdram, section20_data(g::chosen_bar_object), p.bar(ox, oy));
    store_u32(rdram, section20_data(g::chosen_tag_object), p.tag(ox, oy));
}
