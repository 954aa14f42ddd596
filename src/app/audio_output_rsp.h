// The host's RSP hook: which native microcode runs a task. Only audio tasks
// are known; they run through the translated audio microcode.
#pragma once

#include <cstdint>

#include "zephr/rsp.h"

namespace velquora::audio {

// The translated audio microcode: (rdram, microcode address) -> exit code,
// 1 when the task finished normally. It reads the task and its data from
// DMEM and the RSP tables and writes the produced samples to guest memory.
using AudioMicrocode = int (*)(uint8_t* rdram, uint32_t ucode_address);
void set_audio_microcode(AudioMicrocode microcode);

// How many overlay loads have gone through the patched loader so far: the
// runtime's count of announced loads (zephr::get_overlay_load_count) unless
// a test gives another (nullptr gives the runtime's back). The hook warns
// once when many tasks ran and this is still 0.
void set_overlay_load_count_source(uint32_t (*count)());

zephr::RspMicrocode get_rsp_microcode(const zephr::RspTask& task);
int run_audio_microcode(uint8_t* rdram, uint32_t ucode_address);

// Running totals for the audio report: the audio tasks handed out so far and
// the microseconds the microcode took for them.
uint64_t audio_task_total();
uint64_t audio_microcode_us_total();

void reset_rsp_hook_for_tests();

}  // namespace velquora::audio
