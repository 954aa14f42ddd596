// The second segment's random-number generator, the creation of tasks under
// the parent of their layer in the game state (with a per-layer cap on
// children), the two variants that add one object at a position, a task's
// uniform scale, the game's fatal stop and three tiny task handlers.
#include <cstdio>
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"
#include "zephr/error_report.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace gs = velquora::section11::game_state;
namespace created = velquora::section11::created_task;
namespace kind = velquora::section11::kind_position;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t state = gs::address;

// The low 32 bits of the signed product, as the console's multiply leaves them.
int32_t wrapping_product(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

struct LayerRule {
    uint32_t parent_field;  // game_state offset of the parent task word
    bool counted;
    int32_t cap;            // most children of the layer that still allow one more
};

// Layers 0..8; layer 5 (the caller's parent) and layers above 8 are handled before.
LayerRule layer_rule(const uint8_t* rdram, uint32_t layer) {
    switch (layer) {
        case 0: return {gs::main_character_task, true, 999};
        case 1: return {gs::character_task_4c, true, 999};
        case 2: return {gs::character_task_50, true, 999};
        case 3: return {gs::descriptor_task, true, 999};
        case 4: return {gs::descriptor_task, true, load_s32(rdram, state + gs::layer4_cap)};
        case 6: return {gs::descriptor_task, true, 30};
        case 7: return {gs::character_task_50, true, 48};
        default: return {gs::area_root_task, true, 999};
    }
}

uint32_t find_layer_parent(const uint8_t* rdram, uint32_t layer5_parent, uint32_t layer_word) {
    const uint32_t layer = layer_word & 0xFF;
    if (layer > 8) return load_u32(rdram, state + gs::area_root_task);
    if (layer == 5) return layer5_parent;
    const LayerRule rule = layer_rule(rdram, layer);
    const uint32_t parent = load_u32(rdram, state + rule.parent_field);
    int32_t count = 0;
    if (!missing(parent)) {
        for (uint32_t child = load_u32(rdram, parent + task::first_child); !missing(child);
             child = load_u32(rdram, child + task::next))
            if (load_u8(rdram, child + created::layer) == layer) ++count;
    }
    // Greater than, not greater or equal: a layer may end up with cap + 1 children.
    return count > rule.cap ? 0 : parent;
}

// The five descriptor words travel by value: a1..a3 go to their home slots,
// right below the fifth and sixth argument words, and the task is made from
// the address of the a1 slot. Argument word 6 is the layer.
uint32_t create_layer_task(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry_sp = static_cast<uint32_t>(ctx->r29);
    for (int i = 1; i <= 3; ++i) store_u32(rdram, entry_sp + 4 * i, arg_u32(ctx, i));
    const uint32_t layer5_parent = arg_u32(ctx, 0);
    const uint32_t layer = arg_word(rdram, ctx, 6) & 0xFF;
    const uint32_t parent = find_layer_parent(rdram, layer5_parent, layer);
    if (missing(parent)) return 0;
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::create_task, parent, entry_sp + 4);
}

// Argument words 7..9 are x, y, z; the object's kind record is at `kind_field`.
void create_task_with_object(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint32_t kind_field) {
    const uint32_t entry_sp = static_cast<uint32_t>(ctx->r29);
    const uint32_t layer = arg_word(rdram, ctx, 6) & 0xFF;
    const uint32_t made = create_layer_task(rdram, ctx);
    if (missing(made)) return return_u32(ctx, 0);
    uint32_t obj;
    {
        GuestFrame frame(ctx, 0x18);
        obj = call_guest(rdram, ctx, s6::create_object_wrapper, made, descriptor);
        if (missing(obj)) {
            call_guest(rdram, ctx, s6::destroy_task, made);
            return return_u32(ctx, 0);
        }
    }
    const uint32_t first = load_u32(rdram, made + task::first_object);
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + kind_field);
    if (!missing(record)) {
        store_u32(rdram, record + kind::x, load_u32(rdram, entry_sp + 4 * 7));
        store_u32(rdram, record + kind::y, load_u32(rdram, entry_sp + 4 * 8));
        store_u32(rdram, record + kind::z, load_u32(rdram, entry_sp + 4 * 9));
    }
    store_u32(rdram, made + created::status, load_u32(rdram, made + created::status) | 1u);
    store_u8(rdram, made + created::gravity_divisor, created::default_gravity_divisor);
    store_u8(rdram, made + created::layer, static_cast<uint8_t>(layer));
    return_u32(ctx, made);
}

}  // namespace

