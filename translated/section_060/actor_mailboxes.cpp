// The event actors' motion mailboxes and their hold word, the motion
// sequences' phase words, and the actors' model cycles: two images of a
// bank shown in turn on a schedule of frame counts.
#include "event_calls.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace msg = velquora::section60::actor_motion_message;
namespace cyc = velquora::section60::actor_model_cycle;
namespace s11 = velquora::section_11;

constexpr int32_t schedule_end = -1;

// post(slot, motion, first, second, [sp+0x10] third) into the message and its
// bound mailbox. A slot past the ten, or one whose mailbox is not bound, is
// refused: nothing is written.
void post(uint8_t* rdram, zephr_context* ctx, uint32_t messages, uint32_t mailboxes) {
    const uint32_t n = arg_u32(ctx, 0);
    const uint32_t mailbox = n < msg::slot_count ? load_u32(rdram, mailboxes + 4 * n) : 0;
    if (missing(mailbox)) return return_s32(ctx, 0);
    const uint32_t m = messages + msg::size * n;
    store_u32(rdram, m + msg::motion, arg_u32(ctx, 1));
    store_u16(rdram, m + msg::first, static_cast<uint16_t>(arg_u32(ctx, 2)));
    store_u16(rdram, m + msg::second, static_cast<uint16_t>(arg_u32(ctx, 3)));
    store_u32(rdram, m + msg::third, arg_word(rdram, ctx, 4));
    store_u32(rdram, mailbox, m);
    return_s32(ctx, 1);
}

uint32_t cycle_record(uint32_t k) { return g::event_actor_registry + cyc::size * (k - 1); }

// The image of kind c of the record's current pair, through the routine its
// model word names; another model word calls nothing.
void apply_image(uint8_t* rdram, zephr_context* ctx, uint32_t r, uint32_t c) {
    const bool alternate = load_u32(rdram, r + cyc::alternate) != 0;
    const uint32_t bank = c == 0 ? (alternate ? cyc::alternate_bank0 : cyc::bank0)
                                 : (alternate ? cyc::alternate_bank1 : cyc::bank1);
    const uint32_t model = load_u32(rdram, r + cyc::model_word);
    const uint32_t routine = model == 1 ? s11::set_task_model_address_40_address
                             : model == 2 ? s11::set_task_model_address_44_address
                                          : 0;
    if (routine == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(routine), load_u32(rdram, r + cyc::task), load_u32(rdram, r + bank),
               load_u32(rdram, r + bank + 4));
}

bool has_object(const uint8_t* rdram, uint32_t r) {
    const uint32_t actor_task = load_u32(rdram, r + cyc::task);
    return !missing(actor_task) && load_u32(rdram, actor_task + cyc::task_objects) != 0;
}

}  // namespace

// bind_actor_motion_mailbox(n, mailbox word) -> 1
ZEPHR_FUNC void func_801CC458_6BF9C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t n = arg_u32(ctx, 0);
    if (n < msg::slot_count) store_u32(rdram, g::actor_motion_mailboxes + 4 * n, arg_u32(ctx, 1));
    return_s32(ctx, 1);
}

// bind_actor_timed_motion_mailbox(n, mailbox word) -> 1
ZEPHR_FUNC void func_801CC4C0_6BFA30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t n = arg_u32(ctx, 0);
    if (n < msg::slot_count) store_u32(rdram, g::actor_timed_motion_mailboxes + 4 * n, arg_u32(ctx, 1));
    return_s32(ctx, 1);
}

// post_actor_motion(n, motion, first, second, third) -> 1, 0 when refused
ZEPHR_FUNC void func_801CC470_6BF9E0(uint8_t* rdram, zephr_context* ctx) {
    post(rdram, ctx, g::actor_motion_messages, g::actor_motion_mailboxes);
}

// post_actor_timed_motion(n, motion, first, second, third) -> 1, 0 when refused
ZEPHR_FUNC void func_801CC4D8_6BFA48(uint8_t* rdram, zephr_context* ctx) {
    post(rdram, ctx, g::actor_timed_motion_messages, g::actor_timed_motion_mailboxes);
}

// release_event_actors()
ZEPHR_FUNC void func_801CC530_6BFAA0(uint8_t* rdram, zephr_context*) { set_word(rdram, g::event_actor_release_word, 1); }

// event_actors_held() -> 1 until the actors are released
ZEPHR_FUNC void func_801CC540_6BFAB0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, word(rdram, g::event_actor_release_word) == 0 ? 1 : 0);
}

// reset_motion_sequence(n)
ZEPHR_FUNC void func_801CC550_6BFAC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t n = arg_u32(ctx, 0);
    if (n < msg::slot_count) set_word(rdram, g::motion_sequence_phases + 4 * n, 0);
}

// step_actor_model_cycle(k): loads the next schedule step, or shows the
// running step's image and counts its frames down
ZEPHR_FUNC void func_801CC6F4_6BFC64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = cycle_record(arg_u32(ctx, 0));
    if (load_u32(rdram, r + cyc::enabled) == 0) return;
    if (load_u32(rdram, r + cyc::step_running) == 0) {
        const uint32_t schedule = load_u32(rdram, g::actor_model_schedules + 4 * load_u32(rdram, r + cyc::schedule));
        uint32_t index = load_u32(rdram, r + cyc::step_index);
        if (load_s32(rdram, schedule + 8 * index) == schedule_end) index = 0;
        store_u32(rdram, r + cyc::current_kind, load_u32(rdram, schedule + 8 * index));
        store_u32(rdram, r + cyc::frames_left, load_u32(rdram, schedule + 8 * index + 4));
        store_u32(rdram, r + cyc::step_index, index + 1);
        store_u32(rdram, r + cyc::step_running, 1);
        return;
    }
    if (!has_object(rdram, r)) return;
    const uint32_t kind = load_u32(rdram, r + cyc::current_kind);
    if (kind <= 1) apply_image(rdram, ctx, r, kind);
    const int32_t left = load_s32(rdram, r + cyc::frames_left);
    if (left == 1) {
        store_u32(rdram, r + cyc::frames_left, 0);
        store_u32(rdram, r + cyc::step_running, 0);
    } else {
        store_u32(rdram, r + cyc::frames_left, static_cast<uint32_t>(left - 1));
    }
}

// set_actor_model_cycle_enabled(k, on): stopping rests on the kind-0 image;
// nothing changes before the actor has an object
ZEPHR_FUNC void func_801CC888_6BFDF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = cycle_record(arg_u32(ctx, 0)), on = arg_u32(ctx, 1);
    if (!has_object(rdram, r)) return;
    store_u32(rdram, r + cyc::enabled, on);
    if (on == 0) apply_image(rdram, ctx, r, 0);
}
