// File groups: the items placed inside a file's RAM image once the file is
// loaded, all in one call or spread over the steps of a stepped load under
// the loading budget.
#include "file_table_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;

uint32_t group_list(const uint8_t* rdram, uint16_t file) {
    return load_u32(rdram, file_groups::group_lists + 4 * file);
}

uint32_t pair_reference(const uint8_t* rdram, uint32_t pair) {
    return load_u32(rdram, pair + file_groups::pair_reference);
}
uint32_t pair_address(const uint8_t* rdram, uint32_t pair) { return load_u32(rdram, pair + file_groups::pair_address); }

// What turns the group's segmented addresses into addresses inside the image
// loaded at `base`.
uint32_t segment_shift(uint16_t segment, uint32_t base) { return base - (uint32_t{segment} << file_groups::segment_shift); }

// A group word of 0 names no list; such a file has an empty group.
constexpr bool no_group(uint32_t list) { return list == 0; }

}  // namespace

// load_file_group(u16 file, base) -> 1, or 0 when no segment range holds the file
ZEPHR_FUNC void func_80004ADC_0056DC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t file = static_cast<uint16_t>(ctx->r4);
    const uint32_t base = static_cast<uint32_t>(ctx->r5);
    const uint32_t list = group_list(rdram, file);
    const auto segment = files::segment_of(rdram, file);
    if (!segment) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t shift = segment_shift(*segment, base);
    if (!no_group(list))
        for (uint32_t pair = list; pair_reference(rdram, pair) != 0; pair += file_groups::pair_size)
            call_guest(rdram, ctx, s6::load_resource_item, pair_reference(rdram, pair),
                       shift + pair_address(rdram, pair));
    return_s32(ctx, 1);
}

// load_file_group_budgeted(u16 file, base) -> 1 when the group is complete,
// 0 when it must be called again
ZEPHR_FUNC void func_80004BB0_0057B0(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t file = static_cast<uint16_t>(ctx->r4);
    const uint32_t base = static_cast<uint32_t>(ctx->r5);
    if (load_u8(rdram, file_groups::in_progress) == 0)
        store_u32(rdram, file_groups::next_pair, group_list(rdram, file));
    const auto segment = files::segment_of(rdram, file);
    if (!segment) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    const uint32_t shift = segment_shift(*segment, base);
    store_u8(rdram, file_groups::in_progress, 1);

    const uint32_t used = load_u32(rdram, load_budget::used);
    uint32_t pair = load_u32(rdram, file_groups::next_pair);
    uint32_t placed = used;
    if (!no_group(pair)) {
        const uint32_t first = shift + pair_address(rdram, pair);
        for (; pair_reference(rdram, pair) != 0; pair += file_groups::pair_size) {
            const uint32_t address = shift + pair_address(rdram, pair);
            if (load_u32(rdram, load_budget::budget) < (address - first) + used) {
                store_u32(rdram, load_budget::used, 0);
                return return_s32(ctx, 0);
            }
            call_guest(rdram, ctx, s6::load_resource_item, pair_reference(rdram, pair), address);
            store_u32(rdram, file_groups::next_pair, pair + file_groups::pair_size);
        }
        placed = (shift + pair_address(rdram, pair)) - first + used;
    }
    store_u8(rdram, file_groups::in_progress, 0);
    store_u32(rdram, load_budget::frame_amount, load_u32(rdram, load_budget::frame_amount) + placed);
    return_s32(ctx, 1);
}
