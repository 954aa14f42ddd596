// What a combatant's actions give the player besides the picture: the
// controller rumble of a combatant task, the combatant's sounds with the
// remapping of sound ids, and a sound played where the combatant stands.
#include <optional>

#include "fight_rules.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/input_records.h"
#include "velquora/section_014.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s20 = velquora::section_20;
namespace pad = velquora::kernel::controller_state;
namespace inputs = velquora::section11::input_records;

constexpr uint32_t task_pad = 0x68;  // word: the task's pad, a record in ControllerState layout
constexpr uint32_t point_x = 0x04, point_y = 0x08, point_z = 0x0C;  // f32 of a kind record: its position

// Sound 641 becomes a surface-specific id for some object types; against an
// opponent of type 244..246 the ids 947..957 and 635 become others.
constexpr uint16_t surface_sound = 641;
constexpr uint16_t remapped_first = 947, remapped_last = 957, remapped_single = 635;
constexpr uint16_t remapping_type_first = 244, remapping_type_last = 246;

bool remapped(uint16_t id, uint16_t opponent_type) {
    if (id == surface_sound) return true;
    const bool remapped_id = (id >= remapped_first && id <= remapped_last) || id == remapped_single;
    return remapped_id && opponent_type >= remapping_type_first && opponent_type <= remapping_type_last;
}

// The controller of a combatant: the one whose copy its pad holds this
// frame. A fighter's pad is the game state's player or second-player record,
// which the frame step fills from a controller or leaves to the neutral
// record, a demo or the fight's AI (and then it has none); the other actors
// hold controller 0's own record. A task without a pad has none.
std::optional<uint32_t> combatant_controller(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    if (missing(task)) return std::nullopt;
    const uint32_t at = load_u32(rdram, task + task_pad);
    if (at == pad::address(0)) return 0;
    return inputs::copied_controller(rdram, ctx, at);
}

void set_rumble(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t strength, uint32_t duration) {
    GuestFrame frame(ctx, 0x18);
    const std::optional<uint32_t> channel = combatant_controller(rdram, ctx, task);
    if (!channel) return;
    call_guest(rdram, ctx, s11::set_controller_rumble, *channel, strength, duration);
}

// The kind record of a task's first object, which holds the task's position; 0 along a missing link.
uint32_t first_object_kind_record(const uint8_t* rdram, uint32_t task) {
    if (missing(task)) return 0;
    const uint32_t object = load_u32(rdram, task + velquora::kernel::game_task::first_object);
    return missing(object) ? 0 : load_u32(rdram, object + velquora::kernel::game_object::large_record);
}

}  // namespace

// rumble_task_controller(task, strength, duration): the combatant's
// controller rumbles when it has one; otherwise nothing happens.
ZEPHR_FUNC void func_802254F8_5D6358(uint8_t* rdram, zephr_context* ctx) {
    set_rumble(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2));
}

// stop_task_rumble(task): a rumble of duration 0 stops the motor at once.
ZEPHR_FUNC void func_80225540_5D63A0(uint8_t* rdram, zephr_context* ctx) {
    set_rumble(rdram, ctx, arg_u32(ctx, 0), 0, 0);
}

// play_combatant_sound_mapped(task, sound id): the sound after the combatant
// remapping. Neither the object types for which 641 changes nor the ids that
// 947..957 and 635 become against types 244..246 are known, so those ids end
// in the routine's trap. Any other id goes to the sound driver's plain
// request, the one service that plays an id alone.
ZEPHR_FUNC void func_802264D0_5D7330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t id = static_cast<uint16_t>(arg_reg(ctx, 1));
    const uint32_t opponent = other_task(rdram, task);
    const uint16_t opponent_type = missing(opponent) ? 0 : load_u16(rdram, opponent + task_type);
    if (remapped(id, opponent_type)) s20::play_combatant_sound_mapped_trap();
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, uint32_t{id});
}

// play_opponent_sound_mapped(task, sound id): the mapped sound of the other combatant.
ZEPHR_FUNC void func_802266CC_5D752C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t id = static_cast<uint16_t>(arg_reg(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s20::play_combatant_sound_mapped, other_task(rdram, task), id);
}

// play_sound_at_task(task, u16 sound id, f32 volume factor): the field's
// positional sound at the point of the task's first object, with the factor
// as its volume scale. A task without a first object has no point to play
// at, and nothing plays.
ZEPHR_FUNC void func_80226710_5D7570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t id = arg_u32(ctx, 1) & 0xFFFF;
    const uint32_t factor = arg_u32(ctx, 2);  // f32 bits
    const uint32_t point = first_object_kind_record(rdram, task);
    if (missing(point)) return;
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, factor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::play_sound_at_point_from_camera_address), load_u32(rdram, point + point_x),
               load_u32(rdram, point + point_y), load_u32(rdram, point + point_z), id);
}
