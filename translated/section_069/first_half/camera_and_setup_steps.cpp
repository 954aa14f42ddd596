// Section 69's one-off camera and set-up steps: the opening sound with the
// shot timer, the closing run's held shot released by the event clock, and
// the binding of the event's seven actor slots. The machines' other states
// are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;

void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), sound);
}
void start_shot_timer(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
}

}  // namespace

// Sound 113, then the shot timer for the glide after it; 1.
ZEPHR_FUNC void func_801E1C00_7002C0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    play(rdram, ctx, 113);
    start_shot_timer(rdram, ctx);
    return_s32(ctx, 1);
}

// Until 2 s of event time the camera is pinned to its held set-up every
// call (0); the call that sees the time plays sound 114 and starts the shot
// timer instead, without setting the camera (1).
ZEPHR_FUNC void func_801E96E8_707DA8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 2'000'000)) {
        play(rdram, ctx, 114);
        start_shot_timer(rdram, ctx);
        return return_s32(ctx, 1);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), eo::module_f32(rdram, section, 0x80208868), 72.5f,
               29.3f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), 1.0f,
               eo::module_f32(rdram, section, 0x8020886C), -4.0f);
    return_s32(ctx, 0);
}

// The actor slots of the event: 0 to event actor 4, 1 to 12, 2 to 13, 3 to
// 14 (each with its timed-motion mailbox too), 4 to 15, 5 to 3 and 6 to 16
// (plain motions only), after loading the banks they use; no result is
// tested; 1.
ZEPHR_FUNC void func_801E36F8_701DB8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto load = [&](uint32_t bank, uint32_t record) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), bank, record);
    };
    const auto next_slot = [&] { call_guest(rdram, ctx, LOOKUP_FUNC(s60::next_actor_slot_ok_address)); };
    const auto motion = [&](uint32_t slot, uint32_t mailbox) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::bind_actor_motion_mailbox_address), slot, mailbox);
    };
    const auto timed = [&](uint32_t slot, uint32_t mailbox) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::bind_actor_timed_motion_mailbox_address), slot, mailbox);
    };
    load(284, 0x801E0A48);
    next_slot();
    motion(0, 0x801DAECC);
    timed(0, 0x801DAED0);
    load(47, 0x801E0A60);
    next_slot();
    motion(1, 0x801DB314);
    timed(1, 0x801DB318);
    motion(2, 0x801DB334);
    timed(2, 0x801DB338);
    motion(3, 0x801DB354);
    timed(3, 0x801DB358);
    motion(4, 0x801DB374);
    load(48, 0x801E0A78);
    next_slot();
    motion(5, 0x801DADFC);
    motion(6, 0x801DB5A8);
    return_s32(ctx, 1);
}
