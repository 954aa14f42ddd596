// The strike table and its lookups (with the mirror-image substitution), the
// reach test that sorts the distance between the combatants into four bands,
// the striking limb's world position, and the side from which a strike's
// movement meets the opponent.
#include <cstdio>

#include "combat_moves.h"
#include "strike_entry.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint8_t table_end = 87;

uint32_t entry_of_action(uint8_t* rdram, zephr_context* ctx, uint32_t action) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::get_action_strike_entry, action & 0xFF));
}
uint32_t mirror(uint8_t* rdram, zephr_context* ctx, uint32_t action) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::mirror_action, action & 0xFF)) & 0xFF;
}

}  // namespace

namespace velquora::section156 {
uint32_t combatant_strike_entry(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::get_combatant_strike_entry, record));
}
void report_missing_strike_entry(const uint8_t* rdram, const char* where, uint32_t record) {
    std::fprintf(stderr, "%s: no strike entry for action %u nor for action 0; the strike is skipped\n", where,
                 unsigned{load_u8(rdram, record + rec::action)});
}
}  // namespace velquora::section156

// find_strike_entry(key, table): the first 32-byte entry keyed by its byte +0.
// A key of 87 finds nothing: that byte ends the table, it starts no entry.
ZEPHR_FUNC void func_8035FEC8_803AE8(uint8_t* rdram, zephr_context* ctx) {
    const auto key = static_cast<uint8_t>(arg_u32(ctx, 0));
    for (uint32_t entry = arg_u32(ctx, 1);; entry += strike_entry::size) {
        const uint8_t k = load_u8(rdram, entry);
        if (k == table_end) return return_u32(ctx, 0);
        if (k == key) return return_u32(ctx, entry);
    }
}

// get_action_strike_entry(action)
ZEPHR_FUNC void func_8035FF0C_803B2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t action = arg_u32(ctx, 0) & 0xFF;
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s156::find_strike_entry, action, module_data(g::strike_table))));
}

// mirror_action(action): its partner in the first pair that holds it.
ZEPHR_FUNC void func_8035FF38_803B58(uint8_t* rdram, zephr_context* ctx) {
    const auto action = static_cast<uint8_t>(arg_u32(ctx, 0));
    for (uint32_t pair = module_data(g::mirror_action_pairs);; pair += 2) {
        const uint8_t a = load_u8(rdram, pair), b = load_u8(rdram, pair + 1);
        if (a == table_end) break;
        if (a == action) return return_u32(ctx, b);
        if (b == action) return return_u32(ctx, a);
    }
    return_u32(ctx, action);
}

// get_combatant_strike_entry(record): the entry of the current action (its
// mirror image for mirror bits 3), else action 0's. Without either the
// answer is 0 rather than a lookup that never ends; callers skip the strike.
ZEPHR_FUNC void func_8035FFA8_803BC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint32_t action = load_u8(rdram, record + rec::action);
        if (mirrored(rdram, record)) action = mirror(rdram, ctx, action);
        const uint32_t entry = entry_of_action(rdram, ctx, action);
        if (!missing(entry)) return return_u32(ctx, entry);
        store_u8(rdram, record + rec::action, 0);
        store_u8(rdram, record + rec::reach_band, 0);
    }
    return_u32(ctx, 0);
}

