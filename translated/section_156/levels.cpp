// Levels and growth around a fight: the level cap, the level an experience
// total reaches, the six growth counters reloaded from the stat threshold
// tables, the use count of the action just carried out, the overall level of
// the stored player record, the stat growth of a combatant after a charged
// action, and the experience a won fight awards on the stored record's six
// tracks.
#include <algorithm>

#include "combat_moves.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace gsf = velquora::section156::fight::gs;
namespace tally = velquora::section156::fight::tally;

constexpr uint32_t level_tables = 0x80388410;
constexpr uint32_t experience_steps = level_tables + 0x3DE;
constexpr uint32_t stat_thresholds = level_tables + 0x944, stat_table_stride = 0xC6;
constexpr uint32_t use_accumulators = 0x801840E8;  // one byte per action number
constexpr uint32_t player_record = 0x8017DC40;
constexpr uint32_t player_level = 0x48;            // u16 overall level
constexpr uint32_t track_level_bytes[6] = {0x04, 0x0A, 0x52, 0x53, 0x54, 0x55};
// combatant_record fields of the growth.
constexpr uint32_t growth_counters = 0x6A, stat_levels = 0x82;  // u16 x 6 each
constexpr uint32_t experience_total = 0x52;                       // u16 of the record level_from_experience reads
constexpr uint32_t type_data = 0x2D4, type_growth_mask = 11;
constexpr uint32_t stopped_stats = 0x397;                         // bit k: stat k no longer grows
constexpr uint32_t slot_counter = 4;                              // u8 of an action's 6-byte entry
constexpr uint16_t counter_ceiling = 0xFFFD;
constexpr uint16_t charged_gauge = 80;
constexpr uint8_t class_free_growth = 10;

uint32_t level_cap_now(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::level_cap));
}
bool mode_without_growth(const uint8_t* rdram) {
    const uint16_t mode = load_u16(rdram, g::game_state + gsf::game_mode);
    return mode == gsf::mode_no_computer_a || mode == gsf::mode_no_computer_b || mode == gsf::mode_both_computer;
}
uint32_t first_record() { return g::game_state + rec::current; }
uint32_t second_record() { return g::game_state + rec::other; }
uint16_t threshold(const uint8_t* rdram, uint32_t stat, uint32_t level) {
    return load_u16(rdram, module_data(stat_thresholds) + stat_table_stride * stat + 2 * level);
}
void add_u8(uint8_t* rdram, uint32_t at, uint8_t v) { store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) + v)); }
void add_u16(uint8_t* rdram, uint32_t at, int32_t v) { store_u16(rdram, at, static_cast<uint16_t>(load_u16(rdram, at) + v)); }

// The growth mask of the action a for the type's mask D and the mirror bits b.
uint8_t growth_mask(uint8_t a, uint8_t d, uint8_t b) {
    if (a == 83) return b == 2 ? 0x20 : b == 3 ? 0x10 : 0;
    // With mirror bits 0 or 1 these actions train nothing.
    if (a == 62 || a == 63 || a == 82 || a == 84 || a == 85) return b == 2 ? d : b == 3 ? static_cast<uint8_t>(2 * d) : 0;
    return d;
}

// One experience track of the stored player record.
struct Track {
    uint32_t opponent_value;
    bool opponent_signed;
    uint32_t base_value, player_value, experience, level, thresholds, gains;
};
constexpr Track tracks[6] = {
    {0x00, true, 0x08, 0x00, 0x06, 0x04, 0x630, 0x6F6}, {0x08, true, 0x0A, 0x08, 0x0C, 0x0A, 0x7BC, 0x882},
    {0x58, false, 0x00, 0x40, 0x4A, 0x52, 0x000, 0x0C6}, {0x5A, false, 0x02, 0x42, 0x4C, 0x53, 0x18C, 0x252},
    {0x5C, false, 0x06, 0x46, 0x50, 0x55, 0x4A4, 0x56A}, {0x52, false, 0x04, 0x44, 0x4E, 0x54, 0x318, 0x3DE}};
constexpr uint32_t opponent_base_record = 0x334;
constexpr uint32_t stat_limit = 10000;

}  // namespace

