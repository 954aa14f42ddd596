// The module's one motion request for the player: a velocity and a 16-bit
// parameter (the damage reaction reads them as the push and the damage of a
// hit). Both services refuse while a motion runs (bit 0x1000), while the
// target mode runs (0x0040) or the pause screen is open (0x0010).
#include "effect_system.h"

using namespace velquora::section153;

namespace {

constexpr uint32_t motion_flags = 0xEF0;  // u16 of game_state
constexpr uint16_t motion_running = 0x1000, blocking = 0x1050;
constexpr uint32_t motion_velocity = 0x8038A930;   // module BSS, f32 x3
constexpr uint32_t motion_parameter = 0x80388A68;  // module data, s16

// The interlock: false when refused; else bit 0x1000 is set.
bool claim_motion(uint8_t* rdram) {
    const uint16_t flags = load_u16(rdram, gs::address + motion_flags);
    if ((flags & blocking) != 0) return false;
    store_u16(rdram, gs::address + motion_flags, static_cast<uint16_t>(flags | motion_running));
    return true;
}
void store_component(uint8_t* rdram, uint32_t index, float value) {
    store_f32(rdram, module_address(motion_velocity) + 4 * index, value);
}

}  // namespace

// set_motion_velocity(f12 vx, f14 vy, a2 vz bits, a3 parameter) -> 1 when started, 0 when refused
ZEPHR_FUNC void func_8037BAEC_7EE04C(uint8_t* rdram, zephr_context* ctx) {
    const float vx = arg_f32(ctx, 0), vy = arg_f32(ctx, 1);
    const float vz = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint16_t parameter = static_cast<uint16_t>(arg_u32(ctx, 3));
    if (!claim_motion(rdram)) return return_s32(ctx, 0);
    store_component(rdram, 0, vx);
    store_component(rdram, 1, vy);
    store_component(rdram, 2, vz);
    store_u16(rdram, module_address(motion_parameter), parameter);
    return_s32(ctx, 1);
}

// start_angled_velocity(a0 heading, a1 vy bits, a2 speed bits, a3 parameter) -> 1 when started, 0 when refused
ZEPHR_FUNC void func_8037BB4C_7EE0AC(uint8_t* rdram, zephr_context* ctx) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 0));
    const float vy = std::bit_cast<float>(arg_u32(ctx, 1));
    const float speed = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint16_t parameter = static_cast<uint16_t>(arg_u32(ctx, 3));
    if (!claim_motion(rdram)) return return_s32(ctx, 0);
    store_component(rdram, 0, speed * sin13(rdram, ctx, angle));
    store_component(rdram, 1, vy);
    store_component(rdram, 2, speed * cos13(rdram, ctx, angle));
    store_u16(rdram, module_address(motion_parameter), parameter);
    return_s32(ctx, 1);
}
