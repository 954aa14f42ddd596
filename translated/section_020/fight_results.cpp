// The bookkeeping around and after a fight: the exchange and attempt
// counters, the random item reward, the commit of the fight into the saved
// records, the saved rank, the stat bonus levels, a move's use counter, and
// the fight's grade and the combatant's fighting style.
#include <utility>

#include "fight_rules.h"
#include "velquora/section_156.h"
#include "velquora/section_011.h"

using namespace velquora::section20::rules;

namespace {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

constexpr uint32_t move_count = 86;
constexpr uint32_t item_unsuitable = velquora::section_156::reward_item_unsuitable_address;
constexpr uint32_t store_item_counts = velquora::section_156::copy_item_counts_address;
constexpr uint32_t advance_action_progress = velquora::section_156::raise_action_mastery_address;

// Record fields.
constexpr uint32_t exchanges = 0x2FB, attempts = 0x2FC, successes = 0x2FD, reward_kind = 0x2FF;
constexpr uint32_t opponent_index = 0x395, copied_bytes = 0xA2;
constexpr uint32_t derived_block = 0x6A, second_block = 0x76;

// Saved record fields.
namespace saved {
constexpr uint32_t health = 0x02, rank = 0x0E, weights = 0x10, levels = 0x1C, derived = 0x28, second_block = 0x34;
constexpr uint32_t rank_source = 0x48, counters = 0x56, copied_bytes = 0x62;
constexpr uint32_t attempts = 0x66, other_attempts = 0x74, successes = 0x82, other_successes = 0x84;
constexpr uint32_t success_share = 0x86, other_success_share = 0x87, attack_bonus = 0x88, defence_bonus = 0x89;
constexpr uint32_t grades = 0x8E;
}  // namespace saved
constexpr uint32_t earned_attack = 2, earned_defence = 3;  // in saved_bonus_levels

constexpr uint32_t scene_id = 0x04;
constexpr uint8_t byte_cap = 255;
constexpr uint32_t no_opponent = 38, opponent_bits = 48;

uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, overlay_function(s20::rng_next_u16_address), n));
}
void bump_byte(uint8_t* rdram, uint32_t address) {
    const uint8_t v = load_u8(rdram, address);
    if (v < byte_cap) store_u8(rdram, address, static_cast<uint8_t>(v + 1));
}
// A float turned into an unsigned integer: a negative value becomes all ones.
uint32_t to_unsigned(double value) { return static_cast<uint32_t>(zephr::trunc_to_u64(value)); }

// successes / attempts as a per-cent byte, 0 without attempts.
uint8_t success_share(uint16_t hits, uint16_t tries) {
    if (tries == 0) return 0;
    const float share = static_cast<float>(hits) / static_cast<float>(tries) * 100.0f;
    return static_cast<uint8_t>(to_unsigned(static_cast<double>(share)));
}

void add_u16(uint8_t* rdram, uint32_t address, uint32_t amount) {
    store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) + amount));
}

}  // namespace

// bump_side_counter() -> the other record's exchange count (255 at its cap):
// the acting record's attempt, unless its class is 11, and both exchange counts.
ZEPHR_FUNC void func_80231CEC_5E2B4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t acting = acting_record(rdram);
    if (load_u8(rdram, acting + attempts) < byte_cap && class_of(rdram, acting) != 11)
        store_u8(rdram, acting + attempts, static_cast<uint8_t>(load_u8(rdram, acting + attempts) + 1));
    bump_byte(rdram, current_record + exchanges);
    bump_byte(rdram, other_record + exchanges);
    return_u32(ctx, load_u8(rdram, other_record + exchanges));
}

// grant_random_item_reward(x, y, z, a3, drop flag) -> the item added to the
// current record, or 0 (refused, at the count cap, or dropped into the scene).
ZEPHR_FUNC void func_80231D84_5E2BE4(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1);
    const uint32_t z = arg_u32(ctx, 2);
    const int16_t a3 = static_cast<int16_t>(arg_u32(ctx, 3));
    const uint8_t drop = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    GuestFrame frame(ctx, 0x28);
    const uint16_t scene = load_u16(rdram, g::game_state + scene_id);
    const bool special = two_saved_fighters(rdram) || scene == 27 || scene == 33 || scene == 95 || scene > 180;
    if (special && load_u8(rdram, g::reward_gate) == 0) return return_u32(ctx, 0);
    const uint8_t kind = load_u8(rdram, current_record + reward_kind);
    if (kind >= 2) return return_u32(ctx, 0);
    uint32_t item;
    if (kind == 1) {
        const int32_t m = load_s16(rdram, current_record + rec::max_health);
        if (m < 500) item = rng(rdram, ctx, static_cast<uint32_t>(m / 100)) < 3 ? 1 : 2;
        else if (m < 1000) item = rng(rdram, ctx, static_cast<uint32_t>(m / 100 - 4)) < 2 ? 2 : 3;
        else item = rng(rdram, ctx, static_cast<uint32_t>(m / 100 - 9)) < 2 ? 3 : 4;
    } else {
        // The first draw, then up to 100 redraws; when the last still does not suit, item 10.
        item = rng(rdram, ctx, 37) + 1;
        for (int redraws = 0;
             call_guest(rdram, ctx, overlay_function(item_unsuitable), current_record, item) != 0; ++redraws) {
            if (redraws == 100) {
                item = 10;
                break;
            }
            item = rng(rdram, ctx, 37) + 1;
        }
    }
    if (item < 1 || item > 37) return return_u32(ctx, 0);
    if (call_guest(rdram, ctx, s11::get_item_count, item, 1) > 98) return return_u32(ctx, 0);
    if (drop != 0 && mode(rdram) != 5) {
        const int32_t id = call_guest(rdram, ctx, s11::add_live_placement, x, y, z, static_cast<int32_t>(a3), 0u, item, 0u);
        call_guest(rdram, ctx, s11::mark_placement_10, id);
        return return_u32(ctx, 0);
    }
    const uint32_t count = current_record + rec::item_counts + item;
    store_u8(rdram, count, static_cast<uint8_t>(load_u8(rdram, count) + 1));
    return_u32(ctx, item);
}

