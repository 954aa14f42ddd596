// The audio microcode's command loop. A task's list is checked whole first
// (opcodes, every DMEM range against the task record at 0xFC0, every guest
// transfer against committed guest memory), so a bad list ends the task
// before anything is written; then the commands run in order.
//
// DMEM is the runtime's RSP data memory, which keeps guest memory's byte-lane
// layout, so transfers between the two copy whole words where both sides are
// word-aligned alike.
#include "velquora/rsp/asp_main.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio_dsp.h"
#include "velquora/rsp/audio_arithmetic.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "zephr/memory.h"
#include "zephr/rsp.h"

namespace velquora::rsp {

namespace {

namespace op = sdk_audio::audio_op;
namespace flag = sdk_audio::audio_flag;

// The first byte a command may not touch: a range may end exactly here, and the task record behind
// it stays intact.
constexpr uint32_t dmem_limit = zephr::dmem_task_offset;
// Word-1 addresses are physical: the low 29 bits, over committed guest memory.
constexpr uint32_t physical_mask = 0x1FFFFFFF;
constexpr uint64_t guest_limit = zephr::guest_memory_usable;
// The codebook lives in DMEM on the console: 16 predictors at the most.
constexpr uint32_t book_limit_bytes = 16 * audio_arithmetic::adpcm_predictor_coefficients * 2;

// OSTask fields the microcode reads from its copy at DMEM 0xFC0.
constexpr uint32_t task_data_ptr = 0x30;
constexpr uint32_t task_data_size = 0x34;

uint32_t opcode_of(uint32_t w0) { return w0 >> 24; }
uint32_t flags_of(uint32_t w0) { return (w0 >> 16) & 0xFF; }
uint32_t low16(uint32_t v) { return v & 0xFFFF; }
uint32_t high16(uint32_t v) { return v >> 16; }
uint32_t low24(uint32_t v) { return v & 0xFFFFFF; }

// Drops the top three bits and puts the address in the guest segment, so the same memory is
// reached whichever segment bits the list carried.
uint32_t guest_of(uint32_t physical) { return zephr::guest_segment_base | (physical & physical_mask); }

// The buffer settings the commands share.
struct Buffers {
    // Addresses are DMEM byte offsets and count is in bytes, not samples. loop is different: a
    // physical guest address, set by setloop.
    uint32_t in = 0;
    uint32_t out = 0;
    uint32_t count = 0;
    uint32_t aux_dry_right = 0;
    uint32_t aux_wet_left = 0;
    uint32_t aux_wet_right = 0;
    uint32_t loop = 0;

