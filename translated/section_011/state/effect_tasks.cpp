// Short-lived effect tasks: one filled from a fixed descriptor with eighteen
// parameters (position, velocity, fall, two colours, alpha and its change,
// scale, effect record and loop bit), or one of eight prepared effects at a
// point; the init of an effect whose look comes from a table of effect
// records; the handler that moves, drops and fades such an effect and removes
// it once it has faded or its animation has ended; and the reset of the
// effect marker bytes.
#include <bit>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/descriptor_task.h"
#include "velquora/section_011/effect_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace object = velquora::kernel::game_object;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t effect_parent = 0x3C;  // game_state: the parent of layer-4 tasks
constexpr uint32_t effect_layer = 4, wide_effect_layer = 6;
constexpr uint32_t minimum_free_tasks = 33;
constexpr uint32_t effect_sort_key = 0x80000300;
constexpr uint16_t effects_pausable = 0x10;
constexpr uint32_t animation_ended = 0x20;
constexpr int32_t faded = 23;

namespace effect = velquora::section11::effect_task;
namespace effect_record = velquora::section11::effect_record;

constexpr uint32_t kind_alpha = 0x4B;  // the kind record's colour alpha

}  // namespace

// table_effect_init(task, objects): the effect's object from its record, placed, scaled and coloured; then the fade handler.
ZEPHR_FUNC void func_80129C20_509330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t rec = effect_record::record_address(load_u8(rdram, task + effect::record_index));
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, copy + 4 * i, load_u32(rdram, globals::object_b_descriptor + 4 * i));
    store_u32(rdram, copy + 4, load_u32(rdram, rec + effect_record::sort_key));
    if (call_guest(rdram, ctx, s6::create_object, task, copy) == 0) {
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t kind = load_u32(rdram, load_u32(rdram, objects) + object::small_record);
    for (uint32_t i = 0; i < 3; ++i) {
        store_u32(rdram, kind + 0x04 + 4 * i, load_u32(rdram, task + effect::start + 4 * i));
        store_u32(rdram, kind + 0x18 + 4 * i, load_u32(rdram, task + effect::scale));
    }
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, kind + 0x48 + i, load_u8(rdram, task + effect::colour + i));
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, kind + 0x4C + i, load_u8(rdram, task + effect::second_colour + i));
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, uint32_t{load_u16(rdram, rec + effect_record::model_bank)},
               uint32_t{load_u16(rdram, rec + effect_record::model_entry)});
    const uint16_t animation = load_u16(rdram, rec + effect_record::animation_bank);
    if (animation != 0) {
        frame.set_stack_argument(rdram, 0x10, (load_u8(rdram, task + effect::loop) & 1) != 0 ? 1u : 0u);
        frame.set_stack_argument(rdram, 0x14, 0u);
        call_guest(rdram, ctx, s11::start_task_animation, task, uint32_t{animation},
                   uint32_t{load_u16(rdram, rec + effect_record::animation_entry)}, std::bit_cast<uint32_t>(1.0f));
    }
    const uint16_t extra = load_u16(rdram, rec + effect_record::extra_bank);
    if (extra != 0) {
        frame.set_stack_argument(rdram, 0x10, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, task, uint32_t{extra},
                   uint32_t{load_u16(rdram, rec + effect_record::extra_entry)}, 0u);
    }
    store_u32(rdram, kind + 0x24, load_u32(rdram, rec + effect_record::render_word));
    store_u32(rdram, kind + 0x30, load_u32(rdram, rec + effect_record::display_data) | 0x40000000);
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::fading_effect_update_handler_address);
}

