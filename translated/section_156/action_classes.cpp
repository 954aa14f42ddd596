// The fight's vocabulary of actions (section 156, 0x80376300..0x80376D0C):
// whether a combatant's opponent faces the combatant's side direction, the
// class code of the current action, and the three action menu lists that the
// fight HUD shows (which actions the combatant owns, and which it may choose
// now). The builders of actions 14..33, 57..61 and 65..76 of the same object
// file are reached through the lookup like the others.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_156.h"
#include "velquora/section_data.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s156 = velquora::section_156;

// game_state fields.
constexpr uint32_t first_combatant = 0xDC, second_combatant = 0xEC;
constexpr uint32_t horizontal_distance = 0xB94;  // f32
constexpr uint32_t side_facing = 0xB98;          // u16, 13-bit heading from the first side to the second

// Task, object and kind record.
constexpr uint32_t task_objects = 0x24;
constexpr uint32_t object_kind_record = 0x2C;
constexpr uint32_t kind_yaw = 0x12;

// combatant_record fields.
constexpr uint32_t energy = 0x0A;             // s16
constexpr uint32_t status = 0x30;             // bits 19-20 the stance
constexpr uint32_t status2 = 0x38;            // bit 31 an action under way, bit 28 the second set
constexpr uint32_t action_slots = 0xA8;       // 6 bytes per action, byte +0 ownership
constexpr uint32_t action_slot_size = 6;
constexpr uint32_t enabling_halfwords = 0x2BC;  // s16 per action kind 0..3
constexpr uint32_t class_byte = 0x2D8;
constexpr uint32_t action_byte = 0x2D9;
constexpr uint32_t stance_bits = 0x180000;
constexpr uint32_t second_set_bit = 1u << 28;

// combat_action_table entries.
constexpr uint32_t action_record_size = 28;
constexpr uint32_t record_cost = 0x06;   // u8
constexpr uint32_t record_kind = 0x09;   // u8, 0..3 for actions 0..33
constexpr uint32_t record_group = 0x10;  // u8

// The menu lists: a u8 count, then up to 20 entries {u8 enabled, u32 record} from +4.
constexpr uint32_t list_stride = 168;
constexpr uint32_t list_entries = 4, list_entry_size = 8, entry_record = 4;
constexpr uint32_t max_list_entries = 20;

constexpr float close_range = 20.0f;  // close-range actions only below it
constexpr int32_t quarter_turn = 2048, half_turn = 4096;

uint32_t record_a() { return g::game_state + velquora::section11::game_state::combatant_a; }
uint32_t record_b() { return g::game_state + velquora::section11::game_state::combatant_b; }
uint32_t other_record(uint32_t record) { return record == record_a() ? record_b() : record_a(); }

uint32_t action_record(uint32_t action) { return g::action_records + action_record_size * action; }

uint32_t menu_list(int index) {
    return velquora::relocated_address(156, s156::link_address, g::action_menu_lists) + list_stride * static_cast<uint32_t>(index);
}

bool owns(const uint8_t* rdram, uint32_t record, uint32_t action) {
    return load_u8(rdram, record + action_slots + action_slot_size * action) == 1;
}
bool affords(const uint8_t* rdram, uint32_t record, uint32_t entry) {
    return load_s16(rdram, record + energy) - static_cast<int32_t>(load_u8(rdram, entry + record_cost)) >= 0;
}
bool close(const uint8_t* rdram) { return load_f32(rdram, g::game_state + horizontal_distance) < close_range; }

enum class Enable { kinds_0_1, cost_close, cost };

// One list builder: pass 1 remembers the owned actions of [first, last]
// (with the group byte equal to the record's second-set bit where asked),
// pass 2 writes the count and the entries with their enable bytes. A builder
// that writes the count only when it found something leaves the list as it was.
void build_list(uint8_t* rdram, uint32_t record, uint32_t first, uint32_t last, int list, bool match_second_set,
                Enable enable, bool count_always) {
    uint32_t found[max_list_entries];
    uint32_t count = 0;
    const uint8_t second_set = (load_u32(rdram, record + status2) & second_set_bit) ? 1 : 0;
    for (uint32_t a = first; a <= last && count < max_list_entries; ++a) {
        if (!owns(rdram, record, a)) continue;
        if (match_second_set && load_u8(rdram, action_record(a) + record_group) != second_set) continue;
        found[count++] = action_record(a);
    }
    if (count == 0 && !count_always) return;
    const uint32_t base = menu_list(list);
    store_u8(rdram, base, static_cast<uint8_t>(count));
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t entry = found[k];
        bool enabled = false;
        switch (enable) {
            case Enable::kinds_0_1: {
                const uint8_t kind = load_u8(rdram, entry + record_kind);
                enabled = kind <= 1 && load_s16(rdram, record + enabling_halfwords + 2u * kind) >= 0;
                break;
            }
            case Enable::cost_close: enabled = affords(rdram, record, entry) && close(rdram); break;
            case Enable::cost: enabled = affords(rdram, record, entry); break;
        }
        const uint32_t slot = base + list_entries + list_entry_size * k;
        store_u8(rdram, slot, enabled ? 1 : 0);
        store_u32(rdram, slot + entry_record, entry);
    }
}

