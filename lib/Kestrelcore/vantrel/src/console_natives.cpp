/*
 * Carries guest calls to the console's thread, message queue and time functions over to their
 * vantrel implementations. Each wrapper picks its arguments out of the guest context by the MIPS
 * o32 convention, the first four words in registers and later ones on the guest stack at r29, and
 * puts a result, where there is one, back into the context. The wrappers keep no state of their
 * own; rdram is passed along where the implementation works on guest memory.
 */
#include "vantrel/console_natives.h"

#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "zephr/args.h"
#include "zephr/memory.h"

namespace {

// A 64-bit argument in a register pair, the high word in the even register.
uint64_t register_pair(gpr high, gpr low) {
    // Both halves are cut to 32 bits first, because a sign-extended low word would otherwise set
    // every bit of the high one. High 1 and low 0x80000000 give 0x180000000.
    return static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low);
}


}  // namespace

ZEPHR_FUNC void osCreateThread_zephr(uint8_t* rdram, zephr_context* ctx) {
    // The fifth and sixth arguments. The caller reserves the first 16 stack bytes for the four
    // register arguments, so stack arguments begin at 0x10.
    const uint32_t stack_pointer = MEM_WU(0x10, ctx->r29);
    const int32_t priority = MEM_W(0x14, ctx->r29);
    vantrel::osCreateThread(rdram, zephr::arg_u32(ctx, 0), zephr::arg_s32(ctx, 1),
                            zephr::arg_u32(ctx, 2), zephr::arg_u32(ctx, 3), stack_pointer, priority);
}

ZEPHR_FUNC void osStartThread_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osStartThread(rdram, zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osStopThread_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osStopThread(rdram, zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osDestroyThread_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osDestroyThread(rdram, zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osSetThreadPri_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osSetThreadPri(rdram, zephr::arg_u32(ctx, 0), zephr::arg_s32(ctx, 1));
}

ZEPHR_FUNC void osGetThreadPri_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osGetThreadPri(rdram, zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osGetThreadId_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osGetThreadId(rdram, zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osCreateMesgQueue_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osCreateMesgQueue(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                               zephr::arg_s32(ctx, 2));
}

ZEPHR_FUNC void osSendMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osSendMesg(rdram, zephr::arg_u32(ctx, 0),
                                                   zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

ZEPHR_FUNC void osJamMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osJamMesg(rdram, zephr::arg_u32(ctx, 0),
                                                  zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

ZEPHR_FUNC void osRecvMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osRecvMesg(rdram, zephr::arg_u32(ctx, 0),
                                                   zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

// Only the low 32 bits, zero-extended.
ZEPHR_FUNC void osGetCount_zephr(uint8_t*, zephr_context* ctx) {
    ctx->r2 = static_cast<uint32_t>(vantrel::osGetCount());
}

// The result is in v0:v1 before the time poll, which may hand the processor
// to another guest thread.
ZEPHR_FUNC void osGetTime_zephr(uint8_t* rdram, zephr_context* ctx) {
    // Read once, so the guest's result and the value given to the throttle are the same instant.
    const uint64_t time = vantrel::osGetTime();
    zephr::return_u64(ctx, time);
    vantrel::throttle_time_poll(rdram, time);
}

ZEPHR_FUNC void osSetTime_zephr(uint8_t*, zephr_context* ctx) {
    vantrel::osSetTime(register_pair(ctx->r4, ctx->r5));
}

ZEPHR_FUNC void osSetTimer_zephr(uint8_t* rdram, zephr_context* ctx) {
    // A 64-bit argument has to start in an even register, so r5 is skipped after the timer in r4
    // and the countdown lies in r6:r7.
    const uint64_t countdown = register_pair(ctx->r6, ctx->r7);
    // The registers are used up by now: the interval takes 0x10 and 0x14, high word first, then
    // come the queue and the message.
    const uint64_t interval = register_pair(MEM_WU(0x10, ctx->r29), MEM_WU(0x14, ctx->r29));
    const uint32_t queue = MEM_WU(0x18, ctx->r29);
    const uint32_t message = MEM_WU(0x1C, ctx->r29);
    zephr::return_s32(ctx, vantrel::osSetTimer(rdram, zephr::arg_u32(ctx, 0), countdown, interval,
                                                   queue, message));
}

ZEPHR_FUNC void osStopTimer_zephr(uint8_t*, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osStopTimer(zephr::arg_u32(ctx, 0)));
}
