// The exchange's bookkeeping: the acting side's gauges limited for the action
// it is about to carry out, the spent share of the second gauge of the side
// that was hit, and the persistent hit statistics of both sides.
#include "fight_rules.h"

using namespace velquora::section20::rules;

namespace {

constexpr int16_t full_limit = 100, lost_limit = 70;
constexpr uint32_t statistics_row_size = 14;
constexpr uint16_t statistics_cap = 9999;

bool action_state(uint8_t s) { return s == 2 || (s >= 4 && s <= 7); }

}  // namespace

// clamp_side_gauge(): the acting record keeps copies of both gauges, its
// first gauge is limited to 100 (70 in states 2 and 4..7 when its action does
// not take effect) and, for states 2 and 4..8, its second-gauge deduction is
// the action's cost, at most the second gauge.
ZEPHR_FUNC void func_8022C0A0_5DCF00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = acting_record(rdram);
    const uint8_t s = class_of(rdram, r);
    const int16_t gauge = load_s16(rdram, r + rec::gauge);
    if (s >= 10 && s <= 12) {
        store_u16(rdram, r + rec::limited_gauge, static_cast<uint16_t>(full_limit));
        store_u16(rdram, r + rec::gauge_copy, static_cast<uint16_t>(gauge));
        return;
    }
    const int16_t limit = action_state(s) && load_u8(rdram, r + rec::effect_flag) == 0 ? lost_limit : full_limit;
    const int16_t second = load_s16(rdram, r + rec::second_gauge);
    store_u16(rdram, r + rec::gauge_copy, static_cast<uint16_t>(gauge));
    store_u16(rdram, r + rec::second_gauge_copy, static_cast<uint16_t>(second));
    store_u16(rdram, r + rec::limited_gauge, static_cast<uint16_t>(gauge < limit ? gauge : limit));
    if ((action_state(s) || s == 8) && (r == current_record || two_saved_fighters(rdram))) {
        const int32_t cost = entry_byte(rdram, r, act::second_cost);
        store_u16(rdram, r + rec::second_deduction, static_cast<uint16_t>(second < cost ? second : cost));
    }
    (void)ctx;
}

// update_spent_gauge_percentage(record hit): +0x312 = the spent share of its
// second gauge in per cent, 0 when the other side's state is 4..8 or the hit
// side answered.
ZEPHR_FUNC void func_8022F558_5E03B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint8_t other_state = class_of(rdram, opposite(t));
    if ((other_state >= 4 && other_state <= 8) || load_u8(rdram, t + rec::response_flag) != 0) {
        store_u16(rdram, t + rec::spent_share, 0);
        return;
    }
    const uint8_t severity = load_u8(rdram, t + rec::severity);
    if (other_state != 2 && severity != 3 && severity != 4) return;
    const int32_t maximum = load_s16(rdram, t + rec::second_gauge_max);
    // A record without a second gauge has no share to record: +0x312 stays.
    if (maximum == 0) return;
    const int32_t spent = (maximum - load_s16(rdram, t + rec::second_gauge)) * 100 / maximum;
    store_u16(rdram, t + rec::spent_share, static_cast<uint16_t>(spent));
}

// count_side_hit_statistics(): the slots of the exchange (the current
// record's effect bits, or its action's hit mask when it acted) count one
// each in the acting side's row, up to 9999; nothing counts in modes 10 and 11.
ZEPHR_FUNC void func_8022F424_5E0284(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t side = load_u8(rdram, g::game_state + side_selector);
    uint32_t mask = side != 0 ? load_u8(rdram, current_record + rec::effect_bits) : entry_byte(rdram, current_record, act::hit_mask);
    if (two_saved_fighters(rdram)) return;
    if (side == 0 && (load_u32(rdram, current_record + rec::status) >> mirror_shift & 3) == 3) {
        const uint8_t action = load_u8(rdram, current_record + rec::current_action);
        if (action == 62 || action == 63 || action == 82 || action == 84 || action == 85) mask = (mask << 1) & 0xFF;
        if (action == 83) mask >>= 1;
    }
    const uint32_t row = g::hit_statistics + (side != 0 ? statistics_row_size : 0);
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        const uint16_t count = load_u16(rdram, row + 2 * i);
        if ((mask >> i & 1) != 0 && count < statistics_cap) store_u16(rdram, row + 2 * i, count + 1);
    }
    (void)ctx;
}