void call_builder(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t record) {
    call_guest(rdram, ctx, LOOKUP_FUNC(address), record);
}

}  // namespace

// opponent_faces_side_direction(record) -> 1 when the other combatant's yaw
// is less than a quarter turn off this record's reference direction: the side
// facing for the second record, the side facing plus a half turn otherwise.
ZEPHR_FUNC void func_80376300_819F20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const bool second = record == record_b();
    const uint32_t opponent = load_u32(rdram, g::game_state + (second ? first_combatant : second_combatant));
    const uint32_t reference = (load_u16(rdram, g::game_state + side_facing) + (second ? 0 : half_turn)) & 0xFFFF;
    // The game does not check the opponent's task and object: without them
    // there is nothing that faces, so the answer is 0.
    const uint32_t object = missing(opponent) ? 0 : load_u32(rdram, opponent + task_objects);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + object_kind_record);
    if (missing(kind)) return return_s32(ctx, 0);
    const uint32_t d = (reference - static_cast<uint32_t>(load_s16(rdram, kind + kind_yaw))) & 0xFFFF;
    const int32_t arc = (d & 0x1000) ? 8192 - static_cast<int32_t>(d & 0x1FFF) : static_cast<int32_t>(d & 0xFFF);
    return_s32(ctx, arc < quarter_turn ? 1 : 0);
}

// build_menu_list_0_13(record): list 0 from the owned actions 0..13, enabled
// by the halfword of their kind 0 or 1; the count always.
ZEPHR_FUNC void func_803763D4_819FF4(uint8_t* rdram, zephr_context* ctx) {
    build_list(rdram, arg_u32(ctx, 0), 0, 13, 0, false, Enable::kinds_0_1, true);
}

// build_menu_list_37_56(record): list 2 from the owned actions 37..56 of the
// record's set (bit 28 of +0x38), enabled when affordable; the count only
// when one was found.
ZEPHR_FUNC void func_803765D4_81A1F4(uint8_t* rdram, zephr_context* ctx) {
    build_list(rdram, arg_u32(ctx, 0), 37, 56, 2, true, Enable::cost, false);
}

// build_menu_list_62_64(record): list 1 from the owned actions 62..64,
// enabled when affordable and close; the count always.
ZEPHR_FUNC void func_803767F4_81A414(uint8_t* rdram, zephr_context* ctx) {
    build_list(rdram, arg_u32(ctx, 0), 62, 64, 1, false, Enable::cost_close, true);
}

// build_combatant_menu_lists(record): during an action only list 2 (of the
// record's set); otherwise lists 1 and 2 of the stance actions when the
// opponent holds a stance, else lists 0 and 1.
ZEPHR_FUNC void func_80376B2C_81A74C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t state = load_u32(rdram, record + status2);
    GuestFrame frame(ctx, 0x18);
    if (state & 0x80000000u) {
        call_builder(rdram, ctx, (state & second_set_bit) ? s156::build_command_list_b_address : s156::build_menu_list_37_56_address, record);
        return;
    }
    if (load_u32(rdram, other_record(record) + status) & stance_bits) {
        call_builder(rdram, ctx, s156::build_menu_list_62_64_address, record);
        call_builder(rdram, ctx, s156::build_command_list_c_address, record);
    } else {
        call_builder(rdram, ctx, s156::build_menu_list_0_13_address, record);
        call_builder(rdram, ctx, s156::build_command_list_a_address, record);
    }
}

// classify_combatant_action(record): the class of the current action by its
// number; actions 65..77 by their record's group byte; 78 and above keep the
// class byte.
ZEPHR_FUNC void func_80376BE4_81A804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t a = load_u8(rdram, record + action_byte);
    uint8_t cls;
    if (a <= 13) cls = 0;
    else if (a <= 33) cls = 1;
    else if (a <= 36) cls = 3;
    else if (a <= 61) cls = 2;
    else if (a <= 64) cls = 8;
    else if (a <= 77) {
        switch (load_u8(rdram, action_record(a) + record_group)) {
            case 8: cls = 6; break;
            case 9: cls = 5; break;
            case 10: cls = 7; break;
            default: cls = 4; break;  // 7 and anything else
        }
    } else {
        return;
    }
    store_u8(rdram, record + class_byte, cls);
}

// classify_menu_action_11_12(record): class 12 for actions 20..29, else 11.
ZEPHR_FUNC void func_80376CCC_81A8EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t a = load_u8(rdram, record + action_byte);
    store_u8(rdram, record + class_byte, (a >= 20 && a <= 29) ? 12 : 11);
}
