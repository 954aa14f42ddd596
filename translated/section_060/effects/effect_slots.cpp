// The two slot tables of the event effects: a spawner writes 1 into the next
// slot and hands its index to the caller; the effect's own state ends the task
// once its slot reads 0, so clearing a slot stops that effect. A table holds
// 32 slots: a spawn past the 32nd is refused with 0 and writes nothing.
#include "effect_calls.h"
#include "velquora/section_285.h"

using namespace velquora::section60::effects;

namespace {

namespace se = velquora::section60::slot_effect;

struct Table {
    uint32_t slots, count, descriptor;
};
constexpr Table table_1{g::event_effect_slots, g::event_effect_slot_count, g::scripted_effect_descriptor};
constexpr Table table_2{g::event_effect_slots_b, g::event_effect_slot_count_b, g::effect_g_descriptor};

void clear_slots(uint8_t* rdram, const Table& t) {
    for (uint32_t i = 0; i < se::slot_count; ++i) set_word(rdram, t.slots + 4 * i, 0);
}

// Steps 1-5 of both spawners; the new task or 0.
uint32_t spawn(uint8_t* rdram, zephr_context* ctx, const Table& t) {
    const uint32_t index_word = arg_u32(ctx, 0);
    uint32_t p[8];
    for (int i = 0; i < 8; ++i) p[i] = arg_word(rdram, ctx, 1 + i);
    const int32_t count = static_cast<int32_t>(word(rdram, t.count));
    if (count < 0 || count >= static_cast<int32_t>(se::slot_count)) return 0;
    const uint32_t task = spawn_effect_task(rdram, ctx, t.descriptor);
    if (missing(task)) return 0;
    for (uint32_t i = 0; i < 8; ++i) store_u32(rdram, task + se::parameters + 4 * i, p[i]);
    store_u8(rdram, task + se::slot, static_cast<uint8_t>(count));
    store_u8(rdram, task + se::step, 0);
    set_word(rdram, t.slots + 4 * static_cast<uint32_t>(count), 1);
    if (!missing(index_word)) set_word(rdram, index_word, static_cast<uint32_t>(count));
    set_word(rdram, t.count, static_cast<uint32_t>(count + 1));
    return task;
}

}  // namespace

// reset_event_effect_table(): table 1's slots and counter zeroed
ZEPHR_FUNC void func_801C7DB4_6BB324(uint8_t* rdram, zephr_context*) {
    clear_slots(rdram, table_1);
    set_word(rdram, table_1.count, 0);
}

// spawn_scripted_event_effect(&index, p0..p7, script, variant) -> 1 or 0
ZEPHR_FUNC void func_801C7DE8_6BB358(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t script = static_cast<uint8_t>(arg_word(rdram, ctx, 9));
    const uint8_t variant = static_cast<uint8_t>(arg_word(rdram, ctx, 10));
    const uint32_t task = spawn(rdram, ctx, table_1);
    if (missing(task)) return return_u32(ctx, 0);
    store_u8(rdram, task + se::script, script);
    store_u8(rdram, task + se::variant, variant);
    return_u32(ctx, 1);
}

// release_event_effect_slot(index) -> 1 when slot index of table 1 was cleared
ZEPHR_FUNC void func_801C7EC8_6BB438(uint8_t* rdram, zephr_context* ctx) {
    const int32_t index = arg_s32(ctx, 0);
    if (index < 0 || index >= static_cast<int32_t>(se::slot_count) ||
        index >= static_cast<int32_t>(word(rdram, table_1.count)))
        return return_u32(ctx, 0);
    set_word(rdram, table_1.slots + 4 * static_cast<uint32_t>(index), 0);
    return_u32(ctx, 1);
}

// clear_event_effect_slots(): table 1's slots zeroed, the counter kept
ZEPHR_FUNC void func_801C7F10_6BB480(uint8_t* rdram, zephr_context*) { clear_slots(rdram, table_1); }

// reset_event_effect_table_b()
ZEPHR_FUNC void func_801C7F40_6BB4B0(uint8_t* rdram, zephr_context*) {
    clear_slots(rdram, table_2);
    set_word(rdram, table_2.count, 0);
}

// spawn_event_effect_g(&index, p0..p7) -> 1 or 0; registered with push_effect_entry(2, 0)
ZEPHR_FUNC void func_801C7F74_6BB4E4(uint8_t* rdram, zephr_context* ctx) {
    if (missing(spawn(rdram, ctx, table_2))) return return_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::push_effect_entry_address), 2u, 0u);
    }
    return_u32(ctx, 1);
}

// clear_event_effect_slots_b()
ZEPHR_FUNC void func_801C8098_6BB608(uint8_t* rdram, zephr_context*) { clear_slots(rdram, table_2); }