// empty_handler_a(task, objects)
ZEPHR_FUNC void func_8012C360_50BA70(uint8_t*, zephr_context*) {}
// empty_handler_b(task, objects)
ZEPHR_FUNC void func_8012C36C_50BA7C(uint8_t*, zephr_context*) {}

// destroy_self_handler(task, objects): destroys its own task.
ZEPHR_FUNC void func_8012C378_50BA88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t self = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, self);
}

// find_layer_parent(parent for layer 5, layer) -> the parent, or 0
ZEPHR_FUNC void func_8012C3A0_50BAB0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, find_layer_parent(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)));
}

// create_task_from_descriptor(parent for layer 5, id, priority, handler A, B, C, layer) -> task or 0
ZEPHR_FUNC void func_8012C4D0_50BBE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer = arg_word(rdram, ctx, 6) & 0xFF;
    const uint32_t made = create_layer_task(rdram, ctx);
    if (missing(made)) return return_u32(ctx, 0);
    store_u8(rdram, made + created::layer, static_cast<uint8_t>(layer));
    store_u8(rdram, made + created::gravity_divisor, created::default_gravity_divisor);
    store_u32(rdram, made + created::status, 0);
    return_u32(ctx, made);
}

// create_task_with_object_a(as create_task_from_descriptor, x, y, z) -> task or 0
ZEPHR_FUNC void func_8012C52C_50BC3C(uint8_t* rdram, zephr_context* ctx) {
    create_task_with_object(rdram, ctx, velquora::globals::object_a_descriptor, object::large_record);
}
// create_task_with_object_b(as create_task_from_descriptor, x, y, z) -> task or 0
ZEPHR_FUNC void func_8012C5F0_50BD00(uint8_t* rdram, zephr_context* ctx) {
    create_task_with_object(rdram, ctx, velquora::globals::object_b_descriptor, object::small_record);
}

// rng_next(range) -> trunc(float(K * double(range * seed'))); f0 keeps the float
ZEPHR_FUNC void func_8012C6B4_50BDC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t seed = load_u16(rdram, state + gs::rng_seed);
    const uint32_t next = (seed * 23 + 2345) % 4535;
    store_u16(rdram, state + gs::rng_seed, static_cast<uint16_t>(next));
    const int32_t product = wrapping_product(arg_s32(ctx, 0), static_cast<int32_t>(next));
    const double scaled = load_f64(rdram, velquora::globals::rng_scale) * static_cast<double>(product);
    const float value = static_cast<float>(scaled);
    return_s32(ctx, zephr::trunc_to_s32(value));
    set_f32(ctx, 0, value);
}

// set_task_uniform_scale(task, scale bits): the first object's kind record
// (its large record, else its small one) gets the scale on all three axes.
ZEPHR_FUNC void func_8012C71C_50BE2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t target = arg_u32(ctx, 0);
    const uint32_t scale = arg_u32(ctx, 1);
    if (missing(target)) return;
    const uint32_t first = load_u32(rdram, target + task::first_object);
    if (missing(first)) return;
    uint32_t record = load_u32(rdram, first + object::large_record);
    if (missing(record)) record = load_u32(rdram, first + object::small_record);
    if (missing(record)) return;
    for (uint32_t field : {kind::scale_x, kind::scale_y, kind::scale_z}) store_u32(rdram, record + field, scale);
}

// halt_game(code): the game's fatal stop. The console stops at a store to
// address 0; here the code stays in its home slot and the program ends.
ZEPHR_FUNC void func_8012C778_50BE88(uint8_t* rdram, zephr_context* ctx) {
    const int32_t code = arg_s32(ctx, 0);
    store_s32(rdram, static_cast<uint32_t>(ctx->r29), code);
    char text[80];
    std::snprintf(text, sizeof text, "halt_game: the game stopped with code %d", code);
    zephr::show_error_message(text);
    zephr::exit_with_error(__FILE__, __LINE__, "halt_game", 1);
}
