// Relocation of bank files and sequence files, and the library's byte copy.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// Builds a small bank file in guest memory whose records refer to each other by offset, runs the
// library's relocation over it and checks that each offset has become an address. Control follows
// the references from the file to banks, instruments, sounds and wave tables, and a flags byte in
// each record stops a second visit from adding the base again. Sequence files carry no such mark.
// The byte copy is tested separately, with the order of its reads and writes visible through
// overlapping ranges.
constexpr uint32_t file = 0x80200000;
// Sample data has a base of its own, apart from the file, so adding the wrong one of the two shows
// in a wave table's base.
constexpr uint32_t wave_data = 0x80300000;
// An offset that, added to the file's address, gives guest address 0.
constexpr uint32_t offset_to_zero = 0u - file;

// Offsets of the records in the bank file.
constexpr uint32_t bank_a = 0x20, bank_b = 0x40;
constexpr uint32_t inst_x = 0x80, inst_p = 0x100;
constexpr uint32_t sound_1 = 0x400, sound_2 = 0x420, sound_3 = 0x440, sound_4 = 0x460, sound_5 = 0x480;
constexpr uint32_t wave_adpcm = 0x500, wave_raw = 0x520, wave_adpcm_loop = 0x540, wave_other = 0x560;

class BankFiles : public SynthTest {
protected:
    // The count is passed apart from the list and must agree with its length, since relocation
    // goes by the count in memory. Flags of 0 mean not yet relocated.
    void write_bank(uint32_t at, int16_t inst_count, uint32_t percussion, std::vector<uint32_t> instruments) {
        mem.write_u16(file + at + al_bank::inst_count, static_cast<uint16_t>(inst_count));
        mem.write_u8(file + at + al_bank::flags, 0);
        mem.write_u8(file + at + 3, 0x5A);  // not touched
        mem.write_u32(file + at + al_bank::percussion, percussion);
        mem.write_words(file + at + al_bank::inst_array, instruments);
    }
    // Takes the count from the list, so an entry of 0 or one that sums to 0 still has to be
    // included to hold its place.
    void write_instrument(uint32_t at, std::vector<uint32_t> sounds) {
        mem.write_u8(file + at + al_instrument::flags, 0);
        mem.write_u16(file + at + al_instrument::sound_count, static_cast<uint16_t>(sounds.size()));
        mem.write_words(file + at + al_instrument::sound_array, sounds);
    }
    void write_sound(uint32_t at, uint32_t envelope, uint32_t key_map, uint32_t wave) {
        mem.write_words(file + at, {envelope, key_map, wave});
        mem.write_u8(file + at + al_sound::flags, 0);
    }
    void write_wave(uint32_t at, uint32_t base, uint8_t type, uint32_t loop, uint32_t book) {
        // The words go in first because the zero in third place covers the type and flags bytes;
        // in the opposite order it would wipe out the type.
        mem.write_words(file + at, {base, 0x900, 0, loop, book});
        mem.write_u8(file + at + al_wave_table::type, type);
        mem.write_u8(file + at + al_wave_table::flags, 0);
    }

    // Bank 0 and bank 2 are one bank; instrument X is in banks A and B; sound 2
    // is in instruments X and P; the ADPCM wave table serves sounds 1 and 3.
    void write_file(uint16_t revision) {
        mem.write_u16(file + al_bank_file::revision, revision);
        mem.write_u16(file + al_bank_file::bank_count, 3);
        mem.write_words(file + al_bank_file::bank_array, {bank_a, bank_b, bank_a});
        // The second instrument entry is 0x7FE00000, which added to 0x80200000 wraps to 0 in 32
        // bits. It tests a null that appears after the addition, not one stored in the file.
        write_bank(bank_a, 2, inst_p, {inst_x, offset_to_zero});
        write_bank(bank_b, 1, 0, {inst_x});
        write_instrument(inst_x, {sound_1, sound_2, sound_3});
        write_instrument(inst_p, {sound_2, offset_to_zero, sound_4, sound_5});
        write_sound(sound_1, 0x600, 0x610, wave_adpcm);
        write_sound(sound_2, 0x620, 0x630, wave_raw);
        write_sound(sound_3, 0x640, 0x650, wave_adpcm);
        write_sound(sound_4, 0x660, 0x670, wave_adpcm_loop);
        write_sound(sound_5, 0x680, 0x690, wave_other);
        write_wave(wave_adpcm, 0x1000, al_wave_table::type_adpcm, 0, 0x700);
        // A raw table has a loop but no book, so 0x1234 serves as a marker that must survive
        // unchanged.
        write_wave(wave_raw, 0x2000, al_wave_table::type_raw16, 0x710, 0x1234);
        write_wave(wave_adpcm_loop, 0x3000, al_wave_table::type_adpcm, 0x720, 0x730);
        // Type 2 is neither ADPCM nor raw, so its loop and book must stay as offsets while its
        // base is still relocated.
        write_wave(wave_other, 0x4000, 2, 0x740, 0x750);
    }

    uint32_t word(uint32_t offset) const { return mem.u32(file + offset); }
};

