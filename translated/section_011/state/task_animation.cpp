// Objects animated by swapping models: an animation is a bank entry's table of
// 8-byte frames, each naming model data in one of the bank's two resources and
// how many ticks it stays (scaled by the time factor). Starting binds an
// object's kind record to the animation; each update counts the ticks down and
// steps, loops or ends, reporting the end to the task.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_model_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace globals = velquora::globals;
namespace bank = velquora::section11::bank_record;
namespace object = velquora::kernel::game_object;

// The animation state in an object's kind record.
namespace anim = velquora::section11::animation_state;
constexpr uint32_t frame_size = velquora::section11::animation_frame::size;
constexpr uint32_t duration = velquora::section11::animation_frame::duration;
constexpr uint32_t animating = 0x2;        // task work flag
constexpr uint32_t animation_ended = 0x20; // task status bit
constexpr uint32_t task_status = 0x30;
constexpr uint32_t task_work_flags = 0x2C;

bool guest_address(uint32_t word) { return word >= 0x80000000 && word < 0x80800000; }

uint32_t object_at(const uint8_t* rdram, uint32_t index) {
    return load_u32(rdram, globals::task_object_array + 4 * index);
}
// The record the update works on: the object's large record, else its small one.
uint32_t record_of(const uint8_t* rdram, uint32_t obj) {
    const uint32_t large = load_u32(rdram, obj + object::large_record);
    return large != 0 ? large : load_u32(rdram, obj + object::small_record);
}
uint32_t bank_record_of(const uint8_t* rdram, uint32_t number) { return load_u32(rdram, globals::bank_table + 4 * number); }
// The frame table of entry e of the bank: the entry word is its guest address.
uint32_t frames_of(const uint8_t* rdram, uint32_t number, uint32_t e) {
    return load_u32(rdram, load_u32(rdram, bank_record_of(rdram, number) + bank::entries) + 4 * e);
}

// trunc(trunc(10 f) x d / 10) ticks, at least 1.
uint8_t ticks_of(uint8_t factor, uint8_t d) {
    const float product = static_cast<float>(factor) * static_cast<float>(d);
    const uint8_t ticks = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(product) / 10.0));
    return ticks != 0 ? ticks : 1;
}

// The frame's model data as a 24-bit address in the bank's first or second resource.
uint32_t frame_address(uint8_t* rdram, zephr_context* ctx, uint32_t number, uint32_t frame_word) {
    const uint32_t ids = load_u32(rdram, bank_record_of(rdram, number) + bank::resource_ids);
    const uint16_t id = load_u16(rdram, ids + (((frame_word >> 24) & 0xF) == 0xD ? 2 : 0));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{id});
    const uint32_t base = static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, uint32_t{id}));
    return (base + frame_word) & 0x00FFFFFF;
}

// The task's objects back into the object array, in list order.
void collect_objects(uint8_t* rdram, uint32_t task) {
    uint32_t i = 0;
    for (uint32_t obj = load_u32(rdram, task + velquora::kernel::game_task::first_object); obj != 0;
         obj = load_u32(rdram, obj + object::task_next))
        store_u32(rdram, globals::task_object_array + 4 * i++, obj);
}

void report_end(uint8_t* rdram, uint32_t task) {
    store_u32(rdram, task + task_status, load_u32(rdram, task + task_status) | animation_ended);
}

}  // namespace

// start_object_animation(task, entry, factor, mode, bank, object index). A bank
// whose table word is not a guest address starts nothing.
ZEPHR_FUNC void func_8012D064_50C774(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), e = arg_u32(ctx, 1);
    const float f = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint32_t mode = arg_u32(ctx, 3);
    const uint16_t number = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    const uint32_t index = arg_word(rdram, ctx, 5) & 0xFF;
    GuestFrame frame(ctx, 0x30);
    if (!guest_address(bank_record_of(rdram, number))) return;

    const uint32_t obj = object_at(rdram, index);
    store_u8(rdram, obj + object::visible, 1);
    // Which record follows the task's first object, not this one.
    const uint32_t first = load_u32(rdram, task + velquora::kernel::game_task::first_object);
    const uint32_t record = load_u32(rdram, first + object::large_record) != 0 ? load_u32(rdram, obj + object::large_record)
                                                                              : load_u32(rdram, obj + object::small_record);
    store_u16(rdram, record + anim::bank_number, number);
    uint16_t flags = static_cast<uint16_t>(load_u16(rdram, record + anim::flags) & ~anim::loop);
    if (mode == 1) flags |= anim::loop;
    if (mode == 2) flags |= anim::hide_at_end;
    store_u16(rdram, record + anim::flags, flags);
    const uint8_t factor = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(f) * 10.0));
    store_u8(rdram, record + anim::factor, factor);
    store_u8(rdram, record + anim::frame, 0);
    const uint32_t frames = frames_of(rdram, number, e);
    store_u8(rdram, record + anim::ticks, ticks_of(factor, load_u8(rdram, frames + duration)));
    store_u8(rdram, record + anim::running, static_cast<uint8_t>(e + 1));
    store_u32(rdram, record + anim::model, frame_address(rdram, ctx, number, load_u32(rdram, frames)));
}

