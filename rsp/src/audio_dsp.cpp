#include "audio_dsp.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "velquora/rsp/audio_arithmetic.h"

namespace velquora::rsp {

using namespace audio_arithmetic;

void Dmem::move(uint32_t from, uint32_t to, uint32_t count) {
    if (to == from || count == 0) return;
    if (((from | to | count) & 3) == 0) {
        if (to < from) {
            for (uint32_t i = 0; i < count; i += 4) set_word(to + i, word(from + i));
        } else {
            for (uint32_t i = count; i > 0; i -= 4) set_word(to + i - 4, word(from + i - 4));
        }
        return;
    }
    if (to < from) {
        for (uint32_t i = 0; i < count; ++i) set_byte(to + i, byte(from + i));
    } else {
        for (uint32_t i = count; i > 0; --i) set_byte(to + i - 1, byte(from + i - 1));
    }
}

// A DMEM word holds two samples, the first in its high half: swapping the
// halves of every word turns a run of words into host-order samples and back.
void swap_word_halves(const uint8_t* from, uint8_t* to, uint32_t words) {
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= words; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i), swapped);
    }
#endif
    for (; i < words; ++i) {
        uint32_t w;
        std::memcpy(&w, from + 4 * i, 4);
        w = (w >> 16) | (w << 16);
        std::memcpy(to + 4 * i, &w, 4);
    }
}

void Dmem::read_samples(uint32_t k, uint32_t count, int16_t* out) const {
    uint32_t i = 0;
    if ((k & 1) == 0) {
        if ((k & 2) != 0 && count > 0) out[i++] = sample(k);
        const uint32_t words = (count - i) / 2;
        swap_word_halves(bytes_ + k + 2 * i, reinterpret_cast<uint8_t*>(out + i), words);
        i += 2 * words;
    }
    for (; i < count; ++i) out[i] = sample(k + 2 * i);
}

void Dmem::write_samples(uint32_t k, uint32_t count, const int16_t* in) {
    uint32_t i = 0;
    if ((k & 1) == 0) {
        if ((k & 2) != 0 && count > 0) {
            set_sample(k, in[0]);
            i = 1;
        }
        const uint32_t words = (count - i) / 2;
        swap_word_halves(reinterpret_cast<const uint8_t*>(in + i), bytes_ + k + 2 * i, words);
        i += 2 * words;
    }
    for (; i < count; ++i) set_sample(k + 2 * i, in[i]);
}

namespace {

// Samples of one command's buffers in host order; no buffer of a checked
// list is longer than DMEM below the task record.
constexpr uint32_t most_samples = 0xFC0 / 2;
using SampleBuffer = std::array<int16_t, most_samples + 8>;

// One group of the predictor form: outputs from the two before, the
// predictor's vectors and the group's inputs, with `bits` fractional bits.
// A whole group has a fixed count, which the compiler unrolls.
template <uint32_t Count>
void predict_fixed(const int16_t* v0, const int16_t* v1, int32_t before2, int32_t before1, const int32_t* input,
                   int bits, int16_t* output) {
#pragma GCC unroll 8
    for (uint32_t i = 0; i < Count; ++i) {
        int64_t total = int64_t{v0[i]} * before2 + int64_t{v1[i]} * before1 + (int64_t{input[i]} << bits);
#pragma GCC unroll 8
        for (uint32_t k = 0; k < i; ++k) total += int64_t{v1[i - 1 - k]} * input[k];
        output[i] = saturate(total >> bits);
    }
}

void predict_group(const int16_t* v0, const int16_t* v1, int32_t before2, int32_t before1, const int32_t* input,
                   uint32_t count, int bits, int16_t* output) {
    if (count == adpcm_group_samples) {
        predict_fixed<adpcm_group_samples>(v0, v1, before2, before1, input, bits, output);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        int64_t total = int64_t{v0[i]} * before2 + int64_t{v1[i]} * before1 + (int64_t{input[i]} << bits);
        for (uint32_t k = 0; k < i; ++k) total += int64_t{v1[i - 1 - k]} * input[k];
        output[i] = saturate(total >> bits);
    }
}

#if defined(__SSE2__)
// The predictor form in vector lanes. For output i of a group the sum splits
// into A = v0[i] x before2 + v1[i] x before1 and the residual part
// R x 2^s, where R sums each nibble times its column (2048 on the diagonal,
// the second vector below it) and s is the frame's scale shift. Both are
// pairs of 16-bit products summed exactly in 32 bits (|R| < 2^21), and
//   (A + R x 2^s) >> 11 = (A >> 11) + (((A & 2047) + (R << s)) >> 11)  for s < 11,
//                         (A >> 11) + (R << (s - 11))                  for s >= 11,
// whose parts fit 32 bits. Only a coefficient of -32768 can carry A past
// 32 bits; such books take the scalar form.
bool book_fits_vector_form(const int16_t* v0) {
    const __m128i most_negative = _mm_set1_epi16(-32768);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v0));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v0 + 8));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(a, most_negative), _mm_cmpeq_epi16(b, most_negative))) == 0;
}

