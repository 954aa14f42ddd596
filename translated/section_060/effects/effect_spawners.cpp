// The spawners of the event effects: each creates one effect task under the
// event effect parent and copies its arguments into the work-area fields that
// the effect's handlers read; and the run words, flags and points through
// which an event stops its effects, with the shared arc's height.
//
// One row per spawner: where each argument word goes and in which width, and
// the constant fields. Float arguments are copied as their bit patterns;
// scales in sixteenths are the f32 argument x 16 truncated, low 8 bits.
#include "effect_calls.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "velquora/section_285.h"

using namespace velquora::section60::effects;

namespace {

enum class Width : uint8_t { word, half, byte, sixteenths };
struct Field {
    uint8_t arg;
    Width width;
    uint8_t offset;  // from +0x90
};
struct Constant {
    uint8_t offset;  // u16 field from +0x90
    uint16_t value;
};

constexpr int max_arguments = 16;

// The argument words as the spawner found them; with floating leading
// arguments the first two come from f12 and f14.
struct Arguments {
    uint32_t w[max_arguments];
    Arguments(uint8_t* rdram, zephr_context* ctx, bool floating_first, int count) {
        for (int k = 0; k < count; ++k)
            w[k] = floating_first && k < 2 ? std::bit_cast<uint32_t>(arg_f32(ctx, k)) : arg_word(rdram, ctx, k);
    }
};

void store_field(uint8_t* rdram, uint32_t task, const Field& f, uint32_t value) {
    const uint32_t at = task + 0x90 + f.offset;
    switch (f.width) {
        case Width::word: return store_u32(rdram, at, value);
        case Width::half: return store_u16(rdram, at, static_cast<uint16_t>(value));
        case Width::byte: return store_u8(rdram, at, static_cast<uint8_t>(value));
        case Width::sixteenths:
            return store_u8(rdram, at, static_cast<uint8_t>(zephr::trunc_to_s32(std::bit_cast<float>(value) * 16.0f)));
    }
}

// A word field for each of `count` arguments from `first`, at consecutive words from `offset`.
constexpr void words(Field* out, int& n, uint8_t first, uint8_t count, uint8_t offset) {
    for (uint8_t k = 0; k < count; ++k) out[n++] = {static_cast<uint8_t>(first + k), Width::word, static_cast<uint8_t>(offset + 4 * k)};
}

// Creates the task from `descriptor` and writes the row; the task or 0 (then nothing is written).
uint32_t spawn(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, bool floating_first, std::span<const Field> fields,
               std::span<const Constant> constants) {
    int count = 0;
    for (const Field& f : fields) count = std::max(count, f.arg + 1);
    const Arguments a(rdram, ctx, floating_first, count);
    const uint32_t task = spawn_effect_task(rdram, ctx, descriptor);
    if (missing(task)) return 0;
    for (const Field& f : fields) store_field(rdram, task, f, a.w[f.arg]);
    for (const Constant& c : constants) store_u16(rdram, task + 0x90 + c.offset, c.value);
    return task;
}
uint32_t spawn(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, bool floating_first, std::initializer_list<Field> fields,
               std::initializer_list<Constant> constants) {
    return spawn(rdram, ctx, descriptor, floating_first, std::span<const Field>(fields.begin(), fields.size()),
                 std::span<const Constant>(constants.begin(), constants.size()));
}

void push_effect_entry(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::push_effect_entry_address), 2u, 0u);
}

constexpr Width W = Width::word, H = Width::half, B = Width::byte, S = Width::sixteenths;

// The rows of the spawners whose work area is `word_count` leading words (floating first) and a half or two.
void spawn_positions(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint8_t word_count,
                     std::initializer_list<Field> halves, std::initializer_list<Constant> constants) {
    Field fields[max_arguments];
    int n = 0;
    words(fields, n, 0, word_count, 0x00);
    for (const Field& f : halves) fields[n++] = f;
    const uint32_t task = spawn(rdram, ctx, descriptor, true, std::span<const Field>(fields, static_cast<size_t>(n)),
                                std::span<const Constant>(constants.begin(), constants.size()));
    return_u32(ctx, missing(task) ? 0 : 1);
}

