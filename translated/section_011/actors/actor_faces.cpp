// An actor's face: one or two model slots of its first object (+0x40 and
// +0x44), changed once a frame by its face mode: an idle face that blinks and
// now and then shows a random expression, a face that only blinks, a mouth
// that follows the text being printed while the actor speaks, and for one
// character the face that shows how full its fighter's gauge is. Every random
// choice comes from the game's own generator.
#include "velquora/guest.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace at = velquora::section11::actor_type;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t no_new_faces = 0x30;     // u16, bit 0
constexpr uint32_t speaker = 0x34E;         // u16 selector
constexpr uint32_t speech_shape = 0x350;    // u16
constexpr uint16_t faces_off = 0x10;        // in player_status
constexpr uint16_t gauge_face_type = 285;

// face_record fields.
constexpr uint32_t face_bank = 0x00, face_bits = 0x02, base_entry = 0x04, blink_entry = 0x06, list = 0x08;
constexpr uint16_t can_blink = 0x100;

// The second slot of types 321 and 322.
constexpr uint32_t second_face = globals::face_models_321;

bool has_second_face(uint16_t type) { return type == 321 || type == 322; }
uint32_t record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_field::record); }
uint16_t type_of(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, record_of(rdram, task) + ar::type_id); }
uint32_t list_count(const uint8_t* rdram, uint32_t face) { return load_u16(rdram, face + face_bits) & 0xFF; }
bool new_faces_frozen(const uint8_t* rdram) { return (load_u16(rdram, state + no_new_faces) & 1) != 0; }

int32_t rng(uint8_t* rdram, zephr_context* ctx, int32_t range) { return call_guest(rdram, ctx, s11::rng_next, range); }
// The 5..14 frames a random face stays.
uint16_t random_duration(uint8_t* rdram, zephr_context* ctx) { return static_cast<uint16_t>(rng(rdram, ctx, 10) + 5); }

void show(uint8_t* rdram, zephr_context* ctx, uint32_t task, bool second_slot, uint32_t face, uint32_t entry_at) {
    call_guest(rdram, ctx, second_slot ? s11::set_task_model_address_44 : s11::set_task_model_address_40, task,
               uint32_t{load_u16(rdram, face + face_bank)}, uint32_t{load_u16(rdram, entry_at)});
}

// A running timer counts down; its last frame puts the base entry back. False when the timer was 0.
bool count_down(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t timer, bool second_slot, uint32_t face) {
    const uint16_t t = load_u16(rdram, timer);
    if (t == 0) return false;
    if (t == 1) {
        store_u16(rdram, timer, 0);
        show(rdram, ctx, task, second_slot, face, face + base_entry);
    } else {
        store_u16(rdram, timer, static_cast<uint16_t>(t - 1));
    }
    return true;
}

}  // namespace

// face_idle_step(task, face): blinks, random expressions, and the second slot of types 321 and 322.
ZEPHR_FUNC void func_8013BFB8_51B6C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), face = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t record = record_of(rdram, task);
    const uint32_t t1 = record + ar::face_timer;
    if (!count_down(rdram, ctx, task, t1, false, face)) {
        if (new_faces_frozen(rdram)) return;
        const int32_t r = rng(rdram, ctx, 700);
        if ((load_u16(rdram, face + face_bits) & can_blink) != 0 && r >= 281 && r <= 300) {
            show(rdram, ctx, task, false, face, face + blink_entry);
            store_u16(rdram, t1, random_duration(rdram, ctx));
        }
        const uint32_t n = list_count(rdram, face);
        if (n != 0 && static_cast<uint32_t>(r / 20) < n) {
            show(rdram, ctx, task, false, face, face + list + 2 * static_cast<uint32_t>(r / 20));
            store_u16(rdram, t1, random_duration(rdram, ctx));
        }
    }
    if (!has_second_face(load_u16(rdram, record + ar::type_id))) return;
    const uint32_t t2 = record + ar::speech_timer;
    if (count_down(rdram, ctx, task, t2, true, second_face) || new_faces_frozen(rdram)) return;
    if (rng(rdram, ctx, 700) >= 40) return;
    const int32_t k = rng(rdram, ctx, load_u8(rdram, second_face + face_bits + 1));
    show(rdram, ctx, task, true, second_face, second_face + list + 2 * static_cast<uint32_t>(k));
    store_u16(rdram, t2, random_duration(rdram, ctx));
}

