// How the sound driver starts: the choices the game's data does not give,
// kept in one place. The driver's working memory (thread, stack, queues, the
// audio heap, the command list and the sample buffers) lies in the port's own
// guest memory above the console's 8 MiB, so nothing the game lays out in its
// own memory is overwritten.
#pragma once

#include <cstdint>

#include "velquora/natives.h"

namespace velquora::sound::setup {

// The sound thread runs above the game thread (10) and below every scheduler thread (100..130).
inline constexpr int32_t thread_id = 5;
inline constexpr int32_t thread_priority = 50;

// The synthesizer: one physical voice per sound channel, no effect.
inline constexpr uint32_t voices = 16;
inline constexpr uint32_t updates = 64;
inline constexpr uint8_t fx_type = 0;
// One frame per retrace of at least the floor (720 samples) makes 43,200
// samples a second; 44,100 Hz consumes them with a little to spare.
inline constexpr uint32_t output_rate = 44100;

// Working memory.
inline constexpr uint32_t memory = 0x80880000;
inline constexpr uint32_t thread = memory + 0x0000;         // OSThread
inline constexpr uint32_t message_queue = memory + 0x0200;  // OSMesgQueue, ring below
inline constexpr uint32_t message_ring = memory + 0x0220;
inline constexpr uint32_t message_ring_length = 8;
inline constexpr uint32_t reply_queue = memory + 0x0260;
inline constexpr uint32_t reply_ring = memory + 0x0280;
inline constexpr uint32_t client = memory + 0x0290;         // SchedulerClient
inline constexpr uint32_t task_done_message = memory + 0x0298;  // u16 2, what the task's reply points at
inline constexpr uint32_t next_buffer = memory + 0x029C;    // u32 0 or 1
inline constexpr uint32_t command_count = memory + 0x02A0;  // s32 written by alAudioFrame
inline constexpr uint32_t frame_task = memory + 0x0300;     // FrameTaskRecord
inline constexpr uint32_t syn_config = memory + 0x0380;     // ALSynConfig
inline constexpr uint32_t heap_record = memory + 0x0400;    // ALHeap
inline constexpr uint32_t globals = memory + 0x0500;        // ALGlobals
inline constexpr uint32_t ucode_data = memory + 0x1000;     // what the task copies into DMEM, 0xF80 bytes
inline constexpr uint32_t ucode_data_size = 0xF80;
inline constexpr uint32_t stack_top = memory + 0xA000;
inline constexpr uint32_t command_buffer = memory + 0x10000;
inline constexpr uint32_t command_buffer_size = 0x8000;
inline constexpr uint32_t output_buffers = memory + 0x18000;  // two, one filled while the other plays
inline constexpr uint32_t max_frame_samples = 2048;           // a multiple of 16
inline constexpr uint32_t output_buffer_size = max_frame_samples * 4;
inline constexpr uint32_t heap = memory + 0x20000;
inline constexpr uint32_t heap_size = 0x40000;

// The OSTask type of an audio task.
inline constexpr uint32_t audio_task_type = 2;

// The native routines the driver supplies.
inline constexpr uint32_t thread_entry = 0x8F000090;
inline constexpr uint32_t dma_new = 0x8F000094;
inline constexpr uint32_t dma_proc = 0x8F000098;

// Samples of the next frame: the gap between the queued frames and the
// target, rounded down to 16, plus 256; at least the floor, at most a buffer.
uint32_t frame_samples(uint32_t floor, uint32_t target, uint32_t queued);

}  // namespace velquora::sound::setup
