// What a fight makes a combatant grow: growth points for the six stats from
// the own action class and the stats the other combatant's action names, a
// level per stat and call when the points reach the level's threshold; the
// first record's element rates worn down by the other's element attacks; and
// the stat screen's two accessors of the game record's stats.
#include <algorithm>

#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace gsf = velquora::section156::fight::gs;
namespace tally = velquora::section156::fight::tally;
namespace table = velquora::section156::fight::action_table;

constexpr int stats = 6;
constexpr uint16_t points_ceiling = 0xFFFD;  // points at or above it stay
constexpr uint32_t threshold_row_bytes = 198;
constexpr uint16_t highest_row_level = 99;
constexpr uint8_t element_floor = 30;

using velquora::section156::fight::first_record;
using velquora::section156::fight::second_record;

// The growth amount of the own class; 0 when the class grows nothing.
uint16_t growth_amount(const uint8_t* rdram, uint32_t record) {
    const bool actor = load_u8(rdram, record + rec::actor_flag) != 0;
    switch (load_u8(rdram, record + rec::state_class)) {
    case 13: return load_u8(rdram, record + rec::target_flag) != 0 ? 2 : 1;
    case 18: return actor ? 2 : 1;
    case 16: return actor ? 1 : 2;
    case 14:
    case 15:
    case 17: return 1;
    default: return 0;
    }
}

// The stat a byte of the category list feeds: the part ranges of the model.
int stat_of_category(uint8_t b) {
    if (b <= 5) return 1;
    if (b == 6) return 0;
    if (b <= 9) return 3;
    if (b <= 12) return 2;
    if (b <= 15) return 5;
    return 4;
}

}  // namespace

// grow_combatant_stats() -> bit k set when stat k rose
ZEPHR_FUNC void func_80378020_81BC40(uint8_t* rdram, zephr_context* ctx) {
    const bool first_grows = load_u8(rdram, g::game_state + gsf::side_selector) != 0;
    const uint32_t grower = first_grows ? first_record() : second_record();
    const uint32_t other = first_grows ? second_record() : first_record();
    if (velquora::section156::fight::mode_without_computer(rdram)) return return_u32(ctx, 0);
    const uint16_t d = growth_amount(rdram, grower);
    if (d == 0) return return_u32(ctx, 0);

    uint16_t increments[stats] = {};
    const uint8_t other_class = load_u8(rdram, other + rec::state_class);
    if (other_class == 0 || other_class == 1 || other_class == 10) {
        const uint8_t n = load_u8(rdram, other + rec::category_count);
        for (uint32_t i = 0; i < n; ++i) increments[stat_of_category(load_u8(rdram, other + rec::category_list + i))] = d;
    } else {
        const uint8_t growth_bits = load_u8(rdram, load_u32(rdram, other + rec::action_entry) + table::growth_bits);
        for (int k = 0; k < stats; ++k)
            if ((growth_bits >> k) & 1) increments[k] = d;
    }
    for (uint32_t k = 0; k < stats; ++k) {
        const uint32_t at = grower + rec::growth_points + 2 * k;
        const uint16_t points = load_u16(rdram, at);
        if (points < points_ceiling) store_u16(rdram, at, static_cast<uint16_t>(points + increments[k]));
    }

    uint8_t rose = 0;
    const uint32_t tally_record = tally::address();
    const uint32_t thresholds = module_data(g::stat_threshold_base);
    for (uint32_t k = 0; k < stats; ++k) {
        const uint32_t level_at = grower + rec::stat_levels + 2 * k;
        // A level of 0 would read before its row: it counts as level 1. A
        // level beyond the last row never rises (no cap reaches it), so its
        // threshold, which lies outside the row, is not read.
        const uint16_t level = std::max<uint16_t>(load_u16(rdram, level_at), 1);
        if (level > highest_row_level) continue;
        const uint16_t threshold = load_u16(rdram, thresholds + threshold_row_bytes * k + 2 * level);
        if (load_u16(rdram, grower + rec::growth_points + 2 * k) < threshold) continue;
        GuestFrame frame(ctx, 0x18);
        const uint32_t cap = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::level_cap_address))) & 0xFF;
        if (level > cap) continue;
        store_u16(rdram, level_at, static_cast<uint16_t>(level + 1));
        rose |= static_cast<uint8_t>(1u << k);
        store_u8(rdram, tally_record + tally::stat_rises + k, static_cast<uint8_t>(load_u8(rdram, tally_record + tally::stat_rises + k) + 1));
        store_u8(rdram, tally_record + tally::stat_rise_total, static_cast<uint8_t>(load_u8(rdram, tally_record + tally::stat_rise_total) + 1));
    }
    return_u32(ctx, rose);
}

// adapt_element_rates(record) -> the other record
ZEPHR_FUNC void func_80379054_81CC74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    if (record == first_record()) return return_u32(ctx, second_record());
    return_u32(ctx, first_record());
    if (record != second_record()) return;
    const uint16_t mode = load_u16(rdram, g::game_state + gsf::game_mode);
    if (mode == gsf::mode_no_computer_a || mode == gsf::mode_no_computer_b || mode == gsf::mode_both_computer) return;
    const uint8_t action = load_u8(rdram, record + rec::action);
    int element = -1;
    switch (load_u8(rdram, record + rec::state_class)) {
    case 12:
        if (action >= 20 && action <= 27) element = (action - 20) / 2;
        break;
    case 19:
        if (action <= 3) element = action;
        else if (action >= 5 && action <= 7) element = action - 5;
        break;
    default: break;
    }
    if (element < 0) return;
    const uint32_t at = first_record() + rec::element_rates + static_cast<uint32_t>(element);
    const uint8_t rate = load_u8(rdram, at);
    if (rate > element_floor) store_u8(rdram, at, static_cast<uint8_t>(rate - 1));
}

namespace {

// The game record's level byte and value halfword of each stat.
constexpr uint32_t stat_level_offsets[stats] = {0x04, 0x0A, 0x52, 0x53, 0x55, 0x54};
constexpr uint32_t stat_value_offsets[stats] = {0x00, 0x08, 0x40, 0x42, 0x46, 0x44};
uint32_t stat_index(const zephr_context* ctx) {
    const auto k = static_cast<uint8_t>(arg_u32(ctx, 0));
    return k < stats ? k : 0;
}

}  // namespace

// stat_level_number(stat) -> its level byte + 1
ZEPHR_FUNC void func_80378D84_81C9A4(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t level = load_u8(rdram, g::stat_value_record + stat_level_offsets[stat_index(ctx)]);
    return_u32(ctx, static_cast<uint8_t>(level + 1));
}

// stat_current_value(stat) -> its value
ZEPHR_FUNC void func_80378E3C_81CA5C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, g::stat_value_record + stat_value_offsets[stat_index(ctx)]));
}
