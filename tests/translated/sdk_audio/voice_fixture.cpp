#include "voice_fixture.h"

#include "synth_stand_ins.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/boot.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace voice_test {
namespace {

// Indexes the register fields as an array starting at r4, so n = 0 to 3 are the register
// arguments; a fifth is on the guest stack.
uint32_t arg(const zephr_context* ctx, int n) { return static_cast<uint32_t>((&ctx->r4)[n]); }
void ret(zephr_context* ctx, uint32_t value) { ctx->r2 = zephr::guest_address(value); }

}  // namespace

// Over the 128 entries written this runs from 32000 down to 6600, so it stays positive and inside
// an int16_t.
int16_t eqpower_value(int k) { return static_cast<int16_t>(32000 - 200 * k); }
double rate_table_value(int k) { return -0.25 * k; }

void VoiceTest::SetUp() {
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(velquora::section_3::link_address));

    synth_test::register_virtual_to_physical_stand_in();

    testbench::register_fake(dma_proc_address, dma_proc.function());
    // The members are read at each call, so a test can change the window, the misalignment or the
    // fixed answer after SetUp. With the defaults, a request for sample_base + 0x40 is answered
    // with 0x80500043.
    dma_proc.on_call([this](uint8_t*, zephr_context* c) {
        ret(c, dma_fixed_answer != 0 ? dma_fixed_answer : dma_window + (arg(c, 0) - sample_base) + dma_misalign);
    });

    // Written after the boot, so that these values stand in place of the image's own.
    for (int k = 0; k < 128; ++k) mem.write_u16(rec::game_data::eqpower + 2 * k, static_cast<uint16_t>(eqpower_value(k)));
    for (int k = 0; k < 8; ++k) mem.write_f64(rec::game_data::rate_table + 8 * k, rate_table_value(k));
    mem.write_f64(rec::game_data::rate_log_scale, rate_log_scale_value);
    mem.write_f64(rec::game_data::rate_fraction_scale, rate_fraction_scale_value);
    // The two limits differ in value and in width, so a routine that reads one for the other gives
    // a different result.
    mem.write_f64(rec::game_data::max_ratio, 1.5);
    mem.write_f32(rec::game_data::ratio_ceiling, 1.25f);

    mem.write_u32(rec::al_globals_address, synth_address);
    build_heap();
}

void VoiceTest::TearDown() { zephr::reset_section_registry_for_tests(); }

std::vector<uint32_t> VoiceTest::param_pool() const {
    std::vector<uint32_t> pool;
    // The first word of a record links to the next one. The limit of 64 ends the walk on a list
    // that loops back on itself.
    for (uint32_t p = mem.u32(synth_address + rec::al_synth::param_list); p != 0 && pool.size() < 64; p = mem.u32(p))
        pool.push_back(p);
    return pool;
}

std::vector<uint32_t> VoiceTest::commands_until(uint32_t end) const {
    std::vector<uint32_t> words;
    // The limit of 1024 words keeps a wrong end address from reading far past the buffer; an end
    // at or below the start gives an empty list.
    for (uint32_t a = command_buffer; a < end && words.size() < 1024; a += 4) words.push_back(mem.u32(a));
    return words;
}

void VoiceTest::build_heap() {
    // The first two words are equal, so the heap starts with nothing allocated.
    mem.write_u32(heap_address + 0, heap_base);
    mem.write_u32(heap_address + 4, heap_base);
    mem.write_u32(heap_address + 8, 0x10000);
    mem.write_u32(heap_address + 12, 0);
}

void VoiceTest::build_wave(uint8_t type, int32_t len, bool with_loop, uint32_t loop_start, uint32_t loop_end,
                           int32_t loop_count, int32_t order, int32_t npredictors) {
    mem.write_u32(wave_address + rec::al_wave_table::base, sample_base);
    mem.write_u32(wave_address + rec::al_wave_table::len, static_cast<uint32_t>(len));
    mem.write_u8(wave_address + rec::al_wave_table::type, type);
    // Without a loop only the pointer is 0; the loop record below is written either way. The book
    // pointer is likewise 0 for types other than 0.
    mem.write_u32(wave_address + rec::al_wave_table::loop, with_loop ? loop_address : 0);
    mem.write_u32(wave_address + rec::al_wave_table::book, type == 0 ? book_address : 0);
    mem.write_u32(book_address + rec::adpcm_book::order, static_cast<uint32_t>(order));
    mem.write_u32(book_address + rec::adpcm_book::npredictors, static_cast<uint32_t>(npredictors));
    mem.write_u32(loop_address + rec::wave_loop::start, loop_start);
    mem.write_u32(loop_address + rec::wave_loop::end, loop_end);
    mem.write_u32(loop_address + rec::wave_loop::count, static_cast<uint32_t>(loop_count));
    // Sixteen different values, 0x1100 to 0x110F, so that a copy from a wrong offset shows.
    for (uint32_t i = 0; i < 16; ++i) mem.write_u16(loop_address + rec::wave_loop::state + 2 * i, static_cast<uint16_t>(0x1100 + i));
}

