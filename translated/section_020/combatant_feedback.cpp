// What a combatant's actions give the player besides the picture: the
// controller rumble of a combatant task and the combatant's sounds, with the
// remapping of sound ids by the opponent's object type.
#include "fight_rules.h"
#include "velquora/section_006.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;

// The ids that the remapping turns into others against object types 244..246.
constexpr uint16_t remapped_first = 947, remapped_last = 957, remapped_single = 635;
constexpr uint16_t remapping_type_first = 244, remapping_type_last = 246;

bool remapped_against(uint16_t id, uint16_t opponent_type) {
    const bool remapped_id = (id >= remapped_first && id <= remapped_last) || id == remapped_single;
    return remapped_id && opponent_type >= remapping_type_first && opponent_type <= remapping_type_last;
}

}  // namespace

// rumble_task_controller(task, strength, duration) and stop_task_rumble(task)
// act on the controller of the combatant when it has one. Nothing in the
// fight ties a combatant task to a controller, so every combatant is one
// without a controller, for which both do nothing.
ZEPHR_FUNC void func_802254F8_5D6358(uint8_t*, zephr_context*) {}

ZEPHR_FUNC void func_80225540_5D63A0(uint8_t*, zephr_context*) {}

// play_combatant_sound_mapped(task, sound id): the sound after the combatant
// remapping. Against an opponent of type 244..246 the ids 947..957 and 635
// become others that are not known, so that case ends in the routine's trap.
// Sound 641 becomes a surface-specific id for some object types, which are
// not known either; it plays as given. The id goes to the sound driver's
// plain request, the one service that plays an id alone.
ZEPHR_FUNC void func_802264D0_5D7330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t id = static_cast<uint16_t>(arg_reg(ctx, 1));
    const uint32_t opponent = other_task(rdram, task);
    const uint16_t opponent_type = missing(opponent) ? 0 : load_u16(rdram, opponent + task_type);
    if (remapped_against(id, opponent_type)) s20::play_combatant_sound_mapped_trap();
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
