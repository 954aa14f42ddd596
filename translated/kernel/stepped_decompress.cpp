// The resumable decoder of compressed ROM files: the same byte codes as the
// one-shot decoder, read through a stream of its own, stopping once a step's
// budget of compressed input is spent and going on from there at the next
// call. It decodes plain blocks: a block header's whole word is its length.
#include "file_table_access.h"
#include "rom_stream_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;
namespace sd = velquora::kernel::stepped_decode;

// The decoder's working words live in guest memory between calls; within a
// call the input and output pointers are kept here and stored on the way out.
class StepDecoder {
public:
    StepDecoder(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), input_(load_u32(rdram, sd::input_pointer)),
          output_(load_u32(rdram, sd::output_pointer)) {}
    ~StepDecoder() {
        store_u32(rdram_, sd::input_pointer, input_);
        store_u32(rdram_, sd::output_pointer, output_);
    }
    StepDecoder(const StepDecoder&) = delete;
    StepDecoder& operator=(const StepDecoder&) = delete;

    void start(uint32_t destination) {
        for (uint32_t word : {sd::copy_source, sd::block_end, sd::header}) store_u32(rdram_, word, 0);
        store_u8(rdram_, sd::code, 0);
        store_u8(rdram_, sd::run_byte, 0);
        store_u16(rdram_, sd::count, 0);
        store_u16(rdram_, sd::offset, 0);
        output_ = destination;
        input_ = sd::buffer;
    }

    uint32_t output() const { return output_; }

    uint8_t next_byte() {
        const uint8_t value = load_u8(rdram_, input_);
        input_ = static_cast<uint32_t>(call_guest(rdram_, ctx_, s6::step_stream_next_byte, input_));
        return value;
    }

    void read_block_header() {
        uint32_t header = 0;
        for (int i = 0; i < 4; ++i) {
            header = (header << 8) | next_byte();
            store_u32(rdram_, sd::header, header);
        }
        store_u32(rdram_, sd::block_end, position() - 4 + header);
    }

    void skip_to_next_block() {
        const uint32_t end = load_u32(rdram_, sd::block_end);
        for (uint32_t filler = (sd::block_alignment - (end & 15)) & 15; filler != 0; --filler) next_byte();
    }

    void decode_code() {
        const uint8_t code = next_byte();
        store_u8(rdram_, sd::code, code);
        if (code < 0x80) return back_copy(code);
        if (code < 0xA0) {
            const uint32_t count = set_count(code & 0x1F);
            for (uint32_t i = 0; i < count; ++i) write(next_byte());
        } else if (code < 0xE0) {
            const uint32_t count = set_count((code & 0x1F) + 2);
            const uint8_t run = next_byte();
            store_u8(rdram_, sd::run_byte, run);
            for (uint32_t i = 0; i < count; ++i) write(run);
        } else {
            const uint32_t count = set_count(code == 0xFF ? next_byte() + 2u : (code & 0x1Fu) + 2);
            for (uint32_t i = 0; i < count; ++i) write(0);
        }
    }

    uint32_t position() const { return load_u32(rdram_, sd::position); }

private:
    uint32_t set_count(uint32_t count) {
        store_u16(rdram_, sd::count, static_cast<uint16_t>(count));
        return count;
    }

    void write(uint8_t value) { store_u8(rdram_, output_++, value); }

    void back_copy(uint8_t code) {
        const uint16_t offset = static_cast<uint16_t>(((code & 3) << 8) | next_byte());
        store_u16(rdram_, sd::offset, offset);
        const uint32_t count = set_count((code >> 2) + 2u);
        uint32_t source = output_ - offset;
        for (uint32_t i = 0; i < count; ++i) write(earlier_output(source++));
        store_u32(rdram_, sd::copy_source, source);
    }

    // A back copy from a stream that does not hold one reaches at most 1023
    // bytes before the output; what lies below guest memory reads as zero.
    uint8_t earlier_output(uint32_t source) const {
        return static_cast<int32_t>(source) >= 0 ? 0 : load_u8(rdram_, source);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t input_;
    uint32_t output_;
};

bool resuming(const uint8_t* rdram) { return load_u8(rdram, sd::resume) != 0; }
bool nothing_left(const uint8_t* rdram) { return load_s32(rdram, sd::left_to_decode) < 1; }

}  // namespace

// step_stream_next_byte(input pointer) -> the pointer to the next input byte
ZEPHR_FUNC void func_80003E40_004A40(uint8_t* rdram, zephr_context* ctx) {
    streams::next_byte(rdram, ctx, streams::stepped, s6::step_stream_refill);
}

// step_stream_refill(): the next chunk of the file into the step buffer
ZEPHR_FUNC void func_80003EB8_004AB8(uint8_t* rdram, zephr_context* ctx) {
    streams::refill(rdram, ctx, streams::stepped);
}

// decompress_step(ROM offset, destination, compressed size) -> the output
// pointer after the last byte when the file is complete, else 0
ZEPHR_FUNC void func_80003F44_004B44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rom = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    const uint32_t size = static_cast<uint32_t>(ctx->r6);
    GuestFrame frame(ctx, 0x28);
    StepDecoder decoder(rdram, ctx);
    if (!resuming(rdram)) {
        decoder.start(destination);
        for (uint32_t word : {sd::chunk_rom, sd::position, sd::step_start}) store_u32(rdram, word, rom);
        store_u32(rdram, sd::not_yet_read, size);
        store_u32(rdram, sd::left_to_decode, size - 1);
        call_guest(rdram, ctx, s6::step_stream_refill);
    }
    store_u32(rdram, load_budget::used, decoder.output());

    if (resuming(rdram) || !nothing_left(rdram)) {
        do {
            if (!resuming(rdram)) decoder.read_block_header();
            store_u8(rdram, sd::resume, 0);
            while (decoder.position() < load_u32(rdram, sd::block_end)) {
                const uint32_t position = decoder.position();
                if (load_u32(rdram, load_budget::budget) < position - load_u32(rdram, sd::step_start)) {
                    store_u32(rdram, sd::step_start, position);
                    store_u8(rdram, sd::resume, 1);
                    return return_s32(ctx, 0);
                }
                decoder.decode_code();
            }
            decoder.skip_to_next_block();
        } while (!nothing_left(rdram));
    }
    store_u8(rdram, sd::resume, 0);
    return_s32(ctx, static_cast<int32_t>(decoder.output()));
}
