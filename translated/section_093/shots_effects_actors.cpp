// Section 93's handlers and routines that fit no family: the model object of
// routine task A, the second emitter's start and run, the counted target of
// event actor 21, the blinking model of event object 0, the first emitter's
// step and the second emitter's start routine. The shots, lights, cues,
// placements, gates and constants are rows of handlers/.
#include <bit>

#include "module.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/event_overlay/routine_frame.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;

namespace {

using namespace section93;

constexpr uint32_t task_a_word = 0x8038D850, task_a_array_word = 0x8038D854;
constexpr uint32_t task_b_word = 0x8038D8CC, task_b_array_word = 0x8038D8D0;
constexpr uint32_t model_descriptor = 0x8038D88C;

// The frame of a routine that passes two stack words: 32 bytes, ra at +0x1C.
class StackArgumentFrame {
public:
    StackArgumentFrame(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx) {
        ctx_->r29 = guest_word(ctx_->r29 - size);
        store_u32(rdram_, static_cast<uint32_t>(ctx_->r29) + ra, static_cast<uint32_t>(ctx_->r31));
    }
    ~StackArgumentFrame() {
        ctx_->r31 = guest_word(load_u32(rdram_, static_cast<uint32_t>(ctx_->r29) + ra));
        ctx_->r29 = guest_word(ctx_->r29 + size);
    }
    StackArgumentFrame(const StackArgumentFrame&) = delete;
    StackArgumentFrame& operator=(const StackArgumentFrame&) = delete;

private:
    static constexpr uint32_t size = 32, ra = 0x1C;
    uint8_t* rdram_;
    zephr_context* ctx_;
};

}  // namespace

namespace {

// A model object under a track task: created from section 285's descriptor,
// collected, given entry 0 of `bank`; its kind record (object 0's +0x30,
// the array and object re-read for every store) placed at (0.0, y, z),
// scaled 1.0 on all three axes, angle 0. A missing object (its creation
// failed) takes no stores.
struct ModelObject {
    uint32_t task_word, array_word, bank;
};
void create_model_object(uint8_t* rdram, zephr_context* ctx, const ModelObject& m, float y, float z) {
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(m.task_word)); };
    const auto record = [&] {
        const uint32_t array = load_u32(rdram, eo::event_module_word(m.array_word));
        const uint32_t object = eo::followable(array) ? load_u32(rdram, array) : 0;
        return eo::followable(object) ? load_u32(rdram, object + 0x30) : 0;
    };
    call_guest(rdram, ctx, s6::create_object, task(), eo::event_module_word(model_descriptor));
    call_guest(rdram, ctx, s6::collect_task_objects, task());
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task(), 0u, m.bank, 0u);
    const auto store_float = [&](uint32_t offset, float value) {
        if (const uint32_t r = record(); eo::followable(r)) store_f32(rdram, r + offset, value);
    };
    store_float(4, 0.0f);
    store_float(8, y);
    store_float(0xC, z);
    for (uint32_t i = 0; i < 3; ++i) store_float(0x18 + 4 * i, 1.0f);
    if (const uint32_t r = record(); eo::followable(r)) store_u16(rdram, r + 0x12, 0);
}

}  // namespace

// Routine task A's model object from bank 161 at (0.0, [+0x3608],
// [+0x360C]). 2.
ZEPHR_FUNC void func_801E31B8_7651B8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    create_model_object(rdram, ctx, {task_a_word, task_a_array_word, 161}, load_f32(rdram, word(0x3608)),
                        load_f32(rdram, word(0x360C)));
    return_s32(ctx, 2);
}

// Track 3's model object from bank 162 at the origin, then its address word
// (+0x40) pointed at entry 0 of bank 1090. 2.
ZEPHR_FUNC void func_801E33BC_7653BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    create_model_object(rdram, ctx, {task_b_word, task_b_array_word, 162}, 0.0f, 0.0f);
    if (const uint32_t record = eo::event_object_record(rdram, 0); eo::followable(record))
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address),
                   load_u32(rdram, eo::event_module_word(task_b_word)), record + 0x40, 1090u, 0u);
    return_s32(ctx, 2);
}

// The second emitter switched on at (47.5, 16.0, 44.0) with the triple
// (48.5, 16.5, 44.0), then enabled. 2.
ZEPHR_FUNC void func_801E38B0_7658B0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, start_periodic_effect_b)), 47.5f, 16.0f, 44.0f, 48.5f,
               16.5f, 44.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, set_periodic_effect_b_enabled)), 1u);
    return_s32(ctx, 2);
}

// Until 52.833335 s the second emitter steps once per call (3); from then on
// it is switched off and 4 returned.
ZEPHR_FUNC void func_801E3938_765938(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 52'833'335)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, set_periodic_effect_b_enabled)), 0u);
        return return_s32(ctx, 4);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, tick_periodic_effect_b)));
    return_s32(ctx, 3);
}

