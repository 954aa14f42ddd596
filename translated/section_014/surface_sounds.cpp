// The ground under a task as a surface sound id: a short ray down finds the
// ground, the scene's row of the surface table and the hit's class byte pick
// the id, and small routines read flags and classes from it. On top of it the
// two routines that make a task audible by its ground or its sound kind.
#include "field_sound_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::sounds;

namespace {

namespace s6 = velquora::section_6;

bool is_flag_1_surface(uint32_t id) {
    switch (id) {
        case 1633: case 1646: case 1647: case 1650: case 1651: case 1654: case 1655: case 1658: case 1659: case 1663:
            return true;
        default: return false;
    }
}
bool is_flag_2_surface(uint32_t id) { return id >= 1658 && id <= 1663; }

constexpr uint32_t footfall_sound = 776;   // group A
constexpr uint32_t other_sound = 777;
constexpr uint32_t splash_sound = 778;     // group B
constexpr uint32_t hover_sound = 783;      // mode 2
constexpr uint32_t moving_offset = 4;      // modes other than 0

uint32_t surface_group_sound(uint32_t id) {
    if (id == 1633 || (id >= 1646 && id <= 1649) || (id >= 1654 && id <= 1657)) return footfall_sound;
    if (id >= 1650 && id <= 1653) return splash_sound;
    return other_sound;
}

constexpr uint32_t hover_kind = 6;
constexpr uint32_t scene_always_second_column = 41;
constexpr uint32_t scene_with_music_check = 56;
constexpr uint32_t column_music = 568;

}  // namespace

// classify_surface_under_task(task, flag 1*, flag 2*): v0 = surface sound id, 0 without ground.
ZEPHR_FUNC void func_801DFCAC_59173C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), flag_1 = arg_u32(ctx, 1), flag_2 = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x38);
    store_u8(rdram, flag_1, 0);
    store_u8(rdram, flag_2, 0);
    const uint32_t record = calls::task_record(rdram, task);
    if (missing(record)) return return_s32(ctx, 0);
    const Point p = position(rdram, record);
    const float above = static_cast<float>(static_cast<double>(p.y) + 2.0);
    const float below = static_cast<float>(static_cast<double>(p.y) - 5.0);
    if (!cast_skip_1(rdram, ctx, {p.x, above, p.z}, {p.x, below, p.z})) return return_s32(ctx, 0);
    const uint16_t id = surface_id(rdram);
    if (is_flag_1_surface(id)) store_u8(rdram, flag_1, 1);
    if (is_flag_2_surface(id)) store_u8(rdram, flag_2, 1);
    return_s32(ctx, id);
}

namespace {
// One of the two flags of classify_surface_under_task, from bytes of the caller's own frame.
void marked_surface_flag(uint8_t* rdram, zephr_context* ctx, bool second) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t flag_1 = static_cast<uint32_t>(frame.at(0x1F)), flag_2 = static_cast<uint32_t>(frame.at(0x1E));
    calls::call_s14(rdram, ctx, fn::classify_surface_under_task, task, flag_1, flag_2);
    return_s32(ctx, load_u8(rdram, second ? flag_2 : flag_1));
}
}  // namespace

// task_over_marked_surface(task): v0 = flag 1 of the ground under the task.
ZEPHR_FUNC void func_801DFE00_591890(uint8_t* rdram, zephr_context* ctx) { marked_surface_flag(rdram, ctx, false); }

// task_over_marked_surface_2(task): v0 = flag 2 of the ground under the task.
ZEPHR_FUNC void func_801DFE28_5918B8(uint8_t* rdram, zephr_context* ctx) { marked_surface_flag(rdram, ctx, true); }

// surface_sound_class(id): v0 = the id's class 0..5.
ZEPHR_FUNC void func_801DCC50_58E6E0(uint8_t*, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0) & 0xFFFF;
    uint32_t surface_class = 0;
    if (id == 1648 || id == 1649 || id == 1656 || id == 1657) surface_class = 1;
    else if (id == 1650 || id == 1651) surface_class = 4;
    else if (id == 1652 || id == 1653) surface_class = 5;
    else if (id == 1658 || id == 1659 || id == 1662 || id == 1663) surface_class = 2;
    else if (id == 1660 || id == 1661) surface_class = 3;
    return_s32(ctx, static_cast<int32_t>(surface_class));
}

// play_task_surface_sound(task, mode): plays the sound of the ground under the
// player object at the task; v0 = 1 when a surface sound was played.
ZEPHR_FUNC void func_801DFAA4_591534(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), mode = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, 0x48);
    const uint32_t record = calls::task_record(rdram, task);
    if (missing(record)) return return_s32(ctx, 0);
    const Point at = position(rdram, record);
    if (mode == 2) {
        play_at(rdram, ctx, at, hover_sound, 1.0f);
        return return_s32(ctx, 0);
    }
    // The ground that decides the sound is the one under the player object.
    const uint32_t player = calls::kind_record(rdram, calls::state_word(rdram, gs::player_object));
    if (missing(player)) return return_s32(ctx, 0);
    const Point p = position(rdram, player);
    const float below = static_cast<float>(static_cast<double>(p.y) - 5.0);
    if (!cast_skip_1(rdram, ctx, p, {p.x, below, p.z})) return return_s32(ctx, 0);
    const uint32_t sound = surface_group_sound(surface_id(rdram)) + (mode != 0 ? moving_offset : 0);
    play_at(rdram, ctx, at, sound, 1.0f);
    return_s32(ctx, 1);
}

// play_task_sound_by_scene(task, kind): the kind's sound from the task's
// model-type table, its column by the scene or by the ground's flag 1.
ZEPHR_FUNC void func_801DFE50_5918E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), kind = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, 0x40);
    const uint32_t record = calls::task_record(rdram, task);
    if (missing(record)) return;
    const Point at = position(rdram, record);
    float scale = load_f32(rdram, datum(data::kind_sound_scale));
    uint32_t column = 0;
    if (kind == hover_kind) {
        scale = 1.5f;
        const uint16_t scene = scene_number(rdram);
        if (scene == scene_always_second_column) column = 1;
        else if (scene == scene_with_music_check)
            column = call_guest(rdram, ctx, s6::sound_is_playing, column_music) != 0 ? 1 : 0;
    } else {
        column = static_cast<uint32_t>(calls::call_s14(rdram, ctx, fn::task_over_marked_surface, task));
    }
    const uint32_t model = calls::model_record(rdram, task);
    const uint16_t type = missing(model) ? 0 : load_u16(rdram, model + 0x0E);
    const uint32_t table = type == 41 || type == 44 ? data::kind_sounds_41_44
                           : type == 80             ? data::kind_sounds_80
                                                    : data::kind_sounds_default;
    play_at(rdram, ctx, at, load_u16(rdram, datum(table) + kind * 4 + column * 2), scale);
}
