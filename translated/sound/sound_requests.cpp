// The game's calls into its sound driver: sound and music requests, parameter
// changes for playing sounds, the ring of event sound ids, and the questions
// which channel plays what. Every call only records; the sound thread takes
// the records at its next sound frame.
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/sound/sound_driver_records.h"
#include "velquora/sound/sound_frame.h"

using namespace velquora::guest;
using namespace velquora::sound;

namespace {

uint32_t channel_record(const uint8_t* rdram, uint32_t channel) {
    return load_u32(rdram, sound_channel::table + 4 * channel);
}

bool channel_plays(const uint8_t* rdram, uint32_t record, uint16_t id) {
    return !missing(record) && id != 0 && load_u16(rdram, record + sound_channel::sound_id) == id;
}

void queue_request(uint8_t* rdram, uint16_t id, uint8_t pan, uint8_t volume) {
    if (id == 0) return;
    const uint8_t count = load_u8(rdram, sound_requests::count);
    // A full queue refuses the request, and so does a queue that has the id already.
    if (count >= sound_requests::capacity) return;
    for (uint32_t i = 0; i < count; ++i)
        if (load_u16(rdram, sound_requests::queue + 4 * i + 2) == id) return;  // low half of the word
    uint32_t word = id;
    if (pan > 0 && pan < 128) word |= uint32_t{pan} << sound_requests::pan_shift;
    if (volume != 0) word |= uint32_t{volume} << sound_requests::volume_shift;
    store_u32(rdram, sound_requests::queue + 4 * count, word);
    store_u8(rdram, sound_requests::count, static_cast<uint8_t>(count + 1));
}

}  // namespace

// play_sound(id): the sound with its default pan and volume.
ZEPHR_FUNC void func_80020718_021318(uint8_t* rdram, zephr_context* ctx) {
    queue_request(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), 0, 0);
}

// play_sound_alt(id): a second entry with the same body as play_sound.
ZEPHR_FUNC void func_80020744_021344(uint8_t* rdram, zephr_context* ctx) {
    queue_request(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), 0, 0);
}

// play_sound_with_arg(id, volume): the sound at that volume.
ZEPHR_FUNC void func_800207A0_0213A0(uint8_t* rdram, zephr_context* ctx) {
    queue_request(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), 0, static_cast<uint8_t>(arg_u32(ctx, 1)));
}

// queue_sound_request(id, pan, volume): pan only when 1..127, volume only when not 0.
ZEPHR_FUNC void func_800207D0_0213D0(uint8_t* rdram, zephr_context* ctx) {
    queue_request(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), static_cast<uint8_t>(arg_u32(ctx, 1)),
                  static_cast<uint8_t>(arg_u32(ctx, 2)));
}

// play_music(id): queues a non-zero id as a music request. Which byte of the
// music table's entry names a slot, and how many slots there are, is not known,
// so every id takes the request path.
ZEPHR_FUNC void func_800208C4_0214C4(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    if (id == 0) return;
    const uint8_t count = load_u8(rdram, music_requests::count);
    if (count >= music_requests::capacity) return;
    store_u16(rdram, music_requests::queue + 2 * count, id);
    store_u8(rdram, music_requests::count, static_cast<uint8_t>(count + 1));
}

// set_playing_sound_param(id, kind, value) -> the number of queued changes.
ZEPHR_FUNC void func_8002096C_02156C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint8_t kind = static_cast<uint8_t>(arg_u32(ctx, 1));
    const int16_t value = static_cast<int16_t>(arg_u32(ctx, 2));
    uint8_t count = load_u8(rdram, sound_param_change::count);
    if (count < sound_param_change::capacity && id != 0 && kind < sound_param_change::kind_count) {
        const uint32_t change = sound_param_change::queue + sound_param_change::stride * count;
        store_u16(rdram, change + sound_param_change::id, id);
        store_s16(rdram, change + sound_param_change::value, value);
        store_u8(rdram, change + sound_param_change::kind, kind);
        store_u8(rdram, sound_param_change::count, ++count);
    }
    return_s32(ctx, count);
}

