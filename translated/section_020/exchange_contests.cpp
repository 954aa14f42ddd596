// Which side prevails when the acting combatant commits an action while the
// other has chosen a response: by the pair of their classes, one of three
// scored contests, a timed chance test, the direct adoption of the counter
// action, or a fixed outcome. The outcome goes into the effect and response
// flags of both records and the responder's response factor.
#include "fight_rules.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;

constexpr uint32_t stance_index_shift = 23;  // state word bits 23-25
constexpr uint8_t factor_cap = 255;

void set_u8(uint8_t* rdram, uint32_t address, uint32_t value) { store_u8(rdram, address, static_cast<uint8_t>(value)); }

int32_t stat_level(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    return call_guest(rdram, ctx, overlay_function(s156::level_from_experience_address), record);
}

float contest_clock_value(const uint8_t* rdram) { return load_f32(rdram, g::game_state + contest_clock); }

void call_contest(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t r, uint32_t a) {
    call_guest(rdram, ctx, overlay_function(address), r, a);
}

enum class Contest { first, second, counter };

struct ContestRule {
    uint32_t divisor;     // of the responder's roll
    int32_t use_penalty;  // per use of the acting move, of 100
    uint8_t win_drop;     // of the response factor when the responder wins, if it stays above it
    uint8_t loss_raise;   // when it loses, up to 255
};

ContestRule rule_of(Contest c) {
    switch (c) {
        case Contest::first: return {1, 2, 5, 20};
        case Contest::second: return {2, 10, 10, 40};
        default: return {3, 10, 20, 80};
    }
}

int32_t responder_score(uint8_t* rdram, zephr_context* ctx, Contest c, uint32_t r, uint32_t a, const ContestRule& rule) {
    const int32_t roll = static_cast<uint16_t>(
        call_guest(rdram, ctx, overlay_function(s20::roll_contest_points_address), r, rule.divisor));
    const uint32_t n = entry_byte(rdram, a, act::move_index);
    const int32_t v = move_value(rdram, r, n);
    const int32_t t = (load_u16(rdram, r + rec::setup_bias) >> 8) & 0x3F;
    const int32_t d52 = static_cast<int16_t>(load_s16(rdram, r + rec::contest_stat) - load_s16(rdram, a + rec::contest_stat));
    const int32_t d54 = load_s16(rdram, r + rec::agility) - load_s16(rdram, a + rec::agility);
    int32_t sum = 0;
    switch (c) {
        case Contest::first: sum = d54 + v + t + load_s8(rdram, r + rec::cycle_bias) + d52 + roll; break;
        case Contest::second: sum = d54 + t + d52 + roll + (v < 0 ? static_cast<int16_t>(2 * v) : v); break;
        case Contest::counter: {
            const uint32_t counter_move = entry_byte(rdram, a, act::counter_action);
            const uint32_t entry = r + rec::moves + rec::move_size * counter_move;
            const int32_t product = load_u8(rdram, entry + rec::move_kind) * load_s16(rdram, entry + rec::move_value);
            sum = d54 + product + t + d52 + roll + (v < 0 ? static_cast<int16_t>(3 * v) : v);
            break;
        }
    }
    const float scaled = static_cast<float>(load_u8(rdram, r + rec::response_factor)) * static_cast<float>(static_cast<int16_t>(sum)) / 100.0f;
    return static_cast<int16_t>(round_half(scaled));
}

int32_t acting_score(uint8_t* rdram, zephr_context* ctx, uint32_t a, const ContestRule& rule) {
    const int32_t p = call_guest(rdram, ctx, overlay_function(s20::level_percentage_address), a);
    const uint32_t n = entry_byte(rdram, a, act::move_index);
    const int32_t v = move_value(rdram, a, n);
    const int32_t uses = load_u8(rdram, a + rec::moves + rec::move_size * n + rec::move_uses);
    const uint32_t k = load_u32(rdram, a + rec::state_word) >> stance_index_shift & 7;
    const int32_t e = entry_byte(rdram, a, act::score_bonus) + static_cast<int8_t>(entry_byte(rdram, a, act::stance_bonus + k));
    const float scaled = static_cast<float>(100 - rule.use_penalty * uses) * static_cast<float>(static_cast<int16_t>(v * p + e)) / 100.0f;
    return static_cast<int16_t>(zephr::trunc_to_s32(scaled));
}

