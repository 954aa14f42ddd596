// Section 75's scene objects that fit no family: the set-up of the six
// objects, the counted slow turns (object 1's with its fading fourth colour
// byte), object 1's new colour at 16.5 s and its reverse turn with the
// rising colour byte. The other turns and steps are rows of handlers/.
#include "module.h"
#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/light_bytes.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section75;

constexpr uint32_t owner_task_word = 0x8038D8CC;  // the track-3 task
constexpr uint32_t first_descriptor = 0x8038D88C;
constexpr uint32_t middle_descriptor = 0x8038D89C;
constexpr uint32_t data_block = 0x9AF0;           // module offset, with bit 30 set into object 2's record
constexpr uint32_t lit_render_word = 0x801D9110u | 0x40000000u;
constexpr uint32_t slow_turn_calls = 120;         // the count at which a slow turn moves on

// The record's fields of one of the six objects beyond the common ones.
struct ObjectPlace {
    float x, y, z;
    bool lit;         // +0x30 the lit render word, +0x24 = 256, colour 102, 229, 229, 127 at +0x48
    bool clears_22;   // byte +0x22 = 0
};
constexpr ObjectPlace places[6] = {
    {0.0f, 0.0f, -42.0f, false, false}, {0.0f, 0.0f, -42.0f, true, false}, {0.0f, 0.0f, 0.0f, false, true},
    {0.0f, 0.0f, 0.0f, false, true},    {0.0f, 15.0f, -41.0f, true, false}, {0.0f, 8.0f, -42.0f, false, false},
};

uint32_t task_word(const uint8_t* rdram) { return load_u32(rdram, eo::event_module_word(owner_task_word)); }

namespace kind = velquora::section11::bound_kind_record;
constexpr uint32_t fourth_colour_byte = kind::colour_48 + 3;

void set_colour(uint8_t* rdram, uint32_t record, uint8_t r, uint8_t g, uint8_t b) {
    store_u8(rdram, record + kind::colour_48, r);
    store_u8(rdram, record + kind::colour_48 + 1, g);
    store_u8(rdram, record + kind::colour_48 + 2, b);
}

// The counted slow turn: the module word plus 1, stored back; below the
// count, `element`'s angle + 136 and true.
bool counted_turn(uint8_t* rdram, uint32_t word_offset, uint32_t element, uint32_t* count) {
    const uint32_t word = eo::module_address(section, m(word_offset));
    const uint32_t c = load_u32(rdram, word) + 1;
    store_u32(rdram, word, c);
    *count = c;
    if (c >= slow_turn_calls) return false;
    eo::add_to_object_angle(rdram, element, 136);
    return true;
}

void store_home_words(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
}

}  // namespace

// The six objects under the track-3 task: descriptors 0x8038D88C, 0x8038D89C
// four times and 0x8038D88C; the objects collected; entries 0 to 3 of bank
// 1162 for objects 0 to 3 with object 2's +0x40 resolved to entry 4 and its
// +0x30 the module's data block with bit 30; bank 727 and 722 entry 0 for
// objects 4 and 5; each record placed, unturned and at scale 1; sound 590; 2.
// A missing array entry or record takes no stores.
ZEPHR_FUNC void func_801E3BAC_72E3FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto create = [&](uint32_t descriptor) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task_word(rdram), eo::event_module_word(descriptor));
    };
    const auto bank_entry = [&](uint32_t object, uint32_t bank, uint32_t entry) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task_word(rdram), object, bank,
                   entry);
    };
    create(first_descriptor);
    for (int i = 0; i < 4; ++i) create(middle_descriptor);
    create(first_descriptor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task_word(rdram));
    for (uint32_t i = 0; i < 3; ++i) bank_entry(i, 1162, i);
    if (const uint32_t record = eo::event_object_record(rdram, 2); eo::followable(record)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address), task_word(rdram), record + kind::model_40,
                   1162u, 4u);
        if (const uint32_t again = eo::event_object_record(rdram, 2); eo::followable(again))
            store_u32(rdram, again + 0x30, eo::module_address(section, m(data_block)) | 0x40000000u);
    }
    bank_entry(3, 1162, 3);
    bank_entry(4, 727, 0);
    bank_entry(5, 722, 0);
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t record = eo::event_object_record(rdram, i);
        if (!eo::followable(record)) continue;
        const ObjectPlace& p = places[i];
        store_f32(rdram, record + 0x04, p.x);
        store_f32(rdram, record + 0x08, p.y);
        store_f32(rdram, record + 0x0C, p.z);
        store_u16(rdram, record + 0x12, 0);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) store_f32(rdram, record + o, 1.0f);
        if (p.lit) {
            store_u32(rdram, record + 0x30, lit_render_word);
            store_u32(rdram, record + 0x24, 256);
            set_colour(rdram, record, 102, 229, 229);
            store_u8(rdram, record + fourth_colour_byte, 127);
        }
        if (p.clears_22) store_u8(rdram, record + kind::flag_22, 0);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 590u);
    return_s32(ctx, 2);
}

