// The signal commands of the audio microcode over DMEM: ADPCM decoding,
// resampling, the envelope mixer, the gain mixer, interleaving and the pole
// filter. Their arithmetic is described in velquora/rsp/audio_arithmetic.h.
#pragma once

#include <cstdint>
#include <cstring>

namespace velquora::rsp {

// DMEM in guest memory's byte-lane layout: byte k at index k ^ 3, a
// half-word at an even k at index k ^ 2, a word at a multiple of 4 as is.
class Dmem {
public:
    explicit Dmem(uint8_t* bytes) : bytes_(bytes) {}

    uint8_t byte(uint32_t k) const { return bytes_[k ^ 3]; }
    void set_byte(uint32_t k, uint8_t v) { bytes_[k ^ 3] = v; }
    uint32_t word(uint32_t k) const {
        uint32_t v;
        std::memcpy(&v, bytes_ + k, 4);
        return v;
    }
    void set_word(uint32_t k, uint32_t v) { std::memcpy(bytes_ + k, &v, 4); }
    int16_t sample(uint32_t k) const {
        if (k & 1) return static_cast<int16_t>(byte(k) << 8 | byte(k + 1));
        uint16_t v;
        std::memcpy(&v, bytes_ + (k ^ 2), 2);
        return static_cast<int16_t>(v);
    }
    void set_sample(uint32_t k, int16_t value) {
        if (k & 1) {
            set_byte(k, static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
            set_byte(k + 1, static_cast<uint8_t>(value));
            return;
        }
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(bytes_ + (k ^ 2), &v, 2);
    }
    void clear(uint32_t k, uint32_t count) {
        uint32_t i = 0;
        for (; i < count && ((k + i) & 3) != 0; ++i) set_byte(k + i, 0);
        const uint32_t words = (count - i) & ~3u;
        std::memset(bytes_ + k + i, 0, words);
        for (i += words; i < count; ++i) set_byte(k + i, 0);
    }
    // The bytes from a word boundary k on: whole words there hold samples in
    // pairs, so lane-wise arithmetic over buffers that all start on words
    // sees each sample at the same place in every buffer.
    uint8_t* words_at(uint32_t k) { return bytes_ + k; }
    // Moves count bytes as memmove does: overlapping ranges read the old bytes.
    void move(uint32_t from, uint32_t to, uint32_t count);
    // Copies `count` samples at k to host order and back, whole words at a
    // time where k allows, so the signal loops run over plain arrays.
    void read_samples(uint32_t k, uint32_t count, int16_t* out) const;
    void write_samples(uint32_t k, uint32_t count, const int16_t* in);

private:
    uint8_t* bytes_;
};

// Swaps the 16-bit halves of `words` words: guest memory and DMEM hold two
// samples a word, the first in the high half, so this turns whole words into
// host-order samples and back.
void swap_word_halves(const uint8_t* from, uint8_t* to, uint32_t words);

// Decodes `frames` ADPCM frames from DMEM `in` to `out` + 32, after writing
// the 16 state samples at `out`; `state` becomes the last 16 samples.
void decode_adpcm(Dmem& dmem, const int16_t* book, uint32_t in, uint32_t out, uint32_t frames, int16_t* state);

// The resampler's state: the two input samples before the next chunk's and
// the position fraction, in half-words of its 32-byte record.
inline constexpr uint32_t resample_state_halves = 16;
void resample(Dmem& dmem, uint32_t in, uint32_t out, uint32_t samples, uint32_t pitch, int16_t* state);

// What SETVOL commands set for the next ENVMIXER with A_INIT.
struct EnvelopeSettings {
    int16_t volume[2] = {0, 0};  // current left, right
    int16_t target[2] = {0, 0};
    uint32_t rate[2] = {0, 0};   // 16.16 factor per 8 samples
    int16_t dry = 0;
    int16_t wet = 0;
};

// The envelope mixer's running state, kept in its 80-byte record.
inline constexpr uint32_t envelope_state_words = 8;
struct EnvelopeState {
    int32_t volume[2];  // 16.16
    int32_t target[2];
    uint32_t rate[2];
    int32_t dry;
    int32_t wet;

    static EnvelopeState from_words(const uint32_t* words);
    void to_words(uint32_t* words) const;
};
EnvelopeState start_envelope(const EnvelopeSettings& settings);

struct EnvelopeBuffers {
    uint32_t in;
    uint32_t dry_left;
    uint32_t dry_right;
    uint32_t wet_left;
    uint32_t wet_right;
};
void mix_envelope(Dmem& dmem, EnvelopeState& state, const EnvelopeBuffers& buffers, uint32_t samples);

// out += in x gain (Q15), saturated.
void mix(Dmem& dmem, uint32_t in, uint32_t out, uint32_t samples, int16_t gain);
// Left and right samples in pairs at `out`.
void interleave(Dmem& dmem, uint32_t left, uint32_t right, uint32_t out, uint32_t samples);

// The pole filter's state: the last two outputs, in half-words of its
// 8-byte record.
inline constexpr uint32_t polef_state_halves = 4;
void pole_filter(Dmem& dmem, const int16_t* coefficients, uint32_t in, uint32_t out, uint32_t samples, int16_t gain,
                 int16_t* state);

}  // namespace velquora::rsp
