// The two combatant records at the start of a fight: the fight's set-up that
// fills both, a player's combatant from its saved record (hit points, gauges,
// stats, blocks, the move list and the item counts), and an opponent from the
// opponent table, scaled from the player's saved record and capped by its
// entry.
#include <algorithm>
#include <utility>

#include "fight_rules.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s20 = velquora::section_20;

constexpr uint32_t move_count = 86;
constexpr uint32_t saved_list_size = move_count * rec::move_size;  // the other side's list follows
constexpr uint32_t block_size = 12;
constexpr uint32_t store_item_counts = velquora::section_156::copy_item_counts_address;

// Saved record fields.
namespace saved {
constexpr uint32_t size = 158;
constexpr uint32_t max_health = 0x00, health = 0x02, second_gauge = 0x08, gauge_level = 0x0E;
constexpr uint32_t weights = 0x10, levels = 0x1C, derived = 0x28, second_block = 0x34;
constexpr uint32_t attack = 0x40, defence = 0x42, contest = 0x44, agility = 0x46, rank_source = 0x48;
constexpr uint32_t counters = 0x56, copied_bytes = 0x62, style_byte = 0x8C;
}  // namespace saved

// Record fields only the set-up writes.
constexpr uint32_t health_copy = 0x46, cleared_48 = 0x48, cleared_4c = 0x4C, base_agility = 0x5C;
constexpr uint32_t derived_block = 0x6A, second_block = 0x76, copied_bytes = 0xA2;
constexpr uint32_t f32_1c = 0x1C, second_speed = 0x14;
constexpr uint32_t slot_flag = 0x2D0, rank_byte = 0x2D1, style_byte = 0x2F9, multiplier = 0x308;
constexpr uint32_t stance_byte = 0x332, byte_384 = 0x384, group_counts = 0x385, entry_index = 0x395;

// Move groups counted by the saved list's loading, by entry number.
constexpr uint32_t count_first = 0x385, count_second = 0x388, count_third = 0x38B, count_fourth = 0x38E,
                   count_fifth = 0x38F;

void store16(uint8_t* rdram, uint32_t address, int32_t value) { store_u16(rdram, address, static_cast<uint16_t>(value)); }

void call_here(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t record) {
    call_guest(rdram, ctx, overlay_function(address), record);
}

}  // namespace

// fight_setup(): both records for the fight. The current one from the first
// saved record; in the two-player modes 10 and 11 the other from the second,
// in every other mode a copy of the current one that the opponent table then
// fills for the task at game_state+0xEC. Then each record's set-up bias in
// +0x56, the current record's stats raised by the bonus levels, and the
// fighting style of both combatant tasks. The fight's start routine
// (0x8021B280) is the other half of the start-up; which records it fills is
// not told apart from this one, so the whole filling is done here.
ZEPHR_FUNC void func_8021B560_5CC3C0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_here(rdram, ctx, s20::setup_combatant_from_saved_record_address, current_record);
    if (two_saved_fighters(rdram)) {
        call_here(rdram, ctx, s20::setup_combatant_from_saved_record_address, other_record);
    } else {
        call_guest(rdram, ctx, overlay_function(s20::copy_current_combatant_to_other_address));
        call_here(rdram, ctx, s20::setup_opponent_from_table_address, state_word(rdram, other_task_word));
    }
    for (uint32_t r : {current_record, other_record}) {
        const int32_t bias = call_guest(rdram, ctx, overlay_function(s20::combatant_cycle_bias_address), r);
        store_u16(rdram, r + rec::setup_bias, static_cast<uint16_t>(bias));
    }
    call_guest(rdram, ctx, overlay_function(s20::scale_stats_by_bonus_levels_address));
    for (uint32_t word : {current_task_word, other_task_word})
        call_here(rdram, ctx, s20::classify_fighting_style_address, state_word(rdram, word));
}

