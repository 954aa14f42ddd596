// The pause word and the task flag bits. The game pauses by stopping the
// tasks marked pausable while bit 0 of the pause word is set; the task walk
// asks tasks_paused and task_is_pausable. Each setter and clearer is one
// read-modify-write of its bit; the tests answer 0 or 1 in v0 (and 0 in v1).
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"

using namespace velquora::guest;

namespace {

using velquora::kernel::game_task::flags;
constexpr uint32_t pause_word = velquora::kernel::task_globals::pause_word;

void set_pause_bit(uint8_t* rdram, bool on) {
    const uint32_t word = load_u32(rdram, pause_word);
    store_u32(rdram, pause_word, on ? word | 1u : word & ~1u);
}

void set_flag(uint8_t* rdram, zephr_context* ctx, unsigned bit, bool on) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // no task (a failed create): nothing to mark
    const uint16_t value = load_u16(rdram, task + flags);
    const uint16_t mask = static_cast<uint16_t>(1u << bit);
    store_u16(rdram, task + flags, static_cast<uint16_t>(on ? value | mask : value & ~mask));
}

void answer_bit(zephr_context* ctx, uint32_t value, unsigned bit) {
    return_s32(ctx, static_cast<int32_t>((value >> bit) & 1u));
    ctx->r3 = 0;
}

void answer_flag(const uint8_t* rdram, zephr_context* ctx, unsigned bit) {
    const uint32_t task = arg_u32(ctx, 0);
    answer_bit(ctx, missing(task) ? 0u : load_u16(rdram, task + flags), bit);
}

}  // namespace

// touch_pause_word: reads the word and writes it back unchanged (at boot).
ZEPHR_FUNC void func_8001F6D0_0202D0(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    store_u32(rdram, pause_word, load_u32(rdram, pause_word));
}

// pause_tasks
ZEPHR_FUNC void func_8001F6E4_0202E4(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) { set_pause_bit(rdram, true); }

// resume_tasks
ZEPHR_FUNC void func_8001F6FC_0202FC(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) { set_pause_bit(rdram, false); }

// tasks_paused: v0 = pause bit.
ZEPHR_FUNC void func_8001F718_020318(uint8_t* rdram, zephr_context* ctx) { answer_bit(ctx, load_u32(rdram, pause_word), 0); }

// touch_task_flags(task): reads the flag half-word and writes it back unchanged.
ZEPHR_FUNC void func_8001F740_020340(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;
    store_u16(rdram, task + flags, load_u16(rdram, task + flags));
}

// set_task_pausable(task)
ZEPHR_FUNC void func_8001F74C_02034C(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 0, true); }
// clear_task_pausable(task)
ZEPHR_FUNC void func_8001F75C_02035C(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 0, false); }
// task_is_pausable(task): v0 = flag bit 0.
ZEPHR_FUNC void func_8001F76C_02036C(uint8_t* rdram, zephr_context* ctx) { answer_flag(rdram, ctx, 0); }

// set_task_flag1(task)
ZEPHR_FUNC void func_8001F790_020390(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 1, true); }
// clear_task_flag1(task)
ZEPHR_FUNC void func_8001F7A0_0203A0(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 1, false); }
// task_flag1(task): v0 = flag bit 1.
ZEPHR_FUNC void func_8001F7B0_0203B0(uint8_t* rdram, zephr_context* ctx) { answer_flag(rdram, ctx, 1); }

// set_task_flag2(task)
ZEPHR_FUNC void func_8001F7D4_0203D4(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 2, true); }
// clear_task_flag2(task)
ZEPHR_FUNC void func_8001F7E4_0203E4(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 2, false); }
// task_flag2(task): v0 = flag bit 2.
ZEPHR_FUNC void func_8001F7F4_0203F4(uint8_t* rdram, zephr_context* ctx) { answer_flag(rdram, ctx, 2); }