// level_cap() -> 79, 89 or 99 by the cap byte game_state+0x1D (the byte scene
// 23 reads as well; the header's level_cap_selector +0x1E is not this byte).
ZEPHR_FUNC void func_80376D10_81A930(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t b = load_u8(rdram, g::game_state + gsf::level_cap_byte);
    return_u32(ctx, b == 0 ? 79 : b == 1 ? 89 : 99);
}

// level_from_experience(record) -> the level its experience total +0x52 reaches, up to the cap
ZEPHR_FUNC void func_80378EBC_81CADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    if (load_u16(rdram, r + experience_total) <= 100) return return_u32(ctx, 0);
    uint16_t total = 100;
    for (uint32_t n = 1;; ++n) {
        total = static_cast<uint16_t>(total + load_u16(rdram, module_data(experience_steps) + 2 * (n - 1)));
        if (total >= load_u16(rdram, r + experience_total)) return return_u32(ctx, n);
        if (n >= level_cap_now(rdram, ctx)) return return_u32(ctx, n);
    }
}

// load_stat_thresholds(record): each growth counter from its table at the stat's level (0 at level 1)
ZEPHR_FUNC void func_80378F64_81CB84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint16_t level = load_u16(rdram, record + stat_levels + 2 * k);
        store_u16(rdram, record + growth_counters + 2 * k, level == 1 ? uint16_t{0} : threshold(rdram, k, level));
    }
}

// count_action_use(): the use count and counter of the action of the combatant the side byte selects
ZEPHR_FUNC void func_80378B48_81C768(uint8_t* rdram, zephr_context* ctx) {
    if (mode_without_growth(rdram)) return;
    const uint32_t record = load_u8(rdram, g::game_state + gsf::side_selector) == 0 ? first_record() : second_record();
    const uint8_t a = load_u8(rdram, record + rec::action);
    const uint32_t slot = record + rec::action_slots + rec::action_slot_size * a;
    if (load_s16(rdram, slot + rec::slot_uses) < 255) {
        int32_t may_grow = 0;
        {
            GuestFrame frame(ctx, 0x18);
            may_grow = call_guest(rdram, ctx, s156::action_use_within_average, record, uint32_t{a});
        }
        if (may_grow != 0) {
            const uint16_t gauge = load_u16(rdram, record + rec::gauge_copy);
            if (record == second_record() || a > 81 || gauge > 99) {
                add_u16(rdram, slot + rec::slot_uses, 1);
            } else {
                const uint32_t accumulator = use_accumulators + a;
                add_u8(rdram, accumulator, static_cast<uint8_t>(gauge));
                if (load_u8(rdram, accumulator) > 99) {
                    add_u8(rdram, accumulator, static_cast<uint8_t>(-100));
                    add_u16(rdram, slot + rec::slot_uses, 1);
                }
            }
        }
    }
    const uint8_t klass = load_u8(rdram, record + rec::state_class);
    if (klass != 9 && klass != 10 && load_u8(rdram, slot + slot_counter) != 255) add_u8(rdram, slot + slot_counter, 1);
}

// raise_overall_level() -> the level candidate from the six track levels; the stored level never falls
ZEPHR_FUNC void func_8037865C_81C27C(uint8_t* rdram, zephr_context* ctx) {
    uint32_t s = 0;
    for (uint32_t at : track_level_bytes) s += load_u8(rdram, player_record + at);
    const float mean = static_cast<float>(s + 6) / 6.0f;
    const auto v = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(mean) + 0.5));
    if (load_u16(rdram, player_record + player_level) < v) store_u16(rdram, player_record + player_level, v);
    return_u32(ctx, v);
}

