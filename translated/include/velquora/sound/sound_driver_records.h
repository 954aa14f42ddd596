// The game sound driver's state in guest memory: the request queues that the
// game fills and the sound thread drains each sound frame, the ring of sound
// ids, and the channel records. The records exist only in guest memory; code
// reads and writes them through the memory accessors.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::sound {

// Sound requests: one word each, id | pan << 16 | volume << 24.
namespace sound_requests {
inline constexpr uint32_t queue = globals::sound_request_queue;
inline constexpr uint32_t count = globals::sound_request_count;  // u8
inline constexpr uint32_t capacity = 8;
inline constexpr uint32_t pan_shift = 16;
inline constexpr uint32_t volume_shift = 24;
}  // namespace sound_requests

// Music requests: one u16 id each.
namespace music_requests {
inline constexpr uint32_t queue = globals::music_request_queue;
inline constexpr uint32_t count = globals::music_request_count;  // u8
inline constexpr uint32_t capacity = 8;
}  // namespace music_requests

// Parameter changes for playing sounds, applied at the next sound frame.
namespace sound_param_change {
inline constexpr uint32_t queue = globals::sound_param_queue;
inline constexpr uint32_t count = globals::sound_param_count;  // u8
inline constexpr uint32_t capacity = 8;
inline constexpr uint32_t stride = 6;
inline constexpr uint32_t id = 0x0;     // u16
inline constexpr uint32_t value = 0x2;  // s16
inline constexpr uint32_t kind = 0x4;   // u8, 0..2
inline constexpr uint32_t kind_count = 3;
// The kind's {minimum, maximum} pair of s16 in the game's data.
inline constexpr uint32_t limits = globals::sound_param_limits;
inline constexpr uint32_t limits_stride = 4;
}  // namespace sound_param_change

// The ring of sound ids the event overlays send.
namespace sound_ring {
inline constexpr uint32_t entries = globals::sound_request_ring;
inline constexpr uint32_t count = globals::sound_ring_count;  // u8
inline constexpr uint32_t first = globals::sound_ring_first;  // u8
inline constexpr uint32_t lock = globals::sound_ring_lock;    // u8, 255 while appending
inline constexpr uint32_t capacity = 16;
inline constexpr uint32_t stride = 4;
inline constexpr uint32_t id = 0x0;         // u16
inline constexpr uint32_t parameter = 0x2;  // u16, the parameter / 5
inline constexpr uint16_t lowest_id = 768;  // lower ids never enter the ring
inline constexpr uint32_t duplicate_check_count = 4;
inline constexpr uint8_t locked = 255;
}  // namespace sound_ring

// The 16 sound channels: the table holds each channel record's address, or 0
// while the driver has no record for that channel (an idle channel).
namespace sound_channel {
inline constexpr uint32_t table = globals::sound_channel_table;
inline constexpr uint32_t count = 16;
inline constexpr uint32_t sound_id = 0xA0;      // u16, 0 when the channel is idle
inline constexpr uint32_t parameters = 0xA2;    // s16 per parameter kind
inline constexpr uint32_t playing_value = 0xB4; // u16, what sound_is_playing reports
inline constexpr uint32_t group = 0xB6;         // u8, sound group 0..3
inline constexpr uint32_t size = 0xB8;
}  // namespace sound_channel

inline constexpr uint32_t sound_group_count = 4;

// The music table: 4 bytes per music id.
inline constexpr uint32_t music_table = globals::music_table;

}  // namespace velquora::sound
