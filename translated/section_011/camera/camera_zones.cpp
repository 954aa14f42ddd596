// Camera zones: cylinders around points of an area, each with a camera
// preset. The zone monitor finds the zone that holds the player and, when it
// changes, hands over to the zone camera, which sends the preset as a camera
// request until the camera has taken it and then returns to the monitor.
#include <cmath>
#include <iterator>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Entry k (counted from 1) of a 0-ended word array, or 0 when the array ends before it.
uint32_t entry_from_one(const uint8_t* rdram, uint32_t array, int32_t k) {
    // Area and sub reach this as signed numbers, so zero or a negative one yields 0 instead of a
    // read before the array.
    if (missing(array) || k <= 0) return 0;
    // The walk tests every word up to k rather than indexing straight to it, because a 0 marks the
    // end and what lies beyond is not part of the array. For k = 3 it reads offsets 0, 4 and 8,
    // and returns the third word only if none of them is 0.
    for (int32_t i = 1; i <= k; ++i) {
        const uint32_t word = load_u32(rdram, array + 4 * static_cast<uint32_t>(i - 1));
        if (word == 0) return 0;
        if (i == k) return word;
    }
    return 0;
}
// Two lookups in a row: the area picks an array of lists, the sub-area picks one list from it. A
// failed first lookup gives 0, which the second passes on as 0.
uint32_t zone_list(const uint8_t* rdram, int32_t area, int32_t sub) {
    return entry_from_one(rdram, entry_from_one(rdram, globals::camera_zone_table, area), sub);
}

// The zone tests run only while the main character task has an object and the byte +0xF5 is set.
bool zone_tests_run(const uint8_t* rdram) {
    const uint32_t task = load_u32(rdram, gs + velquora::section11::game_state::main_character_task);
    return !missing(task) && load_u32(rdram, task + velquora::kernel::game_task::first_object) != 0 &&
           load_u8(rdram, gs + 0xF5) != 0;
}
float player_distance_xz(uint8_t* rdram, zephr_context* ctx, uint32_t player, float x, float z) {
    const float dx = load_f32(rdram, player + 0x04) - x, dz = load_f32(rdram, player + 0x0C) - z;
    return sqrt_f32(rdram, ctx, dx * dx + dz * dz);
}

// When the zone just applied matches area, sub and zone, the disabled byte of another entry is
// cleared. Here zone is the id held in the preset, while record is a position counted from 1 in
// the list, so the two numbers need not agree.
struct RearmRule {
    uint8_t area, sub, zone;
    int32_t list_area, list_sub, record;
};
constexpr RearmRule rearm_rules[] = {{3, 1, 1, 3, 1, 2}, {4, 1, 3, 4, 1, 4}, {4, 8, 3, 4, 8, 4}, {5, 1, 1, 5, 1, 2}};

}  // namespace

// camera_zone_monitor_handler(task): records a zone change and installs the zone camera
ZEPHR_FUNC void func_8011B520_4FAC30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    // The code holds the area in its high byte and the sub-area in its low byte: 0x0408 gives area
    // 4, sub 8.
    const int32_t area = static_cast<int8_t>(call_guest(rdram, ctx, s11::compute_area_number_code) >> 8);
    const int32_t sub = static_cast<int8_t>(call_guest(rdram, ctx, s11::compute_area_number_code) & 0xFF);
    const uint32_t list = zone_list(rdram, area, sub);
    if (missing(list) || load_u32(rdram, list) == 0) return;
    if (load_u16(rdram, gs + velquora::section11::game_state::request_latch) != 0) return;

    uint32_t selected = 0;
    // The first match ends the search, so where cylinders overlap the order of the list decides.
    for (uint32_t p = list; load_u32(rdram, p) != 0 && selected == 0; p += 4) {
        const uint32_t z = load_u32(rdram, p);
        const Vec3 c = load_vec(rdram, z + zone::centre);
        // The fifth argument travels on the guest stack, so it has to be in place before the call.
        frame.set_stack_argument(rdram, 0x10, load_u32(rdram, z + zone::half_height));
        const int32_t inside = call_guest(rdram, ctx, s11::player_within_cylinder_counted, c.x, c.y,
                                          load_u32(rdram, z + zone::centre + 8), load_u32(rdram, z + zone::radius));
        const uint8_t type = load_u8(rdram, z + zone::type);
        // Type 1 can be chosen every time, type 2 only while its disabled byte is 0, and other
        // types never.
        if (inside == 1 && (type == 1 || (type == 2 && load_u8(rdram, z + zone::disabled) == 0))) selected = z;
    }
    // Standing in no zone leaves the recorded bytes alone, so walking out and back into the same
    // zone is not a change.
    if (selected == 0) return;
    const uint8_t zone_id = load_u8(rdram, load_u32(rdram, selected + zone::preset) + preset::zone_id);
    const uint32_t bytes = gs + block::zone_bytes;
    if (static_cast<uint8_t>(area) == load_u8(rdram, bytes) && static_cast<uint8_t>(sub) == load_u8(rdram, bytes + 1) &&
        zone_id == load_u8(rdram, bytes + 2))
        return;
    // The apply handler reads this pointer and the three bytes below, so they are written before
    // it is installed.
    store_u32(rdram, globals::selected_camera_zone, selected);
    store_u8(rdram, bytes, static_cast<uint8_t>(area));
    store_u8(rdram, bytes + 1, static_cast<uint8_t>(sub));
    store_u8(rdram, bytes + 2, zone_id);
    set_handler(rdram, ctx, task, s11::camera_zone_apply_handler_address);
}

