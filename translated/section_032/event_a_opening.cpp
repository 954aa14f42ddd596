// Event A's opening: the set-up (once the bank is loaded, and only while the
// event has not played) with its three objects, the cut-scene start with the
// first view, the player's walk and two child tasks, and three action steps.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t played_flag = 0x78;
constexpr uint32_t hand_over_flag = 0x73;
constexpr uint32_t partner_flag = 0x77;
constexpr uint32_t already_played = 0x802426EC;
constexpr uint32_t trigger = 0x80241928;
constexpr uint32_t step_1 = 0x80241B50;
constexpr uint32_t child_task_a = 0x8025A270;  // scene32_event_a_child_tasks
constexpr uint32_t child_task_b = 0x8025A274;
constexpr uint32_t glow_setup = 0xC017B710;  // section 11's set-up 0x8017B710 marked as a set-up record

// Objects 0 and 1: the glowing pair of bank 646 with their colours.
void fill_glow_object(uint8_t* rdram, uint32_t index, const std::array<uint8_t, 4>& colour) {
    const uint32_t record = small_record(rdram, object(rdram, object_array, index));
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x500);
    store_u32(rdram, record + kind::display, glow_setup);
    store_f32(rdram, record + kind::scale_x, 1.0f);
    store_f32(rdram, record + kind::scale_y, 1.0f);
    store_f32(rdram, record + kind::scale_z, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, colour[i]);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}

// An action step: once no action runs, the action (after the sound, when one is given) and the next step.
void action_step(uint8_t* rdram, zephr_context* ctx, uint32_t sound_id, uint32_t number, const ActionBlock& block,
                 uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    if (sound_id != 0) sound(rdram, ctx, sound_id);
    start_action(rdram, ctx, number, block);
    set_handler(rdram, ctx, t, next);
}

}  // namespace

// scene32_event_a_setup(task, objects): once the bank is loaded: idle when the event has played, else the objects
// and the trigger
ZEPHR_FUNC void func_80241550_60E2D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, played_flag)) {
        set_handler(rdram, ctx, t, already_played);
        return;
    }
    create_keyed_scenery(rdram, ctx, t, 0x80000600);
    create_keyed_scenery(rdram, ctx, t, 0x80000600);
    create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    set_bank_entry(rdram, ctx, t, 0, 646, 4);
    fill_glow_object(rdram, 0, {0, 255, 166, 255});
    set_bank_entry(rdram, ctx, t, 1, 646, 3);
    fill_glow_object(rdram, 1, {0, 255, 255, 255});
    set_bank_entry(rdram, ctx, t, 2, 660, 0);
    fill_lit_scenery(rdram, ctx, object(rdram, object_array, 2), -42.0f, 0.0f, 272.0f, true);
    flag_clear(rdram, ctx, hand_over_flag);
    flag_clear(rdram, ctx, partner_flag);
    set_handler(rdram, ctx, t, trigger);
}

// scene32_event_a_start_cutscene(task, objects): once actions may start: the first view, the walk (action 6) and the
// two child tasks
ZEPHR_FUNC void func_802419BC_60E73C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80258290, 421, {-72.0f, 16.0f, 0x80258554, 0x80258558, 0x8025855C, 312.0f}});
    start_action(rdram, ctx, 6,
                 walk_block(-58.0f, f32_at(rdram, 0x80258560), 0.0f, 0x1100, 0x0168003E, 1.0f, 0, 150).u16_at(0x1C, 0x0C00));
    create_child_task_in(rdram, ctx, t, 0x80252094, child_task_a);
    create_child_task_in(rdram, ctx, t, 0x802520A8, child_task_b);
    set_handler(rdram, ctx, t, step_1);
}

// scene32_event_a_step_1(task, objects): action 3 once no action runs
ZEPHR_FUNC void func_80241B50_60E8D0(uint8_t* rdram, zephr_context* ctx) {
    action_step(rdram, ctx, 0, 3, pose_block(0x1000, 0x04100045, 1.0f, 10), 0x80241BBC);
}

// scene32_event_a_step_2(task, objects): action 4 once no action runs
ZEPHR_FUNC void func_80241BBC_60E93C(uint8_t* rdram, zephr_context* ctx) {
    action_step(rdram, ctx, 0, 4, pose_block(0, 0x04100045, 3.0f), 0x80241C1C);
}

// scene32_event_a_step_3(task, objects): sound 425 and action 4 once no action runs, then the fade of objects 0 and 1
ZEPHR_FUNC void func_80241C1C_60E99C(uint8_t* rdram, zephr_context* ctx) {
    action_step(rdram, ctx, 425, 4, pose_block(0, 0x04100046, 3.0f), 0x80241C88);
}
