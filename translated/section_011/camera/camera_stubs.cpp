// Two functions of the follow camera's code that do nothing: a switch over
// the player's motion id whose every case is empty (the main camera update
// calls it while the camera debug switch is on), and an empty function that
// nothing calls.
#include <cstdint>

#include "camera_access.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;

// player_animation_case_stub(): reads the player's motion id; no case has an effect
ZEPHR_FUNC void func_801130D0_4F27E0(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    const uint32_t task = load_u32(rdram, gs + velquora::section11::game_state::character_task);
    const uint32_t model = missing(task) ? 0 : load_u32(rdram, task + 0x5C);
    if (!missing(model)) static_cast<void>(load_u32(rdram, model + 0x1C));
}

// camera_empty_stub()
ZEPHR_FUNC void func_80113140_4F2850([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {}
