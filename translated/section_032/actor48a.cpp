// Actor 48a of event A: placed once, woken by the event's flag 0x73, then
// moved on by its model and query steps, messages, fixed views and its own
// counter; it signals actor 87b on flag 0x77 and event A back on 0x73. Also
// the five empty end states of the actors, event B and the fight start.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t hand_over_flag = 0x73;
constexpr uint32_t partner_flag = 0x77;
}  // namespace

// scene32_spawn_actor48a(model record) -> the actor's task, or 0 when no actor record is free
ZEPHR_FUNC void func_802426F8_60F478(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x80242730)));
}

// scene32_actor48a_place(task, objects): at (-59.5, 0.0, [0x802585E8]) facing 0x1B1C
ZEPHR_FUNC void func_80242730_60F4B0(uint8_t* rdram, zephr_context* ctx) {
    place_actor(rdram, ctx, -59.5f, 0.0f, 0x802585E8, 0x1B1C, 0x802520BC, 0x802427E8);
}

// scene32_actor48a_wait_signal(task, objects): the model step; flag 0x73 taken starts the next motion
ZEPHR_FUNC void func_802427E8_60F568(uint8_t* rdram, zephr_context* ctx) {
    take_flag(rdram, ctx, true, hand_over_flag, 0x802520C8, 0x80242874);
}

// scene32_actor48a_wait_step(task, objects): once the motion ends, the first message
ZEPHR_FUNC void func_80242874_60F5F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) return;
    start_message(rdram, ctx, section, 0x80252134);
    set_handler(rdram, ctx, t, 0x802428C0);
}

// scene32_actor48a_talk_view(task, objects): after the message, a view and the second message
ZEPHR_FUNC void func_802428C0_60F640(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80258450, 886, {0x802585EC, 0x802585F0, 0x802585F4, 0x802585F8, 16.5f, 0x802585FC}});
    start_message(rdram, ctx, section, 0x80252164);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x802429D8);
}

// scene32_actor48a_set_player(task, objects): the player put at (-61.0, [0x80258600]) once; on with the message closed
ZEPHR_FUNC void func_802429D8_60F758(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + task::work_90) == 0) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            store_f32(rdram, player + kind::x, -61.0f);
            store_f32(rdram, player + kind::z, f32_at(rdram, 0x80258600));
        }
        store_u16(rdram, t + task::work_90, 1);
    }
    if (message_idle(rdram, ctx)) set_handler(rdram, ctx, t, 0x80242A54);
}

// scene32_actor48a_second_talk(task, objects): the motion ended and no message: a view and the third message
ZEPHR_FUNC void func_80242B14_60F894(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80258490, 941, {0x80258604, 0x80258608, 0x8025860C, -61.5f, 16.5f, 0x80258610}});
    start_message(rdram, ctx, section, 0x80252244);
    set_handler(rdram, ctx, t, 0x80242C3C);
}

// scene32_actor48a_timed_talk(task, objects): 90 frames of model steps, the message at count 90 (no step then), after
// it the motion's end with no message brings a view
ZEPHR_FUNC void func_80242DCC_60FB4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    if (c < 90) {
        animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));
        return;
    }
    if (c == 90) {
        start_message(rdram, ctx, section, 0x802522C0);
        return;
    }
    if (!step_done_and_quiet(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80258510, 1008, {-115.0f, 0x80258628, 0x8025862C, 0x80258630, 23.0f, 0x80258634}});
    set_handler(rdram, ctx, t, 0x80242F38);
}

// scene32_actor48a_wait_message(task, objects): on once the message has closed
ZEPHR_FUNC void func_80242FE8_60FD68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (message_idle(rdram, ctx)) set_handler(rdram, ctx, t, 0x80243020);
}

// scene32_actor48a_signal_partner(task, objects): once the motion ends, flag 0x77 for actor 87b and the next motion
ZEPHR_FUNC void func_802430D4_60FE54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    flag_set(rdram, ctx, partner_flag);
    set_parts_motion(rdram, ctx, objects, own(0x80252104));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024315C);
}

// scene32_rest_actor48a(task, objects), scene32_rest_actor87b, scene32_rest_event_b, scene32_rest_actor48c,
// scene32_rest_fight: where those chains end
ZEPHR_FUNC void func_8024324C_60FFCC(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80243414_610194(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80243F64_610CE4(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80244610_611390(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80244BF0_611970(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
