// The guest-memory bench of the voice-chain tests: the game's section table
// registered as at boot, a contract stand-in for the address translation
// (another subsystem's native), the game data the chain reads, an audio heap
// and a synthesizer, and builders for one physical voice.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace voice_test {

namespace s6 = velquora::section_6;
namespace rec = velquora::sdk_audio;

// Where the fixture puts things in guest memory.
inline constexpr uint32_t synth_address = 0x80110000;
inline constexpr uint32_t heap_address = 0x80120000;
inline constexpr uint32_t heap_base = 0x80130000;
inline constexpr uint32_t voice_address = 0x80100000;
inline constexpr uint32_t decoder_address = voice_address + rec::pvoice::decoder;
inline constexpr uint32_t resampler_address = voice_address + rec::pvoice::resampler;
inline constexpr uint32_t envmixer_address = voice_address + rec::pvoice::envmixer;
inline constexpr uint32_t wave_address = 0x80140000;
inline constexpr uint32_t book_address = 0x80140100;
inline constexpr uint32_t loop_address = 0x80140200;
inline constexpr uint32_t sample_base = 0x80200000;
inline constexpr uint32_t command_buffer = 0x80300000;
inline constexpr uint32_t update_records = 0x80150000;
inline constexpr uint32_t outp_address = 0x80160000;  // an s16 output position of a caller
// The sound driver's DMA routines: guest addresses of functions outside the
// game's listed code, stood in for by recording fakes.
inline constexpr uint32_t dma_proc_address = 0x80400000;
inline constexpr uint32_t dma_new_address = 0x80400100;
inline constexpr uint32_t dma_state_value = 0x80410000;
// A stand-in source filter whose routines are recording fakes.
inline constexpr uint32_t source_address = 0x80170000;
inline constexpr uint32_t source_param_address = 0x80400200;
inline constexpr uint32_t source_pull_address = 0x80400300;

// The game data the chain reads, as the fixture writes it: values chosen so
// that a wrong index or width shows.
int16_t eqpower_value(int k);  // 32000 - 200 k
double rate_table_value(int k);  // -0.25 k
inline constexpr double rate_log_scale_value = 268435456.0;  // 2^28
inline constexpr double rate_fraction_scale_value = 65536.0;

// The bits of a float, as an update record or a register carries them.
inline uint32_t float_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Names parameterised cases after their `name` member.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& p) const { return p.param.name; }
};

class VoiceTest : public testbench::GuestTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The synthesizer's update pool as a list of record addresses, head first.
    std::vector<uint32_t> param_pool() const;
    // Command words from the buffer start up to `end`.
    std::vector<uint32_t> commands_until(uint32_t end) const;

    // An ALHeap at heap_address over [heap_base, heap_base + 0x10000).
    void build_heap();
    // A wave table at wave_address of `type` with data at sample_base, `len`
    // bytes; a loop record (start, end, count, with a 16-entry state) when
    // `with_loop`; for ADPCM a book of order x npredictors.
    void build_wave(uint8_t type, int32_t len, bool with_loop, uint32_t loop_start, uint32_t loop_end,
                    int32_t loop_count, int32_t order = 2, int32_t npredictors = 2);
    // A loader record bound by hand (no constructor): the given handler,
    // table, position and flags; dma is the recording DMA routine.
    void build_loader(uint32_t handler, int32_t sample, int32_t lastsam, int32_t memin, int32_t first,
                      int32_t book_size, uint32_t loop_start, uint32_t loop_end, int32_t loop_count);
    // An update record at update_records + 32 * index.
    uint32_t build_update(int index, int32_t delta, int16_t type, std::vector<uint32_t> fields = {});

    // A pull routine called as the chain calls one: (filter, outp, count,
    // offset) and the command address on the stack.
    uint32_t pull(uint32_t function, uint32_t filter, uint32_t outp, int32_t count, int32_t offset, uint32_t cmd);
    int32_t set_param(uint32_t function, uint32_t filter, int32_t id, uint32_t param);

    // Sets the stand-in source filter up at source_address: its pull runs
    // `on_pull` and answers with the command address it was given.
    void use_stand_in_source(std::function<void(zephr_context*)> on_pull);
    // The (id, parameter) pairs the stand-in source's parameter routine received.
    std::vector<std::pair<int32_t, uint32_t>> params_passed_on() const;

    // The DMA routine answers with dma_window + (memin - sample_base) +
    // dma_misalign, or with dma_fixed_answer when that is not 0.
    uint32_t dma_window = 0x80500000;
    uint32_t dma_misalign = 3;
    uint32_t dma_fixed_answer = 0;
    testbench::RecordingFake dma_proc{dma_proc_address};
    testbench::RecordingFake source_param{source_param_address};
    testbench::RecordingFake source_pull{source_pull_address};
};

}  // namespace voice_test
