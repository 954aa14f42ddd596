/*
 * Sets up the audio library in guest memory on made-up data and runs it one frame at a time. The
 * constructor boots the game image, puts host functions at addresses the guest code calls, writes
 * lookup and wave data, then initialises the heap, the synthesizer and one player. A frame runs
 * alAudioFrame, which calls the client back, and on its first call the client allocates and starts
 * the voices. The client finds its settings in the file-wide client_state, so two drivers must not
 * be alive together. The destructor closes the library before it clears the registry.
 */
#include "synth_frame_driver.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "synth_stand_ins.h"
#include "velquora/game_code.h"
#include "velquora/guest.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/boot.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace synth_test {

namespace {

using namespace velquora::sdk_audio;
using velquora::guest::GuestFrame;
namespace s6 = velquora::section_6;

constexpr uint32_t player = 0x80100400;
constexpr uint32_t voice_config = 0x80100440;
// With a stride of 0x20 there is room for 4096 records before they would run into adpcm_table at
// 0x80180000.
constexpr uint32_t voices_base = 0x80160000;  // the client's ALVoice records
constexpr uint32_t voice_stride = 0x20;
// No guest code is needed at this address: the constructor maps a host function to it, and the
// lookup goes by address.
constexpr uint32_t client_handler = 0x80400000;
constexpr uint32_t set_int_mask_address = 0x800267F0;

// Two wave tables of 4096 samples that loop from sample 1024 to the end for ever.
constexpr uint32_t wave_samples = 4096;
// A multiple of 16, so the ADPCM loop begins on a frame boundary, at frame 64.
constexpr uint32_t loop_start = 1024;
constexpr uint32_t adpcm_table = 0x80180000;
constexpr uint32_t adpcm_book = 0x80180040;
constexpr uint32_t adpcm_loop = 0x80180100;
constexpr uint32_t adpcm_data = 0x80200000;
constexpr uint32_t raw_table = 0x80180200;
constexpr uint32_t raw_loop = 0x80180240;
constexpr uint32_t raw_data = 0x80210000;
constexpr uint32_t sine_table = 0x80180300;
constexpr uint32_t sine_loop = 0x80180340;
constexpr uint32_t sine_data = 0x80220000;
constexpr uint32_t effect_params = 0x80100800;
// 528 samples at 32 kHz: the frame the client asks for again.
constexpr int32_t frame_microseconds = 16500;

// The one driver's client: what to start, and whether it has.
struct ClientState {
    DriverConfig config;
    uint32_t table = 0;
    bool started = false;
};
// File-wide because a mapped function receives just the guest memory and the context, with no room
// for a pointer to its driver. The constructor replaces the whole state, which also clears the
// started flag.
ClientState client_state;

// Plain numbers, such as sample counts and float bits, go through guest_address as well, so all
// four registers get the same 32-bit to register form.
void set_call_args(zephr_context* ctx, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
    ctx->r4 = zephr::guest_address(a0);
    ctx->r5 = zephr::guest_address(a1);
    ctx->r6 = zephr::guest_address(a2);
    ctx->r7 = zephr::guest_address(a3);
}

// Calls guest code by address with up to four register arguments. Further arguments must already
// lie on the guest stack, and the section that holds the address must be registered. The result
// stays in ctx->r2 for the caller to read.
void call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0,
          uint32_t a3 = 0) {
    set_call_args(ctx, a0, a1, a2, a3);
    zephr::get_function(static_cast<int32_t>(address))(rdram, ctx);
}

// A float in the fourth argument position travels in an integer register, so its bit pattern is
// passed and not its converted value.
uint32_t float_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

uint32_t voice_at(uint32_t i) { return voices_base + i * voice_stride; }