constexpr uint32_t tether_slots = 4;

}  // namespace

// spawn_event_effect_c(half, x, y, z, angles x, y, z, scales x, y, colour 1 rgb, colour 2 rgb, duration) -> 1 or 0
ZEPHR_FUNC void func_801C4028_6B7598(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = spawn(rdram, ctx, g::effect_c_descriptor, false,
                                {{0, H, 0x22}, {1, W, 0x00}, {2, W, 0x04}, {3, W, 0x08}, {4, H, 0x0E}, {5, H, 0x1C},
                                 {6, H, 0x0C}, {7, S, 0x13}, {8, S, 0x17}, {9, B, 0x10}, {10, B, 0x11}, {11, B, 0x12},
                                 {12, B, 0x14}, {13, B, 0x15}, {14, B, 0x16}, {15, H, 0x18}},
                                {{0x20, 0}});
    if (missing(task)) return return_u32(ctx, 0);
    push_effect_entry(rdram, ctx);
    return_u32(ctx, 1);
}

// spawn_event_effect_d(x, y, z, angles x, y, z, duration) -> 1 or 0: the sinking model
ZEPHR_FUNC void func_801C4644_6B7BB4(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::effect_d_descriptor, 6, {{6, H, 0x1C}}, {{0x18, 0}});
}

// spawn_event_flare(x, y, z, angles x, y, z, scales x, y, colour 1 rgb, colour 2 rgb, display word, period) -> 1 or 0
ZEPHR_FUNC void func_801C48A4_6B7E14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = spawn(rdram, ctx, g::flare_descriptor, true,
                                {{0, W, 0x00}, {1, W, 0x04}, {2, W, 0x08}, {3, H, 0x0E}, {4, H, 0x1C}, {5, H, 0x0C},
                                 {6, S, 0x13}, {7, S, 0x17}, {8, B, 0x10}, {9, B, 0x11}, {10, B, 0x12}, {11, B, 0x14},
                                 {12, B, 0x15}, {13, B, 0x16}, {14, W, 0x18}, {15, H, 0x22}},
                                {{0x20, 0}, {0x1E, 1}});
    return_u32(ctx, missing(task) ? 0 : 1);
}

// spawn_event_tether(slot, routine A, word, routine B, routine C, offset x, y, z, yaw) -> 1 or 0.
// The buffers hold four slots; a slot above 3 would reach the runtime's next
// records and is refused.
ZEPHR_FUNC void func_801C4DD4_6B8344(uint8_t* rdram, zephr_context* ctx) {
    if ((arg_u32(ctx, 0) & 0xFFFF) >= tether_slots) return return_u32(ctx, 0);
    const uint32_t task = spawn(rdram, ctx, g::tether_descriptor, false,
                                {{0, H, 0x10}, {1, W, 0x14}, {2, W, 0x18}, {3, W, 0x1C}, {4, W, 0x20}, {5, W, 0x00},
                                 {6, W, 0x04}, {7, W, 0x08}, {8, W, 0x0C}},
                                {});
    return_u32(ctx, missing(task) ? 0 : 1);
}

// spawn_event_sparkle(x, y, z, sizes x, y, z, period) -> 1 or 0
ZEPHR_FUNC void func_801C64F4_6B9A64(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::sparkle_descriptor, 6, {{6, H, 0x22}}, {{0x20, 0}});
}

