// Record layouts against the offsets and sizes the records are defined with,
// written here as literals: a header constant that moves fails its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/engine/heap_records.h"
#include "velquora/engine/pic_records.h"
#include "velquora/engine/resource_records.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section11/game_state.h"
#include "velquora/section14/field_support.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/sound/sound_driver_records.h"

namespace {

// A row of any table below: what to print, what the header says and what it has to say. The label
// is free text, not tied to the constant, so after a rename both must be edited. Signed 64-bit
// fields take every entry without loss, from offset 0 to an address such as 0x801BF1A0 + 0x24E70.
struct LayoutRow {
    const char* field;
    int64_t header;
    int64_t expected;
};

// Picked up by googletest through the argument's type when it prints a parameter. Every table
// shares LayoutRow, so this one operator names the fields of all of them.
std::ostream& operator<<(std::ostream& os, const LayoutRow& row) { return os << row.field; }

// One fixture serves all the tables of this file; each table is attached to it by its own
// INSTANTIATE line. It has no set-up, so the tables do not depend on each other or on their order.
class RecordLayout : public ::testing::TestWithParam<LayoutRow> {};

// Written once and run for each row of each attached table. A new record needs a table and an
// INSTANTIATE line, not another test body.
TEST_P(RecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    // Adding the field to the message repeats the label beside the two differing numbers, so the
    // failure can be read without looking up which row the test number stands for.
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

// The pak directory is pinned only by the offset of its status, 0x200, and by its total size,
// 0x4B2 = 1202 bytes. The connected offset is checked again among the ControllerState rows, so
// changing that constant fails two tests.
const LayoutRow kControllerRows[] = {
    {"controller_state::connected", velquora::kernel::controller_state::connected, 0x0},
    {"pak_directory::status", velquora::kernel::pak_directory::status, 0x200},
    {"pak_directory::size", velquora::kernel::pak_directory::size, 0x4B2},
};
// The first word is the prefix in the test names and must be unused by the other lines for this
// fixture: googletest builds identifiers from prefix and fixture, and a repeat in the same file
// does not compile. That is why the later controller table is called ControllerState.
INSTANTIATE_TEST_SUITE_P(Controller, RecordLayout, ::testing::ValuesIn(kControllerRows));

// Addresses of driver globals stand beside offsets and strides inside their entries. The gap from
// the change queue to its count, 0x800CBB20 - 0x800CBAF0 = 0x30, is eight entries of 6 bytes. The
// ring's count and first index are neighbouring single bytes, 0x800CBB90 and 0x800CBB91, so a
// wider store to one would overwrite the other. A ring entry is 4 bytes with its parameter in the
// second half, and its entries start 8 bytes after the count.
const LayoutRow kSoundDriverRows[] = {
    {"sound_param_change::queue", velquora::sound::sound_param_change::queue, 0x800CBAF0},
    {"sound_param_change::count", velquora::sound::sound_param_change::count, 0x800CBB20},
    {"sound_param_change::stride", velquora::sound::sound_param_change::stride, 6},
    {"sound_param_change::limits", velquora::sound::sound_param_change::limits, 0x80047E00},
    {"sound_param_change::limits_stride", velquora::sound::sound_param_change::limits_stride, 4},
    {"sound_ring::entries", velquora::sound::sound_ring::entries, 0x800CBB98},
    {"sound_ring::count", velquora::sound::sound_ring::count, 0x800CBB90},
    {"sound_ring::first", velquora::sound::sound_ring::first, 0x800CBB91},
    {"sound_ring::lock", velquora::sound::sound_ring::lock, 0x800CBAB1},
    {"sound_ring::stride", velquora::sound::sound_ring::stride, 4},
    {"sound_ring::parameter", velquora::sound::sound_ring::parameter, 2},
    {"sound_channel::parameters", velquora::sound::sound_channel::parameters, 0xA2},
    {"sound_channel::playing_value", velquora::sound::sound_channel::playing_value, 0xB4},
    {"music_table", velquora::sound::music_table, 0x80153030},
};
INSTANTIATE_TEST_SUITE_P(SoundDriver, RecordLayout, ::testing::ValuesIn(kSoundDriverRows));

// Tasks and objects begin alike, with next, prev, first_child and parent at 0x0, 0x4, 0x8 and 0xC,
// but the constants are separate and have to be kept equal by hand. An object has a second pair of
// links, task_next and task_prev, at 0x10 and 0x14, so it can be in its task's list as well as
// among its siblings. A task's work area runs from 0x2C to the size 0xB4, 0x88 = 136 bytes. In an
// object the last field, small_record at 0x30, plus one word gives the size 0x34.
const LayoutRow kTasksAndObjectsRows[] = {
    {"game_task::next", velquora::kernel::game_task::next, 0x0},
    {"game_task::prev", velquora::kernel::game_task::prev, 0x4},
    {"game_task::first_child", velquora::kernel::game_task::first_child, 0x8},
    {"game_task::parent", velquora::kernel::game_task::parent, 0xC},
    {"game_task::id", velquora::kernel::game_task::id, 0x10},
    {"game_task::priority", velquora::kernel::game_task::priority, 0x14},
    {"game_task::pre_handler", velquora::kernel::game_task::pre_handler, 0x18},
    {"game_task::state_handler", velquora::kernel::game_task::state_handler, 0x1C},
    {"game_task::post_handler", velquora::kernel::game_task::post_handler, 0x20},
    {"game_task::first_object", velquora::kernel::game_task::first_object, 0x24},
    {"game_task::flags", velquora::kernel::game_task::flags, 0x28},
    {"game_task::work", velquora::kernel::game_task::work, 0x2C},
    {"game_task::size", velquora::kernel::game_task::size, 0xB4},
    {"game_object::next", velquora::kernel::game_object::next, 0x0},
    {"game_object::prev", velquora::kernel::game_object::prev, 0x4},
    {"game_object::first_child", velquora::kernel::game_object::first_child, 0x8},
    {"game_object::parent", velquora::kernel::game_object::parent, 0xC},
    {"game_object::task_next", velquora::kernel::game_object::task_next, 0x10},
    {"game_object::task_prev", velquora::kernel::game_object::task_prev, 0x14},
    {"game_object::task", velquora::kernel::game_object::task, 0x18},
    {"game_object::draw_word", velquora::kernel::game_object::draw_word, 0x1C},
    {"game_object::id", velquora::kernel::game_object::id, 0x20},
    {"game_object::visible", velquora::kernel::game_object::visible, 0x22},
    {"game_object::key", velquora::kernel::game_object::key, 0x24},
    {"game_object::pass_mask", velquora::kernel::game_object::pass_mask, 0x28},
    {"game_object::kind", velquora::kernel::game_object::kind, 0x2A},
    {"game_object::large_record", velquora::kernel::game_object::large_record, 0x2C},
    {"game_object::small_record", velquora::kernel::game_object::small_record, 0x30},
    {"game_object::size", velquora::kernel::game_object::size, 0x34},
    {"object_descriptor::id", velquora::kernel::object_descriptor::id, 0x0},
    {"object_descriptor::kind", velquora::kernel::object_descriptor::kind, 0xA},
};
// Task, object and descriptor rows share one group, since their labels already say which record a
// field belongs to.
INSTANTIATE_TEST_SUITE_P(TasksAndObjects, RecordLayout, ::testing::ValuesIn(kTasksAndObjectsRows));

// Descriptor and block are four words each, but the words differ: offset 0x8 is head in the
// descriptor and prev in a block, and 0xC is tail in one and next in the other. A block's last
// link at 0xC plus 4 gives header_size, 16. heap_align_mask and pause_word are addresses of single
// words, not offsets, and pause_word comes from the kernel's task globals although it is checked
// here.
const LayoutRow kHeapRows[] = {
    {"heap_descriptor::address", velquora::engine::heap_descriptor::address, 0x80091BC0},
    {"heap_descriptor::base", velquora::engine::heap_descriptor::base, 0x0},
    {"heap_descriptor::size", velquora::engine::heap_descriptor::size, 0x4},
    {"heap_descriptor::head", velquora::engine::heap_descriptor::head, 0x8},
    {"heap_descriptor::tail", velquora::engine::heap_descriptor::tail, 0xC},
    {"heap_block::start", velquora::engine::heap_block::start, 0x0},
    {"heap_block::size", velquora::engine::heap_block::size, 0x4},
    {"heap_block::prev", velquora::engine::heap_block::prev, 0x8},
    {"heap_block::next", velquora::engine::heap_block::next, 0xC},
    {"heap_block::header_size", velquora::engine::heap_block::header_size, 16},
    {"heap_align_mask", velquora::engine::heap_align_mask, 0x80047940},
    {"pause_word", velquora::kernel::task_globals::pause_word, 0x8008D54C},
};
// Heap here is only the group's name in the test list; the rows read header constants and no heap
// is set up.
INSTANTIATE_TEST_SUITE_P(Heap, RecordLayout, ::testing::ValuesIn(kHeapRows));

namespace ve = velquora::engine;
// The slot table's rows fix where it ends: 256 slots of 8 bytes are 0x800 bytes, and 0x8008DFC0 +
// 0x800 = 0x8008E7C0 is exactly where the loaded file ids begin. Raising the slot count alone
// would therefore run into the ids. From the ids to the counts are 0x200 bytes, two for each of
// 256 entries. load_area_tag, 0xFFFE, and last_entry_bit, bit 30 of a word, are values to compare
// or mask with, not places in a record.
const LayoutRow kResourceRows[] = {
    {"resource_slot::table", ve::resource_slot::table, 0x8008DFC0},
    {"resource_slot::count", ve::resource_slot::count, 256},
    {"resource_slot::size", ve::resource_slot::size, 8},
    {"resource_slot::tag", ve::resource_slot::tag, 0x0},
    {"resource_slot::address", ve::resource_slot::address, 0x4},
    {"resource_slot::load_area_tag", ve::resource_slot::load_area_tag, 0xFFFE},
    {"load_area_pointer", ve::load_area_pointer, 0x801BBC10},
    {"loaded_files::count", ve::loaded_files::count, 0x8008D5AC},
    {"loaded_files::ids", ve::loaded_files::ids, 0x8008E7C0},
    {"loaded_files::counts", ve::loaded_files::counts, 0x8008E9C0},
    {"resource_list::entry_size", ve::resource_list::entry_size, 8},
    {"resource_list::last_entry_bit", ve::resource_list::last_entry_bit, 0x40000000},
};
// The short name ve used in this table and the next is an alias for velquora::engine; the labels
// leave the namespace out.
INSTANTIATE_TEST_SUITE_P(Resources, RecordLayout, ::testing::ValuesIn(kResourceRows));

// pic_info is eleven words, from width at 0x00 to texel_reader at 0x28, and so 44 bytes. The
// globals repeat some of its names, such as width, height and color_key, with absolute addresses
// instead of offsets, so the two namespaces must not be mixed up. The colour cache takes
// 0x8008DFA8 - 0x8008DCA8 = 0x300 bytes before its head, 128 entries of 6 bytes. An entry is three
// halves: the colour, then the links older and newer. With only two bytes each, those links cannot
// be full guest addresses.
const LayoutRow kPictureRows[] = {
    {"pic_info::width", ve::pic_info::width, 0x00},
    {"pic_info::height", ve::pic_info::height, 0x04},
    {"pic_info::depth", ve::pic_info::depth, 0x08},
    {"pic_info::output_size", ve::pic_info::output_size, 0x0C},
    {"pic_info::palette_mode", ve::pic_info::palette_mode, 0x10},
    {"pic_info::color_key", ve::pic_info::color_key, 0x14},
    {"pic_info::source", ve::pic_info::source, 0x18},
    {"pic_info::destination", ve::pic_info::destination, 0x1C},
    {"pic_info::palette", ve::pic_info::palette, 0x20},
    {"pic_info::texel_writer", ve::pic_info::texel_writer, 0x24},
    {"pic_info::texel_reader", ve::pic_info::texel_reader, 0x28},
    {"pic_info::size", ve::pic_info::size, 44},
    {"pic_globals::bits_left", ve::pic_globals::bits_left, 0x80044084},
    {"pic_globals::current_byte", ve::pic_globals::current_byte, 0x8004408C},
    {"pic_globals::next_byte", ve::pic_globals::next_byte, 0x8008DFB8},
    {"pic_globals::width", ve::pic_globals::width, 0x8008DC94},
    {"pic_globals::height", ve::pic_globals::height, 0x8008DC98},
    {"pic_globals::color_key", ve::pic_globals::color_key, 0x8008DC9C},
    {"pic_globals::rgba_base", ve::pic_globals::rgba_base, 0x8008DFAC},
    {"pic_globals::indexed_base", ve::pic_globals::indexed_base, 0x8008DFB0},
    {"pic_globals::bitmap", ve::pic_globals::bitmap, 0x8008DFB4},
    {"pic_globals::digit_table", ve::pic_globals::digit_table, 0x8004C964},
    {"pic_color_cache::entries", ve::pic_color_cache::entries, 0x8008DCA8},
    {"pic_color_cache::head", ve::pic_color_cache::head, 0x8008DFA8},
    {"pic_color_cache::entry_size", ve::pic_color_cache::entry_size, 6},
    {"pic_color_cache::color", ve::pic_color_cache::color, 0x0},
    {"pic_color_cache::older", ve::pic_color_cache::older, 0x2},
    {"pic_color_cache::newer", ve::pic_color_cache::newer, 0x4},
};
// The rows cover the picture record, the decoder's globals and the colour cache together, so a
// failure in this group can come from any of the three.
INSTANTIATE_TEST_SUITE_P(Pictures, RecordLayout, ::testing::ValuesIn(kPictureRows));

// Only what is named here is held in place. For a frame task that is flags at 0x8, framebuffer at
// 0xC and the total of 0x58 = 88 bytes; the 0x48 bytes after the framebuffer word have no row. For
// the scheduler record just the size is pinned, so a field moved inside it would go unnoticed by
// this table.
const LayoutRow kSchedulerRows[] = {
    {"scheduler_record::size", velquora::kernel::scheduler_record::size, 0x8C8},
    {"frame_task::flags", velquora::kernel::frame_task::flags, 0x8},
    {"frame_task::framebuffer", velquora::kernel::frame_task::framebuffer, 0xC},
    {"frame_task::size", velquora::kernel::frame_task::size, 0x58},
};
// This is a small group, but it has its own prefix so that a failure points at the scheduler
// header.
INSTANTIATE_TEST_SUITE_P(Scheduler, RecordLayout, ::testing::ValuesIn(kSchedulerRows));

// pvoice embeds its filters instead of pointing to them, so its offsets depend on their sizes:
// resampler at 0x58 plus its 0x34 bytes gives envmixer at 0x8C. Growing a filter moves everything
// behind it. The plain filter header ends with type at 0x10, and al_fx starts its own fields at
// 0x14. The three voice lists of al_synth are 8 bytes apart, room for two links each, the same 8
// bytes that node takes at the start of a pvoice. In al_syn_config nothing is listed for 0xC,
// between max_updates and dmaproc.
const LayoutRow kSynthesizerRows[] = {
    {"al_syn_config::max_vvoices", velquora::sdk_audio::al_syn_config::max_vvoices, 0x0},
    {"al_syn_config::max_pvoices", velquora::sdk_audio::al_syn_config::max_pvoices, 0x4},
    {"al_syn_config::max_updates", velquora::sdk_audio::al_syn_config::max_updates, 0x8},
    {"al_syn_config::dmaproc", velquora::sdk_audio::al_syn_config::dmaproc, 0x10},
    {"al_syn_config::heap", velquora::sdk_audio::al_syn_config::heap, 0x14},
    {"al_syn_config::output_rate", velquora::sdk_audio::al_syn_config::output_rate, 0x18},
    {"al_syn_config::fx_type", velquora::sdk_audio::al_syn_config::fx_type, 0x1C},
    {"al_syn_config::params", velquora::sdk_audio::al_syn_config::params, 0x20},
    {"al_synth::head", velquora::sdk_audio::al_synth::head, 0x0},
    {"al_synth::p_free_list", velquora::sdk_audio::al_synth::p_free_list, 0x4},
    {"al_synth::p_alloc_list", velquora::sdk_audio::al_synth::p_alloc_list, 0xC},
    {"al_synth::p_lame_list", velquora::sdk_audio::al_synth::p_lame_list, 0x14},
    {"al_synth::param_samples", velquora::sdk_audio::al_synth::param_samples, 0x1C},
    {"al_synth::cur_samples", velquora::sdk_audio::al_synth::cur_samples, 0x20},
    {"al_synth::dma", velquora::sdk_audio::al_synth::dma, 0x24},
    {"al_synth::heap", velquora::sdk_audio::al_synth::heap, 0x28},
    {"al_synth::param_list", velquora::sdk_audio::al_synth::param_list, 0x2C},
    {"al_synth::main_bus", velquora::sdk_audio::al_synth::main_bus, 0x30},
    {"al_synth::aux_bus", velquora::sdk_audio::al_synth::aux_bus, 0x34},
    {"al_synth::output_filter", velquora::sdk_audio::al_synth::output_filter, 0x38},
    {"al_synth::num_pvoices", velquora::sdk_audio::al_synth::num_pvoices, 0x3C},
    {"al_synth::max_aux_busses", velquora::sdk_audio::al_synth::max_aux_busses, 0x40},
    {"al_synth::output_rate", velquora::sdk_audio::al_synth::output_rate, 0x44},
    {"al_synth::max_out_samples", velquora::sdk_audio::al_synth::max_out_samples, 0x48},
    {"al_synth::size", velquora::sdk_audio::al_synth::size, 0x4C},
    {"al_filter::source", velquora::sdk_audio::al_filter::source, 0x0},
    {"al_filter::handler", velquora::sdk_audio::al_filter::handler, 0x4},
    {"al_filter::set_param", velquora::sdk_audio::al_filter::set_param, 0x8},
    {"al_filter::inp", velquora::sdk_audio::al_filter::inp, 0xC},
    {"al_filter::outp", velquora::sdk_audio::al_filter::outp, 0xE},
    {"al_filter::type", velquora::sdk_audio::al_filter::type, 0x10},
    {"pvoice::node", velquora::sdk_audio::pvoice::node, 0x0},
    {"pvoice::vvoice", velquora::sdk_audio::pvoice::vvoice, 0x8},
    {"pvoice::channel_knob", velquora::sdk_audio::pvoice::channel_knob, 0xC},
    {"pvoice::decoder", velquora::sdk_audio::pvoice::decoder, 0x10},
    {"pvoice::resampler", velquora::sdk_audio::pvoice::resampler, 0x58},
    {"pvoice::envmixer", velquora::sdk_audio::pvoice::envmixer, 0x8C},
    {"pvoice::offset", velquora::sdk_audio::pvoice::offset, 0xD8},
    {"pvoice::size", velquora::sdk_audio::pvoice::size, 0xDC},
    {"al_fx::base", velquora::sdk_audio::al_fx::base, 0x14},
    {"al_fx::input", velquora::sdk_audio::al_fx::input, 0x18},
    {"al_fx::length", velquora::sdk_audio::al_fx::length, 0x1C},
    {"al_fx::delay", velquora::sdk_audio::al_fx::delay, 0x20},
    {"al_fx::section_count", velquora::sdk_audio::al_fx::section_count, 0x24},
    {"al_fx::param_hdl", velquora::sdk_audio::al_fx::param_hdl, 0x28},
    {"al_fx::size", velquora::sdk_audio::al_fx::size, 0x2C},
    {"al_delay::input", velquora::sdk_audio::al_delay::input, 0x0},
    {"al_delay::output", velquora::sdk_audio::al_delay::output, 0x4},
    {"al_delay::ffcoef", velquora::sdk_audio::al_delay::ffcoef, 0x8},
    {"al_delay::fbcoef", velquora::sdk_audio::al_delay::fbcoef, 0xA},
    {"al_delay::gain", velquora::sdk_audio::al_delay::gain, 0xC},
    {"al_delay::rsinc", velquora::sdk_audio::al_delay::rsinc, 0x10},
    {"al_delay::rsval", velquora::sdk_audio::al_delay::rsval, 0x14},
    {"al_delay::rsdelta", velquora::sdk_audio::al_delay::rsdelta, 0x18},
    {"al_delay::rsgain", velquora::sdk_audio::al_delay::rsgain, 0x1C},
    {"al_delay::lp", velquora::sdk_audio::al_delay::lp, 0x20},
    {"al_delay::rs", velquora::sdk_audio::al_delay::rs, 0x24},
    {"al_delay::size", velquora::sdk_audio::al_delay::size, 0x28},
};
// Where a record has a size row, it is the last word's offset plus 4: al_synth 0x48 + 4 = 0x4C,
// al_fx 0x28 + 4 = 0x2C, al_delay 0x24 + 4 = 0x28. A field added at the end has to change both
// rows.
INSTANTIATE_TEST_SUITE_P(Synthesizer, RecordLayout, ::testing::ValuesIn(kSynthesizerRows));

// These are the filters embedded in a pvoice, with offsets counted from the filter and not from
// the voice: the envelope mixer's volume at 0x1A is 0x8C + 0x1A = 0xA6 in the voice. Each starts
// its own fields at 0x14, behind the common filter header. Only the resampler has a size row; the
// others follow from the voice. load_filter ends at 0x44 + 4 = 0x48, and 0x10 + 0x48 = 0x58 is the
// resampler. envmixer ends at 0x4C, and 0x8C + 0x4C = 0xD8 is the voice's offset field.
const LayoutRow kVoiceChainRows[] = {
    {"load_filter::state", velquora::sdk_audio::load_filter::state, 0x14},
    {"load_filter::lstate", velquora::sdk_audio::load_filter::lstate, 0x18},
    {"load_filter::table", velquora::sdk_audio::load_filter::table, 0x28},
    {"load_filter::book_size", velquora::sdk_audio::load_filter::book_size, 0x2C},
    {"load_filter::dma", velquora::sdk_audio::load_filter::dma, 0x30},
    {"load_filter::dma_state", velquora::sdk_audio::load_filter::dma_state, 0x34},
    {"load_filter::sample", velquora::sdk_audio::load_filter::sample, 0x38},
    {"load_filter::lastsam", velquora::sdk_audio::load_filter::lastsam, 0x3C},
    {"load_filter::first", velquora::sdk_audio::load_filter::first, 0x40},
    {"load_filter::memin", velquora::sdk_audio::load_filter::memin, 0x44},
    {"resampler::state", velquora::sdk_audio::resampler::state, 0x14},
    {"resampler::ratio", velquora::sdk_audio::resampler::ratio, 0x18},
    {"resampler::upitch", velquora::sdk_audio::resampler::upitch, 0x1C},
    {"resampler::delta", velquora::sdk_audio::resampler::delta, 0x20},
    {"resampler::first", velquora::sdk_audio::resampler::first, 0x24},
    {"resampler::ctrl_list", velquora::sdk_audio::resampler::ctrl_list, 0x28},
    {"resampler::ctrl_tail", velquora::sdk_audio::resampler::ctrl_tail, 0x2C},
    {"resampler::motion", velquora::sdk_audio::resampler::motion, 0x30},
    {"resampler::size", velquora::sdk_audio::resampler::size, 0x34},
    {"envmixer::state", velquora::sdk_audio::envmixer::state, 0x14},
    {"envmixer::pan", velquora::sdk_audio::envmixer::pan, 0x18},
    {"envmixer::volume", velquora::sdk_audio::envmixer::volume, 0x1A},
    {"envmixer::cvol_l", velquora::sdk_audio::envmixer::cvol_l, 0x1C},
    {"envmixer::cvol_r", velquora::sdk_audio::envmixer::cvol_r, 0x1E},
    {"envmixer::dryamt", velquora::sdk_audio::envmixer::dryamt, 0x20},
    {"envmixer::wetamt", velquora::sdk_audio::envmixer::wetamt, 0x22},
    {"envmixer::lratl", velquora::sdk_audio::envmixer::lratl, 0x24},
    {"envmixer::lratm", velquora::sdk_audio::envmixer::lratm, 0x26},
    {"envmixer::ltgt", velquora::sdk_audio::envmixer::ltgt, 0x28},
    {"envmixer::rratl", velquora::sdk_audio::envmixer::rratl, 0x2A},
    {"envmixer::rratm", velquora::sdk_audio::envmixer::rratm, 0x2C},
    {"envmixer::rtgt", velquora::sdk_audio::envmixer::rtgt, 0x2E},
    {"envmixer::delta", velquora::sdk_audio::envmixer::delta, 0x30},
    {"envmixer::seg_end", velquora::sdk_audio::envmixer::seg_end, 0x34},
    {"envmixer::first", velquora::sdk_audio::envmixer::first, 0x38},
    {"envmixer::ctrl_list", velquora::sdk_audio::envmixer::ctrl_list, 0x3C},
    {"envmixer::ctrl_tail", velquora::sdk_audio::envmixer::ctrl_tail, 0x40},
    {"envmixer::sources", velquora::sdk_audio::envmixer::sources, 0x44},
    {"envmixer::motion", velquora::sdk_audio::envmixer::motion, 0x48},
};
// From pan at 0x18 to rtgt at 0x2E the mixer's fields step by two bytes, so they are halfwords;
// reading one as a word would take in its neighbour. The words resume with delta at 0x30.
INSTANTIATE_TEST_SUITE_P(VoiceChain, RecordLayout, ::testing::ValuesIn(kVoiceChainRows));

// State records are 32 bytes apart from 0x80089474, so the second is at 0x80089494. The fields mix
// widths: most are two bytes apart, while repeat_mask and repeat_previous have four bytes each, at
// 0x10 and 0x14. The cont_status and cont_pad rows describe the raw arrays of the controller
// library, with their own strides of 4 and 6. There the stick values are single bytes at 2 and 3,
// but in the state record they are two bytes apart, at 0x06 and 0x08.
const LayoutRow kControllerStateRows[] = {
    {"controller_state::first_address", velquora::kernel::controller_state::first_address, 0x80089474},
    {"controller_state::stride", velquora::kernel::controller_state::stride, 32},
    {"controller_state::connected", velquora::kernel::controller_state::connected, 0x00},
    {"controller_state::held", velquora::kernel::controller_state::held, 0x02},
    {"controller_state::pressed", velquora::kernel::controller_state::pressed, 0x04},
    {"controller_state::stick_x", velquora::kernel::controller_state::stick_x, 0x06},
    {"controller_state::stick_y", velquora::kernel::controller_state::stick_y, 0x08},
    {"controller_state::directions_held", velquora::kernel::controller_state::directions_held, 0x0A},
    {"controller_state::directions_new", velquora::kernel::controller_state::directions_new, 0x0C},
    {"controller_state::repeat_counter", velquora::kernel::controller_state::repeat_counter, 0x0E},
    {"controller_state::repeat_mask", velquora::kernel::controller_state::repeat_mask, 0x10},
    {"controller_state::repeat_previous", velquora::kernel::controller_state::repeat_previous, 0x14},
    {"controller_state::repeat_first_delay", velquora::kernel::controller_state::repeat_first_delay, 0x18},
    {"controller_state::repeat_interval", velquora::kernel::controller_state::repeat_interval, 0x1A},
    {"controller_state::repeat_stage", velquora::kernel::controller_state::repeat_stage, 0x1C},
    {"cont_status::stride", velquora::kernel::cont_status::stride, 4},
    {"cont_status::error", velquora::kernel::cont_status::error, 3},
    {"cont_pad::stride", velquora::kernel::cont_pad::stride, 6},
    {"cont_pad::buttons", velquora::kernel::cont_pad::buttons, 0},
    {"cont_pad::stick_x", velquora::kernel::cont_pad::stick_x, 2},
    {"cont_pad::stick_y", velquora::kernel::cont_pad::stick_y, 3},
    {"controller_status_array", velquora::kernel::controller_status_array, 0x8005CE40},
};
// Offsets named stick_x and stick_y exist in both records with different values, so the label's
// first part is what tells two such failures apart.
INSTANTIATE_TEST_SUITE_P(ControllerState, RecordLayout, ::testing::ValuesIn(kControllerStateRows));

// The task header handed to the RSP is sixteen words without a gap: type and flags, then seven
// pairs from ucode_boot to yield_data, ending at 0x3C + 4 = 64. Each _size constant is its
// partner's offset plus 4. The layout belongs to the console's own library, so these offsets are
// not free to change with the code that fills them in.
const LayoutRow kTaskRows[] = {
    {"os_task::size", velquora::kernel::os_task::size, 64},
    {"os_task::type", velquora::kernel::os_task::type, 0x00},
    {"os_task::flags", velquora::kernel::os_task::flags, 0x04},
    {"os_task::ucode_boot", velquora::kernel::os_task::ucode_boot, 0x08},
    {"os_task::ucode_boot_size", velquora::kernel::os_task::ucode_boot_size, 0x0C},
    {"os_task::ucode", velquora::kernel::os_task::ucode, 0x10},
    {"os_task::ucode_size", velquora::kernel::os_task::ucode_size, 0x14},
    {"os_task::ucode_data", velquora::kernel::os_task::ucode_data, 0x18},
    {"os_task::ucode_data_size", velquora::kernel::os_task::ucode_data_size, 0x1C},
    {"os_task::dram_stack", velquora::kernel::os_task::dram_stack, 0x20},
    {"os_task::dram_stack_size", velquora::kernel::os_task::dram_stack_size, 0x24},
    {"os_task::output_buff", velquora::kernel::os_task::output_buff, 0x28},
    {"os_task::output_buff_size", velquora::kernel::os_task::output_buff_size, 0x2C},
    {"os_task::data_ptr", velquora::kernel::os_task::data_ptr, 0x30},
    {"os_task::data_size", velquora::kernel::os_task::data_size, 0x34},
    {"os_task::yield_data_ptr", velquora::kernel::os_task::yield_data_ptr, 0x38},
    {"os_task::yield_data_size", velquora::kernel::os_task::yield_data_size, 0x3C},
};
// The size and all sixteen words have rows, so there is no offset in this record that could move
// without a failure.
INSTANTIATE_TEST_SUITE_P(OsTask, RecordLayout, ::testing::ValuesIn(kTaskRows));

// One namespace describes two records, told apart only by the prefix. The same offset means
// different things in each: 0x08 is handle_pulse in a handle and request_ram_address in a request,
// 0x10 is handle_speed in one and request_size in the other. The handle's settings from type to
// domain are single bytes at 0x04 to 0x09, and the base address follows on the next word boundary,
// 0x0C. cart_handle is the address of a handle, not an offset into one.
const LayoutRow kCartRows[] = {
    {"pi_records::cart_handle", velquora::kernel::pi_records::cart_handle, 0x8005CD98},
    {"pi_records::handle_type", velquora::kernel::pi_records::handle_type, 0x04},
    {"pi_records::handle_latency", velquora::kernel::pi_records::handle_latency, 0x05},
    {"pi_records::handle_page_size", velquora::kernel::pi_records::handle_page_size, 0x06},
    {"pi_records::handle_rel_duration", velquora::kernel::pi_records::handle_rel_duration, 0x07},
    {"pi_records::handle_pulse", velquora::kernel::pi_records::handle_pulse, 0x08},
    {"pi_records::handle_domain", velquora::kernel::pi_records::handle_domain, 0x09},
    {"pi_records::handle_base_address", velquora::kernel::pi_records::handle_base_address, 0x0C},
    {"pi_records::handle_speed", velquora::kernel::pi_records::handle_speed, 0x10},
    {"pi_records::handle_transfer_info", velquora::kernel::pi_records::handle_transfer_info, 0x14},
    {"pi_records::request_reply_queue", velquora::kernel::pi_records::request_reply_queue, 0x04},
    {"pi_records::request_ram_address", velquora::kernel::pi_records::request_ram_address, 0x08},
    {"pi_records::request_device_address", velquora::kernel::pi_records::request_device_address, 0x0C},
    {"pi_records::request_size", velquora::kernel::pi_records::request_size, 0x10},
};
// The group is named for transfers although the table also holds the handle's fields, since a
// request is carried out through a handle.
INSTANTIATE_TEST_SUITE_P(CartTransfers, RecordLayout, ::testing::ValuesIn(kCartRows));

// The macro uses the field name twice, as text for the label and as the constant itself, so the
// two cannot drift apart as they can in rows written by hand. It works only for constants inside
// game_state; the others below are spelled out. It is undefined after the table to keep so short a
// name from reaching later code.
#define GS(field, offset) {"game_state::" #field, velquora::section11::game_state::field, offset}
// Offsets count from the record's address, 0x801BBBF0, and can be checked against addresses held
// elsewhere: load_area at 0x20 is 0x801BBC10, the same number as load_area_pointer in the
// Resources rows. combatant_a at 0x44C is 0x801BC03C. combatant_size is a length, not an offset,
// although it goes through the macro like the rest. The rows after the macro's entries belong to
// other records: the three current_ words and the flag arrays are absolute addresses, while
// created_task and kind_position are offsets again.
const LayoutRow kGameStateRows[] = {
    {"game_state::address", velquora::section11::game_state::address, 0x801BBBF0},
    {"game_state::size", velquora::section11::game_state::size, 0x1158},
    GS(variant_bits, 0x02), GS(request_area_id, 0x04), GS(saved_sound_ids, 0x0E), GS(state_byte_16, 0x16),
    GS(option_bytes, 0x17), GS(load_area, 0x20), GS(rng_seed, 0x2A), GS(scene_kind, 0x2C),
    GS(current_area_id, 0x2E), GS(frame_counter, 0x30), GS(area_root_task, 0x3C), GS(main_character_task, 0x40),
    GS(descriptor_task, 0x44), GS(character_task_4c, 0x4C), GS(character_task_50, 0x50), GS(player_input, 0x9C),
    GS(player_object, 0xE0), GS(camera_object, 0xE8), GS(selection_id, 0x108), GS(fade_mode, 0x15D),
    GS(transition_running, 0x164), GS(next_play_mode, 0x16A), GS(play_mode, 0x16B), GS(play_mode_c, 0x16D),
    GS(mode_state, 0x17E), GS(request_latch, 0x18E), GS(request_value, 0x190), GS(request_value_copy, 0x192),
    GS(request_ready, 0x196), GS(layer4_cap, 0x22C), GS(shake_offset, 0x324), GS(hit_surface_type, 0x35A),
    GS(hit_point, 0x374), GS(fight_byte, 0x3A0), GS(pending_variant_bits, 0x3A2), GS(fight_flag, 0x3A4),
    GS(side_a_actor, 0x444), GS(side_b_actor, 0x448), GS(combatant_a, 0x44C), GS(combatant_b, 0x7E8),
    GS(combatant_size, 0x39C), GS(reference_points_a, 0xBA8), GS(reference_points_b, 0xC68),
    GS(player_status, 0xEF0), GS(ambient_colour, 0xF20), GS(scene_colour, 0xF32), GS(look_at_records, 0xF50),
    GS(highlight_records, 0xF90), GS(view_matrices, 0xFB0), GS(fight_phase, 0x1031), GS(shake_active, 0x112C),
    GS(shake_frames, 0x1138), GS(field_mode_word, 0x1150),
    {"current_look_at_record", velquora::section11::current_look_at_record, 0x801BCD48},
    {"current_highlight_record", velquora::section11::current_highlight_record, 0x801BCD4C},
    {"current_view_matrix", velquora::section11::current_view_matrix, 0x801BCD50},
    {"game_flags::main_array", velquora::section11::game_flags::main_array, 0x8008DC20},
    {"game_flags::array_b", velquora::section11::game_flags::array_b, 0x801BCD90},
    {"game_flags::array_c", velquora::section11::game_flags::array_c, 0x801BCDF8},
    {"game_flags::array_bytes", velquora::section11::game_flags::array_bytes, 100},
    {"created_task::status", velquora::section11::created_task::status, 0x30},
    {"created_task::layer", velquora::section11::created_task::layer, 0x34},
    {"created_task::selection_id", velquora::section11::created_task::selection_id, 0x35},
    {"created_task::gravity_divisor", velquora::section11::created_task::gravity_divisor, 0x3E},
    {"created_task::prim_color_list", velquora::section11::created_task::prim_color_list, 0x9C},
    {"kind_position::x", velquora::section11::kind_position::x, 0x04},
    {"kind_position::z", velquora::section11::kind_position::z, 0x0C},
    {"kind_position::scale_x", velquora::section11::kind_position::scale_x, 0x18},
    {"kind_position::scale_z", velquora::section11::kind_position::scale_z, 0x20},
};
#undef GS
// Between two neighbouring rows there may be unlisted bytes, for example 0xB84 to 0xBA8 after the
// second combatant, so a passing group does not show that such a gap is free to use.
INSTANTIATE_TEST_SUITE_P(GameState, RecordLayout, ::testing::ValuesIn(kGameStateRows));

namespace s11r = velquora::section11;
// bank_table is an address from the globals header; the rest comes from section 11. Position and
// angles are 12 bytes apart in both the bound record (0x04 and 0x10) and the collision task (0x78
// and 0x84), which is three words of position. The angles are therefore not at a common offset,
// and code for one record cannot be pointed at the other. first_resource at 0x00 and
// second_resource at 0x2C are not adjacent.
const LayoutRow kBankRows[] = {
    {"bank_table", velquora::globals::bank_table, 0x80171CEC},
    {"bank_record::resource_ids", s11r::bank_record::resource_ids, 0x00},
    {"bank_record::entries", s11r::bank_record::entries, 0x04},
    {"bound_kind_record::first_resource", s11r::bound_kind_record::first_resource, 0x00},
    {"bound_kind_record::position", s11r::bound_kind_record::position, 0x04},
    {"bound_kind_record::angles", s11r::bound_kind_record::angles, 0x10},
    {"bound_kind_record::render_word", s11r::bound_kind_record::render_word, 0x24},
    {"bound_kind_record::entry_word", s11r::bound_kind_record::entry_word, 0x28},
    {"bound_kind_record::second_resource", s11r::bound_kind_record::second_resource, 0x2C},
    {"bound_kind_record::display_data", s11r::bound_kind_record::display_data, 0x30},
    {"bound_kind_record::model_40", s11r::bound_kind_record::model_40, 0x40},
    {"bound_kind_record::model_44", s11r::bound_kind_record::model_44, 0x44},
    {"bound_kind_record::colour", s11r::bound_kind_record::colour, 0x4C},
    {"collision_task::type", s11r::collision_task::type, 0x36},
    {"collision_task::mesh", s11r::collision_task::mesh, 0x74},
    {"collision_task::position", s11r::collision_task::position, 0x78},
    {"collision_task::angles", s11r::collision_task::angles, 0x84},
    {"collision_task::collidable", s11r::collision_task::collidable, 0x800},
};
// Some of these numbers are also held by other constants, such as type at 0x36 and collidable at
// 0x800. This group guards only the names written in its rows.
INSTANTIATE_TEST_SUITE_P(BankTable, RecordLayout, ::testing::ValuesIn(kBankRows));

// The record ends right before the words that follow it, and side B follows side A.
TEST(GameStateLayout, TheRecordEndsBeforeTheFrameWordsAndTheCombatantsAreAdjacent) {
    namespace gs = velquora::section11::game_state;
    // The literal is address plus size from the GameState rows, 0x801BBBF0 + 0x1158, and also the
    // address of current_look_at_record. Growing the record would push it over that word.
    EXPECT_EQ(gs::end, 0x801BCD48u);
    // 0x44C + 0x39C = 0x7E8, the literal that the table requires for combatant_b. Only the two
    // checks together show that no byte lies between the sides.
    EXPECT_EQ(gs::combatant_a + gs::combatant_size, 0x7E8u);
    // The flag arrays start 104 bytes apart but are 100 bytes long by array_bytes, so 4 bytes
    // remain between the end of array_b and the start of array_c.
    EXPECT_EQ(velquora::section11::game_flags::array_c - velquora::section11::game_flags::array_b, 104u);
}

namespace f14 = velquora::section14;
// The parameters area is overlaid: animation_parameters and walk_parameters both begin at 0x1B8,
// and the same offset changes meaning with the action. 0x1C0 is speed in one and walk_speed in the
// other, and mode_bits is at 0x1B8 in the first but at 0x1C4 in the second. The area has 0x1D8 -
// 0x1B8 = 32 bytes before dmove_id. Rows that add 0x801BF1A0 turn a section offset into a guest
// address; the camera path rows compare the bare offset, and their points at 0x217D4 are at
// 0x801E0974.
const LayoutRow kFieldSupportRows[] = {
    {"action::control_mode", f14::action::control_mode, 0x18E},
    {"action::request_mode", f14::action::request_mode, 0x190},
    {"action::move_id", f14::action::move_id, 0x192},
    {"action::move_command", f14::action::move_command, 0x194},
    {"action::move_status", f14::action::move_status, 0x196},
    {"action::walk_target_x", f14::action::walk_target_x, 0x198},
    {"action::walk_target_y", f14::action::walk_target_y, 0x19C},
    {"action::walk_target_z", f14::action::walk_target_z, 0x1A0},
    {"action::result", f14::action::result, 0x1A4},
    {"action::activated_task", f14::action::activated_task, 0x1A8},
    {"action::word_1ac", f14::action::word_1ac, 0x1AC},
    {"action::action_id", f14::action::action_id, 0x1B2},
    {"action::restart", f14::action::restart, 0x1B4},
    {"action::parameters", f14::action::parameters, 0x1B8},
    {"action::dmove_id", f14::action::dmove_id, 0x1D8},
    {"action::dmove_command", f14::action::dmove_command, 0x1DA},
    {"action::dmove_status", f14::action::dmove_status, 0x1DC},
    {"action::saved_speed", f14::action::saved_speed, 0x1E0},
    {"action::saved_part_mask", f14::action::saved_part_mask, 0x1E4},
    {"animation_parameters::mode_bits", f14::action::animation_parameters::mode_bits, 0x1B8},
    {"animation_parameters::animation_id", f14::action::animation_parameters::animation_id, 0x1BC},
    {"animation_parameters::speed", f14::action::animation_parameters::speed, 0x1C0},
    {"animation_parameters::frames", f14::action::animation_parameters::frames, 0x1C4},
    {"walk_parameters::point_x", f14::action::walk_parameters::point_x, 0x1B8},
    {"walk_parameters::point_z", f14::action::walk_parameters::point_z, 0x1BC},
    {"walk_parameters::walk_speed", f14::action::walk_parameters::walk_speed, 0x1C0},
    {"walk_parameters::mode_bits", f14::action::walk_parameters::mode_bits, 0x1C4},
    {"walk_parameters::animation_id", f14::action::walk_parameters::animation_id, 0x1C8},
    {"walk_parameters::animation_speed", f14::action::walk_parameters::animation_speed, 0x1CC},
    {"walk_parameters::facing_offset", f14::action::walk_parameters::facing_offset, 0x1D0},
    {"walk_parameters::frame_limit", f14::action::walk_parameters::frame_limit, 0x1D2},
    {"walk_parameters::final_heading", f14::action::walk_parameters::final_heading, 0x1D4},
    {"move::character_flags", f14::move::character_flags, 0xEF0},
    {"move::part_mask", f14::move::part_mask, 0xEFC},
    {"move::mode_bits", f14::move::mode_bits, 0xF00},
    {"move::walk_speed", f14::move::walk_speed, 0xF04},
    {"move::animation_speed", f14::move::animation_speed, 0xF08},
    {"move::facing_offset", f14::move::facing_offset, 0xF0C},
    {"move::animation_id", f14::move::animation_id, 0xF10},
    {"anim_request::animation_id", f14::anim_request::animation_id, 0x0},
    {"anim_request::unused_half", f14::anim_request::unused_half, 0x4},
    {"anim_request::mode_bits", f14::anim_request::mode_bits, 0x6},
    {"anim_request::speed", f14::anim_request::speed, 0x8},
    {"anim_request::size", f14::anim_request::size, 12},
    {"data::move_request", 0x801BF1A0 + f14::data::move_request, 0x801E0B00},
    {"data::action_request", 0x801BF1A0 + f14::data::action_request, 0x801E0B10},
    {"data::dmove_request", 0x801BF1A0 + f14::data::dmove_request, 0x801E0B20},
    {"data::camera_path_points", f14::data::camera_path_points, 0x217D4},
    {"data::camera_path_segments", f14::data::camera_path_segments, 0x21810},
    {"data::camera_path_views", f14::data::camera_path_views, 0x21840},
    {"data::part_marker_descriptor", 0x801BF1A0 + f14::data::part_marker_descriptor, 0x801E0BE4},
    {"data::part_marker_banks", 0x801BF1A0 + f14::data::part_marker_banks, 0x801E0C24},
    {"data::part_marker_scale", 0x801BF1A0 + f14::data::part_marker_scale, 0x801E3020},
    {"code_and_data_size", f14::code_and_data_size, 0x24E70},
    {"field_camera::vars", 0x801BF1A0 + f14::field_camera::vars, 0x801E4010},
    {"field_camera::state", f14::field_camera::state, 0x0},
    {"field_camera::side", f14::field_camera::side, 0x1},
    {"field_camera::segment_index", f14::field_camera::segment_index, 0x2},
    {"field_camera::segment_started", f14::field_camera::segment_started, 0x3},
    {"field_camera::path_half", f14::field_camera::path_half, 0x4},
    {"field_camera::path_eye_rate", f14::field_camera::path_eye_rate, 0x8},
    {"field_camera::path_target_rate", f14::field_camera::path_target_rate, 0xC},
    {"saved_combatant_state::offset", 0x801BF1A0 + f14::saved_combatant_state::offset, 0x801E4040},
    {"saved_combatant_state::character_flags", f14::saved_combatant_state::character_flags, 0x00},
    {"saved_combatant_state::animation_id", f14::saved_combatant_state::animation_id, 0x08},
    {"saved_combatant_state::animation_frame", f14::saved_combatant_state::animation_frame, 0x0C},
    {"saved_combatant_state::animation_rate", f14::saved_combatant_state::animation_rate, 0x10},
    {"saved_combatant_state::part_mask", f14::saved_combatant_state::part_mask, 0x14},
    {"saved_combatant_state::task_flags", f14::saved_combatant_state::task_flags, 0x18},
};
// The section rows fit together: 0x801BF1A0 + 0x24E70, the code and data size, is 0x801E4010,
// where the field camera's variables begin, and the saved combatant state follows 0x30 bytes
// later. The three request blocks are 16 bytes apart for an anim_request of 12, which leaves 4
// bytes between them. A change to the base address has to be made in every row that adds it.
INSTANTIATE_TEST_SUITE_P(FieldSupport, RecordLayout, ::testing::ValuesIn(kFieldSupportRows));

}  // namespace
