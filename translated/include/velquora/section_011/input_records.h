// Where the game state's input records come from each frame. The frame step
// fills them by this choice, and code that asks which controller a record
// follows (the fight's rumble) asks the same, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>

#include "velquora/guest.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"

namespace velquora::section11::input_records {

// Scene kinds (game_state u16 +0x2C) that choose the input sources.
inline constexpr uint16_t scene_keeps_player_input = 15;
inline constexpr uint16_t scene_live_pad = 5;
inline constexpr uint16_t scene_two_players_a = 10, scene_two_players_b = 11;
// Play modes (get_play_mode) that choose the player's source.
inline constexpr int32_t play_mode_neutral = 0;
inline constexpr int32_t play_mode_demo = 2;

// The source of the player input record (game_state +0x9C) this frame.
enum class PlayerInputSource {
    kept,                      // not written: it keeps what was last written into it
    controller_0,              // a copy of controller 0
    neutral,                   // a copy of the neutral record
    controller_0_demo_frame,   // a copy of controller 0, then the demo frame advances
    demo_playback,             // the demo's playback writes it
};

// By the scene kind, then by the play mode; in demo play, by get_play_mode_b.
// The play-mode reads go through the game's getters, as the frame step makes
// them; the caller holds a guest frame.
inline PlayerInputSource player_input_source(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t kind = guest::load_u16(rdram, game_state::address + game_state::scene_kind);
    if (kind == scene_keeps_player_input) return PlayerInputSource::kept;
    if (kind == scene_live_pad) return PlayerInputSource::controller_0;
    const int32_t mode = guest::call_guest(rdram, ctx, section_11::get_play_mode);
    if (mode == play_mode_neutral) return PlayerInputSource::neutral;
    if (mode != play_mode_demo) return PlayerInputSource::controller_0;
    return guest::call_guest(rdram, ctx, section_11::get_play_mode_b) != 0 ? PlayerInputSource::controller_0_demo_frame
                                                                            : PlayerInputSource::demo_playback;
}

// The second player's record (game_state +0xBC) is a copy of controller 1 in
// the two-player scene kinds; in any other it is left to whoever writes it.
inline bool second_player_input_copied(const uint8_t* rdram) {
    const uint16_t kind = guest::load_u16(rdram, game_state::address + game_state::scene_kind);
    return kind == scene_two_players_a || kind == scene_two_players_b;
}

// The controller whose copy the game state's input record at `record` holds
// this frame. None for the neutral record, a demo's playback, a record left
// as it was, and any address that is not the player's or the second player's
// record. The caller holds a guest frame.
inline std::optional<uint32_t> copied_controller(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    if (record == game_state::address + game_state::player_input) {
        const PlayerInputSource source = player_input_source(rdram, ctx);
        if (source == PlayerInputSource::controller_0 || source == PlayerInputSource::controller_0_demo_frame) return 0;
        return std::nullopt;
    }
    if (record == game_state::address + game_state::second_player_input && second_player_input_copied(rdram)) return 1;
    return std::nullopt;
}

}  // namespace velquora::section11::input_records
