// Section 135's handlers that fit no family: the bank and buffer loads, the
// red ambient pulse with effect object 6's alpha, the appearance schedule of
// the fourteen effects with their sounds, and the stepping of the effect
// slots. The camera pan, the light object, the fade wait and the constant
// handlers are rows of the family tables.
#include <bit>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 135;
constexpr uint32_t pulse_step = 0x801E3A74, pulse_direction = 0x801E3A78;
// The effect-slot routines of the other share.
constexpr uint32_t show_effect = 0x801E2E14, step_effect = 0x801E2EAC;
constexpr uint32_t slot_count = 14;

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

void step_all_effects(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < slot_count; ++i) call_guest(rdram, ctx, LOOKUP_FUNC(at(step_effect)), i);
}

struct Appearance {
    uint32_t frame, slot;
    float x, y, z;
    uint32_t sound;
};
constexpr Appearance schedule[slot_count] = {
    {30, 0, 230.0f, 20.0f, 5.0f, 1283},      {60, 1, 170.0f, 20.0f, 10.0f, 1284},
    {70, 2, 210.0f, 20.0f, -14.0f, 1284},    {90, 3, 250.0f, 20.0f, -9.0f, 1284},
    {95, 4, 260.0f, 20.0f, -9.0f, 1284},     {110, 5, 187.0f, 20.0f, -3.0f, 1284},
    {121, 6, -130.0f, -59.0f, 33.0f, 1284},  {130, 7, -130.0f, -55.0f, -16.0f, 1284},
    {135, 8, -130.0f, -14.0f, -22.0f, 1284}, {170, 9, -130.0f, -35.0f, 4.0f, 1284},
    {190, 10, -130.0f, -101.0f, 32.0f, 1284}, {195, 11, -130.0f, -36.0f, 25.0f, 1284},
    {210, 12, -130.0f, -72.0f, 47.0f, 1284}, {230, 13, -130.0f, -70.0f, 11.0f, 1284},
};
constexpr uint32_t schedule_end = 235;

}  // namespace

// ev135_load_banks: banks 1123, 1124 and 1134 each counted, then bank 1135
// into its 10240-byte buffer, counted as an effect slot when it loaded now.
ZEPHR_FUNC void func_801E1EB0_7C1FB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    // The records are section 285's (link addresses), where that section stands.
    constexpr uint32_t loads[3][2] = {{1123, 0x8038DD90}, {1124, 0x8038DDA8}, {1134, 0x8038DDC0}};
    for (const auto& load : loads) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), load[0], eo::event_module_word(load[1]));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    const uint32_t buffer_record = eo::event_module_word(0x8038DF70);
    store_u32(rdram, buffer_record + 4, 0x2800);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), 1135u, buffer_record) != 0)
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    return_s32(ctx, 1);
}

// ev135_pulse_ambient (returns 3): one step of the pulse, 30 steps a way.
ZEPHR_FUNC void func_801E29A8_7C2AA8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const int32_t c = load_s32(rdram, at(pulse_step));
    const int32_t d = load_s32(rdram, at(pulse_direction));
    const float g = static_cast<float>(c) / 30.0f;
    // The falling half starts at red 140, not where the rising half ended
    // (about 247): the jump at the turn is the event's own.
    const float alpha = d != 0 ? 255.0f * g : 255.0f - 255.0f * g;
    const float red = d != 0 ? 40.0f + 215.0f * g : 140.0f - 100.0f * g;
    const float green = d != 0 ? 40.0f - 40.0f * g : 40.0f * g;
    const uint32_t record = eo::event_object_record(rdram, 6);
    if (!missing(record)) store_u8(rdram, record + 0x4B, eo::byte_conversion(alpha));
    const uint32_t g_byte = eo::byte_conversion(green);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_ambient_color_address), static_cast<uint32_t>(eo::byte_conversion(red)),
               g_byte, g_byte);
    if (c + 1 >= 30) {
        store_s32(rdram, at(pulse_direction), d == 0 ? 1 : 0);
        store_s32(rdram, at(pulse_step), 0);
    } else {
        store_s32(rdram, at(pulse_step), c + 1);
    }
    return_s32(ctx, 3);
}

// ev135_effect_schedule (own 3, next 4) on counter (3, 1): each effect shown
// on its one frame value with its sound; at 235 the counter stops.
ZEPHR_FUNC void func_801E3450_7C3550(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 1u));
    for (const Appearance& a : schedule) {
        if (a.frame != n) continue;
        call_guest(rdram, ctx, LOOKUP_FUNC(at(show_effect)), a.slot, 1u, std::bit_cast<uint32_t>(a.x),
                   std::bit_cast<uint32_t>(a.y), std::bit_cast<uint32_t>(a.z));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), a.sound);
    }
    if (n == schedule_end) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 1u);
        return return_s32(ctx, 4);
    }
    step_all_effects(rdram, ctx);
    return_s32(ctx, 3);
}

// ev135_update_effects (returns 4): every slot stepped.
ZEPHR_FUNC void func_801E37B8_7C38B8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    step_all_effects(rdram, ctx);
    return_s32(ctx, 4);
}