// update_combatant_multiplier(record): a factor from 1.0 to 2.0 in +0x308,
// from a level of this record or of the other by the status weights of slots
// 1..3; fighting style 2 scales it.
ZEPHR_FUNC void func_8022C314_5DD174(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0), p = opposite(r);
    const uint32_t weights = slot_u16(rdram, r, rec::slot_weights, 1) + slot_u16(rdram, r, rec::slot_weights, 2) +
                             slot_u16(rdram, r, rec::slot_weights, 3) +
                             (status_field(rdram, r, mirror_shift) == 2 ? 1u : 0u);
    int16_t h;
    if (weights != 0) {
        h = slot_s16(rdram, r, rec::part_levels, 5);
    } else {
        const uint32_t d = slot_u16(rdram, r, rec::part_levels, 4) - slot_u16(rdram, p, rec::slot_weights, 2) -
                           slot_u16(rdram, p, rec::slot_weights, 3) - slot_u16(rdram, p, rec::slot_weights, 1);
        const uint32_t t = status_field(rdram, p, mirror_shift) == 2 ? 1u : 0u;
        h = slot_s16(rdram, p, rec::part_levels, d == t ? 4 : 5);
    }
    float m = h < 1 ? 1.0f : static_cast<float>(static_cast<uint16_t>(h) / 10 + 1);
    const uint32_t aux = aux_of(rdram, r);
    if (!missing(aux) && load_u8(rdram, aux + aux_style) == 2)
        m = static_cast<float>(static_cast<double>(m) * data_f64(rdram, g::multiplier_style_factor));
    if (m > 2.0f) m = 2.0f;
    store_f32(rdram, r + multiplier, m);
}

// load_combatant_move_list(record): the side's saved move list into the
// record, each copy's use counter cleared (the saved counter keeps counting
// across fights), and the known moves counted by group. The fourth and fifth
// counts add to what they held.
ZEPHR_FUNC void func_8022C478_5DD2D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const uint32_t list = g::saved_move_table + (r == current_record ? 0 : saved_list_size);
    for (uint32_t at : {count_third, count_second, count_first}) store_u8(rdram, r + at, 0);
    for (uint32_t c = 0; c < move_count; ++c) {
        const uint32_t from = list + rec::move_size * c, to = r + rec::moves + rec::move_size * c;
        copy_guest_bytes(rdram, to, from, 4);
        store_u16(rdram, to + 4, load_u16(rdram, from + 4));
        store_u8(rdram, to + rec::move_uses, 0);
        if (load_u8(rdram, from + rec::move_kind) == 0) continue;
        const uint32_t count = c <= 13 ? count_first
                             : c <= 33 ? count_second
                             : c <= 56 ? count_third
                             : c <= 61 ? count_fourth
                             : c <= 77 ? count_fifth
                                       : 0;
        if (count != 0) store_u8(rdram, r + count, static_cast<uint8_t>(load_u8(rdram, r + count) + 1));
    }
}

// init_status_slot_buildups(record): each build-up refilled to its counter
// per cent of the maximum hit points; the timers from the section's table.
ZEPHR_FUNC void func_8022C5AC_5DD40C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const int32_t max_health = load_s16(rdram, r + rec::max_health);
    for (uint32_t i = 0; i < rec::slot_count; ++i)
        set_slot(rdram, r, rec::slot_buildups, i, slot_s16(rdram, r, rec::slot_counters, i) * max_health / 100);
    copy_guest_bytes(rdram, r + rec::slot_timers, section20_data(g::initial_slot_timers), block_size);
    store_u8(rdram, r + slot_flag, 0);
}

