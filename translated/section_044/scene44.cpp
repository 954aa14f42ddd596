// Scene module 44, a small room: a gate task that raises a byte of the scene
// list's first record once game flags 356 to 359 are all set, and an exit
// task that leaves for scene 30 once the player walks past x = 96.
#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"

using namespace velquora::scene_slot;

namespace {

namespace s14 = velquora::section_14;

constexpr uint16_t section = 44;
constexpr uint32_t gate_done = 0x80240994;
constexpr uint32_t exit_watch = 0x802409DC;
constexpr uint32_t exit_done = 0x80240A68;
constexpr uint32_t gate_flags[] = {356, 357, 358, 359};
constexpr uint32_t gate_open_byte = 0xA5;  // of the record scene-list entry 0 names
constexpr uint32_t scene_id = 0x04;        // game_state halfword
constexpr float exit_x = 96.0f;
constexpr uint16_t next_scene = 30;

}  // namespace

// scene44_flag_gate(task, objects): all four flags set and a first scene-list entry -> its byte raised
ZEPHR_FUNC void func_802408F0_66EE90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    for (uint32_t f : gate_flags)
        if (!flag_test(rdram, ctx, f)) return;
    uint32_t entry;
    {
        GuestFrame frame(ctx, 0x18);
        entry = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, uint32_t{0}));
    }
    if (missing(entry)) return;
    store_u8(rdram, entry + gate_open_byte, 1);
    install_own(rdram, ctx, section, t, gate_done);
}

// scene44_flag_gate_done(task, objects): the gate's empty end
ZEPHR_FUNC void func_80240994_66EF34(uint8_t*, zephr_context*) {}

// scene44_exit_setup(task, objects): waits for the current combatant's flag 63
ZEPHR_FUNC void func_802409A0_66EF40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::current_combatant_flag_63_set_address)) == 0) return;
    }
    store_u16(rdram, t + 0x3C, 0);
    install_own(rdram, ctx, section, t, exit_watch);
}

// scene44_exit_watch(task, objects): past x = 96 -> sound 10, scene 30 by game mode 16 (its answer not looked at)
ZEPHR_FUNC void func_802409DC_66EF7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = load_u32(rdram, game_state + 0xE0);
    const uint32_t record = missing(player) ? 0 : load_u32(rdram, player + velquora::kernel::game_object::large_record);
    if (missing(record) || !(load_f32(rdram, record + kind::x) > exit_x)) return;
    sound(rdram, ctx, 10);
    store_u16(rdram, game_state + scene_id, next_scene);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_game_mode, uint32_t{16}, uint32_t{next_scene}, uint32_t{1}, uint32_t{1},
                   uint32_t{0});
    }
    install_own(rdram, ctx, section, t, exit_done);
}

// scene44_exit_done(task, objects): the exit's empty end
ZEPHR_FUNC void func_80240A68_66F008(uint8_t*, zephr_context*) {}
