// The chain of task handlers that leads a task into the follow camera: it
// claims the game-state request halfword for mode 3, records the camera's
// starting angles, waits for the held button bit 0x0004 to be let go and for
// the request side's ready signal, then installs main_camera_update. Every
// wait has no time-out: a handler that installs nothing runs again next frame.
#include <cstdint>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t request_state = 0x18E, request_mode = 0x190;
constexpr uint32_t handshake_armed = 0x1D8, handshake_seen = 0x1DA, handshake_ready = 0x1DC;
constexpr uint32_t held_buttons = gsf::player_input + 0x02;
constexpr uint16_t release_wait_bit = 0x0004;
constexpr uint32_t snapshot_yaw = globals::camera_view_snapshot + view_snapshot::look_yaw,
                   snapshot_pitch = globals::camera_view_snapshot + view_snapshot::look_pitch,
                   snapshot_roll = globals::camera_view_snapshot + view_snapshot::roll;

}  // namespace

// claim_state_request_mode3() -> 1 when the request halfword was free and is now claimed for mode 3
ZEPHR_FUNC void func_80117610_4F6D20(uint8_t* rdram, zephr_context* ctx) {
    if (load_s16(rdram, gs + request_state) != 0) return return_s32(ctx, 0);
    store_s16(rdram, gs + request_state, 1);
    store_s16(rdram, gs + request_mode, 3);
    store_s16(rdram, gs + handshake_armed, 1);
    store_s16(rdram, gs + handshake_ready, 0);
    return_s32(ctx, 1);
}

// camera_task_start_handler(task): claim, record the camera's yaw, pitch and roll, then wait for the button
ZEPHR_FUNC void func_80119B24_4F9234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::claim_state_request_mode3) == 0) return;
    }
    camera_update(rdram, ctx, snapshot_yaw, snapshot_pitch);
    camera_get_roll(rdram, ctx, snapshot_roll);
    set_handler(rdram, ctx, task, s11::camera_task_wait_flag_handler_address);
}

// camera_task_wait_flag_handler(task): on once the held-button bit 0x0004 is clear
ZEPHR_FUNC void func_80119B80_4F9290(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((load_u16(rdram, gs + held_buttons) & release_wait_bit) == 0)
        set_handler(rdram, ctx, task, s11::camera_task_wait_ready_handler_address);
}

// camera_task_wait_ready_handler(task): on the ready signal, acknowledge it, clear the settle flags, follow
ZEPHR_FUNC void func_80119BB8_4F92C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_s16(rdram, gs + handshake_ready) != 1) return;
    store_s16(rdram, gs + handshake_seen, 2);
    store_u8(rdram, globals::target_height_settling, 0);
    store_u8(rdram, globals::eye_height_settling, 0);
    store_u8(rdram, globals::camera_settle_flag, 0);
    set_handler(rdram, ctx, task, s11::main_camera_update_address);
}
