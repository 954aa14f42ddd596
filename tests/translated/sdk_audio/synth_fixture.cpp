/*
 * Prepares guest memory and a CPU context for the synthesizer tests, then drives the game's audio
 * routines through guest calls. SetUp boots the image and puts a fake behind the DMA set-up
 * address, the same address write_config stores in the configuration record. start_synth builds on
 * write_config, and the tests add their players after it. The calls of a test share one context,
 * so the register marks and their check can bracket a single routine.
 */
#include "synth_fixture.h"

#include "testbench/guest_call.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/boot.h"
#include "zephr/sections.h"

namespace synth_test {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

void pull_appends_one_command(testbench::RecordingFake& pull,
                              std::function<AudioCommand(const zephr_context*, uint32_t cmd)> make) {
    pull.on_call([make = std::move(make)](uint8_t* rdram_base, zephr_context* c) {
        // The command address is the fifth argument, which the MIPS o32 convention passes at sp +
        // 0x10, above the 16 bytes kept for a0-a3.
        const uint32_t cmd = zephr::load_u32(rdram_base, static_cast<uint32_t>(c->r29) + 0x10);
        const AudioCommand command = make(c, cmd);
        zephr::store_u32(rdram_base, cmd, command.w0);
        zephr::store_u32(rdram_base, cmd + 4, command.w1);
        // The return value tells the caller where the next command goes; without the 8-byte step
        // the next source would overwrite this one.
        c->r2 = zephr::guest_address(cmd + 8);
    });
}

void SynthTest::SetUp() {
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(velquora::section_3::link_address));
    mem.write_f64(time_divisor_address, microseconds_per_second);
    register_virtual_to_physical_stand_in();
    dma_new_ = std::make_unique<testbench::RecordingFake>(dma_new_routine);
    // With an empty script the second argument answers each call, however many voices ask.
    dma_new_->script_returns({}, static_cast<int32_t>(dma_proc_routine));
}

void SynthTest::TearDown() {
    dma_new_.reset();
    zephr::reset_section_registry_for_tests();
}

void SynthTest::write_config(const Config& config) {
    mem.write_words(config_record, {0, static_cast<uint32_t>(config.max_pvoices),
                                    static_cast<uint32_t>(config.max_updates), 0, dma_new_routine, heap_record,
                                    static_cast<uint32_t>(config.output_rate), 0, config.params});
    mem.write_u8(config_record + al_syn_config::fx_type, config.fx_type);
    testbench::call_guest(rdram(), &ctx, s6::alHeapInit_address, {heap_record, heap_base, config.heap_length});
}

void SynthTest::start_synth(const Config& config) {
    write_config(config);
    testbench::call_guest(rdram(), &ctx, s6::alInit_address, {synth_record, config_record});
}

void SynthTest::add_player(uint32_t address, uint32_t handler, int32_t samples_left) {
    // The old head has to be read before it is replaced below; in the other order the player would
    // link to itself.
    mem.write_u32(address + al_player::next, synth_field(al_synth::head));
    mem.write_u32(address + al_player::handler, handler);
    mem.write_u32(address + al_player::samples_left, static_cast<uint32_t>(samples_left));
    mem.write_u32(synth_record + al_synth::head, address);
}

std::vector<AudioCommand> SynthTest::commands(uint32_t address, uint32_t count) const {
    std::vector<AudioCommand> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back({mem.u32(address + 8 * i), mem.u32(address + 8 * i + 4)});
    return out;
}

void SynthTest::mark_saved_registers() {
    gpr* regs = zephr::gpr_array(&ctx);
    // Each mark carries its register number, r16 getting 0x1111000000000010, so swapped registers
    // show, and the nonzero upper half exposes a restore of only 32 bits.
    for (int r = 16; r <= 23; ++r) regs[r] = 0x1111000000000000ull + static_cast<gpr>(r);
    ctx.r28 = 0x2828;
    ctx.r30 = 0x3030;
    ctx.r31 = 0x3131;
    for (int f = 20; f <= 31; ++f) zephr::fpr_array(&ctx)[f].u64 = 0xF00D000000000000ull + static_cast<uint64_t>(f);
}

void SynthTest::expect_saved_registers(const char* routine) {
    SCOPED_TRACE(routine);
    const gpr* regs = zephr::gpr_array(&ctx);
    for (int r = 16; r <= 23; ++r) EXPECT_EQ(regs[r], 0x1111000000000000ull + static_cast<gpr>(r));
    EXPECT_EQ(ctx.r28, 0x2828u);
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
    EXPECT_EQ(ctx.r30, 0x3030u);
    EXPECT_EQ(ctx.r31, 0x3131u);
    for (int f = 20; f <= 31; ++f)
        EXPECT_EQ(zephr::fpr_array(&ctx)[f].u64, 0xF00D000000000000ull + static_cast<uint64_t>(f));
}

}  // namespace synth_test
