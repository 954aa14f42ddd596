// Relocation of bank files (banks, instruments, sounds, wave tables) and
// sequence files loaded from the cartridge: stored offsets become guest
// addresses in place. Flags bytes mark records already relocated, so a record
// that several others share is relocated once.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

// Adds base to a stored offset in place, so offset 0x40 with base 0x80200000 becomes 0x80200040.
// The word itself does not show whether it has been moved, so a repeat adds the base again; the
// callers' flags tests prevent that for shared records. A zero offset becomes base itself, so a
// field where zero means absent has to be tested first.
void relocate_word(uint8_t* rdram, gpr record, int32_t field, uint32_t base) {
    store_u32(rdram, record + field, load_u32(rdram, record + field) + base);
}

void patch_wave_table(uint8_t* rdram, gpr table, uint32_t file, uint32_t wave_data) {
    // The flag is set before any field moves, and a nonzero value skips the whole record, so a
    // table reached from several sounds keeps correct addresses.
    if (missing(table) || load_u8(rdram, table + al_wave_table::flags) != 0) return;
    store_u8(rdram, table + al_wave_table::flags, 1);
    // The base field is relative to the wave-table data, while book and loop are relative to the
    // bank file, hence the two different bases.
    relocate_word(rdram, table, al_wave_table::base, wave_data);
    const uint8_t type = load_u8(rdram, table + al_wave_table::type);
    if (type == al_wave_table::type_adpcm) {
        relocate_word(rdram, table, al_wave_table::book, file);
        // A zero loop has to stay zero: adding file would turn it into a nonzero address at the
        // start of the bank file.
        if (load_u32(rdram, table + al_wave_table::loop) != 0) relocate_word(rdram, table, al_wave_table::loop, file);
    } else if (type == al_wave_table::type_raw16) {
        if (load_u32(rdram, table + al_wave_table::loop) != 0) relocate_word(rdram, table, al_wave_table::loop, file);
    }
}

void patch_sound(uint8_t* rdram, gpr sound, uint32_t file, uint32_t wave_data) {
    if (missing(sound) || load_u8(rdram, sound + al_sound::flags) != 0) return;
    store_u8(rdram, sound + al_sound::flags, 1);
    // These three words move without a zero test, unlike the loop of a wave table.
    relocate_word(rdram, sound, al_sound::envelope, file);
    relocate_word(rdram, sound, al_sound::key_map, file);
    relocate_word(rdram, sound, al_sound::wavetable, file);
    // The word is read back after its relocation, because patch_wave_table needs an address and
    // not an offset.
    patch_wave_table(rdram, guest_word(load_u32(rdram, sound + al_sound::wavetable)), file, wave_data);
}

void patch_instrument(uint8_t* rdram, zephr_context* ctx, gpr instrument, uint32_t file, uint32_t wave_data) {
    // The 0 fills the unused third argument, so that wave_data arrives in r7, where the callee
    // reads it.
    call_guest(rdram, ctx, s6::_bnkfPatchInst, instrument, file, 0, wave_data);
}

}  // namespace

// _bnkfPatchInst (instrument, bank-file base, -, wave-table base)
ZEPHR_FUNC void func_800285A0_0291A0(uint8_t* rdram, zephr_context* ctx) {
    const gpr instrument = ctx->r4;
    const uint32_t file = static_cast<uint32_t>(ctx->r5);
    const uint32_t wave_data = static_cast<uint32_t>(ctx->r7);
    if (missing(instrument) || load_u8(rdram, instrument + al_instrument::flags) != 0) return;
    store_u8(rdram, instrument + al_instrument::flags, 1);
    // The count is signed, so zero or a negative value patches no sounds. The array lies inside
    // the instrument, so the instrument's flag guards its entries too.
    for (int32_t k = 0; k < load_s16(rdram, instrument + al_instrument::sound_count); ++k) {
        const int32_t entry = al_instrument::sound_array + 4 * k;
        relocate_word(rdram, instrument, entry, file);
        patch_sound(rdram, guest_word(load_u32(rdram, instrument + entry)), file, wave_data);
    }
}

// alBnkfNew (bank file, wave-table data)
ZEPHR_FUNC void func_80028694_029294(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const gpr bank_file = ctx->r4;
    // Offsets count from the start of the bank file, so its own address is the base.
    const uint32_t file = static_cast<uint32_t>(bank_file);
    const uint32_t wave_data = static_cast<uint32_t>(ctx->r5);
    // A different revision returns before any word has changed.
    if (load_u16(rdram, bank_file + al_bank_file::revision) != al_bank_file::expected_revision) return;
    for (int32_t i = 0; i < load_s16(rdram, bank_file + al_bank_file::bank_count); ++i) {
        const int32_t entry = al_bank_file::bank_array + 4 * i;
        relocate_word(rdram, bank_file, entry, file);
        const gpr bank = guest_word(load_u32(rdram, bank_file + entry));
        // The array entry above moves even when its bank is already flagged: two entries sharing a
        // bank each hold their own offset, but the bank's contents move once.
        if (missing(bank) || load_u8(rdram, bank + al_bank::flags) != 0) continue;
        store_u8(rdram, bank + al_bank::flags, 1);
        // Zero means the bank has no percussion instrument and is left as zero.
        if (load_u32(rdram, bank + al_bank::percussion) != 0) {
            relocate_word(rdram, bank, al_bank::percussion, file);
            patch_instrument(rdram, ctx, guest_word(load_u32(rdram, bank + al_bank::percussion)), file, wave_data);
        }
        for (int32_t j = 0; j < load_s16(rdram, bank + al_bank::inst_count); ++j) {
            const int32_t inst_entry = al_bank::inst_array + 4 * j;
            relocate_word(rdram, bank, inst_entry, file);
            const gpr instrument = guest_word(load_u32(rdram, bank + inst_entry));
            if (!missing(instrument)) patch_instrument(rdram, ctx, instrument, file, wave_data);
        }
    }
}

// alSeqFileNew (sequence file, base): nothing marks the file, so a second
// call adds the base again.
ZEPHR_FUNC void func_80028798_029398(uint8_t* rdram, zephr_context* ctx) {
    const gpr seq_file = ctx->r4;
    const uint32_t base = static_cast<uint32_t>(ctx->r5);
    // Only the word at seq_array moves in each entry; the step to the next is entry_size bytes.
    for (int32_t i = 0; i < load_s16(rdram, seq_file + al_seq_file::seq_count); ++i)
        relocate_word(rdram, seq_file, al_seq_file::seq_array + static_cast<int32_t>(al_seq_file::entry_size) * i, base);
}
