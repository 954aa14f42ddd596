// Kind records of objects and the per-kind set-up: every object holds one
// record from the large (184-byte) or the small (80-byte) pool, chosen by its
// kind, and its kind's set-up routine fills it when the object is created.
#include "velquora/guest.h"
#include "task_tree_access.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::access;
namespace s6 = velquora::section_6;

// The first free record of a pool, marked taken; 0 when all are taken.
uint32_t take_kind_record(uint8_t* rdram, uint32_t count_word, uint32_t pool_word, uint32_t in_use_word,
                          uint32_t record_size) {
    const uint16_t count = load_u16(rdram, count_word);
    const uint32_t in_use = load_u32(rdram, in_use_word);
    for (uint32_t index = 0; index < count; ++index) {
        if (load_u8(rdram, in_use + index) == 0) {
            store_u8(rdram, in_use + index, 1);
            return load_u32(rdram, pool_word) + index * record_size;
        }
    }
    return 0;
}

}  // namespace

// alloc_small_kind_record() -> an 80-byte record or 0
ZEPHR_FUNC void func_80005CDC_0068DC(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, take_kind_record(rdram, task_globals::small_record_count, task_globals::small_record_pool,
                                                task_globals::small_record_in_use, small_kind_record_size));
}

// alloc_large_kind_record() -> a 184-byte record or 0
ZEPHR_FUNC void func_80005D3C_00693C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, take_kind_record(rdram, task_globals::large_record_count, task_globals::large_record_pool,
                                                task_globals::large_record_in_use, large_kind_record_size));
}

// assign_kind_record(object, kind) -> the record taken for the kind, or 0
ZEPHR_FUNC void func_80005D9C_00699C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint16_t kind = static_cast<uint16_t>(arg_u32(ctx, 1));
    if (missing(object)) {
        return_u32(ctx, 0);
        return;
    }
    uint32_t record;
    if (kind == first_small_record_kind || kind == last_small_record_kind) {
        record = call_guest(rdram, ctx, s6::alloc_small_kind_record);
        store_u32(rdram, object + game_object::small_record, record);
        store_u32(rdram, object + game_object::large_record, 0);
    } else {
        record = call_guest(rdram, ctx, s6::alloc_large_kind_record);
        store_u32(rdram, object + game_object::large_record, record);
        store_u32(rdram, object + game_object::small_record, 0);
    }
    store_u16(rdram, object + game_object::kind, kind);
    return_u32(ctx, record);
}

// kind_setup_switch(object, descriptor) -> 0: the descriptor's fields, then the kind's set-up
ZEPHR_FUNC void func_800065EC_0071EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    if (!missing(object)) {
        const uint16_t kind = load_u16(rdram, descriptor + object_descriptor::kind);
        store_u16(rdram, object + game_object::kind, kind);
        store_u16(rdram, object + game_object::id, static_cast<uint16_t>(load_u32(rdram, descriptor + object_descriptor::id)));
        store_u32(rdram, object + game_object::key, load_u32(rdram, descriptor + object_descriptor::key));
        store_u16(rdram, object + game_object::pass_mask, load_u16(rdram, descriptor + object_descriptor::pass_mask));
        const uint32_t kind_data = load_u32(rdram, descriptor + object_descriptor::kind_data);
        // The game dispatches through a 13-entry table after the range test; the
        // set-up routines are resident, so each is called directly.
        zephr_func_t* setup = nullptr;
        switch (kind) {
            case 1: setup = func_80007BD0_0087D0; break;
            case 2: setup = func_800080D4_008CD4; break;
            case 3: setup = func_800085A0_0091A0; break;
            case 4: setup = func_80008A0C_00960C; break;
            case 5: setup = func_80008E60_009A60; break;
            case 6: setup = func_8000B960_00C560; break;
            case 7: setup = func_8000D100_00DD00; break;
            case 8: setup = func_8000A780_00B380; break;
            case 9: setup = func_80009190_009D90; break;
            case 10: setup = func_8000A060_00AC60; break;
            case 11: setup = func_80013730_014330; break;
            case 12: setup = func_8000BAD8_00C6D8; break;
            case 13: setup = func_80011900_012500; break;
            default: break;
        }
        if (setup != nullptr) call_guest(rdram, ctx, setup, object, kind_data);
    }
    return_u32(ctx, 0);
}