void run_contest(uint8_t* rdram, zephr_context* ctx, Contest c) {
    const uint32_t r = arg_u32(ctx, 0), a = arg_u32(ctx, 1);
    const ContestRule rule = rule_of(c);
    GuestFrame frame(ctx, 0x20);
    const int32_t score_r = responder_score(rdram, ctx, c, r, a, rule);
    const int32_t score_a = acting_score(rdram, ctx, a, rule);
    const bool responder_wins = c == Contest::first ? score_r > score_a : c == Contest::second ? score_a <= score_r : score_a < score_r;
    const uint8_t factor = load_u8(rdram, r + rec::response_factor);
    if (responder_wins) {
        set_u8(rdram, r + rec::effect_flag, 1);
        set_u8(rdram, r + rec::response_flag, 1);
        set_u8(rdram, a + rec::effect_flag, c == Contest::first ? 1 : 0);
        if (c == Contest::counter) {
            const uint8_t counter_action = entry_byte(rdram, a, act::counter_action);
            set_u8(rdram, a + rec::response_flag, 0);
            store_u32(rdram, r + rec::action_record, act::address(counter_action));
            set_u8(rdram, r + rec::current_action, counter_action);
        }
        if (factor > rule.win_drop) set_u8(rdram, r + rec::response_factor, factor - rule.win_drop);
    } else {
        set_u8(rdram, r + rec::effect_flag, 0);
        set_u8(rdram, r + rec::response_flag, 0);
        set_u8(rdram, a + rec::effect_flag, 1);
        const uint32_t raised = factor + rule.loss_raise;
        set_u8(rdram, r + rec::response_factor, raised > factor_cap ? factor_cap : raised);
    }
}

}  // namespace

// dispatch_exchange_contest(): the acting record's class against the
// responder's picks the contest; pairs not listed do nothing.
ZEPHR_FUNC void func_80231B28_5E2988(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = acting_record(rdram), r = opposite(a);
    const uint8_t ca = class_of(rdram, a), cr = class_of(rdram, r);
    GuestFrame frame(ctx, 0x18);
    if ((ca <= 1 || ca == 9 || ca == 10) && cr == 13) return call_contest(rdram, ctx, s20::adopt_counter_action_address, r, a);
    if (ca == 2) {
        switch (cr) {
            case 18: return call_contest(rdram, ctx, s20::exchange_contest_1_address, r, a);
            case 17: return call_contest(rdram, ctx, s20::exchange_contest_2_address, r, a);
            case 16: return call_contest(rdram, ctx, s20::exchange_contest_counter_address, r, a);
            case 13: return set_u8(rdram, r + rec::response_flag, 1);
            case 14:
            case 15: return set_u8(rdram, r + rec::response_flag, 0);
            default: return;
        }
    }
    if (ca >= 4 && ca <= 7 && cr == 14) return call_contest(rdram, ctx, s20::exchange_contest_2_address, r, a);
    if (ca >= 4 && ca <= 8 && cr == 15) return call_contest(rdram, ctx, s20::exchange_contest_counter_address, r, a);
    if (ca == 12 || ca == 19) call_contest(rdram, ctx, s20::resolve_timed_response_address, r, a);
}

// adopt_counter_action(R, A): both actions take effect and R takes A's counter
// action number; a record without an entry gets entry 0.
ZEPHR_FUNC void func_802302D0_5E1130(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0), a = arg_u32(ctx, 1);
    if (entry_of(rdram, r) == 0) store_u32(rdram, r + rec::action_record, act::table);
    if (entry_of(rdram, a) == 0) store_u32(rdram, a + rec::action_record, act::table);
    set_u8(rdram, a + rec::effect_flag, 1);
    set_u8(rdram, r + rec::effect_flag, 1);
    set_u8(rdram, r + rec::current_action, entry_byte(rdram, a, act::counter_action));
}