// Adds column_a x a + column_b x b to the eight 32-bit sums.
void add_pair(__m128i& low, __m128i& high, __m128i column_a, __m128i column_b, int32_t a, int32_t b) {
    const __m128i x = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(a) |
                                                          uint32_t{static_cast<uint16_t>(b)} << 16));
    low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(column_a, column_b), x));
    high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(column_a, column_b), x));
}

template <int K>
__m128i residual_column(__m128i v1) {
    return _mm_insert_epi16(_mm_slli_si128(v1, 2 * (K + 1)), 1 << adpcm_fraction_bits, K);
}

// One group from its nibbles (-8..7) and the frame's scale shift.
// Writes the group's outputs and leaves its last two in before2 and before1.
void predict_group_vector(const int16_t* v0, const int16_t* v1, int32_t& before2, int32_t& before1,
                          const int32_t* nibbles, int shift, int16_t* output) {
    const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v0));
    const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v1));
    __m128i a_low = _mm_setzero_si128(), a_high = _mm_setzero_si128();
    add_pair(a_low, a_high, c0, c1, before2, before1);
    __m128i r_low = _mm_setzero_si128(), r_high = _mm_setzero_si128();
    add_pair(r_low, r_high, residual_column<0>(c1), residual_column<1>(c1), nibbles[0], nibbles[1]);
    add_pair(r_low, r_high, residual_column<2>(c1), residual_column<3>(c1), nibbles[2], nibbles[3]);
    add_pair(r_low, r_high, residual_column<4>(c1), residual_column<5>(c1), nibbles[4], nibbles[5]);
    add_pair(r_low, r_high, residual_column<6>(c1), residual_column<7>(c1), nibbles[6], nibbles[7]);
    __m128i low, high;
    if (shift >= adpcm_fraction_bits) {
        const __m128i count = _mm_cvtsi32_si128(shift - adpcm_fraction_bits);
        low = _mm_add_epi32(_mm_srai_epi32(a_low, adpcm_fraction_bits), _mm_sll_epi32(r_low, count));
        high = _mm_add_epi32(_mm_srai_epi32(a_high, adpcm_fraction_bits), _mm_sll_epi32(r_high, count));
    } else {
        const __m128i count = _mm_cvtsi32_si128(shift);
        const __m128i fraction = _mm_set1_epi32((1 << adpcm_fraction_bits) - 1);
        auto combine = [&](__m128i a, __m128i r) {
            const __m128i carried = _mm_add_epi32(_mm_and_si128(a, fraction), _mm_sll_epi32(r, count));
            return _mm_add_epi32(_mm_srai_epi32(a, adpcm_fraction_bits), _mm_srai_epi32(carried, adpcm_fraction_bits));
        };
        low = combine(a_low, r_low);
        high = combine(a_high, r_high);
    }
    // The pack saturates to 16 bits. The last two outputs come from the
    // register, not back from memory, for the next group.
    const __m128i packed = _mm_packs_epi32(low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output), packed);
    before2 = static_cast<int16_t>(_mm_extract_epi16(packed, 6));
    before1 = static_cast<int16_t>(_mm_extract_epi16(packed, 7));
}
#endif

}  // namespace

