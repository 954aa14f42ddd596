// Section 69's phased motion-sequence handlers: slot 1's (actor 13), which
// waits for its actor before it rewinds and runs one sequence, and slot 2's
// (actor 14), which runs three sequences back to back, rewinding the slot's
// sequence between them. Each keeps its phase in a module word that the
// step before its state clears.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 69;

uint32_t phase(const uint8_t* rdram, uint32_t word) { return eo::module_u32(rdram, section, word); }
void set_phase(uint8_t* rdram, uint32_t word, uint32_t value) { store_u32(rdram, eo::module_address(section, word), value); }

struct Sequence {
    uint32_t slot;
    eo::SequenceMotion a, b;
};
bool run(uint8_t* rdram, zephr_context* ctx, const Sequence& s) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::run_motion_sequence_address), s.slot, s.a.test, s.a.motion, s.a.p1,
                      s.a.p2, s.a.speed, s.b.test, s.b.motion, s.b.p1, s.b.p2, s.b.speed) != 0;
}
void reset(uint8_t* rdram, zephr_context* ctx, uint32_t slot) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reset_motion_sequence_address), slot);
}

constexpr uint32_t ready13 = s60::event_actor13_is_ready_address, busy13 = s60::event_actor13_busy_address;
constexpr uint32_t ready14 = s60::event_actor14_is_ready_address, busy14 = s60::event_actor14_busy_address;

constexpr Sequence s2 = {1, {ready13, 0x0320001E, 0, 0, 3.0f}, {busy13, 0x0320001A, 0, 1, 15.0f}};
constexpr Sequence q2 = {2, {ready14, 0x0320001A, 0, 0, 1.0f}, {busy14, 0x0320002A, 0, 1, 6.0f}};
constexpr Sequence q3 = {2, {ready14, 0x0320002A, 0, 0, 10.0f}, {busy14, 0x0320002A, 0, 1, 1.0f}};
constexpr Sequence q4 = {2, {ready14, 0x0320002A, 0, 0, 10.0f}, {busy14, 0x0320001A, 0, 1, 6.0f}};

constexpr uint32_t slot1_phase = 0x80208E28;
constexpr uint32_t slot2_phase = 0x80206368;

}  // namespace

// Slot 1 (own state 19): once actor 13 is ready the sequence is rewound;
// then its sequence, and 20 on the call in which it ends.
ZEPHR_FUNC void func_801ECBD8_70B298(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_sequence_frame_size, eo::motion_sequence_frame_ra);
    switch (phase(rdram, slot1_phase)) {
    case 0:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(ready13)) != 0) {
            reset(rdram, ctx, 1);
            set_phase(rdram, slot1_phase, 1);
        }
        break;
    case 1:
        if (run(rdram, ctx, s2)) return return_s32(ctx, 20);
        break;
    default:
        break;
    }
    return_s32(ctx, 19);
}

// Slot 2 (own state 18): three sequences in turn, the slot's sequence
// rewound as each of the first two ends; 19 on the call in which the third ends.
ZEPHR_FUNC void func_801ED5F0_70BCB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_sequence_frame_size, eo::motion_sequence_frame_ra);
    const uint32_t p = phase(rdram, slot2_phase);
    if (p == 0 || p == 1) {
        if (run(rdram, ctx, p == 0 ? q2 : q3)) {
            reset(rdram, ctx, 2);
            set_phase(rdram, slot2_phase, p + 1);
        }
    } else if (p == 2 && run(rdram, ctx, q4)) {
        return return_s32(ctx, 19);
    }
    return_s32(ctx, 18);
}