namespace {

// A frame count: the word is read and stored incremented on every call;
// below the limit (signed) the own state, at or above it the actor's target
// switched to `flag` (and the sound when one is given) and own + 1.
struct FrameCount {
    uint32_t word;
    int32_t limit;
    uint32_t set_target;
    uint32_t flag;
    uint32_t sound;  // 0: none
    int32_t own;
};
void frame_count(uint8_t* rdram, zephr_context* ctx, const FrameCount& f) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t counter = word(f.word);
    const int32_t count = load_s32(rdram, counter);
    store_u32(rdram, counter, static_cast<uint32_t>(count) + 1);
    if (count < f.limit) return return_s32(ctx, f.own);
    call_guest(rdram, ctx, LOOKUP_FUNC(f.set_target), f.flag);
    if (f.sound != 0) call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::play_event_sound)), f.sound);
    return_s32(ctx, f.own + 1);
}

}  // namespace

// Actor 21's count [+0x3190]: target on with sound 0x632 at 53 (11 to 12),
// off at 75 (12 to 13).
ZEPHR_FUNC void func_801E3E88_765E88(uint8_t* rdram, zephr_context* ctx) {
    frame_count(rdram, ctx, {0x3190, 53, s60::event_actor21_set_target_address, 1, 0x632, 11});
}
ZEPHR_FUNC void func_801E3EEC_765EEC(uint8_t* rdram, zephr_context* ctx) {
    frame_count(rdram, ctx, {0x3190, 75, s60::event_actor21_set_target_address, 0, 0, 12});
}
// Actor 22's count [+0x31D8]: target on with sound 0x633 at 85 (39 to 40),
// off at 120 (40 to 41).
ZEPHR_FUNC void func_801E4944_766944(uint8_t* rdram, zephr_context* ctx) {
    frame_count(rdram, ctx, {0x31D8, 85, s60::event_actor22_set_target_address, 1, 0x633, 39});
}
ZEPHR_FUNC void func_801E49A0_7669A0(uint8_t* rdram, zephr_context* ctx) {
    frame_count(rdram, ctx, {0x31D8, 120, s60::event_actor22_set_target_address, 0, 0, 40});
}

// The actors' tasks: actor 21's under the host task, actor 22's under the
// host task's first child as it stands after that creation (0 when the host
// task word holds no address); then every event actor released. 2.
ZEPHR_FUNC void func_801E3ACC_765ACC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    constexpr uint32_t host_word = 0x801DAB14;
    call_guest(rdram, ctx, s6::create_task, load_u32(rdram, host_word), 0x801DB954u);
    const uint32_t host = load_u32(rdram, host_word);
    call_guest(rdram, ctx, s6::create_task, eo::followable(host) ? load_u32(rdram, host + 8) : 0u, 0x801DBA10u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::release_event_actors_address));
    return_s32(ctx, 2);
}

// blink_task_model(): the counter [+0x312C] below 21 is raised; at 21 it is
// reset and the phase [+0x3130] flips (1 becomes 0 with entry 0, any other
// phase is XORed with 1 with entry 1), and event object 0's model address
// (its record's word +0x40) is pointed at that entry of bank 1090.
ZEPHR_FUNC void func_801E34D4_7654D4(uint8_t* rdram, zephr_context* ctx) {
    eo::RoutineFrame frame(rdram, ctx);
    const uint32_t counter = word(0x312C), phase_word = word(0x3130);
    const int32_t count = static_cast<int32_t>(load_u32(rdram, counter));
    if (count < 21) {
        store_u32(rdram, counter, static_cast<uint32_t>(count) + 1);
        return;
    }
    store_u32(rdram, counter, 0);
    const uint32_t phase = load_u32(rdram, phase_word);
    const uint32_t entry = phase == 1 ? 0u : 1u;
    store_u32(rdram, phase_word, phase == 1 ? 0u : phase ^ 1u);
    const uint32_t record = eo::event_object_record(rdram, 0);
    if (!eo::followable(record)) return;
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address),
               load_u32(rdram, eo::event_module_word(task_b_word)), record + 0x40, 1090u, entry);
}

namespace {

// An emitter's step: while its switch is on and its counter is 0, one effect
// at its first point with its float value twice and 36; on or off the
// counter then runs 0..150.
struct Emitter {
    uint32_t count, on, points, value;
};
constexpr Emitter emitter_a{0x3134, 0x3138, 0x3640, 0x3610};
constexpr Emitter emitter_b{0x3164, 0x3168, 0x3660, 0x3614};

void step_emitter(uint8_t* rdram, zephr_context* ctx, const Emitter& e) {
    StackArgumentFrame frame(rdram, ctx);
    const uint32_t counter = word(e.count);
    if (load_u32(rdram, word(e.on)) != 0 && load_u32(rdram, counter) == 0) {
        const float value = load_f32(rdram, word(e.value));
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::section93_spawn_event_effect_g_address), load_f32(rdram, word(e.points)),
                   load_f32(rdram, word(e.points + 4)), load_f32(rdram, word(e.points + 8)), value, value, 36u);
    }
    const uint32_t next = load_u32(rdram, counter) + 1;
    store_u32(rdram, counter, next >= 151 ? 0u : next);
}

