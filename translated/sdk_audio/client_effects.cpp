// Finding, building and tuning the effect that an aux bus carries.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

gpr aux_bus_of(uint8_t* rdram, gpr synth, int16_t bus) {
    return guest_word(load_u32(rdram, synth + al_synth::aux_bus) +
                      static_cast<uint32_t>(static_cast<int32_t>(bus)) * al_bus::aux_size);
}

}  // namespace

// alSynSetFXParam (synth, effect, id, value): the effect's own handler does the work.
ZEPHR_FUNC void func_80028EE0_029AE0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr fx = ctx->r5;
    const int16_t id = static_cast<int16_t>(ctx->r6);
    const gpr value = ctx->r7;
    if (missing(fx)) return;
    call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, fx + al_fx::param_hdl))), fx,
               static_cast<uint32_t>(static_cast<int32_t>(id)), value);
}

// alSynGetFXRef (synth, bus, index): the effect record, when the main bus's
// first source is an effect; whatever the bus asked for, only that source is
// looked at.
ZEPHR_FUNC void func_80030930_031530(uint8_t* rdram, zephr_context* ctx) {
    const gpr synth = ctx->r4;
    const int16_t bus = static_cast<int16_t>(ctx->r5);
    const int16_t index = static_cast<int16_t>(ctx->r6);
    return_u32(ctx, 0);
    const gpr main_bus = guest_word(load_u32(rdram, synth + al_synth::main_bus));
    if (missing(main_bus)) return;
    const gpr sources = guest_word(load_u32(rdram, main_bus + al_bus::sources));
    if (missing(sources)) return;
    const gpr first = guest_word(load_u32(rdram, sources));
    if (missing(first) || load_s32(rdram, first + al_filter::type) != filter_type::fx) return;
    return_u32(ctx, guest_word(aux_bus_of(rdram, synth, bus) + al_bus::aux_fx +
                         static_cast<uint32_t>(static_cast<int32_t>(index)) * al_fx::size));
}

// alSynAllocFX (synth, bus, effect configuration, heap): the effect inside
// the aux bus, fed by it, added to the main bus. v0 = the effect.
ZEPHR_FUNC void func_80034E40_035A40(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const int16_t bus = static_cast<int16_t>(ctx->r5);
    const gpr config = ctx->r6;
    const gpr heap = ctx->r7;
    const gpr fx = guest_word(aux_bus_of(rdram, synth, bus) + al_bus::aux_fx);
    call_guest(rdram, ctx, s6::alFxNew, fx, config, heap);
    call_guest(rdram, ctx, s6::alFxParam, fx, filter_param::set_source, aux_bus_of(rdram, synth, bus));
    call_guest(rdram, ctx, s6::alMainBusParam, load_u32(rdram, synth + al_synth::main_bus),
               filter_param::add_source, fx);
    return_u32(ctx, fx);
}
