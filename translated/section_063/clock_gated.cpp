// Section 63's clock-gated handlers that fit no family: the screen picture
// switched off before its gate, and the sound timeline. The other gates are
// rows of handlers/clock_gate.tsv, clock_gate_clears.tsv,
// camera_drift_gate.tsv and (those that return one state whatever the time)
// constant.tsv.
#include "object_records.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t sound_stage_word = 0x801FBB08;    // D+0x19F28
constexpr uint32_t sound_frame_counter = 0x801FBB0C;  // D+0x19F2C

void play_event_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::play_event_sound)), id);
}

struct FrameSound {
    uint32_t frame, id;
};
constexpr FrameSound frame_sounds[] = {{0, 489},   {30, 490},  {54, 491},  {84, 492},
                                       {114, 493}, {174, 494}, {213, 495}, {402, 497}};

}  // namespace

// Detaches the screen display list on every call (kind record words +0x30,
// then +0x28, of the screen object), then T >= 43.3 s: 4; else 3.
ZEPHR_FUNC void func_801E5F10_6D4F10(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto record = [&] { return section63::entry_kind_record(rdram, velquora::globals::resource_layer_objects, 1); };
    if (const uint32_t r = record(); !missing(r)) store_u32(rdram, r + 0x30, 0);
    if (const uint32_t r = record(); !missing(r)) store_u32(rdram, r + 0x28, 0);
    return_s32(ctx, eo::event_clock_reached_us(rdram, ctx, 43'300'000) ? 4 : 3);
}

// The sound timeline: the gate of the current stage plays its sound and
// moves the stage on (the third ends the timeline: 11 at once); then the
// frame counter plays the sounds of its listed counts and grows by one. 10.
ZEPHR_FUNC void func_801F9E5C_6E8E5C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t stage_word = eo::module_address(section, sound_stage_word);
    switch (load_u32(rdram, stage_word)) {
    case 0:
        if (eo::event_clock_reached_us(rdram, ctx, 52'099'999)) {
            play_event_sound(rdram, ctx, 496);
            store_u32(rdram, stage_word, 1);
        }
        break;
    case 1:
        if (eo::event_clock_reached_us(rdram, ctx, 54'099'999)) {
            play_event_sound(rdram, ctx, 487);
            store_u32(rdram, stage_word, 2);
        }
        break;
    case 2:
        if (eo::event_clock_reached_us(rdram, ctx, 57'099'999)) {
            play_event_sound(rdram, ctx, 498);
            store_u32(rdram, stage_word, 0);
            return return_s32(ctx, 11);
        }
        break;
    default:
        break;
    }
    const uint32_t counter = eo::module_address(section, sound_frame_counter);
    const uint32_t n = load_u32(rdram, counter);
    store_u32(rdram, counter, n + 1);
    for (const FrameSound& sound : frame_sounds)
        if (sound.frame == n) play_event_sound(rdram, ctx, sound.id);
    return_s32(ctx, 10);
}