// An emitter's set-up (x, y, z, x2, y2, z2): the first point (f12, f14, a2)
// and the second (a3, sp+0x10, sp+0x14) stored, the counter 0, the switch on.
void set_up_emitter(uint8_t* rdram, zephr_context* ctx, const Emitter& e) {
    store_f32(rdram, word(e.points), arg_f32(ctx, 0));
    store_f32(rdram, word(e.points + 4), arg_f32(ctx, 1));
    store_u32(rdram, word(e.points + 8), arg_word(rdram, ctx, 2));
    store_u32(rdram, word(e.points + 0x10), arg_word(rdram, ctx, 3));
    store_u32(rdram, word(e.points + 0x14), arg_word(rdram, ctx, 4));
    store_u32(rdram, word(e.points + 0x18), arg_word(rdram, ctx, 5));
    store_u32(rdram, word(e.count), 0);
    store_u32(rdram, word(e.on), 1);
}

}  // namespace

ZEPHR_FUNC void func_801E35DC_7655DC(uint8_t* rdram, zephr_context* ctx) { step_emitter(rdram, ctx, emitter_a); }
ZEPHR_FUNC void func_801E3820_765820(uint8_t* rdram, zephr_context* ctx) { step_emitter(rdram, ctx, emitter_b); }
ZEPHR_FUNC void func_801E3584_765584(uint8_t* rdram, zephr_context* ctx) { set_up_emitter(rdram, ctx, emitter_a); }
ZEPHR_FUNC void func_801E37C8_7657C8(uint8_t* rdram, zephr_context* ctx) { set_up_emitter(rdram, ctx, emitter_b); }

// An emitter's switch: its on word = a0.
ZEPHR_FUNC void func_801E3660_765660(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, word(emitter_a.on), static_cast<uint32_t>(ctx->r4));
}
ZEPHR_FUNC void func_801E38A4_7658A4(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, word(emitter_b.on), static_cast<uint32_t>(ctx->r4));
}

// The model blink's reset: counter [+0x312C] and phase [+0x3130] 0.
ZEPHR_FUNC void func_801E34C0_7654C0(uint8_t* rdram, zephr_context*) {
    store_u32(rdram, word(0x312C), 0);
    store_u32(rdram, word(0x3130), 0);
}

// Light 0's blink, every call 2: the counter [+0x30E4] up to 20 is raised;
// above it is reset and the phase [+0x30E8] flips, 1 to 0 with light 0
// green, any other phase XORed with 1 with light 0 red.
ZEPHR_FUNC void func_801E30C0_7650C0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t counter = word(0x30E4), phase_word = word(0x30E8);
    const int32_t count = load_s32(rdram, counter);
    if (count <= 20) {
        store_s32(rdram, counter, count + 1);
        return return_s32(ctx, 2);
    }
    store_u32(rdram, counter, 0);
    const uint32_t phase = load_u32(rdram, phase_word);
    store_u32(rdram, phase_word, phase == 1 ? 0u : phase ^ 1u);
    if (phase == 1)
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), 0, 0, 255, 0);
    else
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), 0, 255, 0, 0);
    return_s32(ctx, 2);
}

// The model machine's start of its run: the model blink reset, the first
// emitter set up at (45.5, 16.5, -94.5; 45, 17, -94.5) and switched off. 3.
ZEPHR_FUNC void func_801E366C_76566C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, 0x801E34C0)));
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, 0x801E3584)), 45.5f, 16.5f, -94.5f, 45.0f, 17.0f,
               -94.5f);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, 0x801E3660)), 0u);
    return_s32(ctx, 3);
}

// From 47.833335 s the first emitter is switched on (on every such call);
// on every call the model blinks and the first emitter steps. 3.
ZEPHR_FUNC void func_801E36D0_7656D0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 47'833'335))
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, 0x801E3660)), 1u);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, 0x801E34D4)));
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, tick_periodic_effect_a)));
    return_s32(ctx, 3);
}

// Until 63.833335 s the second emitter steps (4); the call that reaches it
// sets the emitter up at (45.5, 16, 42; 46.5, 16.5, 42), switches it on and
// returns 5 without a step.
ZEPHR_FUNC void func_801E398C_76598C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 63'833'335)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, tick_periodic_effect_b)));
        return return_s32(ctx, 4);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, start_periodic_effect_b)), 45.5f, 16.0f, 42.0f, 46.5f,
               16.5f, 42.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, set_periodic_effect_b_enabled)), 1u);
    return_s32(ctx, 5);
}
