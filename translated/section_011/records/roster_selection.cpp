// The roster selection: a side's slot number turned into a roster type id
// (the two fixed slots by the highlighted pak entry, then the side's
// available entries in bit order), the five-entry list drawn at random from
// side 0's slots, and type id B set from the list or from the bits.
#include <array>
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/progress_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace roster = velquora::section11::progress::roster_record;
namespace table = velquora::section11::progress::roster_table;

constexpr uint32_t last_bit = 47;          // bits 48 and up of the flag byte are never set
constexpr uint32_t seed_period = 4535;     // the random generator's modulus
constexpr std::array<uint16_t, 5> fallback_list{81, 82, 80, 83, 249};

bool roster_bit(const uint8_t* rdram, uint32_t bits, uint32_t h) {
    const uint8_t byte = h < 40 ? load_u8(rdram, bits + h / 8) : load_u8(rdram, bits + roster::flag_byte);
    return ((byte >> (h < 40 ? h % 8 : h - 40)) & 1) != 0;
}

uint16_t table_type_id(const uint8_t* rdram, uint32_t h) {
    return load_u16(rdram, table::address + table::stride * h + table::type_id);
}

uint32_t slot_type_id(uint8_t* rdram, zephr_context* ctx, uint32_t side, uint32_t slot) {
    return call_guest(rdram, ctx, s11::roster_slot_type_id, side, slot) & 0xFFFF;
}

}  // namespace

// roster_slot_type_id(side, slot) -> the slot's roster type id
ZEPHR_FUNC void func_80152980_532090(uint8_t* rdram, zephr_context* ctx) {
    const bool side_1 = (arg_u32(ctx, 0) & 0xFF) != 0;
    const uint32_t slot = arg_u32(ctx, 1) & 0xFF;
    if (slot < 2) {
        GuestFrame frame(ctx, 0x18);
        const uint32_t value = call_guest(rdram, ctx, side_1 ? s11::get_pak2_cursor_entry_byte6
                                                             : s11::get_pak1_cursor_entry_byte6_b);
        const bool early = (value & 0xFF) < 3;
        return return_u32(ctx, slot == 0 ? (early ? 284u : 41u) : (early ? 283u : 43u));
    }
    const uint32_t bits = roster::address + (side_1 ? roster::side_1_bits : roster::side_0_bits);
    uint32_t count = 0;
    for (uint32_t h = 0; h <= last_bit; ++h) {
        if (roster_bit(rdram, bits, h) && ++count == slot - 1) return return_u32(ctx, table_type_id(rdram, h));
    }
    // A slot past the side's set bits (callers bound it): entry 0's id, as update_record_value_dd8e falls back to.
    return_u32(ctx, table_type_id(rdram, 0));
}

// build_five_entry_list(): five distinct slots of side 0 drawn, sorted, and their type ids listed
ZEPHR_FUNC void func_80152D4C_53245C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t list = roster::address + roster::five_entry_list;
    const uint8_t c = static_cast<uint8_t>(call_guest(rdram, ctx, s11::count_record_bits, 0u) - 2);
    if (c < 5) {
        for (uint32_t k = 0; k < 5; ++k) store_u16(rdram, list + 2 * k, fallback_list[k]);
        return;
    }
    std::array<uint8_t, 5> slots{};
    auto taken = [&](uint32_t k, uint8_t s) {
        for (uint32_t j = 0; j < k; ++j)
            if (slots[j] == s) return true;
        return false;
    };
    for (uint32_t k = 0; k < 5; ++k) {
        // The generator can sit on a fixed point or a short cycle; after a full period
        // without a new slot the lowest unused one is taken, so the list always completes.
        uint32_t draws = 0;
        do {
            slots[k] = static_cast<uint8_t>(call_guest(rdram, ctx, s11::rng_next, uint32_t{c}) + 2);
        } while (taken(k, slots[k]) && ++draws < seed_period);
        if (taken(k, slots[k])) {
            uint8_t s = 2;
            while (taken(k, s)) ++s;
            slots[k] = s;
        }
    }
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = i + 1; j < 5; ++j)
            if (slots[j] < slots[i]) std::swap(slots[i], slots[j]);
    for (uint32_t k = 0; k < 5; ++k)
        store_u16(rdram, list + 2 * k, static_cast<uint16_t>(slot_type_id(rdram, ctx, 0, slots[k])));
}

// update_record_value_dd8e(): type id B from side 0's bits in roster mode 2, else from the five-entry list
ZEPHR_FUNC void func_80152F7C_53268C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint8_t index = load_u8(rdram, roster::address + roster::list_index);
    uint16_t value;
    if (load_u8(rdram, roster::address + roster::roster_mode) == 2) {
        if (call_guest(rdram, ctx, s11::count_record_bits, 0u) > 2)
            value = static_cast<uint16_t>(
                slot_type_id(rdram, ctx, 0, static_cast<uint32_t>(static_cast<int8_t>(index) + 2) & 0xFF));
        else
            value = table_type_id(rdram, 0);
    } else {
        value = load_u16(rdram, roster::address + roster::five_entry_list + 2 * index);
    }
    store_u16(rdram, roster::address + roster::type_id_b, value);
}