// update_saved_rank(): the saved rank 1..5 by steps of 8 of its source value.
ZEPHR_FUNC void func_80232278_5E30D8(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    const uint16_t source = load_u16(rdram, g::saved_combatant_record + saved::rank_source);
    const uint16_t rank = source < 8 ? 1 : source < 16 ? 2 : source < 24 ? 3 : source < 32 ? 4 : 5;
    store_u16(rdram, g::saved_combatant_record + saved::rank, rank);
}

// commit_fight_results(): the fight's hit points, moves, blocks, counters,
// success shares, item counts and the opponent met, into the saved records.
ZEPHR_FUNC void func_802322E8_5E3148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t s = g::saved_combatant_record, cur = current_record, oth = other_record;
    GuestFrame frame(ctx, 0x18);
    store_u16(rdram, s + saved::health, load_u16(rdram, cur + rec::health));
    copy_guest_bytes(rdram, s + saved::copied_bytes, cur + copied_bytes, 4);
    for (uint32_t k = 0; k < move_count; ++k) {
        const uint32_t from = cur + rec::moves + rec::move_size * k, to = g::saved_move_table + rec::move_size * k;
        const uint8_t kind = load_u8(rdram, from + rec::move_kind);
        store_u8(rdram, to + rec::move_kind, kind == 2 ? 1 : kind);
        store_u16(rdram, to + rec::move_value, kind == 2 ? 0 : load_u16(rdram, from + rec::move_value));
    }
    const std::pair<uint32_t, uint32_t> blocks[] = {{saved::counters, rec::slot_counters}, {saved::weights, rec::part_levels},
                                                    {saved::levels, rec::slot_weights},   {saved::derived, derived_block},
                                                    {saved::second_block, second_block}};
    for (const auto& [to, from] : blocks) copy_guest_bytes(rdram, s + to, cur + from, 12);
    const struct {
        uint32_t record, tries, hits, share;
    } sides[] = {{cur, saved::attempts, saved::successes, saved::success_share},
                 {oth, saved::other_attempts, saved::other_successes, saved::other_success_share}};
    for (const auto& side : sides) {
        add_u16(rdram, s + side.tries, load_u8(rdram, side.record + attempts));
        add_u16(rdram, s + side.hits, load_u8(rdram, side.record + successes));
        store_u8(rdram, s + side.share, success_share(load_u16(rdram, s + side.hits), load_u16(rdram, s + side.tries)));
    }
    call_guest(rdram, ctx, overlay_function(store_item_counts), cur, 0);
    const uint32_t k = load_u8(rdram, oth + opponent_index);
    auto see = [&](uint32_t bit) {
        const uint32_t at = g::seen_opponent_bits + (bit >> 3);
        store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) | 1u << (bit & 7)));
    };
    if (k != no_opponent && k < opponent_bits) see(k);
    if (k == 40) see(41);
}

// scale_stats_by_bonus_levels(): the current record's attack and defence
// stats raised by a step per saved and earned bonus level.
ZEPHR_FUNC void func_80232820_5E3680(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    const uint32_t s = g::saved_combatant_record;
    const struct {
        uint32_t stat, base, earned, step;
    } stats[] = {{rec::attack_stat, saved::attack_bonus, earned_attack, 0},
                 {rec::defence_stat, saved::defence_bonus, earned_defence, 8}};
    for (const auto& st : stats) {
        const double levels = load_u8(rdram, s + st.base) + load_u8(rdram, g::saved_bonus_levels + st.earned);
        const double factor = 1.0 + data_f64(rdram, g::bonus_level_steps + st.step) * levels;
        const double value = factor * load_u16(rdram, current_record + st.stat);
        store_u16(rdram, current_record + st.stat, static_cast<uint16_t>(to_unsigned(value)));
    }
}

