// Section 63's sound cues that fit no family: the cues on a playing sound, a
// frame count or the clock with ring sounds, and the two ring sequences. The
// timed sounds are rows of handlers/clock_sound_gate.tsv and
// two_stage_clock_sounds.tsv, the sound played on every call a row of
// sound_step.tsv.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"
#include "zephr/traps.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t sound_step_word = 0x801FB308;   // D+0x19728: the next sound of a ring sequence
constexpr uint32_t frame_count_word = 0x801FB9D0;  // D+0x19DF0

void play_event_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::play_event_sound)), id);
}
// sound_id_playing's calls name a section that shares section 285's range: through the map.
bool sound_id_playing(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s285::event_sound_is_playing_address), id) == 1;
}
void send_sound_id(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s285::send_sound_id, id); }
bool sound_ring_busy(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return call_guest(rdram, ctx, s285::sound_status_byte_set, id) == 1;
}

// While `tested` plays: `playing`; otherwise the sounds (played, then sent) and `done`.
void after_sound(uint8_t* rdram, zephr_context* ctx, uint32_t tested, int32_t playing, uint32_t play, uint32_t send,
                 int32_t done) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (sound_id_playing(rdram, ctx, tested)) return return_s32(ctx, playing);
    if (play != 0) play_event_sound(rdram, ctx, play);
    if (send != 0) send_sound_id(rdram, ctx, send);
    return_s32(ctx, done);
}

struct RingSequence {
    const char* name;
    uint32_t jump, table;  // the jump and its 13-case table, at the link address
    uint32_t first_id;
    int32_t own, next;
};

// Sends ids first .. first + 11, one per call and only while the ring is
// empty, counting in the shared step word; at 12 waits for the ring to empty
// once more. A count of 13 or more keeps the own state.
void ring_sequence(uint8_t* rdram, zephr_context* ctx, const RingSequence& sequence) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t step_word = eo::module_address(section, sound_step_word);
    const uint32_t k = load_u32(rdram, step_word);
    if (k >= 13) return return_s32(ctx, sequence.own);
    if (k <= 11) {
        if (!sound_ring_busy(rdram, ctx, sequence.first_id + k)) {
            send_sound_id(rdram, ctx, sequence.first_id + k);
            store_u32(rdram, step_word, k + 1);
        }
        return return_s32(ctx, sequence.own);
    }
    if (k == 12) return return_s32(ctx, sound_ring_busy(rdram, ctx, sequence.first_id + k) ? sequence.own : sequence.next);
    // The table has a case for every k below 13, so this is not reached.
    switch_error(sequence.name, eo::module_address(section, sequence.jump), eo::module_address(section, sequence.table));
}

}  // namespace

// T >= 20.55 s and sound 459 over: the ring sounds 1545, 1546, 1547 and 5; else 4.
ZEPHR_FUNC void func_801E6684_6D5684(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 20'550'000) || sound_id_playing(rdram, ctx, 459)) return return_s32(ctx, 4);
    for (const uint32_t id : {1545u, 1546u, 1547u}) send_sound_id(rdram, ctx, id);
    return_s32(ctx, 5);
}

// 9 while sound 460 plays; then sound 461 and 10.
ZEPHR_FUNC void func_801E67A8_6D57A8(uint8_t* rdram, zephr_context* ctx) { after_sound(rdram, ctx, 460, 9, 461, 0, 10); }

// 11 while sound 992 plays; then sound 462 and 12.
ZEPHR_FUNC void func_801E6838_6D5838(uint8_t* rdram, zephr_context* ctx) { after_sound(rdram, ctx, 992, 11, 462, 0, 12); }

// 12 while sound 462 plays; then 13.
ZEPHR_FUNC void func_801E687C_6D587C(uint8_t* rdram, zephr_context* ctx) { after_sound(rdram, ctx, 462, 12, 0, 0, 13); }

// T >= 74.3 s: the ring sound 1548, the sequence's step word back to 0, and 15; else 14.
ZEPHR_FUNC void func_801E68FC_6D58FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 74'300'000)) return return_s32(ctx, 14);
    send_sound_id(rdram, ctx, 1548);
    store_u32(rdram, eo::module_address(section, sound_step_word), 0);
    return_s32(ctx, 15);
}

// The ring sounds 1549 to 1560 (own state 15, then 16).
ZEPHR_FUNC void func_801E6950_6D5950(uint8_t* rdram, zephr_context* ctx) {
    ring_sequence(rdram, ctx, {"func_801E6950_6D5950", 0x801E6980, 0x801FC008, 1549, 15, 16});
}

// 17 while sound 995 plays; then sound 464, the ring sound 1561 and 18.
ZEPHR_FUNC void func_801E6BE0_6D5BE0(uint8_t* rdram, zephr_context* ctx) { after_sound(rdram, ctx, 995, 17, 464, 1561, 18); }

// The ring sounds 1564 to 1575 (own state 20, then 21).
ZEPHR_FUNC void func_801E6C80_6D5C80(uint8_t* rdram, zephr_context* ctx) {
    ring_sequence(rdram, ctx, {"func_801E6C80_6D5C80", 0x801E6CB0, 0x801FC03C, 1564, 20, 21});
}

// Counts calls in the frame-count word (signed); past 15: sound 129 and 29; else the count + 1 and 28.
ZEPHR_FUNC void func_801F8A68_6E7A68(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t word = eo::module_address(section, frame_count_word);
    const int32_t count = load_s32(rdram, word);
    if (count > 15) {
        play_event_sound(rdram, ctx, 129);
        return return_s32(ctx, 29);
    }
    store_u32(rdram, word, static_cast<uint32_t>(count + 1));
    return_s32(ctx, 28);
}