// The shared records are the point here. If bank A were relocated on both visits, its first
// instrument entry would become 0x80200080 + 0x80200000, which wraps to 0x00400080.
TEST_F(BankFiles, RelocatesEveryRecordOnceThroughSharedReferences) {
    write_file(al_bank_file::expected_revision);
    call_guest(rdram(), &ctx, s6::alBnkfNew_address, {file, wave_data});

    // The array's own slots are separate words, so slots 0 and 2 both receive the address although
    // they name one bank. The mark protects the record behind them, not the slot.
    EXPECT_EQ(word(al_bank_file::bank_array), file + bank_a);
    EXPECT_EQ(word(al_bank_file::bank_array + 4), file + bank_b);
    EXPECT_EQ(word(al_bank_file::bank_array + 8), file + bank_a);
    for (uint32_t bank : {bank_a, bank_b}) EXPECT_EQ(mem.u8(file + bank + al_bank::flags), 1u);
    EXPECT_EQ(mem.u8(file + bank_a + 3), 0x5Au);

    EXPECT_EQ(word(bank_a + al_bank::percussion), file + inst_p);
    EXPECT_EQ(word(bank_a + al_bank::inst_array), file + inst_x);
    EXPECT_EQ(word(bank_a + al_bank::inst_array + 4), 0u) << "an entry that sums to 0 stays 0";
    EXPECT_EQ(word(bank_b + al_bank::percussion), 0u) << "no percussion, no pointer";
    EXPECT_EQ(word(bank_b + al_bank::inst_array), file + inst_x);

    for (uint32_t inst : {inst_x, inst_p}) EXPECT_EQ(mem.u8(file + inst + al_instrument::flags), 1u);
    EXPECT_EQ(word(inst_x + al_instrument::sound_array), file + sound_1);
    EXPECT_EQ(word(inst_x + al_instrument::sound_array + 4), file + sound_2);
    EXPECT_EQ(word(inst_x + al_instrument::sound_array + 8), file + sound_3);
    EXPECT_EQ(word(inst_p + al_instrument::sound_array), file + sound_2);
    EXPECT_EQ(word(inst_p + al_instrument::sound_array + 4), 0u) << "a sound entry that sums to 0 is skipped";
    EXPECT_EQ(word(inst_p + al_instrument::sound_array + 8), file + sound_4);
    EXPECT_EQ(word(inst_p + al_instrument::sound_array + 12), file + sound_5);

    // Holds plain offsets, because all three references in a sound are relative to the file and
    // the loop can add the base itself.
    struct SoundExpect {
        uint32_t at, envelope, key_map, wave;
    };
    for (const SoundExpect& s : {SoundExpect{sound_1, 0x600, 0x610, wave_adpcm}, SoundExpect{sound_2, 0x620, 0x630, wave_raw},
                                 SoundExpect{sound_3, 0x640, 0x650, wave_adpcm},
                                 SoundExpect{sound_4, 0x660, 0x670, wave_adpcm_loop},
                                 SoundExpect{sound_5, 0x680, 0x690, wave_other}}) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(mem.u8(file + s.at + al_sound::flags), 1u);
        EXPECT_EQ(word(s.at + al_sound::envelope), file + s.envelope);
        EXPECT_EQ(word(s.at + al_sound::key_map), file + s.key_map);
        EXPECT_EQ(word(s.at + al_sound::wavetable), file + s.wave);
    }

    // Holds finished values, unlike the sounds, since what is added depends on the field and on
    // the table's type. The first ADPCM table has loop 0, which means no loop and must not turn
    // into the file's own address.
    struct WaveExpect {
        uint32_t at, base, loop, book;
    };
    for (const WaveExpect& w : {WaveExpect{wave_adpcm, wave_data + 0x1000, 0, file + 0x700},
                                WaveExpect{wave_raw, wave_data + 0x2000, file + 0x710, 0x1234},
                                WaveExpect{wave_adpcm_loop, wave_data + 0x3000, file + 0x720, file + 0x730},
                                WaveExpect{wave_other, wave_data + 0x4000, 0x740, 0x750}}) {
        SCOPED_TRACE(w.at);
        EXPECT_EQ(mem.u8(file + w.at + al_wave_table::flags), 1u);
        EXPECT_EQ(word(w.at + al_wave_table::base), w.base);
        // A length is not an offset and keeps its value.
        EXPECT_EQ(word(w.at + al_wave_table::len), 0x900u);
        EXPECT_EQ(word(w.at + al_wave_table::loop), w.loop);
        EXPECT_EQ(word(w.at + al_wave_table::book), w.book);
    }
}

// The revision has to be checked before the first write: even the flags bytes and the bank array
// must stay as they were.
TEST_F(BankFiles, AnotherRevisionChangesNothing) {
    write_file(0x4232);
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alBnkfNew_address, {file, wave_data});
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

