// Section 69's opening machines, the handler that does more than its family:
// the six-object spawn of the second object machine. Their other states,
// the actor chain set-up among them, are rows of the family tables.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/object_group_spawn.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
using velquora::event_overlay::ObjectPose;

namespace {

constexpr uint32_t plain_descriptor = 0x8038D88C;  // section 285's object descriptors
constexpr uint32_t lit_descriptor = 0x8038D89C;

constexpr ObjectPose six_objects[6] = {
    {-100.0f, 0.0f, -28.0f, 0, false}, {-79.0f, 0.0f, -28.0f, 0, false}, {-58.0f, 0.0f, -28.0f, 0, false},
    {-100.0f, -2.0f, -29.0f, 0, true}, {-79.0f, -2.0f, -29.0f, 0, true}, {-58.0f, -2.0f, -29.0f, 0, true},
};

}  // namespace

// The second object machine's state 1: three plain and three lit objects
// under the event's object task, their bank entries (726 for the first
// three, 727 for the others, entry 0) and their poses; 2. The game's code
// keeps its loop counters in s0 to s3, saved in its 40-byte frame.
ZEPHR_FUNC void func_801E3068_701728(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 40, 0x24);
    gpr* const s = zephr::gpr_array(ctx) + 16;
    for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, frame.at(0x14 + 4 * i), static_cast<uint32_t>(s[i]));
    const gpr saved[4] = {s[0], s[1], s[2], s[3]};
    // A task word of 0 (its create failed) takes no objects: the calls on it
    // are skipped, and the poses below find nothing to write.
    for (s[0] = 0; s[0] < 6; ++s[0]) {
        const uint32_t task = eo::group_object_task(rdram);
        if (missing(task)) break;
        call_guest(rdram, ctx, velquora::section_6::create_object, task,
                   eo::event_module_word(s[0] < 3 ? plain_descriptor : lit_descriptor));
    }
    const uint32_t task = eo::group_object_task(rdram);
    if (!missing(task)) {
        call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task);
        for (s[1] = 0; s[1] < 6; ++s[1])
            call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry,
                       eo::group_object_task(rdram), static_cast<uint32_t>(s[1]), s[1] < 3 ? 726u : 727u, 0u);
    }
    for (uint32_t i = 0; i < 6; ++i) eo::pose_group_object(rdram, i, six_objects[i]);
    for (uint32_t i = 0; i < 4; ++i) s[i] = saved[i];
    return_s32(ctx, 2);
}

