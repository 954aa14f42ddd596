// A combatant's special mode: the dispatcher that picks the mode's entry, the
// entries of modes 1 and 2, the mode-1 strike that lands once per phase when
// the opponent is within twice the reach, and the state that waits for the
// model's contact. Every state first hands a knocked-out combatant back to
// the fight layer and does nothing in fight phase 15.
#include "special_modes.h"

#include <algorithm>
#include <iterator>

#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// These are guest code addresses, not data. The two state addresses are handed to install, while
// mode5_routine and strike_resolution go through LOOKUP_FUNC and are called directly.
constexpr uint32_t mode1_prepare_state = 0x8036EA80, mode5_routine = 0x8036F084, mode2_state = 0x8036F40C;
constexpr uint32_t strike_resolution = 0x8036445C;
constexpr uint32_t mode2_triple = 0x80387B70;
constexpr uint16_t type_285 = 285;
// Byte offsets into the model, each holding a float. The strike state reads the second one when
// the combatant is in stance 3 and the first one otherwise.
constexpr uint32_t reach = 0x58, reach_stance_3 = 0x5C;
constexpr uint8_t strike_phase_landed = 2;
constexpr uint32_t shielded_motions[4] = {0x01900056, 0x01900057, 0x01900058, 0x01900059};

// Replaces bits 3-4 of the status byte and keeps the rest: 0xFF with phase 2 becomes 0xE7 | 0x10 =
// 0xF7. The phase is not masked, so it must be 0 to 3; a 4 would spill into bit 5.
void set_strike_phase(uint8_t* rdram, uint32_t record, uint8_t phase) {
    const uint8_t b = load_u8(rdram, record + rec::status_byte_3);
    store_u8(rdram, record + rec::status_byte_3, static_cast<uint8_t>((b & 0xE7) | (phase << 3)));
}
// Opens its own guest frame, so a caller needs none for this call. Callers test just the low 16
// bits of the result, where zero means the motion is still running.
uint32_t animate(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::animate_model, objects, model));
}

}  // namespace

namespace velquora::section156 {

bool special_state_may_act(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t own = record_of(rdram, task);
    // The knock-out test comes before the phase test, so a downed combatant is handed back even in
    // phase 15. Callers must return at once on false.
    if (is_down(rdram, own)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_set_stance_and_start_action_address), task, objects);
        return false;
    }
    return load_u8(rdram, g::game_state + fight_phase) != phase_stopped;
}

bool pending_action_started(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t second_argument) {
    // The low three bits of this halfword are bits 16-18 of the status word. They are compared as
    // a number, so 0x000D matches (13 & 7 = 5) and 0x0004 does not.
    if ((load_u16(rdram, record_of(rdram, task) + rec::status) & 7) != 5) return false;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_action_task_address), task, second_argument);
    return true;
}

}  // namespace velquora::section156

// combatant_mode_dispatch(task, object array)
ZEPHR_FUNC void func_8036E960_812580(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!special_state_may_act(rdram, ctx, task, objects)) return;
    uint32_t entry = 0;
    // The mode is read after the guard has passed. Mode 3 has no entry here and returns through
    // the default like mode 0, so entry is never 0 at the lookup below.
    switch (load_u8(rdram, record_of(rdram, task) + rec::special_mode)) {
    case 1: entry = velquora::section_156::combatant_mode1_entry_address; break;
    case 2: entry = velquora::section_156::combatant_mode2_entry_address; break;
    case 4: entry = s20::combatant_mode4_routine_address; break;
    case 5: entry = mode5_routine; break;
    default: return;  // 0, 3 and 6..255 stay with the fight layer
    }
    GuestFrame frame(ctx, 0x18);
    // The entry is called, not installed, so it runs within this same call; the entries of modes 1
    // and 2 then install the state that follows.
    call_guest(rdram, ctx, LOOKUP_FUNC(entry), task, objects);
}

// combatant_mode1_entry(task, object array)
ZEPHR_FUNC void func_8036EA3C_81265C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    install(rdram, ctx, task, mode1_prepare_state);
}

// combatant_mode2_entry(task, object array)
ZEPHR_FUNC void func_8036F348_812F68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // A task of another type leaves with its status bits untouched and no new state installed.
    if (load_u16(rdram, task + task_type) != type_285) return;
    const uint32_t own = record_of(rdram, task), triple = module_data(mode2_triple);
    // Two words come from the module's data and the third from the combatant's own record. They
    // are loaded as raw words, so their bits reach the call unconverted.
    const uint32_t v0 = load_u32(rdram, triple), v1 = load_u32(rdram, triple + 4), v2 = load_u32(rdram, own + rec::rate);
    const uint8_t b = load_u8(rdram, own + rec::status_byte_1);
    // Sets the two-bit field in bits 5-6 to 2 and keeps the other bits: 0x3F becomes 0x1F | 0x40 =
    // 0x5F.
    store_u8(rdram, own + rec::status_byte_1, static_cast<uint8_t>((b & 0x9F) | 0x40));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_mask, objects, v0, v1, v2);
    install(rdram, ctx, task, mode2_state);
}

