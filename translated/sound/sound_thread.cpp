// The sound driver's start and its thread. The thread is a client of the game
// scheduler: at every retrace it takes the game's requests, asks the
// synthesizer for one frame of samples, has the RSP turn the frame's command
// list into samples (an audio task on the scheduler's RSP task queue), and
// hands the samples to the audio interface.
#include "../kernel/thread_start.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/natives.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"
#include "velquora/sound/sound_driver_setup.h"
#include "velquora/sound/sound_frame.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace setup = velquora::sound::setup;
namespace vk = velquora::kernel;
namespace audio = velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace velquora::sound::setup {

uint32_t frame_samples(uint32_t floor, uint32_t target, uint32_t queued) {
    // The gap is kept in 16 bits, as the mask leaves it; read signed, a queue
    // already past the target asks for the floor rather than for 65,000 samples.
    const int32_t gap = static_cast<int16_t>((target - queued) & 0xFFF0);
    int64_t samples = int64_t{gap} + 256;
    const int64_t least = (int64_t{floor} + 15) & ~int64_t{15};  // frames stay multiples of 16
    if (samples < least) samples = least;
    if (samples > static_cast<int64_t>(max_frame_samples)) samples = max_frame_samples;
    return static_cast<uint32_t>(samples) & ~15u;
}

}  // namespace velquora::sound::setup

namespace {

// One sound frame: requests, synthesis, the audio task and its samples.
void run_sound_frame(uint8_t* rdram, zephr_context* ctx) {
    velquora::sound::drain_sound_requests(rdram);
    const uint32_t queued = static_cast<uint32_t>(call_guest(rdram, ctx, osAiGetLength_zephr)) / 4;
    const uint32_t samples = setup::frame_samples(load_u32(rdram, velquora::globals::audio_frame_floor),
                                                  load_u32(rdram, velquora::globals::audio_frame_target), queued);
    const uint32_t which = load_u32(rdram, setup::next_buffer) & 1;
    const uint32_t buffer = setup::output_buffers + which * setup::output_buffer_size;
    store_u32(rdram, setup::next_buffer, which ^ 1);
    call_guest(rdram, ctx, s6::alAudioFrame, setup::command_buffer, setup::command_count, buffer, samples);

    const uint32_t record = setup::frame_task;
    const uint32_t task = record + vk::frame_task::task;
    for (uint32_t offset = 0; offset < vk::frame_task::size; offset += 4) store_u32(rdram, record + offset, 0);
    store_u32(rdram, task + vk::os_task::type, setup::audio_task_type);
    store_u32(rdram, task + vk::os_task::ucode_data, setup::ucode_data);
    store_u32(rdram, task + vk::os_task::ucode_data_size, setup::ucode_data_size);
    store_u32(rdram, task + vk::os_task::data_ptr, setup::command_buffer);
    store_u32(rdram, task + vk::os_task::data_size, load_u32(rdram, setup::command_count) * 8);
    store_u32(rdram, record + vk::frame_task::reply_queue, setup::reply_queue);
    store_u32(rdram, record + vk::frame_task::reply_message, setup::task_done_message);
    const uint32_t rsp_queue =
        static_cast<uint32_t>(call_guest(rdram, ctx, s6::scheduler_get_rsp_task_queue, vk::scheduler_record::address));
    call_guest(rdram, ctx, osSendMesg_zephr, rsp_queue, record, vk::os_mesg_block);
    const uint32_t slot = static_cast<uint32_t>(ctx->r29) + 0x18;
    call_guest(rdram, ctx, osRecvMesg_zephr, setup::reply_queue, slot, vk::os_mesg_block);
    call_guest(rdram, ctx, osAiSetNextBuffer_zephr, buffer, samples * 4);
}

}  // namespace

// start_sound_driver(): the audio heap, one alInit, and the sound thread. The
// game's sound and music data is not loaded: no routine that plays it exists yet.
ZEPHR_FUNC void func_800201D0_020DD0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    // The synthesizer and the thread start reach these routines by address,
    // through the function map; they are native, so they are entered there.
    zephr::map_function(static_cast<int32_t>(setup::thread_entry), zephr::natives::sound_thread_main);
    zephr::map_function(static_cast<int32_t>(setup::dma_new), zephr::natives::sound_dma_new);
    zephr::map_function(static_cast<int32_t>(setup::dma_proc), zephr::natives::sound_dma_proc);
    call_guest(rdram, ctx, s6::alHeapInit, setup::heap_record, setup::heap, setup::heap_size);
    const uint32_t config = setup::syn_config;
    store_u32(rdram, config + audio::al_syn_config::max_vvoices, setup::voices);
    store_u32(rdram, config + audio::al_syn_config::max_pvoices, setup::voices);
    store_u32(rdram, config + audio::al_syn_config::max_updates, setup::updates);
    store_u32(rdram, config + audio::al_syn_config::max_fx_busses, 0);  // no effect bus
    store_u32(rdram, config + audio::al_syn_config::dmaproc, setup::dma_new);
    store_u32(rdram, config + audio::al_syn_config::heap, setup::heap_record);
    store_u32(rdram, config + audio::al_syn_config::output_rate, setup::output_rate);
    store_u8(rdram, config + audio::al_syn_config::fx_type, setup::fx_type);
    store_u32(rdram, config + audio::al_syn_config::params, 0);
    call_guest(rdram, ctx, s6::alInit, setup::globals, config);
    call_guest(rdram, ctx, osAiSetFrequency_zephr, setup::output_rate);
    velquora::kernel::create_and_start_thread(rdram, ctx, frame, setup::thread, setup::thread_id, setup::thread_entry, 0,
                                              setup::stack_top, setup::thread_priority);
}

// The sound thread: a scheduler client that runs one sound frame per retrace.
ZEPHR_NATIVE(sound_thread_main) {
    GuestFrame frame(ctx, 0x28);
    store_u16(rdram, setup::task_done_message, vk::client_message_task_done);
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, setup::message_queue, setup::message_ring,
               setup::message_ring_length);
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, setup::reply_queue, setup::reply_ring, 1u);
    call_guest(rdram, ctx, s6::scheduler_add_client, vk::scheduler_record::address, setup::client,
               setup::message_queue);
    const uint32_t slot = static_cast<uint32_t>(ctx->r29) + 0x10;
    for (;;) {
        call_guest(rdram, ctx, osRecvMesg_zephr, setup::message_queue, slot, vk::os_mesg_block);
        if (load_u16(rdram, load_u32(rdram, slot)) == vk::client_message_retrace) run_sound_frame(rdram, ctx);
    }
}

// ALDMANew: one DMA routine for every sample loader.
ZEPHR_NATIVE(sound_dma_new) { return_u32(ctx, setup::dma_proc); }

// ALDMAproc(address, length, state): the sample data already lies in guest
// memory, so the address asked for is where it can be read.
ZEPHR_NATIVE(sound_dma_proc) { return_u32(ctx, arg_u32(ctx, 0)); }