void decode_adpcm(Dmem& dmem, const int16_t* book, uint32_t in, uint32_t out, uint32_t frames, int16_t* state) {
    // The state first, then the frames, written out in one pass.
    frames = std::min<uint32_t>(frames, most_samples / adpcm_frame_samples);
    SampleBuffer decoded;
    std::copy(state, state + adpcm_state_samples, decoded.begin());
    int32_t before2 = state[adpcm_state_samples - 2];
    int32_t before1 = state[adpcm_state_samples - 1];
    int16_t* target = decoded.data() + adpcm_state_samples;
    for (uint32_t f = 0; f < frames; ++f) {
        uint8_t frame[adpcm_frame_bytes];
        for (uint32_t i = 0; i < adpcm_frame_bytes; ++i) frame[i] = dmem.byte(in + f * adpcm_frame_bytes + i);
        const int shift = frame[0] >> 4;
        const int32_t scale = int32_t{1} << shift;
        const int16_t* v0 = book + (frame[0] & 0xF) * adpcm_predictor_coefficients;
        const int16_t* v1 = v0 + adpcm_group_samples;
#if defined(__SSE2__)
        const bool vector_form = book_fits_vector_form(v0);
#endif
        for (uint32_t g = 0; g < adpcm_frame_samples / adpcm_group_samples; ++g) {
            // Signed nibbles, high one first: an arithmetic shift of the
            // byte (or of its low nibble moved up) extends the sign.
            int32_t nibbles[adpcm_group_samples];
            for (uint32_t j = 0; j < adpcm_group_samples / 2; ++j) {
                const int8_t packed = static_cast<int8_t>(frame[1 + g * 4 + j]);
                nibbles[2 * j] = packed >> 4;
                nibbles[2 * j + 1] = static_cast<int8_t>(static_cast<uint8_t>(packed) << 4) >> 4;
            }
#if defined(__SSE2__)
            if (vector_form) {
                predict_group_vector(v0, v1, before2, before1, nibbles, shift, target);
                target += adpcm_group_samples;
                continue;
            }
#endif
            int32_t residuals[adpcm_group_samples];
            for (uint32_t j = 0; j < adpcm_group_samples; ++j) residuals[j] = nibbles[j] * scale;
            predict_fixed<adpcm_group_samples>(v0, v1, before2, before1, residuals, adpcm_fraction_bits, target);
            before2 = target[adpcm_group_samples - 2];
            before1 = target[adpcm_group_samples - 1];
            target += adpcm_group_samples;
        }
    }
    const uint32_t total = adpcm_state_samples + frames * adpcm_frame_samples;
    dmem.write_samples(out, total, decoded.data());
    std::copy(decoded.begin() + (total - adpcm_state_samples), decoded.begin() + total, state);
}

