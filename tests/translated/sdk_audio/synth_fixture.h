// The guest-memory fixture of the synthesizer tests: the game's section table
// registered as at boot, the time divisor written where the game keeps it,
// and the address-translation stand-in of synth_stand_ins.h. The voice chain
// is the real one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "synth_stand_ins.h"
#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/synth_records.h"

namespace synth_test {

using velquora::sdk_audio::AudioCommand;

inline constexpr double microseconds_per_second = 1000000.0;

// Makes `pull` act as a filter's pull routine that appends one command,
// formed by `make` from the call's registers and its command address.
void pull_appends_one_command(testbench::RecordingFake& pull,
                              std::function<AudioCommand(const zephr_context*, uint32_t cmd)> make);

class SynthTest : public testbench::GuestTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Config {
        int32_t max_pvoices = 0;
        int32_t max_updates = 0;
        uint8_t fx_type = 0;
        int32_t output_rate = 32000;
        uint32_t heap_length = synth_test::heap_length;
        uint32_t params = 0;
    };
    // Writes the configuration record and sets the heap up on heap_base.
    void write_config(const Config& config);
    // write_config, then starts the library on it with alInit.
    void start_synth(const Config& config);

    // An ALPlayer at `address` whose handler is `handler`, due at `samples_left`,
    // linked at the head of the synthesizer's client list.
    void add_player(uint32_t address, uint32_t handler, int32_t samples_left);

    std::vector<AudioCommand> commands(uint32_t address, uint32_t count) const;

    // Puts marks in the callee-saved registers (s0-s7, gp, s8, ra, f20-f31);
    // the check then expects them back, with sp at its starting value.
    void mark_saved_registers();
    void expect_saved_registers(const char* routine);

    uint32_t synth_field(int32_t offset) const { return mem.u32(synth_record + static_cast<uint32_t>(offset)); }

    // The configuration's DMA-set-up routine: answers with dma_proc_routine.
    std::unique_ptr<testbench::RecordingFake> dma_new_;
};

}  // namespace synth_test
