// The accessors of the game's file tables and of loaded resources: a file's
// ROM range and RAM size, the segment its segmented addresses use, and the
// address of a resource found again by its tag.
#include "file_table_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;

// The address registered under the tag. A tag that no slot carries gives 0:
// the table would be read one slot before its start, and callers that look
// for an absent resource are better off with a null address than with
// whatever word lies there.
uint32_t registered_address(uint8_t* rdram, zephr_context* ctx, uint16_t tag) {
    const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{tag});
    if (slot < 0) return 0;
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_resource_slot_address, static_cast<uint32_t>(slot)));
}

}  // namespace

// file_rom_offset(u16 id) -> the file's ROM offset
ZEPHR_FUNC void func_8000511C_005D1C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(files::rom_offset(rdram, static_cast<uint16_t>(ctx->r4))));
}

// file_rom_end(u16 id) -> where the file's ROM data end
ZEPHR_FUNC void func_80005144_005D44(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(files::rom_end(rdram, static_cast<uint16_t>(ctx->r4))));
}

// file_ram_size(id) -> the size of the file's RAM image, 0 for id 0
ZEPHR_FUNC void func_80005170_005D70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    return_s32(ctx, id == 0 ? 0 : static_cast<int32_t>(files::ram_size(rdram, id)));
}

// file_segment_number(id) -> the low byte of the id's segment, 0 for id 0,
// 0xFF when no range holds the id
ZEPHR_FUNC void func_800051A4_005DA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    if (id == 0) return return_s32(ctx, 0);
    const auto segment = files::segment_of(rdram, id);
    return_s32(ctx, segment ? static_cast<uint8_t>(*segment) : file_tables::no_segment);
}

// resource_address(u16 tag) -> the address registered under the tag
ZEPHR_FUNC void func_80005204_005E04(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, static_cast<int32_t>(registered_address(rdram, ctx, static_cast<uint16_t>(ctx->r4))));
}

// resource_address_at(u16 tag, segmented offset) -> the guest address of the
// offset inside the resource
ZEPHR_FUNC void func_8000522C_005E2C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t tag = static_cast<uint16_t>(ctx->r4);
    const uint32_t offset = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x18);
    const uint32_t base = static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, uint32_t{tag}));
    return_s32(ctx, base == 0 ? 0 : static_cast<int32_t>(base + (offset & file_groups::segment_offset_mask)));
}