// The client: starts every voice on its first call, each with its own pitch
// and pan, then asks to be called again after one frame.
void client(uint8_t* rdram, zephr_context* ctx) {
    if (!client_state.started) {
        client_state.started = true;
        // The guest calling convention keeps the first 0x10 bytes of the frame for the four
        // register arguments. The four stack arguments follow at 0x10 to 0x1C and fill the frame
        // of 0x20 exactly.
        GuestFrame frame(ctx, 0x20);
        const DriverConfig& c = client_state.config;
        for (uint32_t i = 0; i < c.voices; ++i) {
            call(rdram, ctx, s6::alSynAllocVoice_address, synth_record, voice_at(i), voice_config);
            // The default runs from 0.7 for voice 0 to 1.25 for voice 11 and starts over at voice
            // 12. Pan below wraps in the same way: voice 4 gets 148 mod 128, which is 20. A
            // negative configured pan selects that spread.
            const float pitch = c.pitch != nullptr ? c.pitch(i) : 0.7f + 0.05f * static_cast<float>(i % 12);
            frame.set_stack_argument(rdram, 0x10, 0x6000);  // volume
            frame.set_stack_argument(rdram, 0x14, c.pan >= 0 ? static_cast<uint32_t>(c.pan) : (i * 37) % 128);
            frame.set_stack_argument(rdram, 0x18, static_cast<uint32_t>(c.fx_send));  // effect send
            frame.set_stack_argument(rdram, 0x1C, 1000);  // start ramp, microseconds
            call(rdram, ctx, s6::alSynStartVoiceParams_address, synth_record, voice_at(i), client_state.table,
                 float_bits(pitch));
        }
    }
    // Set last, because r2 is the result register and the calls above may leave their own results
    // in it.
    ctx->r2 = frame_microseconds;  // called again after one frame
}

// The sound driver's DMA routines: one routine for every loader, which
// answers with the address it is given.
void dma_new(uint8_t*, zephr_context* ctx) { ctx->r2 = zephr::guest_address(dma_proc_routine); }
void dma_proc(uint8_t*, zephr_context* ctx) { ctx->r2 = ctx->r4; }
// The interrupt mask wrapper does nothing in this system and leaves v0 alone.
void set_int_mask(uint8_t*, zephr_context*) {}


// The game data the frame reads. The values are a plausible set, not the
// cartridge's: an equal-power pan curve, a base-2 logarithm table of the
// mantissa's eighths for the ramp rates, and a pitch ceiling near 2.
void write_game_data(uint8_t* rdram) {
    zephr::store_f64(rdram, time_divisor_address, 1000000.0);
    for (uint32_t k = 0; k < 128; ++k) {
        // Falls from 32767 at k = 0 to 0 at k = 127, where the angle reaches a quarter turn.
        // Reading the table at 127 - k gives the matching sine for the other side.
        const double gain = 32767.0 * std::cos(static_cast<double>(k) * std::numbers::pi / 254.0);
        zephr::store_u16(rdram, game_data::eqpower + 2 * k, static_cast<uint16_t>(std::lround(gain)));
    }
    // Each entry is the logarithm at the middle of its eighth of the range 0.5 to 1. For k = 0
    // that is 8.5 / 16 = 0.53125, and for k = 7 it is 0.96875.
    for (uint32_t k = 0; k < 8; ++k)
        zephr::store_f64(rdram, game_data::rate_table + 8 * k, std::log2((static_cast<double>(k) + 8.5) / 16.0));
    zephr::store_f64(rdram, game_data::rate_log_scale, std::numbers::ln2);
    zephr::store_f64(rdram, game_data::rate_fraction_scale, 65536.0);
    zephr::store_f64(rdram, game_data::max_ratio, 1.99996);
    zephr::store_f32(rdram, game_data::ratio_ceiling, 1.99996f);
}