// resolve_timed_response(R, A): a draw of 0..9 and the contest clock decide
// whether R's response holds, by R's class.
ZEPHR_FUNC void func_80230318_5E1178(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0) == 0 ? current_record : arg_u32(ctx, 0);
    const uint32_t a = arg_u32(ctx, 1) == 0 ? other_record : arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t h = static_cast<uint16_t>(call_guest(rdram, ctx, overlay_function(s20::rng_next_u16_address), 10u));
    const bool late = contest_clock_value(rdram) >= 30.0f;
    switch (class_of(rdram, r)) {
        case 14: {
            const bool holds = h >= 5 && late;
            set_u8(rdram, r + rec::response_flag, holds ? 1 : 0);
            set_u8(rdram, a + rec::effect_flag, holds ? 0 : 1);
            break;
        }
        case 13:
            if (h >= 8 && late) {
                set_u8(rdram, r + rec::response_flag, 0);
                set_u8(rdram, a + rec::effect_flag, 1);
            } else {
                set_u8(rdram, r + rec::current_action, 1);
                set_u8(rdram, r + rec::response_flag, 1);
                set_u8(rdram, a + rec::effect_flag, h == 0 && late ? 0 : 1);
            }
            break;
        case 15:
        case 20:
            set_u8(rdram, r + rec::response_flag, 0);
            set_u8(rdram, a + rec::effect_flag, 1);
            break;
        default: break;
    }
}

// arm_plain_response(record) -> 1: the response holds with action 1.
ZEPHR_FUNC void func_80230484_5E12E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    set_u8(rdram, record + rec::response_flag, 1);
    set_u8(rdram, record + rec::current_action, 1);
    return_u32(ctx, 1);
}

// level_percentage(record) -> the percentage table's byte of its level (at most 99).
ZEPHR_FUNC void func_80230494_5E12F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    int32_t level = stat_level(rdram, ctx, record);
    if (level > 99) level = 99;
    // Levels are never negative; one that were would read the table's first byte.
    if (level < 0) level = 0;
    return_u32(ctx, load_u8(rdram, section20_data(g::level_percentages) + static_cast<uint32_t>(level)));
}

// roll_contest_points(record, d) -> the sum of `level` draws below 200 / level, divided by d, rounded (u16).
ZEPHR_FUNC void func_80230500_5E1360(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t d = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, 0x20);
    const int32_t n = stat_level(rdram, ctx, record);
    uint16_t sum = 0;
    if (n > 0) {
        const uint32_t q = static_cast<uint32_t>(200 / n);
        for (int32_t i = 0; i < n; ++i)
            sum = static_cast<uint16_t>(sum + call_guest(rdram, ctx, overlay_function(s20::rng_next_u16_address), q));
    }
    const float share = static_cast<float>(sum) / static_cast<float>(d);
    return_u32(ctx, static_cast<uint16_t>(round_half(share)));
}

// exchange_contest_1(R, A): R wins when its score is above A's.
ZEPHR_FUNC void func_80230728_5E1588(uint8_t* rdram, zephr_context* ctx) { run_contest(rdram, ctx, Contest::first); }

// exchange_contest_2(R, A): R wins when A's score is not above R's.
ZEPHR_FUNC void func_80230930_5E1790(uint8_t* rdram, zephr_context* ctx) { run_contest(rdram, ctx, Contest::second); }

// exchange_contest_counter(R, A): R wins when A's score is below R's, and then takes A's counter action.
ZEPHR_FUNC void func_80230B58_5E19B8(uint8_t* rdram, zephr_context* ctx) { run_contest(rdram, ctx, Contest::counter); }
