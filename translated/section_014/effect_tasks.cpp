// The default scene lights, and short tasks that place coloured effects at a
// model part or at an object and end themselves: the part colour effect of
// an effect owner, the owner's end, the effect burst and two creators.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;

constexpr uint32_t set_scene_lights = 0x801CBD00;
constexpr uint32_t spawn_colored_effect_uniform_scale = 0x801CE330;
constexpr uint32_t part_colour_effect_done = 0x801CC260;
constexpr uint32_t effect_burst_end = 0x801CD1CC;
constexpr uint32_t effect_owner_task = velquora::section14::effect_owner_task;
constexpr uint32_t two_vector_descriptor = 0x801E0CFC;
constexpr uint32_t burst_descriptor = 0x801E0D10;
constexpr uint32_t part_effect_scale = 0x801E3324;
constexpr uint32_t burst_scales[2] = {0x801E3434, 0x801E3438};
constexpr uint16_t effect_sound = 268;
constexpr uint32_t owner_resources[] = {426, 427, 428, 429, 431};

uint32_t datum(uint32_t address) { return field_data_address(address - velquora::section_14::link_address); }
uint32_t owner_word() { return field_data_address(effect_owner_task); }

struct Colour {
    uint32_t r, g, b;
};

// spawn_colored_effect_uniform_scale(owner, kind, position, the bytes of +0x14..+0x34, +0x38, scale, mode).
int32_t spawn_coloured(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t kind, uint32_t x, uint32_t y,
                       uint32_t z, uint32_t white, Colour c, uint32_t alpha, uint32_t size, uint32_t time, float scale,
                       uint32_t mode) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s14_function(spawn_colored_effect_uniform_scale), owner, kind, x, y, z, white, white,
                      white, white, c.r, c.g, c.b, alpha, size, time, scale, mode);
}

uint32_t create_child_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, datum(descriptor)));
}

}  // namespace

// set_default_scene_lights(): grey ambient light, a cyan light from straight above.
ZEPHR_FUNC void func_801CBD70_57D800(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s14_function(set_scene_lights), 128, 128, 128, 0, 255, 255, 0, -127, 0);
}

// spawn_part_colour_effect(task): a coloured effect at a part of the parent's model, in the
// owner's level colour; the owner learns whether it was spawned.
ZEPHR_FUNC void func_801CC078_57DB08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = load_u32(rdram, task + 0x0C);
    const uint32_t model = missing(parent) ? 0 : model_record(rdram, parent);
    const uint32_t owner = load_u32(rdram, owner_word());
    const uint8_t level = missing(owner) ? 0 : load_u8(rdram, owner + 0x30);
    Colour colour{0, 160, 255};
    uint32_t size = 5;
    if (level >= 1 && level <= 4) size = 5 * level;
    if (level >= 9 && level <= 12) {
        colour = {255, 192, 0};
        size = 5 * (level - 8);
    }
    GuestFrame frame(ctx, 0x58);
    const uint32_t result = static_cast<uint32_t>(frame.at(0x48));
    call_guest(rdram, ctx, s6::collect_task_objects, parent);
    const bool side_part =
        call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 0 && (state_u16(rdram, 0xEF0) & 0x100) != 0;
    call_guest(rdram, ctx, s11::get_part_world_position, result, velquora::globals::task_object_array, model,
               side_part ? 6 : 3);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const int32_t spawned =
        spawn_coloured(rdram, ctx, task, 0, load_u32(rdram, result), load_u32(rdram, result + 4),
                       load_u32(rdram, result + 8), 255, colour, 255, size, 30,
                       load_f32(rdram, datum(part_effect_scale)), 8);
    if (!missing(owner)) store_u16(rdram, owner + 0x4C, spawned == 0 ? 2 : 1);
    if (spawned != 0) call_guest(rdram, ctx, s6::play_sound, effect_sound);
    call_guest(rdram, ctx, s6::set_task_handler, task, s14_address(part_colour_effect_done));
}

// end_effect_owner_task(task): once the owner's finished count has passed its
// spawned count by the stop request, the owner's resources go and the task ends.
// The comparison is the game's: unsigned, with 32770 added to the spawned count.
ZEPHR_FUNC void func_801CC660_57E0F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t owner = load_u32(rdram, owner_word());
    if (missing(owner)) return;
    const uint32_t finished = load_u16(rdram, owner + 0x4C);
    const uint32_t spawned = load_u16(rdram, owner + 0x4E);
    if (finished < spawned + 32770) return;
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 1)
        for (uint32_t id : owner_resources) call_guest(rdram, ctx, s11::release_resource_id, id);
    call_guest(rdram, ctx, s6::destroy_task, task);
    store_u32(rdram, owner_word(), 0);
}

// start_two_vector_task(parent, three words, three stack words): v0 = the task or 0.
ZEPHR_FUNC void func_801CCF88_57EA18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t words[6] = {arg_u32(ctx, 1),          arg_u32(ctx, 2),          arg_u32(ctx, 3),
                               arg_word(rdram, ctx, 4), arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6)};
    const uint32_t t = create_child_task(rdram, ctx, arg_u32(ctx, 0), two_vector_descriptor);
    if (!missing(t)) {
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, t + 0x6C + 4 * i, words[i]);
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, t + 0x7C + 4 * i, words[3 + i]);
    }
    return_u32(ctx, t);
}

// destroy_own_task(task).
ZEPHR_FUNC void func_801CD208_57EC98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// start_effect_burst_at_object(parent, &object): a burst task at the object's position.
ZEPHR_FUNC void func_801CD228_57ECB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object_slot = arg_u32(ctx, 1);
    const uint32_t t = create_child_task(rdram, ctx, arg_u32(ctx, 0), burst_descriptor);
    if (!missing(t)) {
        const uint32_t record = kind_record(rdram, load_u32(rdram, object_slot));
        if (!missing(record))
            for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, t + 0x6C + 4 * i, load_u32(rdram, record + 0x04 + 4 * i));
        store_u8(rdram, t + 0x78, 1);
        store_u8(rdram, t + 0x7A, 0);
        store_u8(rdram, t + 0x7B, 0);
    }
    return_u32(ctx, t);
}

// effect_burst_handler(task): two effects a frame until the counter passes 5.
ZEPHR_FUNC void func_801CD288_57ED18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t x = load_u32(rdram, task + 0x6C), y = load_u32(rdram, task + 0x70), z = load_u32(rdram, task + 0x74);
    int32_t r;
    {
        GuestFrame frame(ctx, 0x18);
        r = call_guest(rdram, ctx, s11::rng_next, 3) + 1;
    }
    const Colour grey{64, 64, 64};
    spawn_coloured(rdram, ctx, task, 20, x, y, z, 255, grey, 0, static_cast<uint32_t>(r), 24,
                   load_f32(rdram, datum(burst_scales[0])), 1);
    spawn_coloured(rdram, ctx, task, 21, x, y, z, 255, grey, 0, 1, 24, load_f32(rdram, datum(burst_scales[1])), 1);
    const uint32_t count = (load_u8(rdram, task + 0x7B) + static_cast<uint32_t>(r)) & 0xFF;
    store_u8(rdram, task + 0x7B, static_cast<uint8_t>(count));
    if (count > 5) set_task_handler(rdram, ctx, task, s14_address(effect_burst_end));
}