// camera_zone_apply_handler(task): sends the zone's preset until the camera took it, then back to the monitor
ZEPHR_FUNC void func_8011B7A0_4FAEB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = load_u32(rdram, globals::selected_camera_zone);
    const uint32_t pr = missing(record) ? 0 : load_u32(rdram, record + zone::preset);
    if (missing(pr)) return;
    const uint32_t bytes = gs + block::zone_bytes;
    const uint8_t area = load_u8(rdram, bytes), sub = load_u8(rdram, bytes + 1), zone_id = load_u8(rdram, bytes + 2);
    if (area == 4 && sub == 8 && zone_id == 1) {  // this zone's camera follows the player along x
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            // The player's x is written into the preset itself and refreshed on each attempt; y
            // and z keep their preset values.
            store_u32(rdram, pr + preset::eye, load_u32(rdram, player + 0x04));
            store_u32(rdram, pr + preset::target, load_u32(rdram, player + 0x04));
        }
    }
    {
        GuestFrame frame(ctx, 0x48);
        // The order is that of the callee's stack arguments: 13 words from 0x10, the last at 0x40,
        // which fits the 0x48 frame.
        const uint32_t words[] = {load_u8(rdram, pr + preset::kind),         load_u32(rdram, pr + preset::eye_speed),
                                  load_u32(rdram, pr + preset::eye),          load_u32(rdram, pr + preset::eye + 4),
                                  load_u32(rdram, pr + preset::eye + 8),      load_u32(rdram, pr + preset::target_speed),
                                  load_u32(rdram, pr + preset::target),       load_u32(rdram, pr + preset::target + 4),
                                  load_u32(rdram, pr + preset::target + 8),   load_u32(rdram, pr + preset::fov_speed),
                                  load_u32(rdram, pr + preset::fov),          0xFFFFFFFFu,
                                  0xFFFFFFFFu};
        for (uint32_t i = 0; i < std::size(words); ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
        // A nonzero result leaves this handler installed with nothing below done, so the same
        // request is sent again on the next run.
        if (call_guest(rdram, ctx, s11::set_camera_goal, globals::camera_zone_request_tag, 275, task,
                       static_cast<uint32_t>(load_u8(rdram, pr + preset::mode))) != 0)
            return;
    }
    // This runs before the disabling below, so a type 2 record that has just been applied ends up
    // disabled whatever the rules cleared.
    for (const RearmRule& r : rearm_rules) {
        if (area != r.area || sub != r.sub || zone_id != r.zone) continue;
        const uint32_t z = entry_from_one(rdram, zone_list(rdram, r.list_area, r.list_sub), r.record);
        if (!missing(z)) store_u8(rdram, z + zone::disabled, 0);
    }
    if (load_u8(rdram, record + zone::type) == 2) {
        store_u8(rdram, record + zone::disabled, 1);
        // Zeroed bytes match no zone, since area 0 has no list, so the next zone found counts as a
        // change.
        if (load_u8(rdram, pr + preset::mode) == 2) fill_guest_bytes(rdram, bytes, 0, 3);
    }
    store_u8(rdram, gs + block::heading_hold, 30);
    store_u8(rdram, gs + block::follow_request, 2);
    set_handler(rdram, ctx, task, s11::camera_zone_monitor_handler_address);
}

// player_within_cylinder_counted(x, y, z, radius, half height) -> 1 inside
ZEPHR_FUNC void func_8011BAEC_4FB1FC(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1);
    const float z = arg_word_f32(rdram, ctx, 2), r = arg_word_f32(rdram, ctx, 3), h = arg_word_f32(rdram, ctx, 4);
    const uint32_t player = player_record(rdram);
    if (!zone_tests_run(rdram) || missing(player)) {
        // A skipped test returns 0 just like a player outside; the counter tells them apart,
        // holding the number of skips since the last test that ran.
        store_u32(rdram, globals::cylinder_tests_skipped, load_u32(rdram, globals::cylinder_tests_skipped) + 1);
        return return_s32(ctx, 0);
    }
    store_u32(rdram, globals::cylinder_tests_skipped, 0);
    const float d = player_distance_xz(rdram, ctx, player, x, z);
    // Both comparisons are strict, so the boundary is outside. With radius 10, a player 6 away in
    // x and 8 in z is at distance 10 and gets 0.
    return_s32(ctx, (r > d && h > std::fabs(y - load_f32(rdram, player + 0x08))) ? 1 : 0);
}

// player_within_radius_counted(x, z, radius) -> 1 within the horizontal radius
ZEPHR_FUNC void func_8011BA18_4FB128(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), z = arg_f32(ctx, 1), r = arg_word_f32(rdram, ctx, 2);
    const uint32_t player = player_record(rdram);
    if (!zone_tests_run(rdram) || missing(player)) {
        store_u32(rdram, globals::radius_tests_skipped, load_u32(rdram, globals::radius_tests_skipped) + 1);
        return return_s32(ctx, 0);
    }
    store_u32(rdram, globals::radius_tests_skipped, 0);
    // Height plays no part here, unlike in the cylinder test.
    return_s32(ctx, r > player_distance_xz(rdram, ctx, player, x, z) ? 1 : 0);
}

// get_camera_state_code() -> area * 10000 + sub-area * 100 + zone id, 0 for (2, 8, 1)
ZEPHR_FUNC void func_8011B260_4FA970(uint8_t* rdram, zephr_context* ctx) {
    const int32_t a = load_u8(rdram, gs + block::zone_bytes), s = load_u8(rdram, gs + block::zone_bytes + 1),
                  z = load_u8(rdram, gs + block::zone_bytes + 2);
    // Area 4, sub 8, zone 1 gives 40801. The digits stay separable only while sub and zone are
    // below 100.
    return_s32(ctx, (a == 2 && s == 8 && z == 1) ? 0 : a * 10000 + s * 100 + z);
}