void resample(Dmem& dmem, uint32_t in, uint32_t out, uint32_t samples, uint32_t pitch, int16_t* state) {
    // The input as read: the last chunk's two samples, then this chunk's.
    uint64_t position = static_cast<uint16_t>(state[2]) & 0x7FFF;
    const uint64_t end = position + uint64_t{samples} * pitch;
    const uint32_t consumed = static_cast<uint32_t>(end >> pitch_fraction_bits);
    SampleBuffer input;
    input[0] = state[0];
    input[1] = state[1];
    const uint32_t available = std::min<uint32_t>(consumed, most_samples);
    dmem.read_samples(in, available, input.data() + resample_latency);
    SampleBuffer output;
    samples = std::min(samples, most_samples);
    uint32_t j = 0;
#if defined(__SSE2__)
    // Four outputs at a time: (x1 - x0) x f from one multiply-add of the
    // pairs (x1, x0) with (f, -f), then x0 added back from the same pairs.
    // The positions stay below 2^32: at most 0x7FFF + 2016 x 0xFFFF.
    {
        uint32_t p = static_cast<uint32_t>(position);
        const __m128i steps = _mm_setr_epi32(0, static_cast<int32_t>(pitch), static_cast<int32_t>(2 * pitch),
                                             static_cast<int32_t>(3 * pitch));
        const __m128i fraction_mask = _mm_set1_epi32(0x7FFF);
        auto four = [&](uint32_t at) {
            const uint32_t i0 = at >> pitch_fraction_bits, i1 = (at + pitch) >> pitch_fraction_bits,
                           i2 = (at + 2 * pitch) >> pitch_fraction_bits, i3 = (at + 3 * pitch) >> pitch_fraction_bits;
            const __m128i pairs = _mm_setr_epi16(input[i0 + 1], input[i0], input[i1 + 1], input[i1], input[i2 + 1],
                                                 input[i2], input[i3 + 1], input[i3]);
            const __m128i f = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(at)), steps), fraction_mask);
            const __m128i weights = _mm_or_si128(f, _mm_slli_epi32(_mm_sub_epi32(_mm_setzero_si128(), f), 16));
            const __m128i step = _mm_srai_epi32(_mm_madd_epi16(pairs, weights), pitch_fraction_bits);
            return _mm_add_epi32(step, _mm_srai_epi32(pairs, 16));
        };
        for (; j + 8 <= samples; j += 8) {
            const __m128i low = four(p);
            const __m128i high = four(p + 4 * pitch);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output.data() + j), _mm_packs_epi32(low, high));
            p += 8 * pitch;
        }
        position = p;
    }
#endif
    for (; j < samples; ++j) {
        // Read position minus the latency, plus the latency's two history samples.
        const uint32_t index = static_cast<uint32_t>(position >> pitch_fraction_bits);
        const int32_t fraction = static_cast<int32_t>(position & 0x7FFF);
        const int32_t x0 = input[index];
        const int32_t x1 = input[index + 1];
        // Between x0 and x1, since the fraction is below one: no saturation.
        output[j] = static_cast<int16_t>(x0 + ((x1 - x0) * fraction >> pitch_fraction_bits));
        position += pitch;
    }
    dmem.write_samples(out, samples, output.data());
    state[0] = input[consumed];
    state[1] = input[consumed + 1];
    state[2] = static_cast<int16_t>(end & 0x7FFF);
}

EnvelopeState EnvelopeState::from_words(const uint32_t* words) {
    EnvelopeState s;
    s.volume[0] = static_cast<int32_t>(words[0]);
    s.volume[1] = static_cast<int32_t>(words[1]);
    s.target[0] = static_cast<int32_t>(words[2]);
    s.target[1] = static_cast<int32_t>(words[3]);
    s.rate[0] = words[4];
    s.rate[1] = words[5];
    s.dry = static_cast<int32_t>(words[6]);
    s.wet = static_cast<int32_t>(words[7]);
    return s;
}

void EnvelopeState::to_words(uint32_t* words) const {
    words[0] = static_cast<uint32_t>(volume[0]);
    words[1] = static_cast<uint32_t>(volume[1]);
    words[2] = static_cast<uint32_t>(target[0]);
    words[3] = static_cast<uint32_t>(target[1]);
    words[4] = rate[0];
    words[5] = rate[1];
    words[6] = static_cast<uint32_t>(dry);
    words[7] = static_cast<uint32_t>(wet);
}

