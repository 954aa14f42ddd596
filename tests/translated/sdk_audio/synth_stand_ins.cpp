#include "synth_stand_ins.h"

#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace synth_test {
namespace {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

gpr arg(const zephr_context* ctx, int n) { return guest_word(zephr::gpr_array(ctx)[zephr::reg_a0 + n]); }

void heap_alloc(uint8_t* rdram, zephr_context* ctx, gpr heap, uint32_t size, gpr record, int32_t field) {
    GuestFrame frame(ctx, 0x18);
    set_args(ctx, 0, 0, heap, 1);
    set_stack_arg(rdram, ctx, 0, size);
    s6::alHeapDBAlloc(rdram, ctx);
    MEM_WU(field, record) = static_cast<uint32_t>(ctx->r2);
}

void filter_new(uint8_t* rdram, zephr_context* ctx, gpr filter, uint32_t handler, uint32_t param, int32_t type) {
    set_args(ctx, filter, handler, param, static_cast<uint32_t>(type));
    s6::alFilterNew(rdram, ctx);
}

// alLoadNew (loader, dmaNew, heap)
void load_new_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const gpr f = arg(ctx, 0);
    const gpr dma_new = arg(ctx, 1);
    const gpr heap = arg(ctx, 2);
    filter_new(rdram, ctx, f, adpcm_pull_address, load_param_address, filter_type::load);
    heap_alloc(rdram, ctx, heap, 32, f, 0x14);
    heap_alloc(rdram, ctx, heap, 32, f, 0x18);
    set_args(ctx, guest_word(f + loader_dma_state));
    LOOKUP_FUNC(dma_new)(rdram, ctx);
    MEM_WU(loader_dma, f) = static_cast<uint32_t>(ctx->r2);
    MEM_W(0x3C, f) = 0;
    MEM_W(0x40, f) = 1;
    MEM_W(0x44, f) = 0;
}

// alResampleNew (resampler, heap)
void resample_new_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const gpr r = arg(ctx, 0);
    const gpr heap = arg(ctx, 1);
    filter_new(rdram, ctx, r, resample_pull_address, resample_param_address, filter_type::resample);
    heap_alloc(rdram, ctx, heap, 32, r, 0x14);
}

// alEnvmixerNew (mixer, heap)
void envmixer_new_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const gpr e = arg(ctx, 0);
    const gpr heap = arg(ctx, 1);
    filter_new(rdram, ctx, e, envmixer_pull_address, envmixer_param_address, filter_type::envmixer);
    heap_alloc(rdram, ctx, heap, 80, e, 0x14);
    MEM_W(envmixer_ctrl_list, e) = 0;
    MEM_W(envmixer_ctrl_tail, e) = 0;
}

// The parameter routines, for the ids the synthesizer's construction and the
// update queue use: 1 sets the source (the loader ignores it), 3 queues an update.
void set_source_param_stand_in(uint8_t* rdram, zephr_context* ctx) {
    if (static_cast<int32_t>(ctx->r5) == filter_param::set_source)
        MEM_WU(al_filter::source, arg(ctx, 0)) = static_cast<uint32_t>(ctx->r6);
    ctx->r2 = 0;
}
void load_param_stand_in(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }
void envmixer_param_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const gpr e = arg(ctx, 0);
    const uint32_t update = static_cast<uint32_t>(ctx->r6);
    if (static_cast<int32_t>(ctx->r5) == filter_param::add_update) {
        const gpr tail = guest_word(MEM_WU(envmixer_ctrl_tail, e));
        if (!is_null_record(tail)) MEM_WU(al_param::next, tail) = update;
        else MEM_WU(envmixer_ctrl_list, e) = update;
        MEM_WU(envmixer_ctrl_tail, e) = update;
    }
    set_source_param_stand_in(rdram, ctx);
}

// A mixer whose voice is not playing writes nothing.
void envmixer_pull_stand_in(uint8_t* rdram, zephr_context* ctx) {
    ctx->r2 = guest_word(MEM_WU(first_stack_argument, ctx->r29));
}

void virtual_to_physical_stand_in(uint8_t*, zephr_context* ctx) {
    const uint32_t a = static_cast<uint32_t>(ctx->r4);
    ctx->r2 = zephr::guest_address(a >= 0x80000000u && a < 0xC0000000u ? a & 0x1FFFFFFFu : a);
}

}  // namespace

void register_virtual_to_physical_stand_in() {
    zephr::map_function(static_cast<int32_t>(virtual_to_physical_address), virtual_to_physical_stand_in);
}

void register_synth_stand_ins() {
    const struct {
        uint32_t address;
        zephr_func_t* func;
    } stand_ins[] = {
        {s6::alLoadNew_address, load_new_stand_in},
        {s6::alLoadParam_address, load_param_stand_in},
        {s6::alResampleNew_address, resample_new_stand_in},
        {s6::alResampleParam_address, set_source_param_stand_in},
        {s6::alEnvmixerNew_address, envmixer_new_stand_in},
        {s6::alEnvmixerParam_address, envmixer_param_stand_in},
        {s6::alEnvmixerPull_address, envmixer_pull_stand_in},
    };
    for (const auto& s : stand_ins) zephr::map_function(static_cast<int32_t>(s.address), s.func);
}

}  // namespace synth_test