// fading_effect_update_handler(task, objects): the effect moves, falls and fades; gone when faded or its animation ended.
ZEPHR_FUNC void func_80129E68_509578(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const bool pausable = (load_u16(rdram, state + gs::player_status) & effects_pausable) != 0;
    call_guest(rdram, ctx, pausable ? s6::set_task_pausable : s6::clear_task_pausable, task);
    const uint32_t first = load_u32(rdram, objects);
    const uint32_t rec = missing(first) ? 0 : load_u32(rdram, first + object::small_record);
    if (missing(rec)) return;
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, rec + 0x04 + 4 * i, load_f32(rdram, rec + 0x04 + 4 * i) + load_f32(rdram, task + effect::velocity + 4 * i));
    store_f32(rdram, task + effect::velocity + 4, load_f32(rdram, task + effect::velocity + 4) + load_f32(rdram, task + effect::fall));
    int32_t a = static_cast<int32_t>(load_u8(rdram, rec + kind_alpha)) + load_s16(rdram, task + effect::alpha_change);
    if (a <= faded) a = 0;
    else if (a >= 256) a = 255;
    store_u8(rdram, rec + kind_alpha, static_cast<uint8_t>(a));
    if ((load_u32(rdram, task + effect::status) & animation_ended) != 0 || a == 0) call_guest(rdram, ctx, s6::destroy_task, task);
}

// reset_table_75d78(): the first bytes of the eight marker entries to 0xFF, the last to 0.
ZEPHR_FUNC void func_80129F70_509680(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < 7; ++i) store_u8(rdram, globals::effect_marker_table + 4 * i, 0xFF);
    store_u8(rdram, globals::effect_marker_table + 4 * 7, 0);
}

// spawn_task_from_table_75c40(x, y, z, velocity x, y, z, fall, colour, second colour, alpha, alpha change,
// scale, record, loop) -> 1 when an effect task was made. Byte arguments are their words' low bytes.
ZEPHR_FUNC void func_80129FB8_5096C8(uint8_t* rdram, zephr_context* ctx) {
    uint32_t word[18];
    word[0] = std::bit_cast<uint32_t>(arg_f32(ctx, 0));
    word[1] = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    for (int i = 2; i < 18; ++i) word[i] = arg_word(rdram, ctx, i);
    const auto byte = [&](int i) { return static_cast<uint8_t>(word[i]); };
    GuestFrame frame(ctx, 0x30);
    if (static_cast<uint32_t>(call_guest(rdram, ctx, s6::count_free_tasks)) < minimum_free_tasks) return return_s32(ctx, 0);
    const uint32_t task = velquora::section11::create_from_descriptor(rdram, ctx, frame, load_u32(rdram, state + effect_parent),
                                                                      globals::effect_task_descriptor, effect_layer);
    if (missing(task)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, task + effect::velocity + 4 * i, word[3 + i]);
    store_u32(rdram, task + effect::fall, word[6]);
    store_s16(rdram, task + effect::alpha_change, static_cast<int8_t>(byte(14)));
    store_u8(rdram, task + effect::loop, byte(17));
    store_u16(rdram, task + effect::start_delay, 0);
    store_u8(rdram, task + effect::record_index, byte(16));
    store_u32(rdram, task + effect::scale, word[15]);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, task + effect::start + 4 * i, word[i]);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, task + effect::colour + i, byte(7 + static_cast<int>(i)));
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, task + effect::second_colour + i, byte(10 + static_cast<int>(i)));
    store_u8(rdram, task + effect::alpha, byte(13));
    return_s32(ctx, 1);
}

// spawn_effect_task_by_kind(parent, x, y, z, scale, kind) -> the task or 0
ZEPHR_FUNC void func_8012A0F0_509800(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0), x = arg_u32(ctx, 1), y = arg_u32(ctx, 2), z = arg_u32(ctx, 3);
    const uint32_t scale = arg_word(rdram, ctx, 4), kind = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x30);
    if (kind >= 8) return return_u32(ctx, 0);
    const uint32_t layer = kind == 3 || kind == 7 ? wide_effect_layer : effect_layer;
    const uint32_t d = globals::effect_kind_descriptors + 20 * kind;
    const uint32_t words[] = {load_u32(rdram, d + 12), load_u32(rdram, d + 16), layer, x, y, z};
    for (uint32_t i = 0; i < 6; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    const uint32_t task = static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::create_task_with_object_b, parent, load_u32(rdram, d), load_u32(rdram, d + 4), load_u32(rdram, d + 8)));
    if (missing(task)) return return_u32(ctx, 0);
    call_guest(rdram, ctx, s6::set_object_sort_key, load_u32(rdram, task + velquora::kernel::game_task::first_object),
               effect_sort_key);
    call_guest(rdram, ctx, s11::set_task_uniform_scale, task, scale);
    return_u32(ctx, task);
}