    // The aux flag chooses which three fields a setbuff replaces; the other three keep their
    // values, so a full setup for the envelope mixer takes two commands. Without the flag, a w1 of
    // 0x05C00170 sets out to 0x5C0 and count to 0x170.
    void set(uint32_t w0, uint32_t w1) {
        if (flags_of(w0) & flag::aux) {
            aux_dry_right = low16(w0);
            aux_wet_left = high16(w1);
            aux_wet_right = low16(w1);
        } else {
            in = low16(w0);
            out = high16(w1);
            count = low16(w1);
        }
    }
};

// Rounds up to whole frames of 32 output bytes: a count of 0x170 is 368 bytes, or 11.5 frames, and
// gives 12. The decoder can so write past count, which is why the check measures frames.
uint32_t adpcm_frames(uint32_t count) {
    constexpr uint32_t frame_bytes = audio_arithmetic::adpcm_frame_samples * 2;
    return (count + frame_bytes - 1) / frame_bytes;
}

// The input samples a resampling of `count` output bytes can read at the most.
uint64_t resample_input_bytes(uint32_t count, uint32_t pitch) {
    // 0x7FFF is the largest fraction a previous chunk can carry over. For 368 output bytes at
    // pitch 0x8000, 184 steps of one sample plus that fraction still shift down to 184 samples, or
    // 368 bytes.
    const uint64_t position = 0x7FFFull + uint64_t{count / 2} * pitch;
    return (position >> audio_arithmetic::pitch_fraction_bits) * 2;
}

// Checks the whole list; the exit code it would end with, or finished.
int check_list(const uint8_t* rdram, uint32_t list, uint32_t commands) {
    Buffers b;
    int result = asp_exit::finished;
    // The sum is 64-bit, so a huge count cannot wrap round and pass. With the limit at 0xFC0, 0xC0
    // bytes from 0xF00 just fit and one more is refused.
    auto dmem = [&](uint64_t start, uint64_t bytes) {
        if (start + bytes > dmem_limit && result == asp_exit::finished) result = asp_exit::bad_dmem_range;
    };
    auto guest = [&](uint32_t physical, uint64_t bytes) {
        if ((physical & physical_mask) + bytes > guest_limit && result == asp_exit::finished) result = asp_exit::bad_dma;
    };
    for (uint32_t i = 0; i < commands && result == asp_exit::finished; ++i) {
        const uint32_t w0 = zephr::load_u32(rdram, list + i * 8);
        const uint32_t w1 = zephr::load_u32(rdram, list + i * 8 + 4);
        switch (opcode_of(w0)) {
            // These touch neither DMEM nor guest memory, so there is no range to check.
            case 0: case op::segment: case op::setvol: break;
            case op::setbuff: b.set(w0, w1); break;
            case op::setloop: b.loop = w1; break;
            case op::adpcm: {
                const uint32_t frames = adpcm_frames(b.count);
                dmem(b.in, uint64_t{frames} * audio_arithmetic::adpcm_frame_bytes);
                // The decoder writes the 16 state samples, 32 bytes, ahead of the frames. Twelve
                // frames thus need 32 + 384 = 416 bytes.
                dmem(b.out, 32 + uint64_t{frames} * 32);
                // Checked even with the init flag, because the state is written back here after
                // decoding.
                guest(w1, 32);
                if (flags_of(w0) & flag::loop) guest(b.loop, 32);
                break;
            }
            // The length is the whole of w1, not 16 bits as in dmemmove.
            case op::clearbuff: dmem(low24(w0), w1); break;
            case op::envmixer:
                // All five buffers are checked for the full count, so the aux addresses must be
                // valid as well.
                for (uint32_t buffer : {b.in, b.out, b.aux_dry_right, b.aux_wet_left, b.aux_wet_right}) dmem(buffer, b.count);
                guest(w1, 80);
                break;
            case op::loadbuff: dmem(b.in, b.count); guest(w1, b.count); break;
            case op::savebuff: dmem(b.out, b.count); guest(w1, b.count); break;
            case op::resample:
                dmem(b.out, b.count);
                dmem(b.in, resample_input_bytes(b.count, low16(w0)));
                guest(w1, 32);
                break;
            case op::dmemmove: dmem(low24(w0), low16(w1)); dmem(high16(w1), low16(w1)); break;
            case op::loadadpcm:
                // The codebook goes into a fixed array in aspMain, 16 predictors of 32 bytes or
                // 512 bytes in all. This test keeps the copy inside that array.
                if (low24(w0) > book_limit_bytes && result == asp_exit::finished) result = asp_exit::bad_dmem_range;
                guest(w1, low24(w0));
                break;
            case op::mixer: dmem(high16(w1), b.count); dmem(low16(w1), b.count); break;
            case op::interleave:
                dmem(high16(w1), b.count);
                dmem(low16(w1), b.count);
                // Two channels of count bytes merge into one output, hence twice the count.
                dmem(b.out, uint64_t{b.count} * 2);
                break;
            case op::polef: dmem(b.in, b.count); dmem(b.out, b.count); guest(w1, 8); break;
            default: result = asp_exit::unknown_opcode; break;
        }
    }
    return result;
}

// Copies between guest memory and DMEM, byte for byte in address order.
void load_to_dmem(const uint8_t* rdram, Dmem& dmem, uint32_t physical, uint32_t address, uint32_t count) {
    const uint32_t source = guest_of(physical);
    uint32_t i = 0;
    // Equal low two bits mean both sides reach a word boundary together. If both end in 2, two
    // bytes are copied singly and whole words follow; if they differ, the last loop copies
    // everything.
    if (((source ^ address) & 3) == 0) {
        for (; i < count && ((address + i) & 3) != 0; ++i) dmem.set_byte(address + i, zephr::load_u8(rdram, source + i));
        // Guest memory and DMEM keep words the same way: whole words copy as bytes.
        const uint32_t words = (count - i) & ~3u;
        std::memcpy(dmem.words_at(address + i), rdram + zephr::guest_offset(zephr::guest_address(source + i)), words);
        i += words;
    }
    for (; i < count; ++i) dmem.set_byte(address + i, zephr::load_u8(rdram, source + i));
}

void save_from_dmem(uint8_t* rdram, Dmem& dmem, uint32_t physical, uint32_t address, uint32_t count) {
    const uint32_t target = guest_of(physical);
    uint32_t i = 0;
    if (((target ^ address) & 3) == 0) {
        for (; i < count && ((address + i) & 3) != 0; ++i) zephr::store_u8(rdram, target + i, dmem.byte(address + i));
        // Rounds the rest down to whole words; the loop at the end stores the up to three bytes
        // left over.
        const uint32_t words = (count - i) & ~3u;
        std::memcpy(zephr::guest_ptr(rdram, zephr::guest_address(target + i)), dmem.words_at(address + i), words);
        i += words;
    }
    for (; i < count; ++i) zephr::store_u8(rdram, target + i, dmem.byte(address + i));
}

void read_guest_s16(const uint8_t* rdram, uint32_t physical, int16_t* values, uint32_t count) {
    const uint32_t source = guest_of(physical);
    uint32_t i = 0;
    // On a word boundary samples are taken in pairs, with the halves of a word exchanged to give
    // the order that single halfword loads give. A count of 5 copies two pairs this way and loads
    // the last sample by itself.
    if ((source & 3) == 0) {
        const uint32_t words = count / 2;
        swap_word_halves(rdram + zephr::guest_offset(zephr::guest_address(source)), reinterpret_cast<uint8_t*>(values),
                         words);
        i = 2 * words;
    }
    for (; i < count; ++i) values[i] = zephr::load_s16(rdram, source + 2 * i);
}
void write_guest_s16(uint8_t* rdram, uint32_t physical, const int16_t* values, uint32_t count) {
    const uint32_t target = guest_of(physical);
    uint32_t i = 0;
    // The reverse of read_guest_s16, with the same split into pairs and a possible odd sample, so
    // a state that is saved and read back keeps its order.
    if ((target & 3) == 0) {
        const uint32_t words = count / 2;
        swap_word_halves(reinterpret_cast<const uint8_t*>(values), zephr::guest_ptr(rdram, zephr::guest_address(target)),
                         words);
        i = 2 * words;
    }
    for (; i < count; ++i) zephr::store_s16(rdram, target + 2 * i, values[i]);
}
void read_guest_u32(const uint8_t* rdram, uint32_t physical, uint32_t* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) values[i] = zephr::load_u32(rdram, guest_of(physical) + 4 * i);
}
void write_guest_u32(uint8_t* rdram, uint32_t physical, const uint32_t* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) zephr::store_u32(rdram, guest_of(physical) + 4 * i, values[i]);
}

}  // namespace