EnvelopeState start_envelope(const EnvelopeSettings& settings) {
    EnvelopeState s;
    for (int side = 0; side < 2; ++side) {
        s.volume[side] = int32_t{settings.volume[side]} * (1 << volume_fraction_bits);
        s.target[side] = settings.target[side];
        s.rate[side] = settings.rate[side];
    }
    s.dry = settings.dry;
    s.wet = settings.wet;
    return s;
}

namespace {

// One step of the ramp: the volume times the rate, stopped at the target.
int32_t ramp(int32_t volume, int32_t target, uint32_t rate) {
    const int64_t goal = int64_t{target} * (1 << volume_fraction_bits);
    int64_t next = (int64_t{volume} * rate) >> volume_fraction_bits;
    if (rate >= (1u << volume_fraction_bits)) {
        next = std::min(next, goal);
    } else {
        next = std::max(next, goal);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
}

// N samples at one pair of volumes into the four sums; the fixed trip count
// lets the compiler turn a group into vector code.
template <uint32_t N>
void envelope_group(const int16_t* input, int16_t* dry_left, int16_t* dry_right, int16_t* wet_left,
                    int16_t* wet_right, int32_t left, int32_t right, int32_t dry, int32_t wet) {
    int32_t l[N], r[N];
    for (uint32_t i = 0; i < N; ++i) {
        l[i] = (int32_t{input[i]} * left) >> gain_fraction_bits;
        r[i] = (int32_t{input[i]} * right) >> gain_fraction_bits;
    }
    for (uint32_t i = 0; i < N; ++i) dry_left[i] = saturate32(int32_t{dry_left[i]} + ((l[i] * dry) >> gain_fraction_bits));
    for (uint32_t i = 0; i < N; ++i) dry_right[i] = saturate32(int32_t{dry_right[i]} + ((r[i] * dry) >> gain_fraction_bits));
    for (uint32_t i = 0; i < N; ++i) wet_left[i] = saturate32(int32_t{wet_left[i]} + ((l[i] * wet) >> gain_fraction_bits));
    for (uint32_t i = 0; i < N; ++i) wet_right[i] = saturate32(int32_t{wet_right[i]} + ((r[i] * wet) >> gain_fraction_bits));
}

#if defined(__SSE2__)
bool fits_s16(int32_t v) { return v >= -32768 && v <= 32767; }
// A gain whose Q15 products with any sample fit 16 bits: only -32768 times
// -32768 does not.
bool q15_exact(int32_t v) { return v > -32768 && v <= 32767; }

// (a x b) >> 15 in each lane, from the product's high and low halves; exact
// wherever the result fits 16 bits.
__m128i mul_q15(__m128i a, __m128i b) {
    const __m128i high = _mm_mulhi_epi16(a, b);
    const __m128i low = _mm_mullo_epi16(a, b);
    return _mm_or_si128(_mm_slli_epi16(high, 1), _mm_srli_epi16(low, 15));
}

// One whole group of 8 in 16-bit lanes; the same sums as envelope_group,
// with saturating adds. The side gains' products never reach -32768, so
// their products with the sends fit too.
void envelope_group_vector(const int16_t* input, int16_t* dry_left, int16_t* dry_right, int16_t* wet_left,
                           int16_t* wet_right, int32_t left, int32_t right, int32_t dry, int32_t wet) {
    auto load = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    const __m128i x = load(input);
    const __m128i l = mul_q15(x, _mm_set1_epi16(static_cast<int16_t>(left)));
    const __m128i r = mul_q15(x, _mm_set1_epi16(static_cast<int16_t>(right)));
    const __m128i d = _mm_set1_epi16(static_cast<int16_t>(dry));
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>(wet));
    store(dry_left, _mm_adds_epi16(load(dry_left), mul_q15(l, d)));
    store(dry_right, _mm_adds_epi16(load(dry_right), mul_q15(r, d)));
    store(wet_left, _mm_adds_epi16(load(wet_left), mul_q15(l, w)));
    store(wet_right, _mm_adds_epi16(load(wet_right), mul_q15(r, w)));
}
#endif

#if defined(__SSE2__)
// Whether the byte ranges [start, start + bytes) are pairwise apart.
bool apart(std::initializer_list<uint32_t> starts, uint32_t bytes) {
    for (auto a = starts.begin(); a != starts.end(); ++a)
        for (auto c = a + 1; c != starts.end(); ++c)
            if (*a < *c + bytes && *c < *a + bytes) return false;
    return true;
}

// The envelope mixer straight over DMEM, for buffers that start on words
// and do not overlap: whole groups in vector lanes, the rest one sample at
// a time with the same sums.
void mix_envelope_in_place(Dmem& dmem, EnvelopeState& state, const EnvelopeBuffers& b, uint32_t samples) {
    for (uint32_t start = 0; start < samples; start += envelope_group_samples) {
        const int32_t left = state.volume[0] >> volume_fraction_bits;
        const int32_t right = state.volume[1] >> volume_fraction_bits;
        const uint32_t offset = 2 * start;
        if (samples - start >= envelope_group_samples && q15_exact(left) && q15_exact(right)) {
            auto at = [&](uint32_t buffer) { return reinterpret_cast<int16_t*>(dmem.words_at(buffer + offset)); };
            envelope_group_vector(at(b.in), at(b.dry_left), at(b.dry_right), at(b.wet_left), at(b.wet_right), left,
                                  right, state.dry, state.wet);
        } else {
            const uint32_t end = std::min(samples, start + envelope_group_samples);
            for (uint32_t i = start; i < end; ++i) {
                const uint32_t k = 2 * i;
                int16_t sums[4] = {dmem.sample(b.dry_left + k), dmem.sample(b.dry_right + k),
                                   dmem.sample(b.wet_left + k), dmem.sample(b.wet_right + k)};
                const int16_t in = dmem.sample(b.in + k);
                envelope_group<1>(&in, &sums[0], &sums[1], &sums[2], &sums[3], left, right, state.dry, state.wet);
                dmem.set_sample(b.dry_left + k, sums[0]);
                dmem.set_sample(b.dry_right + k, sums[1]);
                dmem.set_sample(b.wet_left + k, sums[2]);
                dmem.set_sample(b.wet_right + k, sums[3]);
            }
        }
        for (int side = 0; side < 2; ++side)
            state.volume[side] = ramp(state.volume[side], state.target[side], state.rate[side]);
    }
}
#endif

}  // namespace

