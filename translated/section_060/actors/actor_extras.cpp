// The few actor routines outside the family's roles: actor 1's render mode,
// actor 5's part-19 flag and actor 22's pose switch.
#include "../event_calls.h"
#include "velquora/section_060/event_actor_rows.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace actors = velquora::section60::actors;
namespace rows = velquora::section60::actors::rows;

constexpr uint32_t render_type_mask = 0xFF;
constexpr uint32_t glow_render_type = 21;
constexpr uint32_t pose_bank = 320;

}  // namespace

// event_actor01_set_render_mode(on): every drawn part's display-list block of
// the mode (by its render type) at full alpha
ZEPHR_FUNC void func_801CE494_6C1A04(uint8_t* rdram, zephr_context* ctx) {
    const bool on = arg_u32(ctx, 0) != 0;
    const uint32_t task = word(rdram, rows::actor_01.task);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    actors::for_each_drawn_part(rdram, load_u32(rdram, task + actors::task_model), g::task_object_array,
                                [&](uint32_t, uint32_t kind) {
                                    const bool typed = (load_u32(rdram, kind + actors::part_kind::render) &
                                                        render_type_mask) == glow_render_type;
                                    const uint32_t block = typed ? (on ? g::actor01_render_type21_on
                                                                       : g::actor01_render_type21_off)
                                                                 : (on ? g::actor01_render_other_on
                                                                       : g::actor01_render_other_off);
                                    store_u32(rdram, kind + actors::part_kind::setup, actors::setup_selects | block);
                                    store_u8(rdram, kind + actors::part_kind::alpha, 255);
                                });
}

// event_actor05_clear_part19_flag(): the flag byte of object 19 of the object array
ZEPHR_FUNC void func_801D04F8_6C3A68(uint8_t* rdram, zephr_context*) {
    const uint32_t part = load_u32(rdram, g::task_object_array + 4 * 19);
    if (!missing(part)) store_u8(rdram, part + actors::object_display_flag, 0);
}

// event_actor22_set_pose(pose): a nonzero pose shows entries (320, 2) and
// (320, 6); in every case the registry's variant follows the pose
ZEPHR_FUNC void func_801D70A4_6CA614(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pose = arg_u32(ctx, 0);
    const uint32_t task = word(rdram, rows::actor_22.task);
    if (pose != 0) {
        actors::set_model_entry(rdram, ctx, task, 0x40, pose_bank, 2);
        actors::set_model_entry(rdram, ctx, task, 0x44, pose_bank, 6);
    }
    call_guest(rdram, ctx, s60_function(s60::set_actor_registry_variant_address), word(rdram, rows::actor_22.registry_id),
               pose);
}
