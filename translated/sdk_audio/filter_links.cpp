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
    const uint32_t next = MEM_WU(al_link::next, ln);
    const uint32_t prev = MEM_WU(al_link::prev, ln);
    if (next != 0) MEM_WU(al_link::prev, guest_word(next)) = prev;
    if (prev != 0) MEM_WU(al_link::next, guest_word(prev)) = next;
}

// alLink (element, element to follow)
ZEPHR_FUNC void func_800268C0_0274C0(uint8_t* rdram, zephr_context* ctx) {
    const gpr ln = ctx->r4;
    const gpr to = ctx->r5;
    const uint32_t next = MEM_WU(al_link::next, to);
    MEM_WU(al_link::next, ln) = next;
    MEM_WU(al_link::prev, ln) = static_cast<uint32_t>(to);
    if (next != 0) MEM_WU(al_link::prev, guest_word(next)) = static_cast<uint32_t>(ln);
    MEM_WU(al_link::next, to) = static_cast<uint32_t>(ln);
}

// alFilterNew (filter, pull routine, parameter routine, type)
ZEPHR_FUNC void func_80030480_031080(uint8_t* rdram, zephr_context* ctx) {
    const gpr f = ctx->r4;
    MEM_W(al_filter::source, f) = 0;
    MEM_WU(al_filter::handler, f) = static_cast<uint32_t>(ctx->r5);
    MEM_WU(al_filter::set_param, f) = static_cast<uint32_t>(ctx->r6);
    MEM_H(al_filter::inp, f) = 0;
    MEM_H(al_filter::outp, f) = 0;
    MEM_W(al_filter::type, f) = static_cast<int32_t>(ctx->r7);
}
