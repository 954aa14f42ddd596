// The ferry's callback: it carries the player out along its heading, lets
// the support module walk him off and turn him, shows the ferry travelling
// back from a fixed view, and at home sets game flag 0x80 for the descent.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t travel_table = 0x80182952;  // section 11: per ferry type, u16 distance then float step, 20 bytes a row
constexpr uint32_t arrived_flag = 0x80;

enum : uint8_t { travel_out = 1, turn_player = 2, travel_back = 3, wait_walk = 4 };

// Moves the ferry by `step` along its yaw (+1 out, -1 back) and adds the step to the distance.
void advance(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t record, float step, double direction) {
    const auto [s, k] = sin_cos(rdram, ctx, load_u16(rdram, record + kind::yaw));
    const double d = direction * static_cast<double>(step);
    store_f32(rdram, record + kind::x, static_cast<float>(static_cast<double>(load_f32(rdram, record + kind::x)) + d * static_cast<double>(k)));
    store_f32(rdram, record + kind::z, static_cast<float>(static_cast<double>(load_f32(rdram, record + kind::z)) - d * static_cast<double>(s)));
    store_f32(rdram, t + 0x94, static_cast<float>(static_cast<double>(load_f32(rdram, t + 0x94)) + static_cast<double>(step)));
}
void turn_player_toward_0x1000(uint8_t* rdram, zephr_context* ctx, float fraction) {
    const uint32_t player = player_record(rdram);
    if (missing(player)) return;  // the game does not check
    GuestFrame frame(ctx, 0x18);
    const int32_t yaw = call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address),
                                   uint32_t{load_u16(rdram, player + kind::yaw)}, uint32_t{0x1000}, fraction);
    store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(yaw));
}

}  // namespace

// scene32_ferry_callback(ferry task) -> 1 while busy, 0 on the frame it is home
ZEPHR_FUNC void func_8024B758_6184D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = small_record(rdram, load_u32(rdram, t + task::first_object));
    const uint32_t row = travel_table + 20 * load_u8(rdram, t + 0x90);
    const float distance = static_cast<float>(load_u16(rdram, row));
    const float step = load_f32(rdram, row + 2);
    if (missing(record)) return return_s32(ctx, 1);  // the game does not check
    switch (load_u8(rdram, t + 0x93)) {
        case travel_out:
            if (load_f32(rdram, t + 0x94) < distance || !actions_ready(rdram, ctx)) {
                advance(rdram, ctx, t, record, step, 1.0);
                break;
            }
            start_action(rdram, ctx, 2,
                         walk_block(f32_at(rdram, 0x80259434), f32_at(rdram, 0x80259438), 0.0f, 0x1100, 0x0168003E, 1.0f, 0, 150));
            if (const uint32_t player = load_u32(rdram, game_state + gs::player_task); !missing(player)) {
                store_u32(rdram, player + 0x2C, load_u32(rdram, player + 0x2C) & ~0x40u);
                store_f32(rdram, player + 0x44, 0.0f);
            }
            store_u8(rdram, t + 0x93, wait_walk);
            break;
        case wait_walk:
            if (action_running(rdram, ctx)) break;
            start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 5.0f, 10));
            store_u8(rdram, t + 0x93, turn_player);
            store_f32(rdram, t + 0x94, 0.0f);
            break;
        case turn_player:
            turn_player_toward_0x1000(rdram, ctx, 0.1f);
            store_f32(rdram, t + 0x94, load_f32(rdram, t + 0x94) + 1.0f);
            if (load_f32(rdram, t + 0x94) >= 30.0f) {
                request_camera(rdram, ctx, section, t,
                               {0x802593A0, 324, 0, 1, 0.0f,
                                {f32_at(rdram, 0x80259440), f32_at(rdram, 0x8025943C), f32_at(rdram, 0x80259444)}, 0.0f,
                                {f32_at(rdram, 0x80259448), f32_at(rdram, 0x8025943C), f32_at(rdram, 0x8025944C)}});
                store_u8(rdram, t + 0x93, travel_back);
                store_f32(rdram, t + 0x94, 0.0f);
                sound(rdram, ctx, 290);
            }
            break;
        case travel_back: {
            turn_player_toward_0x1000(rdram, ctx, 0.07f);
            advance(rdram, ctx, t, record, step, -1.0);
            if (!(distance <= load_f32(rdram, t + 0x94))) break;
            const uint32_t spawn = load_u32(rdram, t + 0x38);
            store_f32(rdram, record + kind::x, static_cast<float>(static_cast<double>(static_cast<int16_t>(load_u16(rdram, spawn + 0x06))) / 10.0));
            store_f32(rdram, record + kind::z, static_cast<float>(static_cast<double>(static_cast<int16_t>(load_u16(rdram, spawn + 0x0A))) / 10.0));
            flag_set(rdram, ctx, arrived_flag);
            return return_s32(ctx, 0);
        }
        default:
            break;
    }
    return_s32(ctx, 1);
}
