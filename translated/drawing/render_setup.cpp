// Render set-up selection: the code in the low byte of a model object's
// render flags names the display list of its rendering state. Some set-ups
// are emitted for every object (they are followed by per-object colours), and
// some switch on the primitive colour or the fog that goes with them.
#include <cstdint>

#include "model_parts.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011.h"
#include "velquora/section_data.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace rf = velquora::drawing::render_flag;

namespace {

struct Setup {
    uint32_t list;
    uint32_t flag;  // ORed into the render flags
};

// The codes whose lists the game forms from section 11's address slot.
uint32_t section11_datum(uint32_t datum) {
    return velquora::relocated_address(11, velquora::section_11::link_address, datum);
}

Setup setup_of(uint32_t code) {
    switch (code) {
        case 1: return {section11_datum(g::render_setup_1), 0};
        case 2: return {g::render_setup_2, 0};
        case 14: return {g::render_setup_14 | render_setup::always_emit, rf::prim_colour};
        case 15: return {g::render_setup_15 | render_setup::always_emit, rf::prim_colour};
        case 18: return {g::prim_color_call_list | render_setup::always_emit, rf::prim_colour};
        case 19: return {section11_datum(g::scene_color_display_data), rf::fog};
        case 20: return {g::render_setup_20, 0};
        case 21: return {g::render_setup_21, rf::fog};
        default: return {0, 0};
    }
}

}  // namespace

// get_object_render_setup(object) -> the set-up word of its render set-up code
ZEPHR_FUNC void func_8000C3B0_00CFB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    if (missing(object)) return return_u32(ctx, 0);
    const uint32_t record = model_record_of(rdram, object);
    if (missing(record)) return return_u32(ctx, 0);
    const uint32_t flags = load_u32(rdram, record + mr::render_flags);
    const Setup setup = setup_of(flags & rf::setup_code);
    if (setup.flag != 0) store_u32(rdram, record + mr::render_flags, flags | setup.flag);
    return_u32(ctx, setup.list);
}
