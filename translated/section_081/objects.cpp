// Section 81's two-object set-up under the track-3 task: the handler that
// fits no family. The machine's other states are rows of handlers/.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;

namespace {

constexpr uint32_t owner_task_word = 0x8038D8CC;  // the track-3 task
constexpr uint32_t descriptor = 0x8038D88C;
constexpr uint32_t lit_render_word = 0x801DA0E8u | 0x40000000u;
constexpr uint32_t bank = 1082;

uint32_t task_word(const uint8_t* rdram) { return load_u32(rdram, eo::event_module_word(owner_task_word)); }

void place(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    store_f32(rdram, record + 0x04, x);
    store_f32(rdram, record + 0x08, y);
    store_f32(rdram, record + 0x0C, z);
    store_u16(rdram, record + 0x12, 0);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) store_f32(rdram, record + o, 1.0f);
}

}  // namespace

// State 1 of the second object machine: two objects of descriptor 0x8038D88C
// under the track-3 task, collected, bank 1082's entries 2 and 1 for objects
// 0 and 1; object 0 at (0, 0, 65) lit with the scene colour bytes, object 1
// far off at x 5120; 2. A missing array entry or record takes no stores.
ZEPHR_FUNC void func_801E37A4_739DE4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (int i = 0; i < 2; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task_word(rdram), eo::event_module_word(descriptor));
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task_word(rdram));
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task_word(rdram), 0u, bank, 2u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task_word(rdram), 1u, bank, 1u);
    if (const uint32_t record = eo::event_object_record(rdram, 0); eo::followable(record)) {
        place(rdram, record, 0.0f, 0.0f, 65.0f);
        store_u32(rdram, record + 0x24, 0x400);
        // Byte by byte, so the colour keeps the guest's byte order.
        for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, record + 0x4C + c, load_u8(rdram, gs::address + gs::scene_colour + c));
        store_u32(rdram, record + 0x30, lit_render_word);
    }
    if (const uint32_t record = eo::event_object_record(rdram, 1); eo::followable(record))
        place(rdram, record, 5120.0f, 0.0f, 0.0f);
    return_s32(ctx, 2);
}