// face_blink_step(task, face)
ZEPHR_FUNC void func_8013C184_51B894(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), face = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t t1 = record_of(rdram, task) + ar::face_timer;
    if (count_down(rdram, ctx, task, t1, false, face)) return;
    if ((load_u16(rdram, face + face_bits) & can_blink) == 0 || new_faces_frozen(rdram)) return;
    if (rng(rdram, ctx, 700) >= 20) return;
    show(rdram, ctx, task, false, face, face + blink_entry);
    store_u16(rdram, t1, random_duration(rdram, ctx));
}

// actor_is_speaker(task) -> 1 when the speaker selector names the actor's type
ZEPHR_FUNC void func_8013C244_51B954(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t s = load_u16(rdram, state + speaker);
    const uint16_t type = type_of(rdram, arg_u32(ctx, 0));
    bool speaks = false;
    switch (s) {
        case 1: speaks = type >= 41 && type <= 44; break;
        case 6: speaks = type == 283 || type == 284; break;
        case 8: speaks = type == 51 || type == 52; break;
        case 2: speaks = type == 321 || type == 322; break;
        default: {
            uint32_t pair = globals::speaker_pairs;
            while (load_u16(rdram, pair) != s && load_u16(rdram, pair) != 0) pair += 4;
            speaks = load_u16(rdram, pair) != 0 && load_u16(rdram, pair + 2) == type;
        }
    }
    return_s32(ctx, speaks ? 1 : 0);
}

// face_speech_step(task, face) -> the mouth shape 2 (closed), 4 or 5: a new shape every third frame of speech.
ZEPHR_FUNC void func_8013C3CC_51BADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), face = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t record = record_of(rdram, task);
    const uint16_t type = load_u16(rdram, record + ar::type_id);
    const uint16_t c = load_u16(rdram, state + speech_shape);
    uint32_t shape = 2;
    if (c == 16) shape = 4;
    else if (c == 48 || c == 64 || c == 80) shape = type == 54 ? 4 : 5;
    const uint32_t t2 = record + ar::speech_timer;
    if (load_u16(rdram, state + speaker) != 0 && call_guest(rdram, ctx, s11::actor_is_speaker, task) == 1) {
        const uint16_t t = load_u16(rdram, t2);
        if (t != 1) {
            store_u16(rdram, t2, static_cast<uint16_t>(t - 1));
            return return_s32(ctx, static_cast<int32_t>(shape));
        }
        store_u16(rdram, t2, 3);
    } else {
        shape = 2;
        store_u16(rdram, t2, 1);
    }
    if (has_second_face(type)) show(rdram, ctx, task, true, second_face, second_face + 2 * shape);
    else if (list_count(rdram, face) != 0) show(rdram, ctx, task, false, face, face + 2 * shape);
    return_s32(ctx, static_cast<int32_t>(shape));
}

// face_gauge_step(task, face): in a fight the face shows how full the side's gauge is.
ZEPHR_FUNC void func_8013C52C_51BC3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), face = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    uint32_t offset = 4;
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1) {
        const uint32_t gauge =
            state + (load_u32(rdram, state + gs::character_task) == task ? gs::combatant_a : gs::combatant_b);
        const double max = load_s16(rdram, gauge), current = load_s16(rdram, gauge + 2);
        if (current > max * load_f64(rdram, globals::gauge_face_fraction_high)) offset = 4;
        else if (current > max * load_f64(rdram, globals::gauge_face_fraction_low)) offset = 8;
        else offset = 10;
    }
    show(rdram, ctx, task, false, face, face + offset);
}

// update_actor_face(task): the face step of the actor's face mode, unless faces are off.
ZEPHR_FUNC void func_8013C608_51BD18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    if ((load_u16(rdram, state + gs::player_status) & faces_off) != 0) return;
    const uint32_t record = record_of(rdram, task);
    const uint16_t type = load_u16(rdram, record + ar::type_id);
    if (type == 0) return;
    const uint32_t index = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_actor_type_index, uint32_t{type}));
    if (index == ar::no_slot) return;
    const uint32_t face = load_u32(rdram, at::record_address(index) + at::face_record);
    if (face == 0) return;
    if (type == gauge_face_type) {
        call_guest(rdram, ctx, s11::face_gauge_step, task, face);
        return;
    }
    switch (load_u8(rdram, record + ar::face_mode)) {
        case 2: call_guest(rdram, ctx, s11::face_idle_step, task, face); break;
        case 1: call_guest(rdram, ctx, s11::face_blink_step, task, face); break;
        default:
            if (call_guest(rdram, ctx, s11::face_speech_step, task, face) == 2) call_guest(rdram, ctx, s11::face_blink_step, task, face);
    }
}