// Finds the list through the task record, has check_list approve it, then runs it. The second loop
// does no range checks of its own and depends on that approval. The microcode address is unused.
int aspMain(uint8_t* rdram, uint32_t) {
    const uint32_t list = guest_of(zephr::dmem_load_u32(zephr::dmem_task_offset + task_data_ptr));
    const uint32_t size = zephr::dmem_load_u32(zephr::dmem_task_offset + task_data_size);
    // The list must lie in guest memory before check_list may read it. The 64-bit sum keeps a
    // large size from wrapping.
    if ((list & physical_mask) + uint64_t{size} > guest_limit) return asp_exit::bad_dma;
    // A remainder of less than 8 bytes is ignored: a size of 20 gives two commands.
    const uint32_t commands = size / 8;
    if (const int refused = check_list(rdram, list, commands); refused != asp_exit::finished) return refused;

    Dmem dmem{zephr::rsp_dmem().data()};
    // These start from their defaults in each task, so a list must set its own buffers, volumes
    // and codebook. What lasts from one task to the next is the state the commands save in guest
    // memory.
    Buffers b;
    EnvelopeSettings envelope;
    std::array<int16_t, book_limit_bytes / 2> book{};

    for (uint32_t i = 0; i < commands; ++i) {
        const uint32_t w0 = zephr::load_u32(rdram, list + i * 8);
        const uint32_t w1 = zephr::load_u32(rdram, list + i * 8 + 4);
        const uint32_t flags = flags_of(w0);
        switch (opcode_of(w0)) {
            case 0:
            case op::segment:
                // Segments relocate nothing: the writer sets only segment 0, to 0.
                break;
            case op::setbuff: b.set(w0, w1); break;
            case op::setloop: b.loop = w1; break;
            case op::setvol:
                if (flags & flag::aux) {
                    // The cast makes the 16 bits signed, so 0x8000 becomes -32768 and not 32768.
                    envelope.dry = static_cast<int16_t>(low16(w0));
                    envelope.wet = static_cast<int16_t>(low16(w1));
                } else {
                    const int side = (flags & flag::left) ? 0 : 1;
                    // Without aux, a setvol gives one side either its starting volume or its
                    // target and rate, so a full setup of both sides takes four commands. The rate
                    // uses all 32 bits of w1.
                    if (flags & flag::vol) {
                        envelope.volume[side] = static_cast<int16_t>(low16(w0));
                    } else {
                        envelope.target[side] = static_cast<int16_t>(low16(w0));
                        envelope.rate[side] = w1;
                    }
                }
                break;
            case op::clearbuff: dmem.clear(low24(w0), w1); break;
            case op::loadbuff: load_to_dmem(rdram, dmem, w1, b.in, b.count); break;
            case op::savebuff: save_from_dmem(rdram, dmem, w1, b.out, b.count); break;
            case op::dmemmove: dmem.move(low24(w0), high16(w1), low16(w1)); break;
            case op::loadadpcm: {
                const uint32_t bytes = low24(w0);
                read_guest_s16(rdram, w1, book.data(), bytes / 2);
                // Clears the rest of the table, so no coefficients of an earlier, longer codebook
                // remain. Loading 64 bytes sets 32 values and zeroes the other 224.
                std::fill(book.begin() + bytes / 2, book.end(), int16_t{0});
                break;
            }
            case op::adpcm: {
                std::array<int16_t, audio_arithmetic::adpcm_state_samples> state{};
                // init wins over loop, and loop over the saved state. Whichever source is used,
                // the new state goes to w1, so the loop record stays as it was and the next plain
                // command continues from here.
                if (flags & flag::init) {
                    state.fill(0);
                } else if (flags & flag::loop) {
                    read_guest_s16(rdram, b.loop, state.data(), state.size());
                } else {
                    read_guest_s16(rdram, w1, state.data(), state.size());
                }
                decode_adpcm(dmem, book.data(), b.in, b.out, adpcm_frames(b.count), state.data());
                write_guest_s16(rdram, w1, state.data(), state.size());
                break;
            }
            case op::resample: {
                std::array<int16_t, resample_state_halves> state{};
                // With init the state stays at the zeros it was created with; otherwise the
                // command continues from what an earlier one saved at w1.
                if (!(flags & flag::init)) read_guest_s16(rdram, w1, state.data(), state.size());
                resample(dmem, b.in, b.out, b.count / 2, low16(w0), state.data());
                write_guest_s16(rdram, w1, state.data(), state.size());
                break;
            }
            case op::envmixer: {
                EnvelopeState state;
                // The setvol values take effect only through init. Without it the mixer resumes
                // from the words saved at w1, and a setvol since then changes nothing.
                if (flags & flag::init) {
                    state = start_envelope(envelope);
                } else {
                    std::array<uint32_t, envelope_state_words> words{};
                    read_guest_u32(rdram, w1, words.data(), words.size());
                    state = EnvelopeState::from_words(words.data());
                }
                mix_envelope(dmem, state,
                             EnvelopeBuffers{b.in, b.out, b.aux_dry_right, b.aux_wet_left, b.aux_wet_right}, b.count / 2);
                std::array<uint32_t, envelope_state_words> words{};
                // Saved after mixing, so the next command without init picks up where this one
                // ended.
                state.to_words(words.data());
                write_guest_u32(rdram, w1, words.data(), words.size());
                break;
            }
            case op::mixer:
                mix(dmem, high16(w1), low16(w1), b.count / 2, static_cast<int16_t>(low16(w0)));
                break;
            case op::interleave: interleave(dmem, high16(w1), low16(w1), b.out, b.count / 2); break;
            case op::polef: {
                std::array<int16_t, polef_state_halves> state{};
                if (!(flags & flag::init)) read_guest_s16(rdram, w1, state.data(), state.size());
                // The coefficients come from the same table as the ADPCM codebook, so a loadadpcm
                // with the filter's values must run before this, and another one before the next
                // decoding that needs a codebook.
                pole_filter(dmem, book.data(), b.in, b.out, b.count / 2, static_cast<int16_t>(low16(w0)), state.data());
                write_guest_s16(rdram, w1, state.data(), state.size());
                break;
            }
            default: break;  // refused by the check
        }
    }
    return asp_exit::finished;
}

}  // namespace velquora::rsp