// spawn_event_rising_spark(x, y, z, sizes x, y, z, delay, life) -> 1 or 0; its speed is drawn at random
ZEPHR_FUNC void func_801C7364_6BA8D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t life = arg_word(rdram, ctx, 7);
    const uint32_t task = spawn(rdram, ctx, g::rising_spark_descriptor, true,
                                {{0, W, 0x00}, {1, W, 0x04}, {2, W, 0x08}, {3, W, 0x0C}, {4, W, 0x10}, {5, W, 0x14},
                                 {6, H, 0x1A}},
                                {{0x18, 0}});
    if (missing(task)) return return_u32(ctx, 0);
    const float r = random_fraction(rdram, ctx);
    store_u16(rdram, task + 0xB0, 0);
    store_f32(rdram, task + 0xAC, r * load_f32(rdram, g::rising_speed_scale) + load_f32(rdram, g::rising_speed_base));
    store_u16(rdram, task + 0xB2, static_cast<uint16_t>(life));
    return_u32(ctx, 1);
}

// spawn_event_effect_a(eight words, half) -> 1 or 0
ZEPHR_FUNC void func_801C7D0C_6BB27C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = spawn(rdram, ctx, g::effect_a_descriptor, true,
                                {{0, W, 0x00}, {1, W, 0x04}, {2, W, 0x08}, {3, W, 0x0C}, {4, W, 0x10}, {5, W, 0x14},
                                 {6, W, 0x18}, {7, W, 0x1C}, {8, H, 0x22}},
                                {{0x20, 0}});
    if (missing(task)) return return_u32(ctx, 0);
    push_effect_entry(rdram, ctx);
    return_u32(ctx, 1);
}

// spawn_event_effect_f(seven words, half) -> 1 or 0
ZEPHR_FUNC void func_801C815C_6BB6CC(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::spawner_f_descriptor, 7, {{7, H, 0x22}}, {{0x20, 0}});
}

// spawn_event_effect_g(as spawn_event_effect_f) -> 1 or 0
ZEPHR_FUNC void func_801C81F0_6BB760(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::spawner_g_descriptor, 7, {{7, H, 0x22}}, {{0x20, 0}});
}

// spawn_event_cycling_sprite(half, five words, half) -> 1 or 0
ZEPHR_FUNC void func_801C86FC_6BBC6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = spawn(rdram, ctx, g::cycling_sprite_descriptor, false,
                                {{0, H, 0x00}, {1, W, 0x04}, {2, W, 0x08}, {3, W, 0x0C}, {4, W, 0x10}, {5, W, 0x14},
                                 {6, H, 0x1A}},
                                {{0x18, 0}});
    return_u32(ctx, missing(task) ? 0 : 1);
}

// spawn_burst_particle(x, y, z, four words, speed, life) -> 1 or 0
ZEPHR_FUNC void func_801C88A4_6BBE14(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::burst_particle_b_descriptor, 8, {{8, H, 0x22}}, {{0x20, 0}});
}

// spawn_centred_burst_particle(as spawn_burst_particle) -> 1 or 0
ZEPHR_FUNC void func_801C8940_6BBEB0(uint8_t* rdram, zephr_context* ctx) {
    spawn_positions(rdram, ctx, g::centred_burst_particle_descriptor, 8, {{8, H, 0x22}}, {{0x20, 0}});
}

// spawn_event_arc_effect(five words, peak h, steps n) -> 1 or 0: speed 4h / n, deceleration 8h / n²
ZEPHR_FUNC void func_801C89DC_6BBF4C(uint8_t* rdram, zephr_context* ctx) {
    const float h = arg_word_f32(rdram, ctx, 5);
    const uint32_t n = arg_word(rdram, ctx, 6) & 0xFFFF;
    const uint32_t task = spawn(rdram, ctx, g::arc_effect_descriptor, true,
                                {{0, W, 0x00}, {1, W, 0x04}, {2, W, 0x08}, {3, W, 0x0C}, {4, W, 0x10}, {6, H, 0x22}},
                                {{0x20, 0}});
    if (missing(task)) return return_u32(ctx, 0);
    // n x n is the game's 32-bit product, converted as a signed word.
    store_f32(rdram, task + 0xA4, (4.0f * h) / static_cast<float>(n));
    store_f32(rdram, task + 0xA8, (8.0f * h) / static_cast<float>(static_cast<int32_t>(n * n)));
    return_u32(ctx, 1);
}