void write_wave_tables(uint8_t* rdram) {
    // ADPCM: 9-byte frames of 16 samples, a book of order 2 with 2 predictors.
    const uint32_t adpcm_bytes = wave_samples / 16 * 9;
    // The bytes are just a varied pattern that is the same on each run; 4096 samples make 256
    // frames, or 2304 bytes.
    for (uint32_t i = 0; i < adpcm_bytes; ++i) zephr::store_u8(rdram, adpcm_data + i, static_cast<uint8_t>(i * 29 + 7));
    zephr::store_u32(rdram, adpcm_table + al_wave_table::base, adpcm_data);
    // The length is in bytes, while the loop points further down are in samples. The raw table of
    // the same 4096 samples is therefore 8192 bytes long.
    zephr::store_u32(rdram, adpcm_table + al_wave_table::len, adpcm_bytes);
    zephr::store_u8(rdram, adpcm_table + al_wave_table::type, al_wave_table::type_adpcm);
    zephr::store_u32(rdram, adpcm_table + al_wave_table::loop, adpcm_loop);
    zephr::store_u32(rdram, adpcm_table + al_wave_table::book, adpcm_book);
    zephr::store_u32(rdram, adpcm_book + adpcm_book::order, 2);
    zephr::store_u32(rdram, adpcm_book + adpcm_book::npredictors, 2);
    // Two predictors of order 2 with eight values per order make 32 coefficients.
    for (uint32_t i = 0; i < 32; ++i)
        zephr::store_u16(rdram, adpcm_book + adpcm_book::coefficients + 2 * i, static_cast<uint16_t>(i * 311));
    zephr::store_u32(rdram, adpcm_loop + wave_loop::start, loop_start);
    zephr::store_u32(rdram, adpcm_loop + wave_loop::end, wave_samples);
    zephr::store_u32(rdram, adpcm_loop + wave_loop::count, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 16; ++i) zephr::store_u16(rdram, adpcm_loop + wave_loop::state + 2 * i, 0);

    // Raw 16-bit samples.
    for (uint32_t i = 0; i < wave_samples; ++i) zephr::store_u16(rdram, raw_data + 2 * i, static_cast<uint16_t>(i * 97));
    zephr::store_u32(rdram, raw_table + al_wave_table::base, raw_data);
    zephr::store_u32(rdram, raw_table + al_wave_table::len, wave_samples * 2);
    zephr::store_u8(rdram, raw_table + al_wave_table::type, al_wave_table::type_raw16);
    zephr::store_u32(rdram, raw_table + al_wave_table::loop, raw_loop);
    zephr::store_u32(rdram, raw_table + al_wave_table::book, 0);
    zephr::store_u32(rdram, raw_loop + wave_loop::start, loop_start);
    zephr::store_u32(rdram, raw_loop + wave_loop::end, wave_samples);
    zephr::store_u32(rdram, raw_loop + wave_loop::count, 0xFFFFFFFFu);

    // One cycle of a sine, looped for ever.
    for (uint32_t i = 0; i < driver_sine_period; ++i) {
        // The period divides the whole turn, so sample 64 would equal sample 0 and the loop joins
        // without a step. Negative values are stored in two's complement: i = 48 gives -0x6000,
        // stored as 0xA000.
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / driver_sine_period;
        zephr::store_u16(rdram, sine_data + 2 * i, static_cast<uint16_t>(std::lround(0x6000 * std::sin(phase))));
    }
    zephr::store_u32(rdram, sine_table + al_wave_table::base, sine_data);
    zephr::store_u32(rdram, sine_table + al_wave_table::len, driver_sine_period * 2);
    zephr::store_u8(rdram, sine_table + al_wave_table::type, al_wave_table::type_raw16);
    zephr::store_u32(rdram, sine_table + al_wave_table::loop, sine_loop);
    zephr::store_u32(rdram, sine_table + al_wave_table::book, 0);
    zephr::store_u32(rdram, sine_loop + wave_loop::start, 0);
    zephr::store_u32(rdram, sine_loop + wave_loop::end, driver_sine_period);
    zephr::store_u32(rdram, sine_loop + wave_loop::count, 0xFFFFFFFFu);
}


}  // namespace

