// The animation sequence step of a task's model: a chain of entries, each put
// on the model's parts, played to its end and followed by the next entry, at
// once or through a blend; and the combatant's form, which takes the rate and
// the mode flip from the task's combatant record.
#include "field_calls.h"
#include "velquora/section_014/combatant_records.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace model = velquora::section14::combatant::sequence_model;
namespace entry = velquora::section14::combatant::sequence_entry;
constexpr uint32_t parts_but_18_to_20 = 0x00E3FFFF;
constexpr uint16_t flipped_mode_bit = 0x10;
constexpr uint32_t record_rate = velquora::section14::combatant::record::rate,
                   record_status = velquora::section14::combatant::record::status;
constexpr uint32_t flip_bits = (1u << 21) | (1u << 22);

struct Triple {
    uint32_t id, halves, rate;  // the three argument words
};
// The triple an entry names: its start frame through round_u16_scaled, its mode flipped on request.
Triple entry_triple(uint8_t* rdram, zephr_context* ctx, uint32_t e, uint32_t rate_bits, bool flip) {
    uint32_t frame;
    {
        GuestFrame f(ctx, 0x18);
        frame = static_cast<uint32_t>(call_guest(rdram, ctx, s6::round_u16_scaled, load_u16(rdram, e + entry::start_frame))) & 0xFFFF;
    }
    uint16_t mode = load_u16(rdram, e + entry::mode);
    if (flip) mode ^= flipped_mode_bit;
    return {load_u32(rdram, e + entry::animation_id), frame << 16 | mode, rate_bits};
}
bool blend_into(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t m, const Triple& t, uint32_t frames) {
    GuestFrame f(ctx, 0x20);
    return call_guest(rdram, ctx, play_animation_request, parts, m, t.id, t.halves, t.rate, frames & 0xFFFF) != 0;
}

}  // namespace

// step_animation_sequence(task, parts, rate, flip): v0 = 1 once the last entry has played to its end.
ZEPHR_FUNC void func_801DB480_58CF10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parts = arg_u32(ctx, 1);
    const uint32_t rate_bits = arg_u32(ctx, 2);
    const bool flip = (arg_u32(ctx, 3) & 0xFF) != 0;
    const uint32_t m = missing(task) ? 0 : model_record(rdram, task);
    // The game does not check the model or the entry: without them the step does nothing.
    if (missing(m)) return return_u32(ctx, 0);
    const uint16_t state = load_u16(rdram, m + model::state);
    const uint32_t e = load_u32(rdram, m + model::entry);
    if (missing(e)) return return_u32(ctx, 0);
    const uint32_t next = load_u32(rdram, e + entry::next);
    if (state == 3) {
        if (blend_into(rdram, ctx, parts, m, entry_triple(rdram, ctx, e, rate_bits, flip), load_u16(rdram, m + model::blend_frames))) {
            store_u32(rdram, m + model::entry, e);
            store_u16(rdram, m + model::state, 0);
        }
        return return_u32(ctx, 0);
    }
    if (state == 2) {
        const Triple t = entry_triple(rdram, ctx, e, rate_bits, flip);
        store_u32(rdram, m + model::triple, t.id);
        store_u16(rdram, m + model::frame, static_cast<uint16_t>(t.halves >> 16));
        store_u16(rdram, m + model::mode, static_cast<uint16_t>(t.halves));
        store_u32(rdram, m + model::rate, t.rate);
        {
            GuestFrame f(ctx, 0x18);
            call_guest(rdram, ctx, set_parts_animation_by_mask, parts, load_u32(rdram, m + model::triple),
                       load_u32(rdram, m + model::frame), load_u32(rdram, m + model::rate), parts_but_18_to_20);
        }
        store_u16(rdram, m + model::state, 0);
    }
    if (state == 0 || state == 2) {
        if (step_model(rdram, ctx, parts, m) == 0) return return_u32(ctx, 0);
        if (next == 0) return return_u32(ctx, 1);
        if (load_u16(rdram, e + entry::blend_frames) != 0) {
            store_u16(rdram, m + model::state, 1);
        } else {
            store_u32(rdram, m + model::entry, next);
            store_u16(rdram, m + model::state, 2);
        }
        return return_u32(ctx, 0);
    }
    // State 1 and any other value: the blend into the next entry.
    if (missing(next)) return return_u32(ctx, 0);
    if (blend_into(rdram, ctx, parts, m, entry_triple(rdram, ctx, next, rate_bits, flip), load_u16(rdram, e + entry::blend_frames))) {
        store_u32(rdram, m + model::entry, next);
        store_u16(rdram, m + model::state, 0);
    }
    return_u32(ctx, 0);
}

// step_combatant_animation_sequence(task, parts, use record rate): the rate and
// flip from the task's combatant record.
ZEPHR_FUNC void func_801DB6B8_58D148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parts = arg_u32(ctx, 1);
    const bool record_rate_wanted = (arg_u32(ctx, 2) & 0xFF) != 0;
    const uint32_t record = game_state + (task == combatant_task(rdram) ? 0x44Cu : 0x7E8u);
    const uint32_t rate_bits = record_rate_wanted ? load_u32(rdram, record + record_rate) : std::bit_cast<uint32_t>(1.0f);
    const uint32_t flip = (load_u32(rdram, record + record_status) & flip_bits) == flip_bits ? 1 : 0;
    GuestFrame f(ctx, 0x18);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(0x801DB480), task, parts, rate_bits, flip)));
}
