#include "velquora/event_overlay/families.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

// ---- primitives ----------------------------------------------------------------

namespace {

// The link address of each section that holds family rows: all event
// overlays load at 0x801E1BE0.
constexpr uint32_t event_overlay_slot = 0x801E1BE0;

constexpr uint32_t service_routes[static_cast<size_t>(Service::count)] = {
    s60::event_waits_satisfied_address,
    s60::get_event_track_address,
    s60::copy_event_track_address,
    s60::clear_event_waits_address,
    s60::arm_event_waits_address,
    s60::event_clock_reached_us_address,
    s285::start_timed_message_address,
    s285::run_timed_message_address,
    s285::play_event_sound_address,
};

zephr_func_t* service(Service which) { return LOOKUP_FUNC(service_routes[static_cast<size_t>(which)]); }

void store_home_words(uint8_t* rdram, zephr_context* ctx, uint32_t home) {
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
}

void run_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const GateAction& action) {
    switch (action.kind) {
    case GateAction::Kind::none:
        break;
    case GateAction::Kind::timed_message:
        // f12 = the delay, a1 = the record; a0 stays as it stands.
        set_f32(ctx, 12, action.delay);
        ctx->r5 = guest_word(module_address(section, action.value));
        service(Service::start_timed_message)(rdram, ctx);
        break;
    case GateAction::Kind::sound:
        call_guest(rdram, ctx, service(Service::play_event_sound), action.value);
        break;
    case GateAction::Kind::clear_word:
        store_u32(rdram, module_address(section, action.value), 0);
        break;
    }
}

}  // namespace

uint32_t module_address(uint16_t section, uint32_t address) {
    return zephr::game_section_addresses()[section] + (address - event_overlay_slot);
}
uint32_t module_u32(const uint8_t* rdram, uint16_t section, uint32_t address) {
    return load_u32(rdram, module_address(section, address));
}
float module_f32(const uint8_t* rdram, uint16_t section, uint32_t address) {
    return load_f32(rdram, module_address(section, address));
}
double module_f64(const uint8_t* rdram, uint16_t section, uint32_t address) {
    const uint64_t high = module_u32(rdram, section, address);
    const uint64_t low = module_u32(rdram, section, address + 4);
    return std::bit_cast<double>(high << 32 | low);
}

uint32_t service_address(Service which) { return service_routes[static_cast<size_t>(which)]; }

HandlerFrame::HandlerFrame(uint8_t* rdram, zephr_context* ctx, uint32_t size, uint32_t ra_offset)
    : rdram_(rdram), ctx_(ctx), size_(size), ra_offset_(ra_offset) {
    ctx_->r29 = guest_word(ctx_->r29 - size_);
    store_u32(rdram_, at(ra_offset_), static_cast<uint32_t>(ctx_->r31));
    store_home_words(rdram_, ctx_, at(size_));
}

HandlerFrame::~HandlerFrame() {
    ctx_->r31 = guest_word(load_u32(rdram_, at(ra_offset_)));
    ctx_->r29 = guest_word(ctx_->r29 + size_);
}

uint32_t HandlerFrame::at(uint32_t offset) const { return static_cast<uint32_t>(ctx_->r29) + offset; }

bool event_clock_reached_us(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return call_guest(rdram, ctx, service(Service::event_clock_reached_us), DoubleWord{microseconds}) != 0;
}

// ---- the families ------------------------------------------------------------

void constant_handler(uint8_t* rdram, zephr_context* ctx, int32_t result) {
    store_home_words(rdram, ctx, static_cast<uint32_t>(ctx->r29));
    return_s32(ctx, result);
}

void waits_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const bool satisfied = call_guest(rdram, ctx, service(Service::event_waits_satisfied)) != 0;
    return_s32(ctx, satisfied ? row.n + 1 : row.n);
}

void timed_message_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const bool finished = call_guest(rdram, ctx, service(Service::run_timed_message)) != 0;
    return_s32(ctx, finished ? row.n + 1 : row.n);
}

void clear_waits_step(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, service(Service::clear_event_waits));
    return_s32(ctx, row.n);
}

void arm_waits_step(uint8_t* rdram, zephr_context* ctx, const ArmWaitsRow& row) {
    HandlerFrame frame(rdram, ctx, arm_waits_frame_size[row.count], small_frame_ra);
    if (row.clears_first) call_guest(rdram, ctx, service(Service::clear_event_waits));
    const uint32_t copy = frame.at(arm_waits_copy_offset(row.count));
    for (uint32_t word = 0; word < 3 * row.count; ++word)
        store_u32(rdram, copy + 4 * word, module_u32(rdram, row.section, row.list + 4 * word));
    call_guest(rdram, ctx, service(Service::arm_event_waits), row.count, copy);
    return_s32(ctx, row.n);
}

void clock_gate(uint8_t* rdram, zephr_context* ctx, const ClockGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    run_action(rdram, ctx, row.section, row.action);
    return_s32(ctx, row.n + 1);
}

void timed_message_start(uint8_t* rdram, zephr_context* ctx, const TimedMessageStartRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (row.clears_first) call_guest(rdram, ctx, service(Service::clear_event_waits));
    run_action(rdram, ctx, row.section, GateAction{GateAction::Kind::timed_message, row.delay, row.record});
    return_s32(ctx, row.n);
}

void track_copy_gate(uint8_t* rdram, zephr_context* ctx, const TrackCopyGateRow& row) {
    HandlerFrame frame(rdram, ctx, track_copy_frame_size, small_frame_ra);
    const uint32_t copy = frame.at(track_copy_offset);
    // The copy's result is not tested: every member passes a track of 0 to 8.
    call_guest(rdram, ctx, service(Service::copy_event_track), row.track, copy);
    if (load_s32(rdram, copy + 0xC) < row.threshold) return return_s32(ctx, row.n);
    run_action(rdram, ctx, row.section, row.action);
    return_s32(ctx, row.n + 1);
}

void sound_step(uint8_t* rdram, zephr_context* ctx, const SoundStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    for (uint32_t i = 0; i < row.sound_count; ++i)
        call_guest(rdram, ctx, service(Service::play_event_sound), row.sounds[i]);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
