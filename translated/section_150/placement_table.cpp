// Section 150's table of saved placements, in the second segment's 16-byte
// saved-placement format and tagged with an area id, copied into the saved
// placement records through add_saved_placement: the whole table, or the
// records of one area group (area id / 10).
#include "velquora/guest.h"
#include "velquora/section_011.h"
#include "velquora/section_150.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace s150 = velquora::section_150;

constexpr uint32_t table = 0x80384360, record_size = 16;
// The record's fields.
constexpr uint32_t flags = 0x0, byte_1 = 0x1, x = 0x2, y = 0x4, z = 0x6, yaw = 0x8, id = 0xA, byte_c = 0xC, byte_d = 0xD;
constexpr uint32_t area = 0xE;

uint32_t table_address() { return velquora::relocated_address(150, s150::link_address, table); }

void register_record(uint8_t* rdram, zephr_context* ctx, uint32_t r) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s11::add_saved_placement, static_cast<float>(load_s16(rdram, r + x)),
               static_cast<float>(load_s16(rdram, r + y)), static_cast<float>(load_s16(rdram, r + z)),
               static_cast<int32_t>(load_s16(rdram, r + yaw)), uint32_t{load_u16(rdram, r + id)},
               uint32_t{load_u8(rdram, r + byte_c)}, uint32_t{load_u8(rdram, r + byte_d)},
               uint32_t{load_u16(rdram, r + area)}, uint32_t{load_u8(rdram, r + flags)},
               uint32_t{load_u8(rdram, r + byte_1)});
}

}  // namespace

// register_table_placements(): every record of the table, in order.
ZEPHR_FUNC void func_803837E0_7DD760(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t r = table_address(); load_u16(rdram, r + id) != 0; r += record_size) register_record(rdram, ctx, r);
}

// register_area_group_placements(group) -> the number of records of that area group.
ZEPHR_FUNC void func_80383888_7DD808(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t group = static_cast<uint16_t>(arg_u32(ctx, 0));
    uint32_t count = 0;
    for (uint32_t r = table_address(); load_u16(rdram, r + id) != 0; r += record_size) {
        if (static_cast<uint16_t>(load_u16(rdram, r + area) / 10) != group) continue;
        register_record(rdram, ctx, r);
        ++count;
    }
    return_u32(ctx, count);
}