// Calls the instrument step directly, first with the mark set and then cleared. The arguments are
// identical, so the mark alone accounts for the difference, and the second call works its way down
// to the wave table.
TEST_F(BankFiles, AnInstrumentAlreadyMarkedIsLeftAlone) {
    write_file(al_bank_file::expected_revision);
    mem.write_u8(file + inst_x + al_instrument::flags, 1);
    testbench::MemorySnapshot before(rdram());
    // a2 is not read: a value that would be wrong as any address.
    call_guest(rdram(), &ctx, s6::_bnkfPatchInst_address, {file + inst_x, file, 0xFFFFFFF0u, wave_data});
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");

    mem.write_u8(file + inst_x + al_instrument::flags, 0);
    call_guest(rdram(), &ctx, s6::_bnkfPatchInst_address, {file + inst_x, file, 0xFFFFFFF0u, wave_data});
    EXPECT_EQ(word(inst_x + al_instrument::sound_array), file + sound_1);
    EXPECT_EQ(word(wave_adpcm + al_wave_table::base), wave_data + 0x1000);
}

// The stored word is not 0, so this differs from bank B, which has no percussion at all. The sum
// is 0 and must be recognised as null before the instrument is entered. No other bank refers to
// instrument P, so its flags stay 0, while the bank's ordinary instruments are still handled.
TEST_F(BankFiles, APercussionInstrumentThatSumsToZeroIsNotPatched) {
    write_file(al_bank_file::expected_revision);
    mem.write_u32(file + bank_a + al_bank::percussion, offset_to_zero);
    call_guest(rdram(), &ctx, s6::alBnkfNew_address, {file, wave_data});
    EXPECT_EQ(word(bank_a + al_bank::percussion), 0u);
    EXPECT_EQ(mem.u8(file + inst_p + al_instrument::flags), 0u);
    EXPECT_EQ(word(inst_x + al_instrument::sound_array), file + sound_1);
}

constexpr uint32_t seq_file = 0x80210000;

// Entries are pairs of words, and just the first of each pair is an offset; 0x77 and 0x88 stay.
// With a count of 2 the fifth word is out of range. The second call adds 0x10 to an address
// already relocated, giving 0x80220110, so a caller that wants valid addresses must run this once
// per file.
TEST_F(BankFiles, SequenceOffsetsGetTheBaseOnEveryCall) {
    mem.write_u16(seq_file + al_seq_file::revision, 0x5331);
    mem.write_u16(seq_file + al_seq_file::seq_count, 2);
    mem.write_words(seq_file + al_seq_file::seq_array, {0x100, 0x77, 0x300, 0x88, 0x999});
    call_guest(rdram(), &ctx, s6::alSeqFileNew_address, {seq_file, 0x80220000u});
    EXPECT_EQ(mem.u32(seq_file + 4), 0x80220100u);
    EXPECT_EQ(mem.u32(seq_file + 8), 0x77u);
    EXPECT_EQ(mem.u32(seq_file + 12), 0x80220300u);
    EXPECT_EQ(mem.u32(seq_file + 16), 0x88u);
    EXPECT_EQ(mem.u32(seq_file + 20), 0x999u) << "past seqCount";
    call_guest(rdram(), &ctx, s6::alSeqFileNew_address, {seq_file, 0x10u});
    EXPECT_EQ(mem.u32(seq_file + 4), 0x80220110u);
}

struct CopyCase {
    const char* name;
    uint32_t source_offset;
    uint32_t destination_offset;
    int32_t count;
    // Its length also sets how many bytes are compared, so a case can list bytes beyond the copied
    // range to show that they kept their values.
    std::vector<uint8_t> expected;  // the bytes from offset 0 afterwards
};

class ByteCopy : public SynthTest, public ::testing::WithParamInterface<CopyCase> {};

// The source comes before the destination in the arguments, the reverse of memcpy.
TEST_P(ByteCopy, CopiesForwardByteByByte) {
    const CopyCase& c = GetParam();
    constexpr uint32_t area = 0x80230001;  // odd, so every lane is crossed
    mem.write_bytes(area, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    call_guest(rdram(), &ctx, s6::alCopy_address, {area + c.source_offset, area + c.destination_offset, c.count});
    EXPECT_EQ(mem.bytes(area, static_cast<uint32_t>(c.expected.size())), c.expected);
}

// With the destination one byte ahead, each byte written is the next one read, so the leading 1
// spreads over bytes 1 to 4. A copy that moved whole words or ran from the end would give another
// pattern. With the destination behind the source, each byte is read before it is overwritten and
// the data moves down intact. A negative count must copy nothing, which an unsigned counter would
// get wrong.
INSTANTIATE_TEST_SUITE_P(
    Counts, ByteCopy,
    ::testing::Values(CopyCase{"Five", 0, 6, 5, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 12}},
                      CopyCase{"Zero", 0, 6, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      CopyCase{"Negative", 0, 6, -3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      CopyCase{"OverlapForwardRepeatsTheFirstByte", 0, 1, 4, {1, 1, 1, 1, 1, 6, 7, 8}},
                      CopyCase{"OverlapBackward", 2, 0, 6, {3, 4, 5, 6, 7, 8, 7, 8}}),
    [](const ::testing::TestParamInfo<CopyCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