SynthFrameDriver::SynthFrameDriver(uint8_t* rdram, zephr_context* ctx, const DriverConfig& config)
    : rdram_(rdram), ctx_(ctx), config_(config) {
    // Starts from an empty registry, so mappings from an earlier test cannot answer for this one.
    // The game data is written after the boot, so the values set here stand whatever the image
    // held there.
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    zephr::boot_game_image(rdram, ctx, zephr::guest_address(velquora::section_3::link_address));
    register_virtual_to_physical_stand_in();
    zephr::map_function(static_cast<int32_t>(set_int_mask_address), set_int_mask);
    zephr::map_function(static_cast<int32_t>(client_handler), client);
    zephr::map_function(static_cast<int32_t>(dma_new_routine), dma_new);
    zephr::map_function(static_cast<int32_t>(dma_proc_routine), dma_proc);
    write_game_data(rdram);
    write_wave_tables(rdram);
    // The same address goes to the client, which starts the voices on it, and to all_voices_play,
    // which compares against it.
    table_ = config.wave == Wave::adpcm ? adpcm_table : config.wave == Wave::raw16 ? raw_table : sine_table;

    // The effect, when asked for, takes the configuration's own table (type 6).
    uint32_t fx_type = 0;
    if (!config.effect.empty()) {
        fx_type = fx_data::configured_type;
        // The table is a section count and a total length, then eight words per section in the
        // order listed below, so one section takes 10 words. The order is positional and must
        // match what the effect's constructor reads.
        std::vector<uint32_t> words{static_cast<uint32_t>(config.effect.size()), config.effect_length};
        for (const EffectSection& s : config.effect)
            for (int32_t w : {static_cast<int32_t>(s.input), static_cast<int32_t>(s.output), s.fbcoef, s.ffcoef, s.gain,
                              s.chorus_rate, s.chorus_depth, s.cutoff})
                words.push_back(static_cast<uint32_t>(w));
        for (uint32_t i = 0; i < words.size(); ++i) zephr::store_u32(rdram, effect_params + 4 * i, words[i]);
    }
    // With no voices the update pool is left out too: a zero-sized source
    // array would share its address with it.
    const uint32_t voices = config.voices;
    const uint32_t updates = voices == 0 ? 0u : 4 * voices;
    const uint32_t fx_buses = fx_type != 0 ? 1u : 0u;
    // The words are positional and follow the configuration record's layout. The voice count
    // stands twice, for virtual and for physical voices, so the pool of physical voices is as
    // large as the number the client starts.
    const uint32_t words[] = {voices, voices, updates, fx_buses, dma_new_routine, heap_record,
                              static_cast<uint32_t>(driver_output_rate), 0, fx_type != 0 ? effect_params : 0u};
    for (uint32_t i = 0; i < 9; ++i) zephr::store_u32(rdram, config_record + 4 * i, words[i]);
    // Stored after the word loop, since a word store that covered this byte would wipe it.
    zephr::store_u8(rdram, config_record + al_syn_config::fx_type, static_cast<uint8_t>(fx_type));
    // The heap comes first because alInit takes its memory from the heap record named in the
    // configuration.
    call(rdram, ctx, s6::alHeapInit_address, heap_record, heap_base, heap_length);
    call(rdram, ctx, s6::alInit_address, synth_record, config_record);
    zephr::store_u16(rdram, voice_config + al_voice_config::priority, 5);
    zephr::store_u16(rdram, voice_config + al_voice_config::fx_bus, 0);
    zephr::store_u8(rdram, voice_config + al_voice_config::unity_pitch, 0);
    // Adding a player does not call its handler; that happens inside alAudioFrame. The state and
    // the handler therefore need to be in place before the first frame call and no sooner.
    client_state = {config, table_, false};
    call(rdram, ctx, s6::alSynAddPlayer_address, synth_record, player);
    zephr::store_u32(rdram, player + al_player::handler, client_handler);
}

SynthFrameDriver::~SynthFrameDriver() {
    // Stops the library, so the next driver's alInit starts it afresh.
    call(rdram_, ctx_, s6::alClose_address, synth_record);
    zephr::reset_section_registry_for_tests();
}

// The library stores the command count at cmd_len_word, so command_count speaks of the latest
// frame.
void SynthFrameDriver::frame(int32_t samples) {
    call(rdram_, ctx_, s6::alAudioFrame_address, cmd_buffer, cmd_len_word, output_buffer,
         static_cast<uint32_t>(samples));
}

uint32_t SynthFrameDriver::command_count() const { return zephr::load_u32(rdram_, cmd_len_word); }

// Has meaning once a frame has run the client, which binds the voices. With no voices it returns
// true.
bool SynthFrameDriver::all_voices_play() const {
    for (uint32_t i = 0; i < config_.voices; ++i) {
        const uint32_t pv = zephr::load_u32(rdram_, voice_at(i) + al_voice::pvoice);
        // Tested first, since the reads below use pv as their base address.
        if (pv == 0) return false;
        if (zephr::load_u32(rdram_, pv + pvoice::decoder + load_filter::table) != table_) return false;
        // Motion 1 is the playing state, checked in the resampler and the envelope mixer
        // separately because each keeps its own copy.
        if (zephr::load_u32(rdram_, pv + pvoice::resampler + resampler::motion) != 1) return false;
        if (zephr::load_u32(rdram_, pv + pvoice::envmixer + envmixer::motion) != 1) return false;
    }
    return true;
}

}  // namespace synth_test