// setup_combatant_from_saved_record(record): the current record from the
// first saved record, any other from the second.
ZEPHR_FUNC void func_8022C7A4_5DD604(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const uint32_t s = r == current_record ? g::saved_combatant_record : g::saved_combatant_record + saved::size;
    GuestFrame frame(ctx, 0x18);
    const int16_t max_health = load_s16(rdram, s + saved::max_health);
    store16(rdram, r + rec::max_health, max_health);
    const int16_t health = two_saved_fighters(rdram) ? max_health : load_s16(rdram, s + saved::health);
    store16(rdram, r + rec::health, health);
    store16(rdram, r + health_copy, health);
    store16(rdram, r + rec::gauge_max, load_s16(rdram, s + saved::gauge_level) * 100);
    for (uint32_t at : {rec::gauge, rec::shown_value, rec::second_deduction, rec::limited_gauge, cleared_48, cleared_4c,
                        rec::gauge_copy, rec::second_gauge_copy})
        store_u16(rdram, r + at, 0);
    for (uint32_t at : {rec::second_gauge_max, rec::second_gauge, rec::second_gauge_cap})
        store_u16(rdram, r + at, load_u16(rdram, s + saved::second_gauge));
    const std::pair<uint32_t, uint32_t> stats[] = {{rec::base_attack, saved::attack}, {rec::attack_stat, saved::attack},
                                                   {rec::base_defence, saved::defence}, {rec::defence_stat, saved::defence},
                                                   {base_agility, saved::agility},      {rec::agility, saved::agility},
                                                   {rec::contest_stat, saved::contest}};
    for (const auto& [to, from] : stats) store_u16(rdram, r + to, load_u16(rdram, s + from));
    for (uint32_t at : {rec::gauge_step, rec::second_step, rec::gauge_accumulator, rec::second_accumulator,
                        rec::weakening, rec::quickening, rec::full_gauge_frames})
        store_u16(rdram, r + at, 0);
    store_u16(rdram, r + rec::gauge_rate, 10);
    store_u16(rdram, r + rec::second_rate, 10);
    const std::pair<uint32_t, uint32_t> blocks[] = {{derived_block, saved::derived}, {second_block, saved::second_block},
                                                    {rec::part_levels, saved::weights}, {rec::slot_weights, saved::levels}};
    for (const auto& [to, from] : blocks) copy_guest_bytes(rdram, r + to, s + from, block_size);
    for (uint32_t at : {rec::speed, second_speed, rec::slot_scaled, f32_1c, rec::base_speed}) store_f32(rdram, r + at, 1.0f);
    copy_guest_bytes(rdram, r + rec::slot_counters, s + saved::counters, block_size);
    call_here(rdram, ctx, s20::init_status_slot_buildups_address, r);
    store_u16(rdram, r + rec::facing_arc, 4096);
    store_u8(rdram, r + rank_byte, static_cast<uint8_t>(load_u16(rdram, s + saved::rank_source)));
    store_u8(rdram, r + style_byte, load_u8(rdram, s + saved::style_byte));
    copy_guest_bytes(rdram, r + copied_bytes, s + saved::copied_bytes, 4);
    store_u8(rdram, r + byte_384, 100);
    store_u8(rdram, r + rec::response_factor, 100);
    for (uint32_t at : {rec::modifier_flags, rec::severity, rec::strong_hits}) store_u8(rdram, r + at, 0);
    fill_guest_bytes(rdram, r + 0x2FB, 0, 5);
    fill_guest_bytes(rdram, r + group_counts, 0, 9);
    call_here(rdram, ctx, s20::update_combatant_multiplier_address, r);
    call_here(rdram, ctx, s20::load_combatant_move_list_address, r);
    if (load_u8(rdram, g::reward_gate) == 0) call_guest(rdram, ctx, overlay_function(store_item_counts), r, 1);
}

// copy_current_combatant_to_other(): the whole current record over the other.
ZEPHR_FUNC void func_8022CABC_5DD91C(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    for (uint32_t i = 0; i < rec::size; i += 12)
        for (uint32_t w = 0; w < 12; w += 4) store_u32(rdram, other_record + i + w, load_u32(rdram, current_record + i + w));
}

