// The packed player record at the start of a slot image: one side's progress
// records in 488 bytes. The packer first folds the running counters into
// side record 0's totals and resets them; the unpackers read a block back
// into side 0's or side 1's records. All three move bytes through a cursor
// word (a0 holds its address), so the block needs no alignment.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/progress_records.h"
#include "velquora/section_011/save_file_records.h"

using namespace velquora::guest;

namespace {

namespace pr = velquora::section11::progress;
namespace gs = velquora::section11::game_state;
namespace side = pr::side_record;
namespace roster = pr::roster_record;
namespace counters = pr::counters;
namespace e6 = pr::entry6;
namespace e7 = pr::entry7;

// Where one side's packed records live.
struct SidePlaces {
    uint32_t side_record;
    uint32_t entry6_table;
    uint32_t item_counts;  // 45 bytes, `item_stride` apart
    uint32_t item_stride;
    uint32_t entry7_table;
    uint32_t roster_bits;  // the 5 bit bytes and the flag byte
};
constexpr SidePlaces side_0{side::side_0, e6::table_c, pr::items::count_of(1), pr::items::stride, e7::table_a,
                            roster::address + roster::side_0_bits};
constexpr SidePlaces side_1{side::side_1, e6::table_d, gs::address + gs::side_1_item_counts, 1, e7::table_b,
                            roster::address + roster::side_1_bits};

// The image position held in the cursor word, moved one byte per byte.
class Cursor {
public:
    Cursor(uint8_t* rdram, uint32_t word) : rdram_(rdram), word_(word), at_(load_u32(rdram, word)) {}
    ~Cursor() { store_u32(rdram_, word_, at_); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    void put(uint8_t value) { store_u8(rdram_, at_++, value); }
    uint8_t take() { return load_u8(rdram_, at_++); }

private:
    uint8_t* rdram_;
    uint32_t word_;
    uint32_t at_;
};

// The running counters added into side record 0's totals (each sum kept to
// its field's width); the counters then take their reset values. Every value
// is read before the first write.
void fold_counters(uint8_t* rdram) {
    const uint32_t reset_word = load_u32(rdram, counters::reset_value);
    const uint8_t total_88 = load_u8(rdram, side::side_0 + side::total_88);
    const uint8_t step_88 = load_u8(rdram, counters::address + counters::step_88);
    const uint16_t reset_half = load_u16(rdram, counters::reset_value + 4);
    const uint16_t total_9c = load_u16(rdram, side::side_0 + side::total_9c);
    const uint16_t step_9c = load_u16(rdram, counters::address + counters::step_9c);
    const uint8_t step_89 = load_u8(rdram, counters::address + counters::step_89);
    const uint8_t total_89 = load_u8(rdram, side::side_0 + side::total_89);
    const uint16_t step_8a = load_u16(rdram, counters::address + counters::step_8a);
    const uint16_t total_8a = load_u16(rdram, side::side_0 + side::total_8a);

    store_u32(rdram, counters::address, reset_word);
    store_u8(rdram, side::side_0 + side::total_89, static_cast<uint8_t>(total_89 + step_89));
    store_u16(rdram, side::side_0 + side::total_9c, static_cast<uint16_t>(total_9c + step_9c));
    store_u8(rdram, side::side_0 + side::total_88, static_cast<uint8_t>(total_88 + step_88));
    store_u16(rdram, side::side_0 + side::total_8a, static_cast<uint16_t>(total_8a + step_8a));
    store_u16(rdram, counters::address + counters::step_8a, reset_half);
}

void pack(uint8_t* rdram, Cursor& out, const SidePlaces& s) {
    for (uint32_t i = 0; i < side::size; ++i) out.put(load_u8(rdram, s.side_record + i));
    for (uint32_t i = 0; i < e6::entries; ++i) {
        const uint32_t entry = s.entry6_table + e6::entry_size * i;
        out.put(load_u8(rdram, entry + e6::byte_0));
        out.put(static_cast<uint8_t>(load_u16(rdram, entry + e6::value_2)));
        out.put(load_u8(rdram, entry + e6::byte_4));
    }
    for (uint32_t i = 0; i < pr::items::last_id; ++i) out.put(load_u8(rdram, s.item_counts + s.item_stride * i));
    for (uint32_t i = 0; i < e7::table_size; ++i) out.put(load_u8(rdram, s.entry7_table + i));
    for (uint32_t i = 0; i < velquora::section11::save_file::packed::roster_size; ++i)
        out.put(load_u8(rdram, s.roster_bits + i));
}

// Bytes +1 and +5 of the 6-byte entries are not stored and stay as they are. The halfword +2 takes the
// stored byte zero-extended: its high byte +2 is cleared and byte +3, its low byte, is written, not kept.
void unpack(uint8_t* rdram, Cursor& in, const SidePlaces& s) {
    for (uint32_t i = 0; i < side::size; ++i) store_u8(rdram, s.side_record + i, in.take());
    for (uint32_t i = 0; i < e6::entries; ++i) {
        const uint32_t entry = s.entry6_table + e6::entry_size * i;
        store_u8(rdram, entry + e6::byte_0, in.take());
        store_u16(rdram, entry + e6::value_2, in.take());
        store_u8(rdram, entry + e6::byte_4, in.take());
    }
    for (uint32_t i = 0; i < pr::items::last_id; ++i) store_u8(rdram, s.item_counts + s.item_stride * i, in.take());
    for (uint32_t i = 0; i < e7::table_size; ++i) store_u8(rdram, s.entry7_table + i, in.take());
    for (uint32_t i = 0; i < velquora::section11::save_file::packed::roster_size; ++i)
        store_u8(rdram, s.roster_bits + i, in.take());
}

}  // namespace

// pack_side_record_0(cursor word): the counters folded in, then side 0's records written at the cursor.
ZEPHR_FUNC void func_80144C40_524350(uint8_t* rdram, zephr_context* ctx) {
    fold_counters(rdram);
    Cursor out(rdram, arg_u32(ctx, 0));
    pack(rdram, out, side_0);
}

// unpack_side_record_0(cursor word): a packed block read into side 0's records.
ZEPHR_FUNC void func_80144E68_524578(uint8_t* rdram, zephr_context* ctx) {
    Cursor in(rdram, arg_u32(ctx, 0));
    unpack(rdram, in, side_0);
}

// unpack_side_record_1(cursor word): a packed block read into side 1's records.
ZEPHR_FUNC void func_80145014_524724(uint8_t* rdram, zephr_context* ctx) {
    Cursor in(rdram, arg_u32(ctx, 0));
    unpack(rdram, in, side_1);
}
