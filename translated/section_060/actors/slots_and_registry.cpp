// The actors' slot count, the three-phase motion sequence of a slot, the
// slot tables' reset, and the registry of the actors' entry alternations:
// registration, the variant switch and the reset.
#include "../event_calls.h"
#include "velquora/section_011.h"
#include "velquora/section_060/event_actors.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace msg = velquora::section60::actor_motion_message;
namespace reg = velquora::section60::actor_model_cycle;

constexpr uint32_t registry_capacity = 10;
constexpr uint32_t sequence_done = 0xFFFFFFFF;

uint32_t registry_record(uint32_t index) { return g::event_actor_registry + reg::size * index; }

// The record of a registry id (1..10), 0 for any other id.
uint32_t record_of_id(uint32_t id) { return id >= 1 && id <= registry_capacity ? registry_record(id - 1) : 0; }

// Posts (slot, id, p1, p2, value) through the poster at `poster`.
void post(uint8_t* rdram, zephr_context* ctx, uint32_t poster, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2,
          uint32_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(poster), slot, id, p1 & 0xFFFF, p2 & 0xFFFF, value);
}

}  // namespace

// next_actor_slot_ok() -> 1 while the new count is below 10 (it counts on past 10)
ZEPHR_FUNC void func_801CC318_6BF888(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = word(rdram, g::actor_bank_slot_count) + 1;
    set_word(rdram, g::actor_bank_slot_count, count);
    return_s32(ctx, count < 10 ? 1 : 0);
}

// empty_event_hook()
ZEPHR_FUNC void func_801CC528_6BFA98(uint8_t*, zephr_context*) {}

// run_motion_sequence(slot, first test, untimed id, p1, [sp+0x10] p2, value,
// second test, timed id, p1, p2, value) -> 1 once, when the timed motion ends.
// A slot past the ten has no phase word: nothing runs and the answer is 0.
ZEPHR_FUNC void func_801CC564_6BFAD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    if (slot >= msg::slot_count) return return_s32(ctx, 0);
    const uint32_t phase_word = g::motion_sequence_phases + 4 * slot;
    const uint32_t phase = word(rdram, phase_word);
    if (phase == 0) {
        post(rdram, ctx, s60::post_actor_motion_address, slot, arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4),
             arg_word(rdram, ctx, 5));
        set_word(rdram, phase_word, 1);
        return return_s32(ctx, 0);
    }
    if (phase == 1) {
        const uint32_t id = arg_word(rdram, ctx, 7), p1 = arg_word(rdram, ctx, 8), p2 = arg_word(rdram, ctx, 9);
        const uint32_t value = arg_word(rdram, ctx, 10);
        s60_function(arg_u32(ctx, 1))(rdram, ctx);  // the test sees this call's registers
        if (result_s32(ctx) == 0) return return_s32(ctx, 0);
        post(rdram, ctx, s60::post_actor_timed_motion_address, slot, id, p1, p2, value);
        set_word(rdram, phase_word, 2);
        return return_s32(ctx, 0);
    }
    if (phase == 2) {
        s60_function(arg_word(rdram, ctx, 6))(rdram, ctx);
        if (result_s32(ctx) != 0) return return_s32(ctx, 0);
        set_word(rdram, phase_word, sequence_done);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}

// register_event_actor(task, the eleven words +0x04..+0x2C) -> the new id
// (the count). The table has ten records: an eleventh registration is
// refused, writes nothing and answers 0, which names no record.
ZEPHR_FUNC void func_801CC654_6BFBC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = word(rdram, g::event_actor_count);
    if (count >= registry_capacity) return return_s32(ctx, 0);
    const uint32_t r = registry_record(count);
    for (int i = 0; i < 12; ++i) store_u32(rdram, r + 4 * static_cast<uint32_t>(i), arg_word(rdram, ctx, i));
    store_u32(rdram, r + reg::enabled, 1);
    store_u32(rdram, r + reg::step_running, 0);
    store_u32(rdram, r + reg::step_index, 0);
    store_u32(rdram, r + reg::current_kind, 0xFFFFFFFF);
    store_u32(rdram, r + reg::frames_left, 0);
    set_word(rdram, g::event_actor_count, count + 1);
    return_s32(ctx, static_cast<int32_t>(count + 1));
}

// set_actor_registry_variant(id, variant): once the actor's task has objects,
// the variant and at once its rest entry
ZEPHR_FUNC void func_801CC948_6BFEB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = record_of_id(arg_u32(ctx, 0)), variant = arg_u32(ctx, 1);
    if (missing(r)) return;
    const uint32_t task = load_u32(rdram, r + reg::task);
    if (missing(task) || load_u32(rdram, task + reg::task_objects) == 0) return;
    store_u32(rdram, r + reg::alternate, variant);
    const uint32_t bank = variant != 0 ? reg::alternate_bank0 : reg::bank0;
    const uint32_t slot = load_u32(rdram, r + reg::model_word);
    const uint8_t kind_word = slot == 1 ? 0x40 : slot == 2 ? 0x44 : 0;
    velquora::section60::actors::set_model_entry(rdram, ctx, task, kind_word, load_u32(rdram, r + bank),
                                                 load_u32(rdram, r + bank + 4));
}

// clear_actor_mailbox_slots(): both slot tables' mailbox words (the messages stay)
ZEPHR_FUNC void func_801CCA44_6BFFB4(uint8_t* rdram, zephr_context*) {
    for (uint32_t n = 0; n < msg::slot_count; ++n) {
        set_word(rdram, g::actor_motion_mailboxes + 4 * n, 0);
        set_word(rdram, g::actor_timed_motion_mailboxes + 4 * n, 0);
    }
}

// reset_actor_registry(): no records; each record zero but its list and mode -1
ZEPHR_FUNC void func_801CCAB0_6C0020(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_actor_count, 0);
    for (uint32_t i = 0; i < registry_capacity; ++i) {
        const uint32_t r = registry_record(i);
        for (uint32_t k = 0; k < reg::size; k += 4) store_u32(rdram, r + k, 0);
        store_u32(rdram, r + reg::schedule, 0xFFFFFFFF);
        store_u32(rdram, r + reg::current_kind, 0xFFFFFFFF);
    }
}