void VoiceTest::build_loader(uint32_t handler, int32_t sample, int32_t lastsam, int32_t memin, int32_t first,
                             int32_t book_size, uint32_t loop_start, uint32_t loop_end, int32_t loop_count) {
    const uint32_t f = decoder_address;
    mem.write_u32(f + rec::al_filter::handler, handler);
    mem.write_u32(f + rec::al_filter::set_param, s6::alLoadParam_address);
    // The two state areas are placed at the start of the heap without moving its current position,
    // so an allocation from the heap in the same test would overlap them.
    mem.write_u32(f + rec::load_filter::state, heap_base);
    mem.write_u32(f + rec::load_filter::lstate, heap_base + 0x20);
    mem.write_u32(f + rec::load_filter::loop_start, loop_start);
    mem.write_u32(f + rec::load_filter::loop_end, loop_end);
    mem.write_u32(f + rec::load_filter::loop_count, static_cast<uint32_t>(loop_count));
    mem.write_u32(f + rec::load_filter::table, wave_address);
    mem.write_u32(f + rec::load_filter::book_size, static_cast<uint32_t>(book_size));
    mem.write_u32(f + rec::load_filter::dma, dma_proc_address);
    mem.write_u32(f + rec::load_filter::dma_state, dma_state_value);
    mem.write_u32(f + rec::load_filter::sample, static_cast<uint32_t>(sample));
    mem.write_u32(f + rec::load_filter::lastsam, static_cast<uint32_t>(lastsam));
    mem.write_u32(f + rec::load_filter::first, static_cast<uint32_t>(first));
    mem.write_u32(f + rec::load_filter::memin, static_cast<uint32_t>(memin));
}

uint32_t VoiceTest::build_update(int index, int32_t delta, int16_t type, std::vector<uint32_t> fields) {
    // Records are 32 bytes apart, so index 2 is at 0x80150040. The seven cleared words include the
    // link, which leaves the record unchained, and fields not given read as 0.
    const uint32_t p = update_records + 32 * static_cast<uint32_t>(index);
    for (uint32_t i = 0; i < 7; ++i) mem.write_u32(p + 4 * i, 0);
    mem.write_u32(p + rec::al_param::delta, static_cast<uint32_t>(delta));
    mem.write_u16(p + rec::al_param::type, static_cast<uint16_t>(type));
    for (uint32_t i = 0; i < fields.size(); ++i) mem.write_u32(p + rec::al_param::data + 4 * i, fields[i]);
    return p;
}

uint32_t VoiceTest::pull(uint32_t function, uint32_t filter, uint32_t outp, int32_t count, int32_t offset, uint32_t cmd) {
    return testbench::call_guest(rdram(), &ctx, function, {filter, outp, count, offset, cmd}).v0_u32();
}

int32_t VoiceTest::set_param(uint32_t function, uint32_t filter, int32_t id, uint32_t param) {
    return testbench::call_guest(rdram(), &ctx, function, {filter, id, param}).v0_s32();
}

void VoiceTest::use_stand_in_source(std::function<void(zephr_context*)> on_pull) {
    testbench::register_fake(source_param_address, source_param.function());
    testbench::register_fake(source_pull_address, source_pull.function());
    mem.write_u32(source_address + rec::al_filter::handler, source_pull_address);
    mem.write_u32(source_address + rec::al_filter::set_param, source_param_address);
    // on_pull must hold a callable, since it is run on every pull. The answer is set after it, so
    // whatever it leaves in r2 is replaced. The command address is the fifth argument, at 0x10 on
    // the stack, above the room kept for the four register arguments.
    source_pull.on_call([this, on_pull](uint8_t*, zephr_context* c) {
        on_pull(c);
        c->r2 = zephr::guest_address(testbench::stack_word(rdram(), c, 0x10));
    });
}

std::vector<std::pair<int32_t, uint32_t>> VoiceTest::params_passed_on() const {
    std::vector<std::pair<int32_t, uint32_t>> out;
    // a0, the filter address, is left out of the pairs.
    for (const auto& c : source_param.calls()) out.emplace_back(static_cast<int32_t>(c.a1), c.a2);
    return out;
}

}  // namespace voice_test
