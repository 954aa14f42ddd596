// The proximity trigger (an event script whenever the player walks into the
// inner sphere, re-armed once the player has left the outer one) and the
// fight-end cue (sound 7 when the fight ends, the closing sound and music 24
// frames later).
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t trigger_script = 0x80258BE4;
constexpr uint32_t enter_x = 0x8025BE68;
constexpr uint32_t leave_x = 0x8025BE6C;
constexpr uint32_t cue_counter = task::param;

// The squared distance from the player to (x, 300, 276) in single precision; false without a player object.
bool player_distance(const uint8_t* rdram, float x, float& d) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return false;
    const float dx = x - load_f32(rdram, p + kind::x);
    const float dy = 300.0f - load_f32(rdram, p + kind::y);
    const float dz = 276.0f - load_f32(rdram, p + kind::z);
    d = dx * dx + dy * dy + dz * dz;
    return true;
}
}  // namespace

// scene41_trigger_wait_enter(task, objects): within radius 20: the state request and the script
ZEPHR_FUNC void func_80242364_654B14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    float d = 0.0f;
    if (!player_ready(rdram) || !player_distance(rdram, data_f32(rdram, enter_x), d) || d > 400.0f) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
    }
    init_script(rdram, ctx, t, trigger_script);
    install41(rdram, ctx, t, s41::scene41_trigger_wait_slots_address);
}

// scene41_trigger_wait_slots(task, objects)
ZEPHR_FUNC void func_80242428_654BD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (slots_ready(rdram, ctx)) install41(rdram, ctx, t, s41::scene41_trigger_run_script_address);
}

// scene41_trigger_run_script(task, objects)
ZEPHR_FUNC void func_80242460_654C10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install41(rdram, ctx, t, s41::scene41_trigger_wait_leave_address);
}

// scene41_trigger_wait_leave(task, objects): re-armed at radius 40 or more
ZEPHR_FUNC void func_80242494_654C44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    float d = 0.0f;
    if (!player_distance(rdram, data_f32(rdram, leave_x), d) || d < 1600.0f) return;
    install41(rdram, ctx, t, s41::scene41_trigger_wait_enter_address);
}

// scene41_fight_cue_wait_start(task, objects): a fight running
ZEPHR_FUNC void func_80242524_654CD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (fight_mode(rdram, ctx) == 1) install41(rdram, ctx, t, s41::scene41_fight_cue_wait_end_address);
}

// scene41_fight_cue_wait_end(task, objects): the fight over: sound 7, 24 frames
ZEPHR_FUNC void func_80242560_654D10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (fight_mode(rdram, ctx) != 0) return;
    sound_alt(rdram, ctx, 7);
    store_u16(rdram, t + cue_counter, 24);
    install41(rdram, ctx, t, s41::scene41_fight_cue_countdown_address);
}

// scene41_fight_cue_countdown(task, objects): then sound 1721, music 74 and 83
ZEPHR_FUNC void func_802425AC_654D5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t, cue_counter)) return;
    store_u16(rdram, t + cue_counter, 0xFFFF);
    sound_alt(rdram, ctx, 1721);
    music(rdram, ctx, 74);
    music(rdram, ctx, 83);
    install41(rdram, ctx, t, s41::scene41_idle_c_address);
}

// scene41_idle_c(task, objects)
ZEPHR_FUNC void func_8024260C_654DBC(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
