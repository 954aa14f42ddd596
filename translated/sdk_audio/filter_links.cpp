// The doubly linked list the voice lists are made of, and the header every
// filter record starts with.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

// alUnlink (element): its neighbours are joined; its own links keep their values.
ZEPHR_FUNC void func_80026890_027490(uint8_t* rdram, zephr_context* ctx) {
    const gpr ln = ctx->r4;
    const uint32_t next = load_u32(rdram, ln + al_link::next);
    const uint32_t prev = load_u32(rdram, ln + al_link::prev);
    if (next != 0) store_u32(rdram, guest_word(next) + al_link::prev, prev);
    if (prev != 0) store_u32(rdram, guest_word(prev) + al_link::next, next);
}

// alLink (element, element to follow)
ZEPHR_FUNC void func_800268C0_0274C0(uint8_t* rdram, zephr_context* ctx) {
    const gpr ln = ctx->r4;
    const gpr to = ctx->r5;
    const uint32_t next = load_u32(rdram, to + al_link::next);
    store_u32(rdram, ln + al_link::next, next);
    store_u32(rdram, ln + al_link::prev, static_cast<uint32_t>(to));
    if (next != 0) store_u32(rdram, guest_word(next) + al_link::prev, static_cast<uint32_t>(ln));
    store_u32(rdram, to + al_link::next, static_cast<uint32_t>(ln));
}

// alFilterNew (filter, pull routine, parameter routine, type)
ZEPHR_FUNC void func_80030480_031080(uint8_t* rdram, zephr_context* ctx) {
    const gpr f = ctx->r4;
    store_s32(rdram, f + al_filter::source, 0);
    store_u32(rdram, f + al_filter::handler, static_cast<uint32_t>(ctx->r5));
    store_u32(rdram, f + al_filter::set_param, static_cast<uint32_t>(ctx->r6));
    store_s16(rdram, f + al_filter::inp, 0);
    store_s16(rdram, f + al_filter::outp, 0);
    store_s32(rdram, f + al_filter::type, static_cast<int32_t>(ctx->r7));
}
