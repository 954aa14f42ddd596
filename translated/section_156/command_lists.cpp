// Three builders of the fight command lists: the learned actions of a range of
// action numbers, each with a flag that says whether it can be used now.
// List A (actions 14..33) by the kind's enabling half-word; list B from
// actions 57..61 by the cost, or from actions 65..76 of the category the
// opponent's stance and facing select, by the cost, the distance and the
// opponent's type.
#include <vector>

#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint32_t entry_cost = 0x06, entry_kind = 0x09, entry_category = 0x10;  // u8 each
constexpr uint32_t list_a_count = 0x8038CE18, list_b_count = 0x8038CEC0;  // entries from count + 4, 8 bytes each
constexpr uint32_t list_entry_size = 8, list_entry_table = 4;
constexpr uint32_t kind_2_enable = 0x2C0, kind_3_enable = 0x2C2;  // s16
constexpr uint32_t horizontal_distance = 0xB94;  // f32 of game_state
constexpr float listing_range = 20.0f;

uint32_t table_entry(uint32_t action) { return action_table + action_entry_size * action; }
bool learned(const uint8_t* rdram, uint32_t record, uint32_t action) {
    return load_u8(rdram, record + rec::action_slots + rec::action_slot_size * action) == 1;
}
bool affordable(const uint8_t* rdram, uint32_t record, uint32_t entry) {
    return int32_t{load_s16(rdram, record + rec::energy)} - int32_t{load_u8(rdram, entry + entry_cost)} >= 0;
}
// The count byte and the entries {u8 usable, word table entry} of a list.
template <typename Usable>
void write_list(uint8_t* rdram, uint32_t count_byte, const std::vector<uint32_t>& actions, Usable usable) {
    const uint32_t list = module_data(count_byte);
    store_u8(rdram, list, static_cast<uint8_t>(actions.size()));
    for (size_t i = 0; i < actions.size(); ++i) {
        const uint32_t at = list + list_entry_table + list_entry_size * static_cast<uint32_t>(i), entry = table_entry(actions[i]);
        store_u32(rdram, at + 4, entry);
        store_u8(rdram, at, usable(entry) ? 1 : 0);
    }
}

}  // namespace

// build_command_list_a(record): the count is written also when nothing is learned.
ZEPHR_FUNC void func_803764CC_81A0EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    std::vector<uint32_t> actions;
    for (uint32_t a = 14; a <= 33; ++a)
        if (learned(rdram, record, a)) actions.push_back(a);
    write_list(rdram, list_a_count, actions, [&](uint32_t entry) {
        const uint8_t kind = load_u8(rdram, entry + entry_kind);
        return (kind == 2 && load_s16(rdram, record + kind_2_enable) >= 0) || (kind == 3 && load_s16(rdram, record + kind_3_enable) >= 0);
    });
}

// build_command_list_b(record): with nothing learned list B keeps what it held.
ZEPHR_FUNC void func_80376708_81A328(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    std::vector<uint32_t> actions;
    for (uint32_t a = 57; a <= 61; ++a)
        if (learned(rdram, record, a)) actions.push_back(a);
    if (actions.empty()) return;
    write_list(rdram, list_b_count, actions, [&](uint32_t entry) { return affordable(rdram, record, entry); });
}

// build_command_list_c(record): the class byte is set also when nothing is listed.
ZEPHR_FUNC void func_80376900_81A520(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const bool first = record == g::game_state + rec::current;
    const uint32_t opponent_task = load_u32(rdram, g::game_state + (first ? other_task_word : current_task_word));
    const uint32_t opponent = g::game_state + (first ? rec::other : rec::current);
    int32_t faces = 0;
    {
        GuestFrame frame(ctx, 0x18);
        faces = call_guest(rdram, ctx, s156::opponent_faces_side_direction, record);
    }
    const bool stance_1 = status_field(rdram, opponent, bits::stance_shift, bits::stance_mask) == 1;
    const uint8_t category = stance_1 ? (faces == 1 ? 9 : 7) : (faces == 1 ? 8 : 10);
    const uint8_t klass = stance_1 ? (faces == 1 ? 5 : 4) : (faces == 1 ? 6 : 7);
    store_u8(rdram, record + rec::state_class, klass);
    std::vector<uint32_t> actions;
    for (uint32_t a = 65; a <= 76; ++a)
        if (load_u8(rdram, table_entry(a) + entry_category) == category && learned(rdram, record, a)) actions.push_back(a);
    if (actions.empty()) return;
    const uint16_t type = load_u16(rdram, opponent_task + task_type);
    const bool close = load_f32(rdram, g::game_state + horizontal_distance) < listing_range;
    write_list(rdram, list_b_count, actions, [&](uint32_t entry) {
        return affordable(rdram, record, entry) && close && type != 244 && type != 245 && type != 246;
    });
}
