// The fight camera's obstruction probe: eight candidate eye points on a
// circle around the look-at point, one any-hit ray to each, and a choice of
// yaw that remembers the direction chosen last time and steps back toward
// the asked yaw when the way is clear. Two text lines show the blocked flags
// and the chosen slot (they stay hidden unless the text-line switch is on).
#include <bit>

#include "fight_rules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t camera_object_word = 0xE8, look_at = 0x3C;
constexpr uint32_t slot_count = 8, no_memory = 8;
constexpr uint32_t quarter_step = 1024;
constexpr uint8_t own = 0xFF;  // a rule's "its own direction"

// Slot s names the direction (4 - s) x 1024 from the asked yaw: 4 is the
// asked yaw itself, 0 the opposite side, 1..3 and 5..7 the steps either way.
uint32_t slot_angle(uint32_t asked, uint32_t slot) {
    if (slot == 4) return asked;
    return (asked + (4 - static_cast<int32_t>(slot)) * static_cast<int32_t>(quarter_step)) & 0x1FFF;
}

// What one slot does when its direction is free (the write-back that may
// follow), and the candidates, nearest first, when it is blocked.
struct Rule {
    uint8_t fallback[7];
};
constexpr Rule blocked_rules[slot_count] = {
    {{7, 1, 6, 2, 5, 3, own}},  // from D4 the asked yaw is never a candidate
    {{4, 2, 0, 3, 7, 6, 5}}, {{4, 3, 1, 0, 5, 7, 6}}, {{4, 2, 5, 1, 6, 0, 7}}, {{5, 3, 6, 2, 7, 1, 0}},
    {{4, 6, 3, 7, 2, 0, 1}}, {{4, 5, 7, 0, 3, 1, 2}}, {{4, 6, 0, 5, 1, 2, 3}},
};

// The direction to write from `slot` given the blocked flags by slot.
uint32_t choose(uint32_t slot, const bool (&blocked)[slot_count]) {
    auto free = [&](uint32_t s) { return !blocked[s]; };
    if (blocked[slot]) {
        for (uint8_t s : blocked_rules[slot].fallback)
            if (s != own && free(s)) return s;
        return slot;
    }
    switch (slot) {
        case 3: return free(4) && free(5) ? 4 : 3;
        case 5: return free(4) && free(3) ? 4 : 5;
        case 2: return free(4) && free(3) ? (free(5) ? 4 : 3) : 2;
        case 6: return free(4) && free(5) ? (free(3) ? 4 : 5) : 6;
        case 1:
            if (!free(3)) return 1;
            if (free(4)) return free(5) ? 4 : free(2) ? 2 : 1;
            return free(2) ? 2 : 1;
        case 7:
            if (!free(5)) return 7;
            if (free(4)) return free(3) ? 4 : free(6) ? 6 : 7;
            return free(6) ? 6 : 7;
        case 0:
            if (free(6) && free(5) && free(7)) return 6;
            if (free(2) && free(3) && free(1)) return 2;
            return 0;
        default: return 4;
    }
}

}  // namespace

// camera_probe_eight_directions(yaw, distance, height, -, out): the yaw to
// stand at, written to the u16 at `out`.
ZEPHR_FUNC void func_80233430_5E4290(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t asked = arg_u32(ctx, 0) & 0xFFFF;
    const float distance = std::bit_cast<float>(arg_u32(ctx, 1)), height = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint32_t out = arg_word(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x48);
    const uint32_t camera = state_word(rdram, camera_object_word);
    const uint32_t kind = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
    if (missing(kind)) return;  // no camera to probe around
    const float lx = load_f32(rdram, kind + look_at), ly = load_f32(rdram, kind + look_at + 4),
                lz = load_f32(rdram, kind + look_at + 8);

    uint32_t angle[slot_count];
    bool blocked[slot_count];
    for (uint32_t s = 0; s < slot_count; ++s) angle[s] = slot_angle(asked, s);
    // The rays in the game's order: D0, D4, D+1, D+2, D+3, D-1, D-2, D-3.
    for (uint32_t s : {4u, 0u, 3u, 2u, 1u, 5u, 6u, 7u}) {
        const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle[s]);
        const float x = lx - distance * c;
        const float n = call_guest_f32(rdram, ctx, s6::sin_13bit, angle[s]);
        const float z = lz - distance * n;
        blocked[s] = call_guest(rdram, ctx, s11::raycast_any_hit_skip_surfaces_5, 1u, std::bit_cast<uint32_t>(lx),
                                std::bit_cast<uint32_t>(ly), std::bit_cast<uint32_t>(lz), std::bit_cast<uint32_t>(x),
                                std::bit_cast<uint32_t>(height), std::bit_cast<uint32_t>(z)) != 0;
    }

    const uint32_t slot_byte = section20_data(g::camera_probe_slot);
    const uint32_t previous = load_u8(rdram, slot_byte);
    if (previous < no_memory && !missing(out)) store_u16(rdram, out, static_cast<uint16_t>(angle[choose(previous, blocked)]));
    if (!missing(out)) {
        const uint16_t written = load_u16(rdram, out);
        for (uint32_t s : {4u, 3u, 2u, 1u, 5u, 6u, 7u, 0u})
            if (written == angle[s]) {
                store_u8(rdram, slot_byte, static_cast<uint8_t>(s));
                break;
            }
    }

    const uint32_t chosen = load_u8(rdram, slot_byte);
    auto flag = [&](uint32_t s) { return blocked[s] ? 1u : 0u; };
    call_guest(rdram, ctx, s6::print_text_ex, 8u, 20u, 110u, section20_data(g::probe_blocked_format), flag(0), flag(1),
               flag(2), flag(3), flag(4), flag(5), flag(6), flag(7), flag(0));
    auto marker = [&](uint32_t column) {
        const uint32_t s = column == slot_count ? 0 : column;
        return section20_data(g::probe_markers + 8 * column + (s == chosen ? 0 : 4));
    };
    call_guest(rdram, ctx, s6::print_text_ex, 9u, 20u, 120u, section20_data(g::probe_marker_format), marker(0), marker(1),
               marker(2), marker(3), marker(4), marker(5), marker(6), marker(7), marker(8));
}
