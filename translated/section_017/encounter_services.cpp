// Services of the encounters and the overlay's sequences: a 5-bit counter in
// the five game flags after a base flag, the encounter group's count after a
// fight, the fades of object chains, the one overlay-wide singleton task, the
// end of the registered aura effect and the release of a resource a few
// frames later.
#include "field_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace object = velquora::kernel::game_object;
namespace field = velquora::section17::field;
using velquora::section17::data_address;

constexpr uint32_t counter_bits = 5;
constexpr uint32_t singleton_layer = 8;
constexpr uint32_t release_layer = 3;
constexpr uint16_t release_countdown = 5;
constexpr uint32_t countdown_field = 0x3C;   // u16
constexpr uint32_t resource_field = 0x94;    // u16
constexpr uint32_t parameter_field = 0xAF;   // u8
constexpr uint32_t model_alpha = 0x4B;       // u8 of the small kind record
constexpr uint32_t sprite_alpha = 0x0B;      // u8 of the sprite's kind record
constexpr uint8_t sprite_fade_step = 17;

int32_t flag_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, flag & 0xFFFF);
}

void store_counter(uint8_t* rdram, zephr_context* ctx, uint32_t base, uint32_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17::store_flag_counter, base, value & 0xFF);
}
uint32_t load_counter(uint8_t* rdram, zephr_context* ctx, uint32_t base) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s17::load_flag_counter, base));
}

uint32_t small_record(const uint8_t* rdram, uint32_t obj) { return load_u32(rdram, obj + object::small_record); }
void hide(uint8_t* rdram, uint32_t obj) { store_u8(rdram, obj + object::visible, 0); }

// The two singleton tasks share one word: at most one of them exists.
uint32_t ensure_singleton(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint32_t parent) {
    if (load_u32(rdram, data_address(g::singleton_task)) != 0) return 0;
    uint32_t made;
    {
        GuestFrame frame(ctx, 0x20);
        made = velquora::section11::create_from_descriptor(rdram, ctx, frame, parent, data_address(descriptor),
                                                            singleton_layer);
    }
    store_u32(rdram, data_address(g::singleton_task), made);
    return made;
}

}  // namespace

// store_flag_counter(base F, value): bits 0..4 of the value into flags F+1..F+5
ZEPHR_FUNC void func_801FA0B0_5AB0B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t base = arg_u32(ctx, 0) & 0xFFFF;
    uint32_t value = arg_u32(ctx, 1) & 0xFF;
    for (uint32_t i = 0; i < counter_bits; ++i) {
        flag_call(rdram, ctx, (value & 1) != 0 ? s11::game_flag_set : s11::game_flag_clear, base + 1 + i);
        value >>= 1;
    }
}

// load_flag_counter(base F) -> the value of flags F+1..F+5
ZEPHR_FUNC void func_801FA13C_5AB13C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t base = arg_u32(ctx, 0) & 0xFFFF;
    uint32_t value = 0;
    uint32_t bit = 1;
    for (uint32_t i = 0; i < counter_bits; ++i) {
        if (flag_call(rdram, ctx, s11::game_flag_test, base + 1 + i) != 0) value = (value + bit) & 0xFF;
        bit <<= 1;
    }
    return_u32(ctx, value);
}

// decrement_group_counter() -> 1 when the last group's count was lowered (never below 0)
ZEPHR_FUNC void func_801FA1C4_5AB1C4(uint8_t* rdram, zephr_context* ctx) {
    int32_t had_no_own_flag;
    {
        GuestFrame frame(ctx, 0x18);
        had_no_own_flag = call_guest(rdram, ctx, s17::get_encounter_had_no_own_flag);
    }
    if (had_no_own_flag == 0) return return_s32(ctx, 0);
    const uint32_t base = load_u16(rdram, data_address(g::spawn_group_flag));
    uint32_t value = load_counter(rdram, ctx, base);
    if (value > 0) --value;
    store_counter(rdram, ctx, base, value);
    return_s32(ctx, 1);
}

// fade_object_chain(first object, step) -> 1 while no object of the chain was hidden by this call
ZEPHR_FUNC void func_801FA248_5AB248(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t step = arg_u32(ctx, 1) & 0xFF;
    int32_t result = 1;
    for (uint32_t obj = arg_u32(ctx, 0); !missing(obj); obj = load_u32(rdram, obj + object::task_next)) {
        const uint32_t k = small_record(rdram, obj);
        if (missing(k)) continue;  // the game does not check
        const int16_t d = static_cast<int16_t>(load_u8(rdram, k + model_alpha) - step);
        store_u8(rdram, k + model_alpha, static_cast<uint8_t>(d));
        if (d < 0) {
            hide(rdram, obj);
            result = 0;
        }
    }
    return_s32(ctx, result);
}

// fade_sprite_chain(first object): 17 off every sprite's alpha, hidden at 16 and below
ZEPHR_FUNC void func_801FA29C_5AB29C(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t obj = arg_u32(ctx, 0); !missing(obj); obj = load_u32(rdram, obj + object::task_next)) {
        const uint32_t k = small_record(rdram, obj);
        if (missing(k)) continue;  // the game does not check
        const uint8_t b = load_u8(rdram, k + sprite_alpha);
        if (b <= 16) hide(rdram, obj);
        store_u8(rdram, k + sprite_alpha, static_cast<uint8_t>(b - sprite_fade_step));
    }
}

// ensure_overlay17_singleton_task() -> 1 when this call created it
ZEPHR_FUNC void func_801FA2E0_5AB2E0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, ensure_singleton(rdram, ctx, g::singleton_task_descriptor, field::state_word(rdram, field::gs::area_root_task)) != 0
                        ? 1
                        : 0);
}

// ensure_overlay17_singleton_task_with_param(parameter) -> 1 when this call created it
ZEPHR_FUNC void func_801FA374_5AB374(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t parameter = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t made = ensure_singleton(rdram, ctx, g::singleton_param_descriptor, 0);
    if (missing(made)) return return_s32(ctx, 0);
    store_u8(rdram, made + parameter_field, parameter);
    return_s32(ctx, 1);
}

// finish_tracked_effect_task() -> 1 when an aura effect task was registered (it fades out from now)
ZEPHR_FUNC void func_801FA5C4_5AB5C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = load_u32(rdram, data_address(g::aura_effect_task));
    if (missing(effect)) return return_s32(ctx, 0);
    field::set_task_handler(rdram, ctx, effect, field::own_code(s17::fade_out_aura_effect_address));
    return_s32(ctx, 1);
}

// spawn_resource_release_task(resource id) -> 1 when created: the id is released on its fifth frame
ZEPHR_FUNC void func_801FA624_5AB624(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint32_t made = field::create_from_own_descriptor(rdram, ctx, g::resource_release_task_descriptor, release_layer);
    if (missing(made)) return return_s32(ctx, 0);
    store_u16(rdram, made + countdown_field, release_countdown);
    store_u16(rdram, made + resource_field, id);
    return_s32(ctx, 1);
}

// resource_release_handler(task): counts down; at 1 the resource is released and the task goes
ZEPHR_FUNC void func_801FA6B0_5AB6B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + countdown_field);
    if (c != 1) return store_u16(rdram, task + countdown_field, static_cast<uint16_t>(c - 1));
    store_u16(rdram, task + countdown_field, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_resource_id, uint32_t{load_u16(rdram, task + resource_field)});
    }
    field::destroy_task(rdram, ctx, task);
}