namespace {

namespace entry {
constexpr uint32_t size = 160, count = 42;
constexpr uint32_t attack_cap = 0x0C, attack_percent = 0x0E, defence_cap = 0x10, defence_percent = 0x12;
constexpr uint32_t agility_cap = 0x14, agility_offset = 0x16, contest_cap = 0x18, contest_offset = 0x1A;
constexpr uint32_t health_cap = 0x1C, health_percent = 0x1E, second_cap = 0x20, second_offset = 0x22;
constexpr uint32_t level_cap = 0x24, level_offset = 0x25, low_move_value = 0x26;
constexpr uint32_t part_caps = 0x27, part_offsets = 0x2D, weight_caps = 0x33, weight_offsets = 0x39;
constexpr uint32_t counters = 0x40, type = 0x4E, rates = 0x50, arc = 0x52, stance = 0x54, byte_384 = 0x55;
constexpr uint32_t copied_bytes = 0x57, slot_moves = 0x66, slot_values = 0x83;
constexpr uint32_t slot_count = 29;
}  // namespace entry

constexpr uint8_t empty_slot = 87;
constexpr uint32_t load_levels = velquora::section_156::load_stat_thresholds_address;

// The opponent constants, by their offset in the block.
constexpr uint32_t constant_at(uint32_t offset) { return g::opponent_speed_constants + offset; }

int32_t capped(int32_t value, int32_t cap) { return cap < value ? cap : value; }

// The opponent's speed factors from its agility lead over the player.
struct Speed {
    float speed, second, player_second;
};
Speed speed_by_lead(const uint8_t* rdram, int16_t diff) {
    auto f = [&](uint32_t at) { return data_f32(rdram, at); };
    auto d = [&](uint32_t at) { return data_f64(rdram, at); };
    const double x = diff;
    if (diff < -100) return {f(constant_at(0x0C)), 1.0f, 0.5f};
    if (diff <= -61)
        return {static_cast<float>(d(constant_at(0x18)) - (x + 60.0) * d(constant_at(0x10)) / 40.0), 1.0f, f(constant_at(0x20))};
    if (diff <= -1) return {static_cast<float>(1.0 - x * d(constant_at(0x28)) / 60.0), 1.0f, f(constant_at(0x30))};
    if (diff == 0) return {1.0f, 1.0f, 1.0f};
    if (diff <= 59) return {static_cast<float>(d(constant_at(0x40)) + x * d(constant_at(0x38)) / 60.0), f(constant_at(0x48)), 1.0f};
    if (diff <= 99)
        return {static_cast<float>(d(constant_at(0x58)) + (100.0 - x) * d(constant_at(0x50)) / 40.0), f(constant_at(0x60)), 1.0f};
    return {f(constant_at(0x64)), 0.5f, 1.0f};
}

// Which count a fitting move slot raises (0: none).
uint32_t slot_group(uint32_t y) {
    static constexpr uint8_t groups[entry::slot_count] = {0, 0, 0, 1, 1, 1, 2, 3, 3, 3, 3, 3, 4, 4, 4,
                                                           4, 5, 6, 6, 6, 7, 7, 8, 0xFF, 0xFF, 10, 10, 10, 10};
    return groups[y] == 0xFF ? 0 : group_counts + groups[y];
}
bool slot_fits(uint32_t y, uint32_t z) {
    if (y <= 16) return z < 37;
    if (y <= 22) return z <= 78;
    return y >= 25 && z >= 62;
}

void set_speed_rest(uint8_t* rdram, uint32_t r, float value) {
    for (uint32_t at : {rec::base_speed, rec::slot_scaled, f32_1c}) store_f32(rdram, r + at, value);
}

}  // namespace

