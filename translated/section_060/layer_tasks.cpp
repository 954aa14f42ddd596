// The layer tasks of the actor (track 4), light (track 1) and resource
// (track 5) layers: start and run handlers, the ready words the event task's
// load state polls, the wait handlers between the start and the run, the
// restart and do-nothing routines their command tables name. The resource
// layer's start and run handlers are not written yet.
#include "event_calls.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;

constexpr uint32_t actor_track = 4, light_track = 1;
constexpr uint32_t resource_slots = 10;

void reset_track(uint8_t* rdram, zephr_context* ctx, uint32_t track) {
    call_guest(rdram, ctx, s60_function(s60::reset_event_track_address), track);
}
void dispatch(uint8_t* rdram, zephr_context* ctx, uint32_t table, uint32_t track, uint32_t record) {
    call_guest(rdram, ctx, s60_function(s60::dispatch_track_command_address), table, track, record);
}

}  // namespace

// start_actor_layer(task, objects)
ZEPHR_FUNC void func_801CC210_6BF780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, g::actor_layer_ready_word, 0);
    set_word(rdram, g::actor_layer_task, 0);
    set_word(rdram, g::actor_layer_objects, 0);
    reset_track(rdram, ctx, actor_track);
    call_guest(rdram, ctx, s60_function(s60::reset_event_resource_slots_address));  // the actor slot records
    call_guest(rdram, ctx, s60_function(s60::clear_actor_mailbox_slots_address));
    call_guest(rdram, ctx, s60_function(s60::reset_actor_registry_address));
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, wait_actor_layer);
}

// run_actor_layer(task, objects): dispatches track 4 every frame.
ZEPHR_FUNC void func_801CC2C8_6BF838(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::actor_layer_task, arg_u32(ctx, 0));
    set_word(rdram, g::actor_layer_objects, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    dispatch(rdram, ctx, g::actor_layer_commands, actor_track, g::actor_layer_command_record);
}

// empty_event_hook2(a, b)
ZEPHR_FUNC void func_801CCCC8_6C0238(uint8_t*, zephr_context*) {}

// start_light_layer(task, objects)
ZEPHR_FUNC void func_801CCD20_6C0290(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, g::light_layer_ready_word, 0);
    call_guest(rdram, ctx, s60_function(s60::init_event_light_object_address));
    reset_track(rdram, ctx, light_track);
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, wait_light_layer);
}

// run_light_layer(task, objects): dispatches track 1, turns the lights and uploads them.
// The light command record is 0x801E0CF8; 0x801E0BF8 would lie over directional light 3.
ZEPHR_FUNC void func_801CCDAC_6C031C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::light_layer_task, arg_u32(ctx, 0));
    set_word(rdram, g::light_layer_objects, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    dispatch(rdram, ctx, g::light_layer_commands, light_track, g::light_layer_command_record);
    call_guest(rdram, ctx, s60_function(s60::step_light_direction_drift_address));
    call_guest(rdram, ctx, s60_function(s60::build_light_display_list_address));
}

// light_layer_ready() -> the light layer's ready word
ZEPHR_FUNC void func_801CCE00_6C0370(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::light_layer_ready_word));
}

// Do-nothing command-table routines of the light and resource layers (a, b).
ZEPHR_FUNC void func_801CDB88_6C10F8(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_801CDE28_6C1398(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_801CDE68_6C13D8(uint8_t*, zephr_context*) {}

// resource_layer_ready() -> the resource layer's ready word
ZEPHR_FUNC void func_801CDD14_6C1284(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::resource_layer_ready_word));
}

// next_resource_slot_ok() -> 1 while the raised count is below 10. The count
// names one of ten records, so it is not raised past 10.
ZEPHR_FUNC void func_801CDD20_6C1290(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = word(rdram, g::resource_slot_count);
    if (count >= resource_slots) return return_s32(ctx, 0);
    set_word(rdram, g::resource_slot_count, count + 1);
    return_s32(ctx, count + 1 < resource_slots ? 1 : 0);
}

// ---- the wait handlers and the command-table routines ----

namespace {

namespace s11 = velquora::section_11;

bool event_running(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, s60_function(s60::event_is_running_address)) != 0;
}
// The routines that ignore a command keep their two arguments in the caller's home slots.
void home_arguments(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

}  // namespace

// wait_actor_track_start(task, objects): ready; once the event runs, the
// second segment's actor records are freed and the track runs
ZEPHR_FUNC void func_801CC278_6BF7E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    set_word(rdram, g::actor_layer_ready_word, 1);
    GuestFrame frame(ctx, 0x18);
    if (!event_running(rdram, ctx)) return;
    call_guest(rdram, ctx, s60_function(s11::clear_actor_slots_address));
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::run_actor_layer_address);
}

// restart_actor_track(a, b): the actor layer's task back to waiting
ZEPHR_FUNC void func_801CCCD4_6C0244(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, word(rdram, g::actor_layer_task), wait_actor_layer);
}

// ignore_actor_track_command(a, b)
ZEPHR_FUNC void func_801CCD08_6C0278(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// wait_light_track_start(task, objects): ready, the drift channels cleared
// every frame; once the event runs, the track runs
ZEPHR_FUNC void func_801CCD60_6C02D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    set_word(rdram, g::light_layer_ready_word, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::clear_effect_channels_address));
    if (event_running(rdram, ctx)) call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::run_light_layer_address);
}

// restart_light_track(a, b): the light layer's task back to waiting
ZEPHR_FUNC void func_801CDB94_6C1104(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, word(rdram, g::light_layer_task), wait_light_layer);
}

// ignore_light_track_command(a, b)
ZEPHR_FUNC void func_801CDBC8_6C1138(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
