// The item preview: a model of the chosen item beside a source object whose
// position, angles and scale it copies every frame, with a small task of its
// own that outlives the model by five frames and then releases the item's
// resource; the light direction the preview is lit from.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/item_menu_records.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace im = velquora::section11::item_menu;
namespace ip = velquora::section11::item_preview;
namespace slot = velquora::section11::item_slot;
namespace model = velquora::section11::model_record;
namespace obj = velquora::kernel::game_object;

constexpr uint16_t preview_up = 2;
constexpr uint16_t close_frames = 5;
constexpr uint32_t preview_layer = 8;
constexpr uint32_t task_root = 0x3C;  // game_state word: the task root

uint32_t kind_record(const uint8_t* rdram, uint32_t object_word) {
    const uint32_t object = load_u32(rdram, object_word);
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}

}  // namespace

// set_preview_light_direction(): the light bytes into game_state, x negated
ZEPHR_FUNC void func_80149370_528A80(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    const uint32_t to = im::game_state_at(im::light_direction);
    store_s8(rdram, to + 0, static_cast<int8_t>(-load_s8(rdram, g::preview_light_direction + 0)));
    store_s8(rdram, to + 1, load_s8(rdram, g::preview_light_direction + 1));
    store_s8(rdram, to + 2, load_s8(rdram, g::preview_light_direction + 2));
}

// sync_preview_model(): the model takes the source's position, angles and scale
ZEPHR_FUNC void func_801493A0_528AB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t source = kind_record(rdram, g::preview_source_object);
    const uint32_t target = kind_record(rdram, g::preview_model_object);
    if (!missing(source) && !missing(target)) {
        for (uint32_t k = 0; k < 3; ++k) {
            store_u32(rdram, target + model::position + 4 * k, load_u32(rdram, source + model::position + 4 * k));
            store_s16(rdram, target + model::angles + 2 * k, load_s16(rdram, source + model::angles + 2 * k));
            store_u32(rdram, target + model::scale + 4 * k, load_u32(rdram, source + model::scale + 4 * k));
        }
    }
    call_guest(rdram, ctx, s11::set_preview_light_direction);
}

// spawn_item_model(task, item, x, y, z, style) -> the object of the item's
// table entry in preview style 1 or 2; 0 for another style
ZEPHR_FUNC void func_801494A4_528BB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t x = arg_u32(ctx, 2), y = arg_u32(ctx, 3), z = arg_word(rdram, ctx, 4);
    const uint32_t style = arg_word(rdram, ctx, 5) & 0xFF;
    const uint32_t index = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_item_slot, arg_u32(ctx, 1) & 0xFF));
    if (style != 1 && style != 2) return return_s32(ctx, 0);
    const uint32_t entry = slot::table + slot::size * index;
    const uint32_t model_entry = load_u8(rdram, entry + (style == 1 ? slot::entry : slot::second_entry));
    GuestFrame frame(ctx, 0x20);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_item_icon, task,
                                                     uint32_t{load_u16(rdram, entry + slot::bank)}, model_entry, x, y, z, style)));
}

// start_item_preview(task, source, item): the preview task and the item's model on the source
ZEPHR_FUNC void func_80149580_528C90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), source = arg_u32(ctx, 1), item = arg_u32(ctx, 2) & 0xFF;
    if (missing(source)) return;
    const uint32_t record = load_u32(rdram, source + obj::small_record);
    uint32_t position[3] = {};
    if (!missing(record))
        for (uint32_t k = 0; k < 3; ++k) position[k] = load_u32(rdram, record + model::position + 4 * k);
    store_u16(rdram, im::game_state_at(im::preview_shown), preview_up);

    GuestFrame frame(ctx, 0x20);
    uint32_t d[5];
    for (uint32_t k = 0; k < 5; ++k) d[k] = load_u32(rdram, g::preview_task_descriptor + 4 * k);
    const uint32_t preview = static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor,
                                                              load_u32(rdram, im::game_state_at(task_root)), d[0], d[1], d[2],
                                                              d[3], d[4], preview_layer));
    store_u32(rdram, g::preview_task, preview);
    uint32_t made = 0;
    // Without a task nothing is spawned: the model would belong to no task.
    if (!missing(preview)) {
        store_u8(rdram, preview + ip::item, static_cast<uint8_t>(item));
        made = static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_item_model, preview, item, position[0], position[1],
                                                position[2], 2u));
    }
    store_u32(rdram, g::preview_model_object, made);
    store_u32(rdram, g::preview_source_object, source);
    call_guest(rdram, ctx, s11::set_preview_light_direction);
    call_guest(rdram, ctx, s11::sync_preview_model);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}

// end_item_preview(): the model gone at once, the task closing over five frames
ZEPHR_FUNC void func_80149684_528D94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t model_object = load_u32(rdram, g::preview_model_object);
    if (!missing(model_object)) call_guest(rdram, ctx, s6::destroy_object, model_object);
    store_u16(rdram, im::game_state_at(im::preview_shown), 0);
    store_u32(rdram, g::preview_model_object, 0);
    store_u32(rdram, g::preview_source_object, 0);
    const uint32_t preview = load_u32(rdram, g::preview_task);
    if (missing(preview)) return;
    store_u16(rdram, preview + ip::countdown, close_frames);
    call_guest(rdram, ctx, s6::set_task_handler, preview, s11::item_preview_task_close_address);
}

// item_preview_task_step(task, objects): the model kept on its source
ZEPHR_FUNC void func_801496E4_528DF4(uint8_t* rdram, zephr_context* ctx) { call_guest(rdram, ctx, s11::sync_preview_model); }

// item_preview_task_close(task): after the countdown the item's resource is released and the task ends
ZEPHR_FUNC void func_80149708_528E18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t left = static_cast<uint16_t>(load_u16(rdram, task + ip::countdown) - 1);
    store_u16(rdram, task + ip::countdown, left);
    if (left != 0) return;
    const int32_t resource = call_guest(rdram, ctx, s11::get_item_resource_id, uint32_t{load_u8(rdram, task + ip::item)});
    call_guest(rdram, ctx, s11::release_resource_id, static_cast<uint32_t>(resource) & 0xFFFF);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
