// The game's progress records: the defaults of a new game, the stocked set,
// and the accessors of the roster record (counts, roster bits, counters,
// type ids, roster mode) and of the roster table. The templates and the
// roster table are the game's data and are read in place.
#include <bit>
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/progress_records.h"

using namespace velquora::guest;

namespace {

namespace pr = velquora::section11::progress;
namespace side = pr::side_record;
namespace roster = pr::roster_record;
namespace items = pr::items;
namespace e6 = pr::entry6;
namespace e7 = pr::entry7;
namespace table = pr::roster_table;

uint32_t side_offset(uint32_t side) { return (side & 0xFF) != 0 ? 1 : 0; }

// Tables C and D entry by entry from a template, clearing the entry flags.
void copy_entry6_table(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < e6::entries; ++i) {
        copy_guest_bytes(rdram, to + e6::entry_size * i, from + e6::entry_size * i, e6::entry_size);
        store_u8(rdram, e6::flags + i, 0);
    }
}

void copy_entry7_table(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < e7::entries; ++i)
        copy_guest_bytes(rdram, to + e7::entry_size * i, from + e7::entry_size * i, e7::entry_size);
}

// The first of `entries` roster-table entries whose type id is `type_id`,
// else the last one searched.
uint32_t roster_entry_of(const uint8_t* rdram, uint16_t type_id, uint32_t entries) {
    uint32_t entry = table::address;
    for (uint32_t h = 0; h < entries; ++h) {
        entry = table::address + table::stride * h;
        if (load_u16(rdram, entry + table::type_id) == type_id) break;
    }
    return entry;
}

}  // namespace

// do_nothing()
ZEPHR_FUNC void func_80152230_531940([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {}

// do_nothing_2()
ZEPHR_FUNC void func_80152238_531948([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {}

// reset_game_records_to_defaults(): every record of both sides as a new game has it.
ZEPHR_FUNC void func_80152240_531950(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    copy_guest_bytes(rdram, side::side_0, side::defaults, side::size);
    copy_guest_bytes(rdram, side::side_1, side::defaults, side::size);
    for (uint32_t id = 1; id <= items::last_id; ++id)
        store_u8(rdram, items::count_of(id), id == 40 || id == 41 ? 1 : 0);
    copy_entry7_table(rdram, e7::table_a, e7::defaults);
    copy_entry7_table(rdram, e7::table_b, e7::defaults);
    for (uint32_t i = 0; i < e6::entries; ++i) {
        copy_guest_bytes(rdram, e6::table_c + e6::entry_size * i, e6::defaults + e6::entry_size * i, e6::entry_size);
        copy_guest_bytes(rdram, e6::table_d + e6::entry_size * i, e6::defaults + e6::entry_size * i, e6::entry_size);
        store_u8(rdram, e6::flags + i, 0);
    }
    copy_guest_bytes(rdram, roster::address, roster::defaults, roster::size);
    copy_guest_bytes(rdram, pr::counters::address, pr::counters::defaults, pr::counters::size);
}

// load_stocked_game_records(): side 0's records from the stocked set; side 1 and the counters stay.
ZEPHR_FUNC void func_80152608_531D18(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    copy_guest_bytes(rdram, side::side_0, side::stocked, side::size);
    for (uint32_t id = 1; id <= 37; ++id) store_u8(rdram, items::count_of(id), static_cast<uint8_t>((id - 1) % 4 + 1));
    copy_entry7_table(rdram, e7::table_a, e7::stocked);
    copy_entry6_table(rdram, e6::table_c, e6::stocked);
    copy_guest_bytes(rdram, roster::address, roster::stocked, roster::size);
}

// count_record_bits(side) -> the two fixed slots plus the side's available roster entries
ZEPHR_FUNC void func_80152890_531FA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t base = roster::address + (side_offset(arg_u32(ctx, 0)) != 0 ? roster::side_1_bits : roster::side_0_bits);
    uint32_t n = 0;
    for (uint32_t j = 0; j < roster::bit_bytes; ++j) n += static_cast<uint32_t>(std::popcount(load_u8(rdram, base + j)));
    const uint8_t flags = load_u8(rdram, base + roster::flag_byte);
    if ((flags & 0x01) != 0) ++n;
    // The second flag bit counts only while the roster mode is 0, whichever side is asked.
    if ((flags & 0x02) != 0 && load_u8(rdram, roster::address + roster::roster_mode) == 0) ++n;
    return_u32(ctx, (n + 2) & 0xFF);
}

// add_roster_counter(side, step): the side's s8 counter += step, wrapping at 8 bits.
ZEPHR_FUNC void func_80152BC8_5322D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t counter = roster::address + roster::counters + side_offset(arg_u32(ctx, 0));
    store_u8(rdram, counter, static_cast<uint8_t>(load_u8(rdram, counter) + arg_u32(ctx, 1)));
}

// roster_entry_word(type id) -> word +4 of its roster-table entry among 0..44 (entry 44's when absent)
ZEPHR_FUNC void func_80152C04_532314(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = roster_entry_of(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), 45);
    return_u32(ctx, load_u32(rdram, entry + table::word));
}

// get_side_record_byte49(side)
ZEPHR_FUNC void func_80152C68_532378(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = side_offset(arg_u32(ctx, 0)) != 0 ? side::side_1 : side::side_0;
    return_u32(ctx, load_u8(rdram, record + side::byte_49));
}

// get_roster_count(side) -> the side's count, read capped at 99
ZEPHR_FUNC void func_80152C90_5323A0(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t count = load_u8(rdram, roster::address + roster::counts + side_offset(arg_u32(ctx, 0)));
    return_u32(ctx, count > 99 ? 99 : count);
}

// set_side_type_id(side, value): type id B for side 1, type id A for side 0.
ZEPHR_FUNC void func_80152CC8_5323D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t field = side_offset(arg_u32(ctx, 0)) != 0 ? roster::type_id_b : roster::type_id_a;
    store_u16(rdram, roster::address + field, static_cast<uint16_t>(arg_u32(ctx, 1)));
}

// set_roster_mode(mode): stored as mode + 1.
ZEPHR_FUNC void func_80152CF8_532408(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, roster::address + roster::roster_mode, static_cast<uint8_t>(arg_u32(ctx, 0) + 1));
}

// set_side0_type_id_fixed(choice): type id A = 41 for a non-zero choice, else 284.
ZEPHR_FUNC void func_80152D0C_53241C(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, roster::address + roster::type_id_a, (arg_u32(ctx, 0) & 0xFF) != 0 ? 41 : 284);
}

// set_roster_byte17(value)
ZEPHR_FUNC void func_80152D3C_53244C(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, roster::address + roster::byte_17, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// lookup_dd8e_value() -> value +8 of type id B's roster-table entry among 0..41 (entry 41's when absent)
ZEPHR_FUNC void func_80153008_532718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = roster_entry_of(rdram, load_u16(rdram, roster::address + roster::type_id_b), 42);
    return_u32(ctx, load_u16(rdram, entry + table::value));
}
