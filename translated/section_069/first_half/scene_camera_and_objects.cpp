// Section 69's second object group: the seven-object spawn of the machine
// that loads banks 729 and 727. Its other states are rows of the family tables.
#include "../spawned_objects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
using velquora::section69::ObjectPose;

namespace {

struct GroupObject {
    uint32_t descriptor;  // section 285's object descriptor
    uint32_t bank, entry;
    ObjectPose pose;
};

constexpr GroupObject seven_objects[7] = {
    {0x8038D88C, 729, 0, {22.0f, 0.0f, -28.0f, 0, false}},
    {0x8038D88C, 729, 1, {22.0f, 0.0f, -28.0f, 0, false}},
    {0x8038D89C, 727, 0, {22.0f, 0.0f, -28.0f, 0x1E00, true}},
    {0x8038D88C, 729, 2, {-22.0f, 0.0f, -28.0f, 0, false}},
    {0x8038D88C, 729, 3, {-22.0f, 0.0f, -28.0f, 0, false}},
    {0x8038D89C, 727, 0, {-22.0f, 0.0f, -28.0f, 0x200, true}},
    {0x8038D88C, 729, 4, {0.0f, 0.0f, 0.0f, 0, false}},
};

}  // namespace

// State 1: the seven objects created, collected, given their bank entries
// and posed in order; 2. A task word of 0 (its create failed) takes no
// objects: the calls on it are skipped and the poses find nothing to write.
ZEPHR_FUNC void func_801EAF90_709650(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!missing(velquora::section69::object_task(rdram))) {
        for (const GroupObject& o : seven_objects)
            call_guest(rdram, ctx, velquora::section_6::create_object, velquora::section69::object_task(rdram),
                       eo::event_module_word(o.descriptor));
        call_guest(rdram, ctx, velquora::section_6::collect_task_objects, velquora::section69::object_task(rdram));
        for (uint32_t i = 0; i < 7; ++i)
            call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry,
                       velquora::section69::object_task(rdram), i, seven_objects[i].bank, seven_objects[i].entry);
    }
    for (uint32_t i = 0; i < 7; ++i) velquora::section69::pose_group_object(rdram, i, seven_objects[i].pose);
    return_s32(ctx, 2);
}
