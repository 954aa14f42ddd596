// What a fight adds to a combatant's repertoire: the first record learns the
// action that the other combatant's action teaches once it has met it often
// enough; the spread of the use counters decides whether one more use of an
// action still counts; and the action of the side the fight follows earns
// mastery in the game's persistent tables.
#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace gsf = velquora::section156::fight::gs;
namespace tally = velquora::section156::fight::tally;
namespace table = velquora::section156::fight::action_table;

constexpr uint8_t learned = 2;
constexpr int32_t counter_ceiling = 255;
constexpr uint8_t required_model_kind = 3;
constexpr uint32_t model_kind = 0x74;
constexpr uint32_t pair_limit = 34, first_group_end = 14, learnable_end = 82;

using velquora::section156::fight::first_record;
using velquora::section156::fight::second_record;
uint32_t slot(uint32_t record, uint32_t action) { return record + rec::action_slots + rec::action_slot_size * action; }
void raise_u8(uint8_t* rdram, uint32_t address, uint8_t by) {
    store_u8(rdram, address, static_cast<uint8_t>(load_u8(rdram, address) + by));
}

// Appends one learned action to the fight's tally; the list ends where the
// per-stat counts begin, and an action that no longer fits is not listed.
void append_learned(uint8_t* rdram, uint8_t action) {
    const uint32_t record = tally::address();
    const uint8_t count = load_u8(rdram, record + tally::learned_count);
    if (count >= tally::learned_capacity) return;
    store_u8(rdram, record + tally::learned_list + count, action);
    store_u8(rdram, record + tally::learned_count, static_cast<uint8_t>(count + 1));
}

// The gain of one meeting with the taught action t of entry E.
int32_t meeting_gain(const uint8_t* rdram, uint32_t entry, uint32_t t) {
    if (load_u16(rdram, g::game_state + gsf::game_mode) == gsf::mode_single_gain) return 1;
    const int32_t o = load_u16(rdram, g::game_state + gsf::learning_level) / 10;
    // The level byte lies t entries after E; past the table's end there is
    // no level to compare, and the meeting gains nothing.
    const uint32_t index = (entry - g::action_records) / table::entry_size;
    if (entry < g::action_records || index + t >= table::entries) return 0;
    const int32_t m = load_u8(rdram, entry + table::entry_size * t + table::level_byte);
    return m < o ? ((o - m + 1) & 0xFF) : 1;
}

}  // namespace

// learn_action_from_opponent() -> 1 when an action was learned
ZEPHR_FUNC void func_80378764_81C384(uint8_t* rdram, zephr_context* ctx) {
    if (velquora::section156::fight::mode_without_computer(rdram)) return return_u32(ctx, 0);
    const uint32_t entry = load_u32(rdram, second_record() + rec::action_entry);
    const uint8_t t = load_u8(rdram, entry + table::taught_action);
    if (t == 35 || t == 36) return return_u32(ctx, 0);
    if (load_u8(rdram, g::game_state + gsf::side_selector) == 0) return return_u32(ctx, 0);
    const uint32_t model = load_u32(rdram, g::game_state + gsf::second_model_record);
    if (load_u8(rdram, model + model_kind) != required_model_kind) return return_u32(ctx, 0);
    const uint32_t own = slot(first_record(), t);
    if (load_u8(rdram, own + rec::slot_ownership) != 0) return return_u32(ctx, 0);

    const int32_t sum = load_s16(rdram, own + rec::slot_uses) + meeting_gain(rdram, entry, t);
    const auto uses = static_cast<int16_t>(sum >= counter_ceiling + 1 ? counter_ceiling : sum);
    store_s16(rdram, own + rec::slot_uses, uses);
    if (load_u8(rdram, entry + table::learn_count) > uses) return return_u32(ctx, 0);

    const uint8_t taught = load_u8(rdram, entry + table::taught_action);
    if (taught < pair_limit) {
        const auto partner = static_cast<uint8_t>(taught ^ 1);
        store_u8(rdram, slot(first_record(), taught) + rec::slot_ownership, learned);
        store_u8(rdram, slot(first_record(), partner) + rec::slot_ownership, learned);
        append_learned(rdram, taught);
        append_learned(rdram, partner);
        raise_u8(rdram, first_record() + (taught < first_group_end ? rec::learned_0_13 : rec::learned_14_33), 2);
        return return_u32(ctx, 1);
    }
    if (taught < learnable_end) {
        store_u8(rdram, slot(first_record(), taught) + rec::slot_ownership, learned);
        append_learned(rdram, taught);
        raise_u8(rdram, first_record() + rec::learned_34_up, 1);
        return return_u32(ctx, 1);
    }
    return_u32(ctx, 0);
}

namespace {

uint16_t use_sum(const uint8_t* rdram, uint32_t record, uint32_t from, uint32_t to) {
    uint16_t sum = 0;
    for (uint32_t n = from; n <= to; ++n) sum = static_cast<uint16_t>(sum + load_s16(rdram, slot(record, n) + rec::slot_uses));
    return sum;
}

}  // namespace

// action_use_within_average(record, action) -> 1 while one more use still counts
ZEPHR_FUNC void func_803789B0_81C5D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const auto t = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint16_t s0 = use_sum(rdram, record, 0, 13), s1 = use_sum(rdram, record, 14, 33), s2 = use_sum(rdram, record, 37, 76);
    const int32_t e = load_s16(rdram, slot(record, t) + rec::slot_uses);
    constexpr int32_t group_margin = 21, overall_margin = 51;
    if (t <= 13 && e - s0 / 14 >= group_margin) return return_u32(ctx, 0);
    if (t >= 14 && t <= 33 && e - s1 / 20 >= group_margin) return return_u32(ctx, 0);
    if (t >= 37 && e - s2 / 40 >= group_margin) return return_u32(ctx, 0);
    const uint16_t all = static_cast<uint16_t>(s0 + s1 + s2);
    return_u32(ctx, e - all / 74 < overall_margin ? 1 : 0);
}

// raise_action_mastery()
ZEPHR_FUNC void func_80378CF0_81C910(uint8_t* rdram, zephr_context*) {
    const bool second = load_u8(rdram, g::game_state + gsf::side_selector) != 0;
    const uint8_t t = load_u8(rdram, (second ? second_record() : first_record()) + rec::action);
    const uint32_t progress = g::action_mastery_progress + t;
    const auto value = static_cast<uint8_t>(load_u8(rdram, progress) + 50);
    store_u8(rdram, progress, value);
    if (value < 100) return;
    store_u8(rdram, progress, static_cast<uint8_t>(value - 100));
    const uint32_t count = g::action_mastery_slots + 6u * t + 2;
    const int16_t mastery = load_s16(rdram, count);
    if (mastery <= 254) store_s16(rdram, count, static_cast<int16_t>(mastery + 1));
}
