// The engine of the emitting frame routines: a row of effect_emitter_rows.h
// run for one frame, and one particle of a row evaluated and thrown.
#pragma once

#include "effect_system.h"
#include "velquora/section_153/effect_emitter_rows.h"

namespace velquora::section153 {

// The particle of `terms` around `anchor`; its random numbers are drawn in argument order.
Particle evaluate_particle(uint8_t* rdram, zephr_context* ctx, const ParticleTerms& terms, Point anchor, int32_t angle);
// One frame of an emitting routine (a0 = the effect task).
void run_emitter(uint8_t* rdram, zephr_context* ctx, const EmitterRow& row);

template <uint32_t Address>
void emitter_member(uint8_t* rdram, zephr_context* ctx) {
    run_emitter(rdram, ctx, row_of<effect_emitter_rows, Address>());
}

// The alpha byte of colour 1 moved by `step` (8-bit); the new value.
inline uint8_t step_alpha(uint8_t* rdram, uint32_t kind_record, int32_t step) {
    const auto a = static_cast<uint8_t>(load_u8(rdram, kind_record + record::alpha) + step);
    store_u8(rdram, kind_record + record::alpha, a);
    return a;
}
// A u16 counter read and stored plus one; the value read.
inline uint16_t count_frame(uint8_t* rdram, uint32_t at) {
    const uint16_t n = load_u16(rdram, at);
    store_u16(rdram, at, static_cast<uint16_t>(n + 1));
    return n;
}

}  // namespace velquora::section153