// update_object_animation(task, object index): one tick of the object's animation.
ZEPHR_FUNC void func_8012D40C_50CB1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), index = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, 0x28);
    const uint32_t record = record_of(rdram, object_at(rdram, index));
    if (load_u8(rdram, record + anim::running) == 0) return;
    const uint8_t c = load_u8(rdram, record + anim::ticks);
    if (c != 1) return store_u8(rdram, record + anim::ticks, static_cast<uint8_t>(c - 1));
    store_u8(rdram, record + anim::ticks, 0);
    uint8_t at = static_cast<uint8_t>(load_u8(rdram, record + anim::frame) + 1);
    store_u8(rdram, record + anim::frame, at);

    const uint16_t number = load_u16(rdram, record + anim::bank_number);
    if (number > anim::without_data) {
        collect_objects(rdram, task);
        store_u8(rdram, object_at(rdram, index) + object::visible, 0);
        return report_end(rdram, task);
    }
    const uint32_t frames = frames_of(rdram, number, load_u8(rdram, record + anim::running) - 1u);
    uint8_t d = load_u8(rdram, frames + frame_size * at + duration);
    const uint16_t flags = load_u16(rdram, record + anim::flags);
    if (d == 255 || (d == 0 && (flags & anim::loop) != 0)) {
        at = 0;
        store_u8(rdram, record + anim::frame, 0);
        d = load_u8(rdram, frames + duration);
    } else if (d == 0) {
        store_u8(rdram, record + anim::running, 0);
        report_end(rdram, task);
        store_u16(rdram, record + anim::flags, static_cast<uint16_t>(flags | anim::ended));
        if ((flags & anim::hide_at_end) != 0) store_u8(rdram, object_at(rdram, index) + object::visible, 0);
        return;
    }
    store_u8(rdram, record + anim::ticks, ticks_of(load_u8(rdram, record + anim::factor), d));
    store_u32(rdram, record + anim::model, frame_address(rdram, ctx, number, load_u32(rdram, frames + frame_size * at)));
}

// update_task_animation(task): every object of an animated task one tick.
ZEPHR_FUNC void func_8012D7A8_50CEB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    if ((load_u32(rdram, task + task_work_flags) & animating) == 0) return;
    uint32_t i = 0;
    for (uint32_t obj = load_u32(rdram, task + velquora::kernel::game_task::first_object); obj != 0;
         obj = load_u32(rdram, obj + object::task_next))
        call_guest(rdram, ctx, velquora::section_11::update_object_animation, task, i++);
}

// start_task_animation_default(task, bank, entry, factor, mode): on object 0.
ZEPHR_FUNC void func_8012D814_50CF24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), number = arg_u32(ctx, 1), e = arg_u32(ctx, 2), f = arg_u32(ctx, 3);
    const uint32_t mode = arg_word(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, mode);
    frame.set_stack_argument(rdram, 0x14, 0);
    call_guest(rdram, ctx, velquora::section_11::start_task_animation, task, number, e, f);
}

// start_task_animation(task, bank, entry, factor, mode, object index)
ZEPHR_FUNC void func_8012D8C8_50CFD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), number = arg_u32(ctx, 1) & 0xFFFF, e = arg_u32(ctx, 2), f = arg_u32(ctx, 3);
    const uint32_t mode = arg_word(rdram, ctx, 4), index = arg_word(rdram, ctx, 5) & 0xFF;
    GuestFrame frame(ctx, 0x20);
    store_u32(rdram, task + task_work_flags, load_u32(rdram, task + task_work_flags) | animating);
    frame.set_stack_argument(rdram, 0x10, number);
    frame.set_stack_argument(rdram, 0x14, index);
    call_guest(rdram, ctx, velquora::section_11::start_object_animation, task, e, f, mode);
}