// combatant_mode1_strike_state(task, object array)
ZEPHR_FUNC void func_8036EBB8_8127D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    // Cleared ahead of the guards, so it is reset even on a pass where the state goes on to do
    // nothing else.
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (!special_state_may_act(rdram, ctx, task, objects)) return;
    if (pending_action_started(rdram, ctx, task, objects)) return;

    const float f = load_f32(rdram, model + model_speed);
    const uint16_t frame_now = load_u16(rdram, model + model_frame);
    GuestFrame frame(ctx, 0x18);
    // Scales a frame number by the model's speed, drops the fraction, cuts it to 16 bits and lets
    // round_u16_scaled make the final edge. At speed 1.5 the inputs to that call are 4 (from 4.5)
    // and 19 (from 19.5).
    const auto window_edge = [&](float frames) {
        const int32_t k = zephr::trunc_to_s32(static_cast<double>(f * frames));
        return static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, static_cast<uint32_t>(static_cast<uint16_t>(k))));
    };
    const uint16_t k3 = window_edge(3.0f), k13 = window_edge(13.0f);
    // The action starts on an exact match with the first edge, whereas the effect is spawned on
    // each pass from the first edge to the last, both included.
    if (frame_now == k3) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, uint32_t{4});
    if (k3 <= frame_now && frame_now <= k13) call_guest(rdram, ctx, velquora::section_156::spawn_part28_effect, task, objects);

    // Phase 2 is the latch that stops a second hit: once it is set below, later passes skip the
    // whole strike test and just animate.
    if (status_field(rdram, own, bits::posture_shift, bits::posture_mask) != strike_phase_landed) {
        const bool stance_3 = status_field(rdram, own, bits::mirror_shift, bits::mirror_mask) == 3;
        const float r = load_f32(rdram, model + (stance_3 ? reach_stance_3 : reach));
        const uint32_t opponent = opponent_of(rdram, task);
        const uint32_t opponent_model = model_of(rdram, opponent);
        // A missing opponent model yields motion 0, which is not in the shielded list, so it does
        // not block the strike.
        const uint32_t motion = missing(opponent_model) ? 0 : load_u32(rdram, opponent_model + model_motion);
        const bool shielded = std::find(std::begin(shielded_motions), std::end(shielded_motions), motion) != std::end(shielded_motions);
        // The comparison is strict: with a reach of 100 a distance of 199 hits and 200 does not. A
        // miss or a shielded opponent leaves the phase alone, so the test is repeated on the next
        // pass.
        if (2.0 * static_cast<double>(r) > static_cast<double>(load_f32(rdram, g::game_state + fight::gs::distance)) && !shielded) {
            uint16_t reference = load_u16(rdram, g::game_state + fight::gs::side_facing);
            // Angles run to 8192 for a full turn, so adding 4096 turns the reference half way
            // round for the second side.
            if (!is_first_side(rdram, task)) reference = static_cast<uint16_t>(reference + 4096);
            const uint32_t kind = first_kind_record(rdram, opponent);
            const uint16_t yaw = missing(kind) ? 0 : load_u16(rdram, kind + kind_yaw);
            // Adding 1024, half a quarter turn, centres sector 0 on the reference. A difference of
            // 0 gives 1024 >> 11 = 0, 4096 gives 5120 >> 11 = 2, and 7168 wraps to 0. The 16-bit
            // wrap is harmless because 65536 is a multiple of 8192.
            const auto d = static_cast<uint16_t>(yaw - reference + 1024);
            const auto sector = static_cast<uint8_t>((d & 0x1FFF) >> 11);
            // Direction and level are written to the opponent's record before the resolution
            // routine is called.
            store_u8(rdram, other + rec::hit_direction, sector);
            store_u8(rdram, other + rec::hit_level, 4);
            // The resolution call is given the shared object array, so that array is filled for
            // the opponent first and refilled for this task afterwards. Without the second refill
            // the rest of this state would run with the opponent's objects in it.
            refill_objects(rdram, ctx, opponent);
            call_guest(rdram, ctx, LOOKUP_FUNC(strike_resolution), opponent, g::task_object_array, uint32_t{sector}, uint32_t{1});
            refill_objects(rdram, ctx, task);
            set_strike_phase(rdram, own, strike_phase_landed);
        }
    }
    // The state stays installed until the motion reports its end; only then are the top three bits
    // of status byte 2 cleared and the next handler installed.
    if ((animate(rdram, ctx, objects, model) & 0xFFFF) == 0) return;
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    install(rdram, ctx, task, s20::combatant_clear_status_and_step_address);
}

// combatant_contact_wait_state(task, object array)
ZEPHR_FUNC void func_8036F898_8134B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (!special_state_may_act(rdram, ctx, task, objects)) return;
    // The second argument here is the model, where the strike state passes the object array.
    if (pending_action_started(rdram, ctx, task, model)) return;
    set_strike_phase(rdram, own, 1);
    // Writes 1 into the top three bits and keeps the lower five, so 0xFF becomes 0x3F. This and
    // strike phase 1 are renewed on each pass that gets beyond the guards.
    store_u8(rdram, own + rec::status_byte_2, static_cast<uint8_t>((load_u8(rdram, own + rec::status_byte_2) & 0x1F) | 0x20));
    if ((animate(rdram, ctx, objects, model) & 0xFFFF) != 0) {
        set_strike_phase(rdram, own, 0);
        // The mode must go back to 0 along with the strike phase, or the dispatcher would still
        // find a mode to enter after the control handler takes over.
        store_u8(rdram, own + rec::special_mode, 0);
        GuestFrame frame(ctx, 0x18);
        install(rdram, ctx, task, s20::combatant_control_handler_address);
    }
    // Reached whether or not the motion has ended, but not after an early return above, which
    // leaves the flag as it was.
    store_u8(rdram, own + rec::bounds_notified, 0);
}