// award_bonus_levels(): ten more attempts than the opponent earn an attack
// level (to a sum of 5); ten fewer a defence level (to a sum of 2).
ZEPHR_FUNC void func_802329F8_5E3858(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    const int32_t d = load_u8(rdram, current_record + attempts) - load_u8(rdram, other_record + attempts);
    const uint32_t s = g::saved_combatant_record, earned_a = g::saved_bonus_levels + earned_attack,
                   earned_d = g::saved_bonus_levels + earned_defence;
    if (d >= 10 && load_u8(rdram, s + saved::attack_bonus) + load_u8(rdram, earned_a) <= 4)
        store_u8(rdram, earned_a, static_cast<uint8_t>(load_u8(rdram, earned_a) + 1));
    else if (-d >= 10 && load_u8(rdram, s + saved::defence_bonus) + load_u8(rdram, earned_d) <= 1)
        store_u8(rdram, earned_d, static_cast<uint8_t>(load_u8(rdram, earned_d) + 1));
}

// grade_fight_performance() -> grade 0..6 of the current combatant's fight,
// counted in the saved record.
ZEPHR_FUNC void func_80232A80_5E38E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t cur = current_record;
    const int32_t f = load_u8(rdram, cur + rec::strong_hits), e = load_u8(rdram, cur + attempts);
    const uint16_t d = load_u16(rdram, cur + rec::full_gauge_frames);
    int16_t s;
    switch (load_u8(rdram, g::game_state + opponent_boost)) {
        case 0:
            // No attempts: the quotient term counts 0.
            s = static_cast<int16_t>((e == 0 ? 0 : static_cast<uint16_t>(30 * f) / static_cast<uint16_t>(e)) - d / 10 + 70);
            break;
        case 1: s = static_cast<int16_t>(4 * f - 2 * e - d / 10 + 95); break;
        case 2: s = static_cast<int16_t>(2 * f - 2 * e - d / 5 + 95); break;
        default: s = 0; break;  // no formula: the score starts at 0
    }
    for (uint32_t k = 0; k < 34; ++k)
        if (load_u8(rdram, cur + rec::moves + rec::move_size * k + rec::move_uses) >= 3) s = static_cast<int16_t>(s - 10);
    const uint8_t cls = class_of(rdram, cur);
    if (cls >= 2 && cls <= 8) s = static_cast<int16_t>(s + 30);
    if (cls == 12) s = static_cast<int16_t>(s - 30);
    else if (load_u16(rdram, other_record + rec::weakening) == 0xFFFF) s = static_cast<int16_t>(s - 30);
    const uint32_t grade = s < 0 ? 6 : s >= 95 ? 0 : s >= 85 ? 1 : s >= 70 ? 2 : s >= 50 ? 3 : s >= 30 ? 4 : s >= 15 ? 5 : 6;
    const uint32_t counter = g::saved_combatant_record + saved::grades + 2 * grade;
    if (load_u16(rdram, counter) != 0xFFFF) store_u16(rdram, counter, static_cast<uint16_t>(load_u16(rdram, counter) + 1));
    return_u32(ctx, grade);
}

// classify_fighting_style(combatant task): the group of moves whose values
// hold more than 40 % of a total of at least 100, alone at the top, names the
// style in the auxiliary block (0 when none does).
ZEPHR_FUNC void func_80232FEC_5E3E4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;
    switch (load_u16(rdram, task + task_type)) {
        case 41: case 43: case 46: case 49: case 50: case 88: case 89: case 283: case 284: break;
        default: return;
    }
    const uint32_t r = task == state_word(rdram, current_task_word) ? current_record : other_record;
    auto sum = [&](uint32_t first, uint32_t last) {
        uint16_t total = 0;
        for (uint32_t c = first; c <= last; ++c) total = static_cast<uint16_t>(total + static_cast<uint16_t>(move_value(rdram, r, c)));
        return total;
    };
    const uint16_t s1 = sum(0, 13), s2 = sum(14, 33), s3 = sum(37, 73);
    const uint16_t t = static_cast<uint16_t>(s1 + s2 + s3);
    uint8_t style = 0;
    if (t >= 100) {
        auto leads = [&](uint16_t a, uint16_t b, uint16_t c) { return a > b && a > c && a * 100u / t > 40; };
        if (leads(s1, s2, s3)) style = 3;
        else if (leads(s2, s1, s3)) style = 1;
        else if (leads(s3, s1, s2)) style = 2;
    }
    const uint32_t aux = aux_of(rdram, r);
    if (!missing(aux)) store_u8(rdram, aux + aux_style, style);
}

// count_move_use(k): the saved use counter of move k, to 255; each use also
// advances the acting side's action progress.
ZEPHR_FUNC void func_80233288_5E40E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = arg_u32(ctx, 0) & 0xFF;
    const uint32_t uses = g::saved_move_table + rec::move_size * k + rec::move_uses;
    if (load_u8(rdram, uses) >= byte_cap) return;
    store_u8(rdram, uses, static_cast<uint8_t>(load_u8(rdram, uses) + 1));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, overlay_function(advance_action_progress));
}
