// The top of the filter graph: the aux bus that gathers the voices, the main
// bus that takes the aux bus (or the effect fed by it), and the output filter.
#include "velquora/guest.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

void bus_new(uint8_t* rdram, zephr_context* ctx, uint32_t pull, uint32_t param, int32_t type) {
    const gpr bus = ctx->r4;
    const gpr sources = ctx->r5;
    const int32_t max_sources = static_cast<int32_t>(ctx->r6);
    call_guest(rdram, ctx, s6::alFilterNew, bus, audio_section_address(pull), audio_section_address(param), static_cast<uint32_t>(type));
    store_s32(rdram, bus + al_bus::source_count, 0);
    store_s32(rdram, bus + al_bus::max_sources, max_sources);
    store_u32(rdram, bus + al_bus::sources, static_cast<uint32_t>(sources));
}

// Both buses take one parameter: a source to append. maxSources is not checked.
void bus_param(uint8_t* rdram, zephr_context* ctx) {
    const gpr bus = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t source = static_cast<uint32_t>(ctx->r6);
    if (id == filter_param::add_source) {
        const gpr sources = guest_word(load_u32(rdram, bus + al_bus::sources));
        const int32_t count = load_s32(rdram, bus + al_bus::source_count);
        if (!missing(sources)) {
            store_u32(rdram, sources + 4 * count, source);
            store_s32(rdram, bus + al_bus::source_count, count + 1);
        }
    }
    return_u32(ctx, 0);
}

gpr pull_sources(uint8_t* rdram, zephr_context* ctx, gpr bus, gpr outp, int32_t count, int32_t offset, gpr cmd,
                 bool mix_aux_into_main) {
    const gpr sources = guest_word(load_u32(rdram, bus + al_bus::sources));
    for (int32_t i = 0; i < load_s32(rdram, bus + al_bus::source_count); ++i) {
        cmd = call_filter_pull(rdram, ctx, guest_word(load_u32(rdram, sources + 4 * i)), outp, count, offset, cmd);
        if (mix_aux_into_main) {
            const uint32_t bytes = static_cast<uint32_t>(count) * 2;
            cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, bytes));
            cmd = write_command(rdram, cmd, mixer_command(mix_unity_gain, dmem::aux_left, dmem::main_left));
            cmd = write_command(rdram, cmd, mixer_command(mix_unity_gain, dmem::aux_right, dmem::main_right));
        }
    }
    return cmd;
}

// The pull of either bus: clear its two mix buffers, then pull every source.
void bus_pull(uint8_t* rdram, zephr_context* ctx, uint32_t left, uint32_t right, bool mix_aux_into_main) {
    gpr cmd = guest_word(load_u32(rdram, ctx->r29 + first_stack_argument));
    GuestFrame frame(ctx, 0x30);
    const gpr bus = ctx->r4;
    const gpr outp = ctx->r5;
    const int32_t count = static_cast<int32_t>(ctx->r6);
    const int32_t offset = static_cast<int32_t>(ctx->r7);
    const uint32_t bytes = static_cast<uint32_t>(count) * 2;
    cmd = write_command(rdram, cmd, clearbuff_command(left, bytes));
    cmd = write_command(rdram, cmd, clearbuff_command(right, bytes));
    cmd = pull_sources(rdram, ctx, bus, outp, count, offset, cmd, mix_aux_into_main);
    return_u32(ctx, cmd);
}

}  // namespace

// alAuxBusNew (bus, sources, maxSources)
ZEPHR_FUNC void func_8002CF08_02DB08(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    bus_new(rdram, ctx, s6::alAuxBusPull_address, s6::alAuxBusParam_address, filter_type::aux_bus);
}

// alMainBusNew (bus, sources, maxSources)
ZEPHR_FUNC void func_8002CF5C_02DB5C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    bus_new(rdram, ctx, s6::alMainBusPull_address, s6::alMainBusParam_address, filter_type::main_bus);
}

// alSaveNew (save filter)
ZEPHR_FUNC void func_8002CFB0_02DBB0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr save = ctx->r4;
    call_guest(rdram, ctx, s6::alFilterNew, save, audio_section_address(s6::alSavePull_address),
               audio_section_address(s6::alSaveParam_address), filter_type::save);
    store_s32(rdram, save + al_save::dramout, 0);
    store_s32(rdram, save + al_save::first, 1);
}

// alMainBusParam (bus, id, source)
ZEPHR_FUNC void func_8002D000_02DC00(uint8_t* rdram, zephr_context* ctx) {
    bus_param(rdram, ctx);
}

// alMainBusPull (bus, outp, count, offset, cmd): after each source, the aux
// buffers are mixed at unity gain into the main ones.
ZEPHR_FUNC void func_8002D030_02DC30(uint8_t* rdram, zephr_context* ctx) {
    bus_pull(rdram, ctx, dmem::main_left, dmem::main_right, true);
}

// alAuxBusParam (bus, id, source)
ZEPHR_FUNC void func_8002DDB0_02E9B0(uint8_t* rdram, zephr_context* ctx) {
    bus_param(rdram, ctx);
}

// alAuxBusPull (bus, outp, count, offset, cmd)
ZEPHR_FUNC void func_8002DDE0_02E9E0(uint8_t* rdram, zephr_context* ctx) {
    bus_pull(rdram, ctx, dmem::aux_left, dmem::aux_right, false);
}