// setup_opponent_from_table(opponent task): the opponent's record from the
// table entry of its object type (the last entry when none names it) and the
// player's saved record.
ZEPHR_FUNC void func_8022CAFC_5DD95C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = task == state_word(rdram, current_task_word) ? current_record : other_record, p = opposite(r);
    const uint32_t s = g::saved_combatant_record;
    const uint16_t type = missing(task) ? 0 : load_u16(rdram, task + task_type);
    GuestFrame frame(ctx, 0x20);
    // The table is read in place: its last entries share their bytes with the
    // timers, the default move entry and the level percentages after it.
    uint32_t e = section20_data(g::opponent_table), k = 0;
    store_u32(rdram, r + rec::opponent_entry, e);
    while (load_u16(rdram, e + entry::type) != type && k < entry::count - 1) {
        ++k;
        e += entry::size;
        store_u32(rdram, r + rec::opponent_entry, e);
    }
    store_u8(rdram, r + entry_index, static_cast<uint8_t>(k));
    auto eu8 = [&](uint32_t at) { return static_cast<int32_t>(load_u8(rdram, e + at)); };
    auto eu16 = [&](uint32_t at) { return static_cast<int32_t>(load_u16(rdram, e + at)); };
    auto es16 = [&](uint32_t at) { return static_cast<int32_t>(load_s16(rdram, e + at)); };
    auto su16 = [&](uint32_t at) { return static_cast<int32_t>(load_u16(rdram, s + at)); };
    auto ss16 = [&](uint32_t at) { return static_cast<int32_t>(load_s16(rdram, s + at)); };

    const int32_t max_health = capped(ss16(saved::max_health) * es16(entry::health_percent) / 100, eu16(entry::health_cap));
    for (uint32_t at : {rec::max_health, health_copy, rec::health}) store16(rdram, r + at, max_health);
    const int32_t second = capped(es16(entry::second_offset) + ss16(saved::second_gauge), eu16(entry::second_cap));
    store16(rdram, r + rec::second_gauge_max, second);
    store16(rdram, r + rec::second_gauge, second);
    store16(rdram, r + rec::gauge_max,
            capped(eu8(entry::level_offset) + ss16(saved::gauge_level), eu8(entry::level_cap)) * 100);
    // The opponent's attack follows the player's defence, and its defence the player's attack.
    const int32_t attack = capped(eu8(entry::attack_percent) * su16(saved::defence) / 100, eu16(entry::attack_cap));
    store16(rdram, r + rec::base_attack, attack);
    store16(rdram, r + rec::attack_stat, attack);
    const int32_t defence = capped(eu8(entry::defence_percent) * su16(saved::attack) / 100, eu16(entry::defence_cap));
    store16(rdram, r + rec::base_defence, defence);
    store16(rdram, r + rec::defence_stat, defence);
    const int32_t agility = capped(su16(saved::agility) + es16(entry::agility_offset), eu16(entry::agility_cap));
    store16(rdram, r + base_agility, agility);
    store16(rdram, r + rec::agility, agility);
    store16(rdram, r + rec::contest_stat, capped(su16(saved::contest) + es16(entry::contest_offset), eu16(entry::contest_cap)));

    auto average = [&](uint32_t first) {
        int32_t sum = 0;
        for (uint32_t j = 0; j < 5; ++j) sum += su16(first + 2 * j);
        return sum / 5;
    };
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        const int32_t level = eu8(entry::part_offsets + i) + (i == 0 ? su16(saved::levels) : average(saved::levels + 2));
        const int32_t weight = eu8(entry::weight_offsets + i) + (i == 0 ? su16(saved::weights) : average(saved::weights + 2));
        set_slot(rdram, r, rec::part_levels, i, std::max(capped(level, eu8(entry::part_caps + i)), 1));
        set_slot(rdram, r, rec::slot_weights, i, std::max(capped(weight, eu8(entry::weight_caps + i)), 1));
    }
    call_guest(rdram, ctx, overlay_function(load_levels), r);
    copy_guest_bytes(rdram, r + rec::slot_counters, e + entry::counters, block_size);
    call_here(rdram, ctx, s20::init_status_slot_buildups_address, r);

    const uint16_t entry_type = static_cast<uint16_t>(eu16(entry::type));
    const uint8_t boost = load_u8(rdram, g::game_state + opponent_boost);
    if (entry_type == 285) {
        store_f32(rdram, r + rec::speed, 1.0f);
        set_speed_rest(rdram, r, 1.0f);
        store_f32(rdram, r + second_speed, data_f32(rdram, constant_at(0x00)));
    } else if (entry_type == 328) {
        const float speed = data_f32(rdram, constant_at(0x04));
        store_f32(rdram, r + rec::speed, speed);
        set_speed_rest(rdram, r, 1.0f);
        store_f32(rdram, r + rec::base_speed, speed);
        store_f32(rdram, r + second_speed, data_f32(rdram, constant_at(0x08)));
    } else {
        const Speed v = speed_by_lead(rdram, static_cast<int16_t>(load_s16(rdram, r + rec::agility) -
                                                                  load_s16(rdram, p + rec::agility)));
        store_f32(rdram, r + rec::speed, v.speed);
        store_f32(rdram, r + second_speed, v.second);
        store_f32(rdram, p + second_speed, v.player_second);
        set_speed_rest(rdram, r, v.speed);
        if (boost == 1 || boost == 2) {
            const uint32_t factor = boost == 1 ? constant_at(0x68) : constant_at(0x80), least = boost == 1 ? constant_at(0x70) : constant_at(0x88),
                           floor_value = boost == 1 ? constant_at(0x78) : constant_at(0x90);
            float speed = static_cast<float>(static_cast<double>(v.speed) * data_f64(rdram, factor));
            if (data_f64(rdram, least) > static_cast<double>(speed)) speed = data_f32(rdram, floor_value);
            store_f32(rdram, r + rec::speed, speed);
            store_f32(rdram, r + rec::base_speed, speed);
        }
    }

    const uint32_t default_move = section20_data(g::default_move_entry);
    for (uint32_t c = 0; c < move_count; ++c) {
        const uint32_t at = r + rec::moves + rec::move_size * c;
        copy_guest_bytes(rdram, at, default_move, rec::move_size);
        if (c < 34) store16(rdram, at + rec::move_value, eu8(entry::low_move_value));
    }
    fill_guest_bytes(rdram, r + group_counts, 0, 11);
    for (uint32_t y = 0; y < entry::slot_count; ++y) {
        const uint32_t z = static_cast<uint32_t>(eu8(entry::slot_moves + y));
        const int32_t v = eu8(entry::slot_values + y);
        // A move number past the list (other than the empty mark) would land in
        // the record's status fields: such a slot is skipped like an empty one.
        if (z == empty_slot || z >= move_count) continue;
        const uint32_t move = r + rec::moves + rec::move_size * z;
        if (v >= 200) {
            store16(rdram, move + rec::move_value, 200 - v);
        } else if (slot_fits(y, z)) {
            store_u8(rdram, move + rec::move_kind, 1);
            store16(rdram, move + rec::move_value, v);
            const uint32_t count = slot_group(y);
            if (count != 0) store_u8(rdram, r + count, static_cast<uint8_t>(load_u8(rdram, r + count) + 1));
        } else {
            store16(rdram, move + rec::move_value, v);
        }
    }

    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t at = r + rec::gauge_rate + 2 * i;
        store16(rdram, at, static_cast<int8_t>(load_u8(rdram, e + entry::rates + i)));
        if (boost == 1 || boost == 2)
            store16(rdram, at, zephr::trunc_to_s32(load_u16(rdram, at) * (boost == 1 ? 1.5 : 2.0)));
    }
    store_u16(rdram, r + rec::second_gauge_cap, load_u16(rdram, r + rec::second_gauge_max));
    store16(rdram, r + rec::facing_arc, zephr::trunc_to_s32(es16(entry::arc) / data_f64(rdram, constant_at(0x98))) / 2);
    store_u8(rdram, r + stance_byte, static_cast<uint8_t>(eu8(entry::stance)));
    call_here(rdram, ctx, s20::update_combatant_multiplier_address, r);
    store_u8(rdram, r + byte_384, static_cast<uint8_t>(eu8(entry::byte_384)));
    copy_guest_bytes(rdram, r + copied_bytes, e + entry::copied_bytes, 4);
}
