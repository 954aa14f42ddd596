// The one-shot decoder of compressed ROM files: the file is streamed from the
// cartridge through an 8 KiB buffer and decoded block by block straight into
// its destination. Blocks are plain, or strided: S passes that each write
// every S-th byte, pass p starting p bytes after the block's first output byte.
#include "rom_stream_access.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;
namespace rs = velquora::kernel::rom_stream;

class FileDecoder {
public:
    FileDecoder(uint8_t* rdram, zephr_context* ctx, uint32_t output)
        : rdram_(rdram), ctx_(ctx), input_(rs::buffer), output_(output) {}

    uint32_t output() const { return output_; }
    void set_output(uint32_t output) { output_ = output; }
    uint32_t position() const { return load_u32(rdram_, rs::position); }

    uint8_t next_byte() {
        const uint8_t value = load_u8(rdram_, input_);
        input_ = static_cast<uint32_t>(call_guest(rdram_, ctx_, s6::stream_next_byte, input_));
        return value;
    }

    // A block's or pass's header word; answers the ROM offset where its data end.
    uint32_t read_header(uint32_t* header) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) word = (word << 8) | next_byte();
        *header = word;
        return position() - 4 + (word & 0x0FFFFFFF);
    }

    void skip(uint32_t count) {
        for (; count != 0; --count) next_byte();
    }

    void decode_code(uint32_t step) {
        const uint8_t code = next_byte();
        if (code < 0x80) {
            const uint32_t offset = ((code & 3u) << 8) | next_byte();
            const uint32_t count = (code >> 2) + 2u;
            uint32_t source = output_ - offset * step;
            for (uint32_t i = 0; i < count; ++i, source += step) write(earlier_output(source), step);
        } else if (code < 0xA0) {
            for (uint32_t i = 0, count = code & 0x1Fu; i < count; ++i) write(next_byte(), step);
        } else if (code < 0xE0) {
            const uint32_t count = (code & 0x1Fu) + 2;
            const uint8_t run = next_byte();
            for (uint32_t i = 0; i < count; ++i) write(run, step);
        } else {
            const uint32_t count = code == 0xFF ? next_byte() + 2u : (code & 0x1Fu) + 2;
            for (uint32_t i = 0; i < count; ++i) write(0, step);
        }
    }

private:
    void write(uint8_t value, uint32_t step) {
        store_u8(rdram_, output_, value);
        output_ += step;
    }
    // A back copy from a stream that does not hold one reaches at most
    // 1023 x 16 bytes before the output; what lies below guest memory reads
    // as zero.
    uint8_t earlier_output(uint32_t source) const {
        return static_cast<int32_t>(source) >= 0 ? 0 : load_u8(rdram_, source);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t input_;
    uint32_t output_;
};

void decode_pass(FileDecoder& decoder, uint32_t end, uint32_t step) {
    while (decoder.position() < end) decoder.decode_code(step);
}

}  // namespace

// decompress_rom_file(ROM offset, destination, compressed size) -> the output
// position after the last byte written
ZEPHR_FUNC void func_80003824_004424(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rom = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    const uint32_t size = static_cast<uint32_t>(ctx->r6);
    GuestFrame frame(ctx, 0x38);
    store_u32(rdram, rs::chunk_rom, rom);
    store_u32(rdram, rs::position, rom);
    store_u32(rdram, rs::not_yet_read, size);
    store_u32(rdram, rs::left_to_decode, size - 1);
    call_guest(rdram, ctx, s6::stream_refill);
    FileDecoder decoder(rdram, ctx, destination);

    while (load_s32(rdram, rs::left_to_decode) >= 1) {
        uint32_t header = 0;
        uint32_t end = decoder.read_header(&header);
        if ((header >> 28) == 0) {
            decode_pass(decoder, end, 1);
        } else {
            const uint32_t stride = (header >> 28) + 1;
            store_u16(rdram, rs::stride, static_cast<uint16_t>(stride));
            const uint32_t base = decoder.output();
            for (uint32_t pass = 0; pass < stride; ++pass) {
                store_u16(rdram, rs::pass, static_cast<uint16_t>(pass));
                if (pass > 0) {
                    end = decoder.read_header(&header);
                    decoder.set_output(base + pass);
                }
                decode_pass(decoder, end, stride);
            }
        }
        decoder.skip((rs::block_alignment - (end & 15)) & 15);
    }
    return_s32(ctx, static_cast<int32_t>(decoder.output()));
}

// stream_next_byte(input pointer) -> the pointer to the next input byte
ZEPHR_FUNC void func_80003D3C_00493C(uint8_t* rdram, zephr_context* ctx) {
    streams::next_byte(rdram, ctx, streams::one_shot, s6::stream_refill);
}

// stream_refill(): the next chunk of the file into the buffer
ZEPHR_FUNC void func_80003DB4_0049B4(uint8_t* rdram, zephr_context* ctx) {
    streams::refill(rdram, ctx, streams::one_shot);
}
