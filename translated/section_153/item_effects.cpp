// The consumable items the item menu uses: restoring items hand an amount
// (a share of the maximum with a floor, or the whole maximum, never more
// than is missing) to a new item display task, which applies it when it
// shows it; raising items add 16..20 to one status value at once and hand
// the amount to the display task for showing.
#include "effect_system.h"
#include "velquora/section_020.h"

using namespace velquora::section153;

namespace {

namespace s20 = velquora::section_20;

constexpr uint32_t status_record = 0x8017DC40;  // section-11 data
constexpr uint32_t status_maximum = 0x00, status_current = 0x02;
constexpr uint32_t item_display_descriptor = 0x80388F00;

// The display task's fields.
constexpr uint32_t amount = 0x90, restored_item = 0x92, raise_kind = 0x98, raised_by = 0x9A;
constexpr uint16_t restore_all = 0xFFFF;

struct Share {
    uint32_t percent, floor;
};
constexpr Share shares[3] = {{25, 100}, {50, 500}, {75, 1000}};

uint32_t percent_of_maximum(uint8_t* rdram, zephr_context* ctx, Share share) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_153::percent_of_status_max, share.percent, share.floor));
}
uint32_t create_display(uint8_t* rdram, zephr_context* ctx, uint32_t parent) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, module_address(item_display_descriptor)));
}

void restore_share(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t item, Share share) {
    const int32_t a = static_cast<int32_t>(percent_of_maximum(rdram, ctx, share));
    const uint32_t task = create_display(rdram, ctx, parent);
    if (missing(task)) return;  // no display, so nothing to restore later either
    const int32_t missing_amount = int32_t{load_u16(rdram, status_record + status_maximum)} -
                                   int32_t{load_u16(rdram, status_record + status_current)};
    store_u16(rdram, task + amount, static_cast<uint16_t>(a <= missing_amount ? a : missing_amount));
    store_u16(rdram, task + restored_item, static_cast<uint16_t>(item));
}

void restore_all_of_it(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t item) {
    const uint32_t task = create_display(rdram, ctx, parent);
    if (missing(task)) return;
    store_u16(rdram, task + amount, restore_all);
    store_u16(rdram, task + restored_item, static_cast<uint16_t>(item));
}

// Items 16, 17, 18 raise the values at +0x40, +0x42 and +0x46.
void raise(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t kind, uint32_t field) {
    const uint32_t task = create_display(rdram, ctx, parent);
    if (!missing(task)) {
        store_u16(rdram, task + restored_item, 0);
        store_u16(rdram, task + amount, 0);
        store_u8(rdram, task + raise_kind, static_cast<uint8_t>(kind));
    }
    uint32_t draw;
    {
        GuestFrame frame(ctx, 0x18);
        draw = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), 5u)) & 0xFFFF;
    }
    const uint16_t n = static_cast<uint16_t>(16 + draw);
    if (!missing(task)) store_u16(rdram, task + raised_by, n);
    const uint32_t at = status_record + field;
    store_u16(rdram, at, static_cast<uint16_t>(load_u16(rdram, at) + n));
}

}  // namespace

// percent_of_status_max(percent, floor) -> the larger of the floor and percent of the maximum, as a u16.
ZEPHR_FUNC void func_803879D0_7F9F30(uint8_t* rdram, zephr_context* ctx) {
    const int32_t percent = static_cast<int32_t>(arg_u32(ctx, 0) & 0xFF);
    const int32_t floor = static_cast<int32_t>(arg_u32(ctx, 1) & 0xFFFF);
    const int32_t share = percent * int32_t{load_u16(rdram, status_record + status_maximum)} / 100;
    return_u32(ctx, static_cast<uint16_t>(share > floor ? share : floor));
}

// apply_item_effect(parent task, item): the effect of a consumable item for the character of that task.
ZEPHR_FUNC void func_80387A20_7F9F80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0), item = arg_u32(ctx, 1) & 0xFF;
    switch (item) {
    case 1: case 2: case 3: return restore_share(rdram, ctx, parent, item, shares[item - 1]);
    case 9: case 10: case 11: return restore_share(rdram, ctx, parent, item, shares[item - 9]);
    case 4: case 12: return restore_all_of_it(rdram, ctx, parent, item);
    case 16: return raise(rdram, ctx, parent, 1, 0x40);
    case 17: return raise(rdram, ctx, parent, 2, 0x42);
    case 18: return raise(rdram, ctx, parent, 3, 0x46);
    default: return;  // 0, 5..8, 13..15 and everything above 18 do nothing
    }
}
