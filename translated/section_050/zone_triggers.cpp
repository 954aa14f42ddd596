// The two zone triggers: the proximity trigger (an actor that fires within a
// radius of a fixed point while flag 417 is clear) and the doorway trigger (a
// plain task that fires in the approach zone of a doorway while flag 423 is
// clear). Each posts a state request of kind 5 with its parameter block, waits
// for the support module's acknowledgement and runs its event script once.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t proximity_radius2 = 0x80256F7C;
constexpr uint32_t proximity_first = 0x80256F80;
constexpr uint32_t proximity_block_f04 = 0x80256F84;
constexpr uint32_t doorway_x = 0x80256F88;
constexpr uint32_t doorway_first = 0x80256F8C;
constexpr uint32_t doorway_second = 0x80256F90;
constexpr uint32_t doorway_block_f04 = 0x80256F94;
constexpr uint32_t proximity_script = 0x80245DFC;
constexpr uint32_t doorway_script = 0x80247B48;

void post_request(uint8_t* rdram, zephr_context* ctx) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
    }
    store_u16(rdram, game_state + gs::request_kind, 5);
}
// The state-5 parameters, in the order the triggers write them.
void write_parameters(uint8_t* rdram, float first, float second, float f14, float f18, float f04) {
    store_f32(rdram, game_state + 0x198, first);
    store_f32(rdram, game_state + 0x1A0, second);
    store_f32(rdram, game_state + 0xF14, f14);
    store_f32(rdram, game_state + 0xF18, f18);
    store_u32(rdram, game_state + 0xF10, 0x0168003E);
    store_u16(rdram, game_state + 0xF0C, 0);
    store_u16(rdram, game_state + 0xF00, 4352);
    store_f32(rdram, game_state + 0xF04, f04);
    store_f32(rdram, game_state + 0xF08, 1.0f);
}
bool acknowledged(const uint8_t* rdram) { return load_u16(rdram, game_state + gs::request_ack) == 1; }
void run_script_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install50(rdram, ctx, t, next);
}
}  // namespace

// scene50_proximity_trigger_load(task, objects): the bank, then the task an actor of its spawn type
ZEPHR_FUNC void func_80240C80_677730(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    pausable(rdram, ctx, t);
    become_spawn_actor(rdram, ctx, section, t, 4, s50::scene50_proximity_trigger_watch_address);
}

// scene50_proximity_trigger_watch(task, objects): the player within the radius of (430, -500, 128)
ZEPHR_FUNC void func_80240CF8_6777A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram) || flag_test(rdram, ctx, 417)) return;
    const uint32_t p = player_record(rdram);
    if (missing(p)) return;
    const float dx = 430.0f - load_f32(rdram, p + kind::x);
    const float dy = -500.0f - load_f32(rdram, p + kind::y);
    const float dz = 128.0f - load_f32(rdram, p + kind::z);
    if (data_f32(rdram, proximity_radius2) < dx * dx + dy * dy + dz * dz) return;
    post_request(rdram, ctx);
    write_parameters(rdram, data_f32(rdram, proximity_first), 177.0f, 382.0f, 169.0f,
                     data_f32(rdram, proximity_block_f04));
    install50(rdram, ctx, t, s50::scene50_proximity_trigger_start_script_address);
}

// scene50_proximity_trigger_start_script(task, objects): acknowledged: the script, slots 0 and 1
ZEPHR_FUNC void func_80240E30_6778E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!acknowledged(rdram)) return;
    init_script(rdram, ctx, t, proximity_script);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    install50(rdram, ctx, t, s50::scene50_proximity_trigger_wait_slots_address);
}

// scene50_proximity_trigger_wait_slots(task, objects)
ZEPHR_FUNC void func_80240E94_677944(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (slots_ready(rdram, ctx)) install50(rdram, ctx, t, s50::scene50_proximity_trigger_run_script_address);
}

// scene50_proximity_trigger_run_script(task, objects)
ZEPHR_FUNC void func_80240ECC_67797C(uint8_t* rdram, zephr_context* ctx) {
    run_script_then(rdram, ctx, s50::scene50_proximity_trigger_done_address);
}

// scene50_proximity_trigger_done(task, objects)
ZEPHR_FUNC void func_80240F00_6779B0(uint8_t*, zephr_context*) {}

// scene50_doorway_trigger_watch(task, objects): no request pending, the player in the doorway's approach zone
ZEPHR_FUNC void func_80240F0C_6779BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram) || load_u16(rdram, game_state + gs::request_pending) != 0) return;
    if (flag_test(rdram, ctx, 423)) return;
    const float x = data_f32(rdram, doorway_x);
    {
        GuestFrame frame(ctx, 0x20);
        if (call_guest(rdram, ctx, s11::player_in_approach_sector, x, -364.0f, -739.0f, x, -720.0f, 30.0f,
                       uint32_t{0}) == 0)
            return;
    }
    post_request(rdram, ctx);
    const float first = data_f32(rdram, doorway_first);
    write_parameters(rdram, first, data_f32(rdram, doorway_second), first, -720.0f, data_f32(rdram, doorway_block_f04));
    install50(rdram, ctx, t, s50::scene50_doorway_trigger_wait_ack_address);
}

// scene50_doorway_trigger_wait_ack(task, objects): acknowledged: request kind 1
ZEPHR_FUNC void func_80241020_677AD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    if (!acknowledged(rdram)) return;
    store_u16(rdram, game_state + gs::request_kind, 1);
    install50(rdram, ctx, t, s50::scene50_doorway_trigger_start_script_address);
}

// scene50_doorway_trigger_start_script(task, objects): the script, slot 1 only
ZEPHR_FUNC void func_80241070_677B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    init_script(rdram, ctx, t, doorway_script);
    partner_in_slot1(rdram);
    slots_ready(rdram, ctx);
    install50(rdram, ctx, t, s50::scene50_doorway_trigger_run_script_address);
}

// scene50_doorway_trigger_run_script(task, objects)
ZEPHR_FUNC void func_802410C0_677B70(uint8_t* rdram, zephr_context* ctx) {
    run_script_then(rdram, ctx, s50::scene50_doorway_trigger_done_address);
}

// scene50_doorway_trigger_done(task, objects)
ZEPHR_FUNC void func_802410F4_677BA4(uint8_t*, zephr_context*) {}