// grow_stats_by_list(record) -> the stats that rose one level in this call
ZEPHR_FUNC void func_8037797C_81B59C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    if (mode_without_growth(rdram)) return return_u32(ctx, 0);
    if (load_u16(rdram, r + rec::gauge_copy) < charged_gauge && load_u8(rdram, r + rec::state_class) != class_free_growth)
        return return_u32(ctx, 0);
    const uint32_t other = other_record(r);
    uint16_t step = load_u8(rdram, other + rec::target_flag) != 0 || load_u8(rdram, other + rec::hit_level) == 1 ? 1 : 2;
    if (r == second_record()) step = static_cast<uint16_t>(2 * step);
    const uint8_t d = load_u8(rdram, load_u32(rdram, r + type_data) + type_growth_mask);
    const uint8_t mask = growth_mask(load_u8(rdram, r + rec::action), d, mirror_bits(rdram, r));
    const uint8_t stopped = load_u8(rdram, r + stopped_stats);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t at = r + growth_counters + 2 * k;
        if (((mask >> k) & 1) != 0 && ((stopped >> k) & 1) == 0 && load_u16(rdram, at) < counter_ceiling) add_u16(rdram, at, step);
    }
    uint8_t rose = 0;
    const uint32_t tally_record = tally::address();
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t level_at = r + stat_levels + 2 * k;
        const uint16_t level = load_u16(rdram, level_at);
        if (load_u16(rdram, r + growth_counters + 2 * k) < threshold(rdram, k, level + 1u)) continue;
        if (k != 0 && ((stopped >> k) & 1) != 0) continue;  // stat 0 rises whatever its stop bit says
        if (level > level_cap_now(rdram, ctx)) continue;
        store_u16(rdram, level_at, static_cast<uint16_t>(level + 1));
        rose = static_cast<uint8_t>(rose | (1u << k));
        if (r == first_record()) {
            add_u8(rdram, tally_record + tally::list_rises + k, 1);
            add_u8(rdram, tally_record + tally::list_rise_total, 1);
        }
    }
    return_u32(ctx, rose);
}

// award_fight_experience() -> the tracks whose level rose
ZEPHR_FUNC void func_80376D48_81A968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = player_record, e = second_record(), q = first_record();
    const uint32_t b = load_u32(rdram, e + opponent_base_record);
    uint8_t rose = 0;
    for (uint32_t t = 0; t < 6; ++t) {
        const Track& tr = tracks[t];
        const int32_t opponent = tr.opponent_signed ? int32_t{load_s16(rdram, e + tr.opponent_value)} : int32_t{load_u16(rdram, e + tr.opponent_value)};
        const uint16_t player = load_u16(rdram, p + tr.player_value);
        uint16_t gain = 1;
        // A player value of 0 would divide by zero: the gain is then the least the award gives, 1.
        if (player != 0) {
            const float quotient = static_cast<float>(opponent) * static_cast<float>(load_u16(rdram, b + tr.base_value)) / static_cast<float>(player);
            gain = static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(quotient) + 0.5));
            if (gain == 0) gain = 1;
        }
        const auto x = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{load_u16(rdram, p + tr.experience)} + gain, 0xFFFF));
        store_u16(rdram, p + tr.experience, x);
        const uint32_t thresholds = module_data(level_tables + tr.thresholds), gains = module_data(level_tables + tr.gains);
        uint8_t level = load_u8(rdram, p + tr.level);
        if (x < load_u16(rdram, thresholds + 2 * level)) continue;
        while (level < level_cap_now(rdram, ctx)) {
            uint16_t d = load_u16(rdram, gains + 2 * level);
            if (t == 1) d = load_u16(rdram, thresholds + 2 * level) != 0 ? d : uint16_t{1};
            else if (d == 0) d = 1;
            level = static_cast<uint8_t>(level + 1);
            rose = static_cast<uint8_t>(rose | (1u << t));
            const uint16_t stat = load_u16(rdram, p + tr.player_value);
            const int32_t increase = uint32_t{stat} + d < stat_limit ? int32_t{d} : int32_t{stat_limit - 1} - int32_t{stat};
            store_u16(rdram, p + tr.player_value, static_cast<uint16_t>(stat + increase));
            if (t == 0) {
                add_u16(rdram, p + 0x02, increase);
                add_u16(rdram, q + 0x00, increase);
                add_u16(rdram, q + 0x02, increase);
            }
            store_u8(rdram, p + tr.level, level);
            if (x < load_u16(rdram, thresholds + 2 * level)) break;
        }
    }
    return_u32(ctx, rose);
}