void mix_envelope(Dmem& dmem, EnvelopeState& state, const EnvelopeBuffers& b, uint32_t samples) {
    samples = std::min(samples, most_samples);
#if defined(__SSE2__)
    if (((b.in | b.dry_left | b.dry_right | b.wet_left | b.wet_right) & 3) == 0 && fits_s16(state.dry) &&
        fits_s16(state.wet) && apart({b.in, b.dry_left, b.dry_right, b.wet_left, b.wet_right}, 2 * samples)) {
        mix_envelope_in_place(dmem, state, b, samples);
        return;
    }
#endif
    SampleBuffer input, dry_left, dry_right, wet_left, wet_right;
    dmem.read_samples(b.in, samples, input.data());
    dmem.read_samples(b.dry_left, samples, dry_left.data());
    dmem.read_samples(b.dry_right, samples, dry_right.data());
    dmem.read_samples(b.wet_left, samples, wet_left.data());
    dmem.read_samples(b.wet_right, samples, wet_right.data());
    for (uint32_t start = 0; start < samples; start += envelope_group_samples) {
        const int32_t left = state.volume[0] >> volume_fraction_bits;
        const int32_t right = state.volume[1] >> volume_fraction_bits;
        if (samples - start >= envelope_group_samples) {
#if defined(__SSE2__)
            if (q15_exact(left) && q15_exact(right) && fits_s16(state.dry) && fits_s16(state.wet)) {
                envelope_group_vector(input.data() + start, dry_left.data() + start, dry_right.data() + start,
                                      wet_left.data() + start, wet_right.data() + start, left, right, state.dry,
                                      state.wet);
                for (int side = 0; side < 2; ++side)
                    state.volume[side] = ramp(state.volume[side], state.target[side], state.rate[side]);
                continue;
            }
#endif
            envelope_group<envelope_group_samples>(input.data() + start, dry_left.data() + start,
                                                   dry_right.data() + start, wet_left.data() + start,
                                                   wet_right.data() + start, left, right, state.dry, state.wet);
        } else {
            for (uint32_t i = start; i < samples; ++i)
                envelope_group<1>(input.data() + i, dry_left.data() + i, dry_right.data() + i, wet_left.data() + i,
                                  wet_right.data() + i, left, right, state.dry, state.wet);
        }
        for (int side = 0; side < 2; ++side)
            state.volume[side] = ramp(state.volume[side], state.target[side], state.rate[side]);
    }
    // Written back in the order the buffers are named, so buffers that are the
    // same DMEM keep the last one's sums.
    dmem.write_samples(b.dry_left, samples, dry_left.data());
    dmem.write_samples(b.dry_right, samples, dry_right.data());
    dmem.write_samples(b.wet_left, samples, wet_left.data());
    dmem.write_samples(b.wet_right, samples, wet_right.data());
}