// spawn_event_effect_pair() -> 1 when both tasks exist; the run and visibility words only then
ZEPHR_FUNC void func_801C7AB8_6BB028(uint8_t* rdram, zephr_context* ctx) {
    if (missing(spawn_effect_task(rdram, ctx, g::pair_first_descriptor))) return return_u32(ctx, 0);
    const uint32_t second = spawn_effect_task(rdram, ctx, g::pair_second_descriptor);
    if (missing(second)) return return_u32(ctx, 0);
    set_word(rdram, g::effect_pair_alive, 1);
    set_word(rdram, g::effect_pair_visible, second);
    return_u32(ctx, 1);
}

// spawn_event_rising_sparks(count, records): one rising spark per 32-byte record
ZEPHR_FUNC void func_801C72D0_6BA840(uint8_t* rdram, zephr_context* ctx) {
    const int32_t count = arg_s32(ctx, 0);
    const uint32_t records = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t w[8];
        for (uint32_t k = 0; k < 8; ++k) w[k] = load_u32(rdram, records + 32 * static_cast<uint32_t>(i) + 4 * k);
        call_guest(rdram, ctx, state(s60::spawn_event_rising_spark_address), std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1]),
                   w[2], w[3], w[4], w[5], w[6], w[7]);
    }
}

// restart_effect_random(): the effects' generator from seed 1
ZEPHR_FUNC void func_801C72B0_6BA820(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, state(s60::seed_event_effect_random_address));
}

// stop_event_sparkles()
ZEPHR_FUNC void func_801C64E8_6B9A58(uint8_t* rdram, zephr_context*) { set_word(rdram, g::effect_list_active, 0); }

// stop_event_effect_pair()
ZEPHR_FUNC void func_801C7B24_6BB094(uint8_t* rdram, zephr_context*) { set_word(rdram, g::effect_pair_alive, 0); }

// stop_keyed_path_effect(): the run word, then the mode word
ZEPHR_FUNC void func_801C7B88_6BB0F8(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::three_part_alive, 0);
    set_word(rdram, g::three_part_visible, 0);
}

// set_keyed_path_points(&points): nine points of three f32 into the key point block
ZEPHR_FUNC void func_801C7BA8_6BB118(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = arg_u32(ctx, 0);
    for (uint32_t p = 0; p < 9; ++p)
        for (uint32_t k = 0; k < 3; ++k) set_word(rdram, g::three_part_transforms + 12 * p + 4 * k, load_u32(rdram, from + 12 * p + 4 * k));
}

// stop_event_cycling_sprites(value): non-zero ends every cycling sprite
ZEPHR_FUNC void func_801C8788_6BBCF8(uint8_t* rdram, zephr_context* ctx) { set_word(rdram, g::camera_flip_book_kill, arg_u32(ctx, 0)); }

// stop_tracked_effect_slot(slot) -> 1 when the slot was handed out and is cleared now
ZEPHR_FUNC void func_801C8050_6BB5C0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = arg_s32(ctx, 0);
    if (slot < 0 || slot >= 32 || slot >= load_s32(rdram, g::event_effect_slot_count_b)) return return_u32(ctx, 0);
    set_word(rdram, g::event_effect_slots_b + 4 * static_cast<uint32_t>(slot), 0);
    return_u32(ctx, 1);
}

// arc_height_at(t) -> v t - a t² / 2 in single precision, t² the 32-bit product
ZEPHR_FUNC void func_801C87E0_6BBD50(uint8_t* rdram, zephr_context* ctx) {
    const int32_t t = arg_s32(ctx, 0);
    const uint32_t tt = static_cast<uint32_t>(t) * static_cast<uint32_t>(t);
    const float p = load_f32(rdram, g::arc_start_speed) * static_cast<float>(t);
    const float q = load_f32(rdram, g::arc_deceleration) * static_cast<float>(static_cast<int32_t>(tt));
    return_f32(ctx, p - q * 0.5f);
}