// remove_active_sound(id, parameter): appends the id to the sound ring. Ids
// below 768 never enter it; once four are queued an earlier entry of the same
// id is cleared first (its place stays taken); a full ring drops the id.
ZEPHR_FUNC void func_80020BF8_0217F8(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint32_t parameter = arg_u32(ctx, 1);
    if (id < sound_ring::lowest_id) return;
    store_u8(rdram, sound_ring::lock, sound_ring::locked);
    const uint8_t count = load_u8(rdram, sound_ring::count);
    const uint8_t first = load_u8(rdram, sound_ring::first);
    auto entry = [&](uint32_t index) { return sound_ring::entries + sound_ring::stride * (index % sound_ring::capacity); };
    if (count < sound_ring::capacity) {
        if (count >= sound_ring::duplicate_check_count) {
            for (uint32_t i = 0; i < count; ++i) {
                if (load_u16(rdram, entry(first + i) + sound_ring::id) != id) continue;
                store_u32(rdram, entry(first + i), 0);
                break;
            }
        }
        const uint32_t slot = entry(first + count);
        store_u16(rdram, slot + sound_ring::id, id);
        store_u16(rdram, slot + sound_ring::parameter, static_cast<uint16_t>(parameter / 5));
        store_u8(rdram, sound_ring::count, static_cast<uint8_t>(count + 1));
    }
    store_u8(rdram, sound_ring::lock, 0);
}

// sound_is_playing(id) -> 0 when no channel plays the id, else the channel's
// u16 +0xB4, or 1 when that is 0.
ZEPHR_FUNC void func_80020DAC_0219AC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    for (uint32_t channel = 0; channel < sound_channel::count; ++channel) {
        const uint32_t record = channel_record(rdram, channel);
        if (!channel_plays(rdram, record, id)) continue;
        const uint16_t value = load_u16(rdram, record + sound_channel::playing_value);
        return return_s32(ctx, value != 0 ? value : 1);
    }
    return_s32(ctx, 0);
}

// sound_group_playing_id(group) -> the id a channel of the group still plays, 0 when none.
ZEPHR_FUNC void func_80020EA0_021AA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t group = arg_u32(ctx, 0);
    for (uint32_t channel = 0; channel < sound_channel::count; ++channel) {
        const uint32_t record = channel_record(rdram, channel);
        if (missing(record) || load_u8(rdram, record + sound_channel::group) != group) continue;
        const uint16_t id = load_u16(rdram, record + sound_channel::sound_id);
        if (id != 0) return return_s32(ctx, id);
    }
    return_s32(ctx, 0);
}

namespace velquora::sound {

void drain_sound_requests(uint8_t* rdram) {
    const uint8_t changes = load_u8(rdram, sound_param_change::count);
    for (uint32_t i = 0; i < changes && i < sound_param_change::capacity; ++i) {
        const uint32_t change = sound_param_change::queue + sound_param_change::stride * i;
        const uint16_t id = load_u16(rdram, change + sound_param_change::id);
        const uint8_t kind = load_u8(rdram, change + sound_param_change::kind);
        if (kind >= sound_param_change::kind_count) continue;
        const uint32_t limits = sound_param_change::limits + sound_param_change::limits_stride * kind;
        int32_t value = load_s16(rdram, change + sound_param_change::value);
        const int32_t minimum = load_s16(rdram, limits);
        const int32_t maximum = load_s16(rdram, limits + 2);
        value = value < minimum ? minimum : (value > maximum ? maximum : value);
        for (uint32_t channel = 0; channel < sound_channel::count; ++channel) {
            const uint32_t record = channel_record(rdram, channel);
            if (channel_plays(rdram, record, id))
                store_s16(rdram, record + sound_channel::parameters + 2 * kind, static_cast<int16_t>(value));
        }
    }
    store_u8(rdram, sound_param_change::count, 0);
    // No sequence player yet: requests are taken and nothing starts.
    store_u8(rdram, sound_requests::count, 0);
    store_u8(rdram, music_requests::count, 0);
    if (load_u8(rdram, sound_ring::lock) != sound_ring::locked) {
        const uint32_t taken = load_u8(rdram, sound_ring::count);
        store_u8(rdram, sound_ring::first, static_cast<uint8_t>((load_u8(rdram, sound_ring::first) + taken) % sound_ring::capacity));
        store_u8(rdram, sound_ring::count, 0);
    }
}

}  // namespace velquora::sound