void mix(Dmem& dmem, uint32_t in, uint32_t out, uint32_t samples, int16_t gain) {
    samples = std::min(samples, most_samples);
    SampleBuffer source, target;
    dmem.read_samples(in, samples, source.data());
    dmem.read_samples(out, samples, target.data());
    for (uint32_t i = 0; i < samples; ++i)
        target[i] = saturate32(int32_t{target[i]} + ((int32_t{source[i]} * gain) >> gain_fraction_bits));
    dmem.write_samples(out, samples, target.data());
}

void interleave(Dmem& dmem, uint32_t left, uint32_t right, uint32_t out, uint32_t samples) {
    // Both channels are read before any pair is written: the pairs may land
    // over either of them.
    std::array<int16_t, 0x800> l{};
    std::array<int16_t, 0x800> r{};
    samples = std::min<uint32_t>(samples, l.size());
    for (uint32_t i = 0; i < samples; ++i) {
        l[i] = dmem.sample(left + 2 * i);
        r[i] = dmem.sample(right + 2 * i);
    }
    for (uint32_t i = 0; i < samples; ++i) {
        dmem.set_sample(out + 4 * i, l[i]);
        dmem.set_sample(out + 4 * i + 2, r[i]);
    }
}

void pole_filter(Dmem& dmem, const int16_t* coefficients, uint32_t in, uint32_t out, uint32_t samples, int16_t gain,
                 int16_t* state) {
    int32_t before2 = state[0];
    int32_t before1 = state[1];
    const int16_t* v0 = coefficients;
    const int16_t* v1 = coefficients + adpcm_group_samples;
    for (uint32_t start = 0; start < samples; start += adpcm_group_samples) {
        const uint32_t count = std::min(samples - start, adpcm_group_samples);
        int32_t input[adpcm_group_samples];
        for (uint32_t i = 0; i < count; ++i)
            input[i] = (int32_t{dmem.sample(in + 2 * (start + i))} * gain) >> polef_fraction_bits;
        int16_t output[adpcm_group_samples] = {};
        predict_group(v0, v1, before2, before1, input, count, polef_fraction_bits, output);
        for (uint32_t i = 0; i < count; ++i) dmem.set_sample(out + 2 * (start + i), output[i]);
        before2 = count >= 2 ? output[count - 2] : before1;
        before1 = output[count - 1];
    }
    state[0] = static_cast<int16_t>(before2);
    state[1] = static_cast<int16_t>(before1);
}

}  // namespace velquora::rsp