// Object 0's slow turn: 136 units on each of 119 calls counted in the module
// word +0x9B98 (11), the 120th moves on without a turn (12).
ZEPHR_FUNC void func_801E4378_72EBC8(uint8_t* rdram, zephr_context* ctx) {
    store_home_words(rdram, ctx);
    uint32_t c = 0;
    return_s32(ctx, counted_turn(rdram, 0x9B98, 0, &c) ? 11 : 12);
}

// Object 1's slow turn on the word +0x9BF0, its fourth colour byte falling
// with the count: 127 + (c * -127) / 120 in single precision (10); the 120th
// call moves on with neither turn nor byte (11).
ZEPHR_FUNC void func_801E48C4_72F114(uint8_t* rdram, zephr_context* ctx) {
    store_home_words(rdram, ctx);
    uint32_t c = 0;
    if (!counted_turn(rdram, 0x9BF0, 1, &c)) return return_s32(ctx, 11);
    const float value = 127.0f + (eo::unsigned_to_float(c) * -127.0f) / 120.0f;
    if (const uint32_t record = eo::event_object_record(rdram, 1); !missing(record))
        store_u8(rdram, record + fourth_colour_byte, static_cast<uint8_t>(eo::light_colour_byte(value)));
    return_s32(ctx, 10);
}

// At 16.5 s object 1's colour becomes (255, 255, 0) and timer (3, 1)
// starts: 12; before that 11.
ZEPHR_FUNC void func_801E49E4_72F234(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 16'500'000)) return return_s32(ctx, 11);
    if (const uint32_t record = eo::event_object_record(rdram, 1); !missing(record)) set_colour(rdram, record, 255, 255, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 3u, 1u);
    return_s32(ctx, 12);
}

// Object 1's growing reverse turn with its rising fourth colour byte, on
// timer (3, 1) read once per call: the turn d = (t / 4) * 24 degrees from the
// divisor +0xAB08, the byte from the slope +0xAB18 times t2 / 4 with the
// divisor +0xAB10; 12. At 20.5 s the timer stopped and the byte 127; 13.
ZEPHR_FUNC void func_801E4A6C_72F2BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 20'500'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 1u);
        if (const uint32_t record = eo::event_object_record(rdram, 1); !missing(record)) store_u8(rdram, record + fourth_colour_byte, 127);
        return return_s32(ctx, 13);
    }
    const uint64_t elapsed = eo::keyed_timer_elapsed_us(rdram, ctx, 3, 1);
    const double t = eo::keyed_timer_time(rdram, ctx, elapsed, section, m(0xAB08));
    const int32_t step = eo::turn_angle_step(static_cast<float>(t / 4.0 * 24.0));
    eo::add_to_object_angle(rdram, 1, 0u - static_cast<uint32_t>(step));
    const double t2 = eo::keyed_timer_time(rdram, ctx, elapsed, section, m(0xAB10));
    const float value = static_cast<float>(eo::module_f64(rdram, section, m(0xAB18)) * (t2 / 4.0));
    if (const uint32_t record = eo::event_object_record(rdram, 1); !missing(record))
        store_u8(rdram, record + fourth_colour_byte, static_cast<uint8_t>(eo::light_colour_byte(value)));
    return_s32(ctx, 12);
}

// The second set-up of the track-3 objects: two objects from descriptor
// 0x8038D88C (however many the task owns already), collected, entry 0 of
// banks 1162 and 722 for objects 0 and 1, each record placed at (0, 0, -42)
// and (0, 8, -42), unturned and at scale 1; 2. A missing array entry or
// record takes no stores.
ZEPHR_FUNC void func_801E7FE8_732838(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (int i = 0; i < 2; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task_word(rdram), eo::event_module_word(first_descriptor));
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task_word(rdram));
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task_word(rdram), 0u, 1162u, 0u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task_word(rdram), 1u, 722u, 0u);
    constexpr float heights[2] = {0.0f, 8.0f};
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t record = eo::event_object_record(rdram, i);
        if (!eo::followable(record)) continue;
        store_f32(rdram, record + 0x04, 0.0f);
        store_f32(rdram, record + 0x08, heights[i]);
        store_f32(rdram, record + 0x0C, -42.0f);
        store_u16(rdram, record + 0x12, 0);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) store_f32(rdram, record + o, 1.0f);
    }
    return_s32(ctx, 2);
}
