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
// A slot count raised after its slot was filled -> 1 while a further slot is
// free. The count names one of ten records, so it is not raised past 10.
int32_t raise_slot_count(uint8_t* rdram, uint32_t count_word) {
    const uint32_t count = word(rdram, count_word);
    if (count >= resource_slots) return 0;
    set_word(rdram, count_word, count + 1);
    return count + 1 < resource_slots ? 1 : 0;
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
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::wait_actor_track_start_address);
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
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::wait_light_track_start_address);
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

// next_resource_slot_ok() -> 1 while the raised count is below 10
ZEPHR_FUNC void func_801CDD20_6C1290(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, raise_slot_count(rdram, g::resource_slot_count));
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
    call_guest(rdram, ctx, s6::set_task_handler, word(rdram, g::actor_layer_task), s60::wait_actor_track_start_address);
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
    call_guest(rdram, ctx, s6::set_task_handler, word(rdram, g::light_layer_task), s60::wait_light_track_start_address);
}

// ignore_light_track_command(a, b)
ZEPHR_FUNC void func_801CDBC8_6C1138(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// ---- the actor layer's resources and the resource (picture) layer ----

namespace {

constexpr uint32_t picture_track = 5;
constexpr uint32_t end_command = 0xDF000000;
constexpr uint32_t actor_record_count = 20, actor_record_size = 224;

void end_list(uint8_t* rdram, uint32_t at) {
    store_u32(rdram, at, end_command);
    store_u32(rdram, at + 4, 0);
}
// Both display lists empty, writing on after the second one's end.
void empty_picture_lists(uint8_t* rdram) {
    end_list(rdram, g::picture_list_a);
    end_list(rdram, g::picture_list_b);
    set_word(rdram, g::picture_list_write_pointer, g::picture_list_b + 8);
}
// Releases `count` slots of `size` bytes through `release`; the count word then 0.
void release_slots(uint8_t* rdram, zephr_context* ctx, uint32_t count_word, uint32_t slots, uint32_t size,
                   uint32_t release) {
    const uint32_t n = word(rdram, count_word);
    if (n == 0) return;
    // The count names slots of a ten-slot array; a larger one is not followed past it.
    for (uint32_t i = 0; i < n && i < resource_slots; ++i) call_guest(rdram, ctx, s60_function(release), slots + size * i);
    set_word(rdram, count_word, 0);
}

}  // namespace

// actor_track_ready() -> the actor layer's ready word
ZEPHR_FUNC void func_801CC30C_6BF87C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::actor_layer_ready_word));
}

// next_buffer_slot_ok() -> 1 while the raised buffer count is below 10
ZEPHR_FUNC void func_801CC334_6BF8A4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, raise_slot_count(rdram, g::actor_buffer_slot_count));
}

// release_actor_track_resources() -> 1: every loaded bank and buffer released,
// the slots, mailboxes and registry reset, the 20 actor records cleared
ZEPHR_FUNC void func_801CC350_6BF8C0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    release_slots(rdram, ctx, g::actor_bank_slot_count, g::actor_bank_slots, 24, s60::release_bank_resources_address);
    release_slots(rdram, ctx, g::actor_buffer_slot_count, g::actor_buffer_slots, 12, s60::release_bank_buffer_address);
    for (uint32_t reset : {s60::reset_event_resource_slots_address, s60::clear_actor_mailbox_slots_address,
                           s60::reset_actor_registry_address})
        call_guest(rdram, ctx, s60_function(reset));
    for (uint32_t j = 0; j < actor_record_count; ++j) {
        store_u8(rdram, g::actor_slot_in_use + j, 0);
        call_guest(rdram, ctx, s6::bzero, g::actor_records + actor_record_size * j, actor_record_size);
    }
    return_s32(ctx, 1);
}

// reset_event_resource_slots(): no banks or buffers, both slot arrays initialised
ZEPHR_FUNC void func_801CC9FC_6BFF6C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::actor_bank_slot_count, 0);
    set_word(rdram, g::actor_buffer_slot_count, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::init_slot_records_24_address), resource_slots, g::actor_bank_slots);
    call_guest(rdram, ctx, s60_function(s60::init_slot_records_12_address), resource_slots, g::actor_buffer_slots);
}

// start_picture_track(task, objects)
ZEPHR_FUNC void func_801CDBF0_6C1160(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    set_word(rdram, g::resource_layer_ready_word, 0);
    set_word(rdram, g::resource_layer_task, 0);
    set_word(rdram, g::resource_layer_objects, 0);
    set_word(rdram, g::resource_slot_count, 0);
    GuestFrame frame(ctx, 0x18);
    reset_track(rdram, ctx, picture_track);
    call_guest(rdram, ctx, s60_function(s60::reset_picture_buffer_slots_address));
    empty_picture_lists(rdram);
    call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::wait_picture_track_start_address);
}

// wait_picture_track_start(task, objects): ready; once the event runs, the track runs
ZEPHR_FUNC void func_801CDC8C_6C11FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0);
    set_word(rdram, g::resource_layer_ready_word, 1);
    GuestFrame frame(ctx, 0x18);
    if (event_running(rdram, ctx))
        call_guest(rdram, ctx, s6::set_task_handler, layer_task, s60::run_picture_track_address);
}

// run_picture_track(task, objects): dispatches track 5 every frame
ZEPHR_FUNC void func_801CDCD0_6C1240(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::resource_layer_task, arg_u32(ctx, 0));
    set_word(rdram, g::resource_layer_objects, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    dispatch(rdram, ctx, g::resource_layer_commands, picture_track, g::resource_layer_command_record);
}

// release_picture_track() -> 1: empty lists, every loaded picture buffer released
ZEPHR_FUNC void func_801CDD3C_6C12AC(uint8_t* rdram, zephr_context* ctx) {
    empty_picture_lists(rdram);
    GuestFrame frame(ctx, 0x18);
    release_slots(rdram, ctx, g::resource_slot_count, g::picture_buffer_slots, 12, s60::release_bank_buffer_address);
    call_guest(rdram, ctx, s60_function(s60::reset_picture_buffer_slots_address));
    return_s32(ctx, 1);
}

// reset_picture_buffer_slots()
ZEPHR_FUNC void func_801CDDF8_6C1368(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::resource_slot_count, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::init_slot_records_12_address), resource_slots, g::picture_buffer_slots);
}

// restart_picture_track(a, b): the resource layer's task back to waiting
ZEPHR_FUNC void func_801CDE34_6C13A4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, word(rdram, g::resource_layer_task),
               s60::wait_picture_track_start_address);
}