// classify_strike_reach(task, action): 0 out of reach .. 3 closest. An action
// without an entry is out of reach.
ZEPHR_FUNC void func_80360090_803CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t action = arg_u32(ctx, 1) & 0xFF;
    uint32_t entry = entry_of_action(rdram, ctx, action);
    if (missing(entry)) return return_u32(ctx, 0);
    const uint32_t model = model_of(rdram, task);
    const auto source = load_u8(rdram, entry + strike_entry::limb_slot) & 3u;
    float s;
    if (source == 0) s = static_cast<float>(static_cast<double>(load_f32(rdram, model + model_size_b)) / load_f64(rdram, module_data(g::reach_divisor_0)));
    else if (source == 1) s = static_cast<float>(static_cast<double>(load_f32(rdram, model + model_size_a)) / load_f64(rdram, module_data(g::reach_divisor_1)));
    else s = static_cast<float>(static_cast<double>(load_f32(rdram, model + model_size_c)) * 100.0 / load_f64(rdram, module_data(g::reach_divisor_2)));
    if (mirrored(rdram, record_of(rdram, task))) {
        action = mirror(rdram, ctx, action);
        entry = entry_of_action(rdram, ctx, action);
        if (missing(entry)) return return_u32(ctx, 0);
    }
    const float factor = load_f32(rdram, entry + strike_entry::reach_factor);
    float r = static_cast<float>(load_f64(rdram, module_data(g::reach_scale)) * static_cast<double>(s * factor));
    uint32_t row = load_u8(rdram, entry + strike_entry::limb_slot);
    if (action == 35) row = 3;
    if (action == 36) r = static_cast<float>(load_f64(rdram, module_data(g::reach_scale_action_36)) * static_cast<double>(factor));
    const float d = load_f32(rdram, g::game_state + separation);
    // The rows follow the limb slot; slots above 4 read past the five rows as the game does.
    const uint32_t margins = module_data(g::reach_margin_table) + 12 * row;
    const float near = load_f32(rdram, margins), middle = load_f32(rdram, margins + 4), far = load_f32(rdram, margins + 8);
    uint32_t band;
    if (static_cast<double>(d) > static_cast<double>(r) * 1.25 + static_cast<double>(far)) band = 0;
    else if (d > r + middle) band = 1;
    else if (d > r + near) band = 2;
    else band = 3;
    return_u32(ctx, band);
}

// get_limb_part_position(out, task, part array, slot)
ZEPHR_FUNC void func_80360394_803FB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    const uint32_t slot = arg_u32(ctx, 3) & 0xFF;
    const uint16_t part = load_u16(rdram, module_data(g::limb_part_table) + 2 * slot);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, model_of(rdram, task), uint32_t{part});
}

// get_strike_limb_position(out, task, part array): the limb of the current
// strike, slots 0-1 and 2-3 exchanged for a mirrored combatant. Without a
// strike entry the result is left as it was (the strike's handler reports it).
ZEPHR_FUNC void func_80360400_804020(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    const uint32_t record = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    const uint32_t entry = combatant_strike_entry(rdram, ctx, record);
    if (missing(entry)) return;
    uint32_t slot = load_u8(rdram, entry + strike_entry::limb_slot);
    if (mirrored(rdram, record) && slot < 4) slot ^= 1;
    call_guest(rdram, ctx, s156::get_limb_part_position, out, task, objects, slot);
}

// classify_point_side(task, -, x, y, z): the quadrant of the opponent's facing
// that the limb's movement to the point comes from.
ZEPHR_FUNC void func_8036048C_8040AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float x = arg_word_f32(rdram, ctx, 2), y = arg_word_f32(rdram, ctx, 3), z = arg_word_f32(rdram, ctx, 4);
    const uint32_t limb = record_of(rdram, task) + rec::limb_position;
    const float dx = x - load_f32(rdram, limb), dy = y - load_f32(rdram, limb + 4), dz = z - load_f32(rdram, limb + 8);
    store_f32(rdram, g::game_state + strike_vector, dx);
    store_f32(rdram, g::game_state + strike_vector + 4, dy);
    store_f32(rdram, g::game_state + strike_vector + 8, dz);
    if (dx * dx + dz * dz == 0.0f) return return_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
    const auto y0 = static_cast<int16_t>(root_yaw(rdram, opponent_of(rdram, task)));
    return_u32(ctx, static_cast<uint32_t>(((y0 - a + 1024) & 0x1FFF) >> 11));
}

// classify_strike_side(task, part array)
ZEPHR_FUNC void func_80360588_8041A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const auto v = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, v + i, 0);
    call_guest(rdram, ctx, s156::get_strike_limb_position, v, task, objects);
    const float x = load_f32(rdram, v), y = load_f32(rdram, v + 4), z = load_f32(rdram, v + 8);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s156::classify_point_side, task, objects, x, y, z)));
}
