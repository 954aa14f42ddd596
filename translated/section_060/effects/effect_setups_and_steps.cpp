// The set-up handlers of the event effects, run once on an effect task's first
// frame (each builds its objects from the work area and installs the
// per-frame handler), and the per-frame handlers that animate a texture
// through a table, face the camera, fade or stretch, follow a small script,
// and end their task at a lifetime or when the event clears a run word or flag.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace se = velquora::section60::slot_effect;

struct Rgba {
    uint8_t r, g, b, a;
};
constexpr Rgba white{255, 255, 255, 255};

enum class Turn { degrees, facing, none };
enum class ListIn { word_28, word_30 };

// One set-up member's object: its list and where it goes, its texture (bank 0
// for none), the rotation rule and the two colours.
struct Look {
    uint32_t list;
    ListIn list_in;
    uint32_t image_bank;
    Turn turn;
    Rgba colour1, colour2;
};

void give_list(uint8_t* rdram, uint32_t r, uint32_t list, ListIn in) {
    if (in == ListIn::word_30) return store_u32(rdram, r + obj::display, list | obj::display_bit);
    store_u32(rdram, r + obj::display, 0);
    store_u32(rdram, r + obj::model, list);
    store_u16(rdram, r + obj::head, 0);
    store_u16(rdram, r + obj::half_2c, 0);
}
void colours(uint8_t* rdram, uint32_t r, const Rgba& c1, const Rgba& c2) {
    store_rgba(rdram, r + obj::colour1, c1.r, c1.g, c1.b, c1.a);
    store_rgba(rdram, r + obj::colour2, c2.r, c2.g, c2.b, c2.a);
}
void copy_position(uint8_t* rdram, uint32_t r, uint32_t task, uint32_t x, uint32_t y, uint32_t z) {
    store_u32(rdram, r + obj::position, load_u32(rdram, task + x));
    store_u32(rdram, r + obj::position + 4, load_u32(rdram, task + y));
    store_u32(rdram, r + obj::position + 8, load_u32(rdram, task + z));
}
void degree_angles(uint8_t* rdram, uint32_t r, uint32_t task) {
    for (uint32_t k = 0; k < 3; ++k) store_u16(rdram, r + obj::angles + 2 * k, degrees_to_angle(load_f32(rdram, task + 0x9C + 4 * k)));
}
void scales(uint8_t* rdram, uint32_t r, float x, float y, float z) {
    store_f32(rdram, r + obj::scale, x);
    store_f32(rdram, r + obj::scale + 4, y);
    store_f32(rdram, r + obj::scale + 8, z);
}
void add_flags(uint8_t* rdram, uint32_t r) { store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags); }

// Object k's kind record through the task's own list, or 0 when it has fewer objects.
uint32_t record_at(const uint8_t* rdram, uint32_t task, uint32_t k) {
    uint32_t object = load_u32(rdram, task + gtask::first_object);
    for (uint32_t i = 0; i < k && !missing(object); ++i) object = load_u32(rdram, object + gobj::task_next);
    return record_of(rdram, object);
}

void set_model(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, k, bank, entry);
}

// The single-object members: the object, its look, the work area's point (x, y, z
// at the given fields) and the scale; the next handler.
uint32_t one_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor, const Look& look) {
    const uint32_t r = create_effect_object(rdram, ctx, task, descriptor);
    if (missing(r)) return 0;
    give_list(rdram, r, look.list, look.list_in);
    if (look.image_bank != 0) set_image(rdram, ctx, task, r, look.image_bank, 0);
    return r;
}
void finish_look(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t r, const Look& look) {
    if (look.turn == Turn::degrees) degree_angles(rdram, r, task);
    if (look.turn == Turn::facing) face_camera(rdram, ctx, r);
    add_flags(rdram, r);
    colours(rdram, r, look.colour1, look.colour2);
}

// The members placed at (+0x90, +0x94, +0x98) and turned by degrees with scale (+0xA8, +0xAC, 1.0).
void degree_member(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, const Look& look, uint32_t model_bank, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = one_object(rdram, ctx, task, descriptor, look);
    if (!missing(r)) {
        if (model_bank != 0) set_model(rdram, ctx, task, 0, model_bank, 0);
        copy_position(rdram, r, task, 0x90, 0x94, 0x98);
        scales(rdram, r, load_f32(rdram, task + 0xA8), load_f32(rdram, task + 0xAC), 1.0f);
        finish_look(rdram, ctx, task, r, look);
    }
    set_handler(rdram, ctx, task, next);
}

// The members placed at (+0x90, +0x94, +0x98), facing the camera, with scale (+0x9C, +0xA0, +0xA4) x factor.
void sized_member(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, const Look& look, float factor, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = one_object(rdram, ctx, task, descriptor, look);
    if (!missing(r)) {
        copy_position(rdram, r, task, 0x90, 0x94, 0x98);
        scales(rdram, r, load_f32(rdram, task + 0x9C) * factor, load_f32(rdram, task + 0xA0) * factor,
               load_f32(rdram, task + 0xA4) * factor);
        finish_look(rdram, ctx, task, r, look);
    }
    set_handler(rdram, ctx, task, next);
}

// The object's visible byte: object [0] of the array when the task has an object.
void set_visible(uint8_t* rdram, uint32_t task, uint32_t objects, uint8_t visible) {
    if (missing(load_u32(rdram, task + gtask::first_object))) return;
    const uint32_t object = load_u32(rdram, objects);
    if (!missing(object)) store_u8(rdram, object + gobj::visible, visible);
}

uint32_t yaw_of_view(uint8_t* rdram, zephr_context* ctx, bool& ok) {
    namespace cam = velquora::section11::camera::record;
    const uint32_t camera = word(rdram, g::camera_holder);
    const uint32_t view = missing(camera) ? 0 : load_u32(rdram, camera + gobj::large_record);
    ok = !missing(view);
    if (!ok) return 0;
    const float dx = load_f32(rdram, view + cam::target) - load_f32(rdram, view + cam::eye);
    const float dz = load_f32(rdram, view + cam::target + 8) - load_f32(rdram, view + cam::eye + 8);
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>((call_guest(rdram, ctx, s6::atan2_13bit, dx, dz) + 0x1000) & 0x1FFF);
}

constexpr uint32_t no_op = 0xFFFFFFFF, flash_scripts = 3;
constexpr uint32_t flash_bank = 1084, quad_bank = 733, sprite12_bank = 1138;

}  // namespace

// effect_pair_first_setup(task, objects): waits for an object, then for the pair's end
ZEPHR_FUNC void func_801C900C_6BC57C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t object;
    {
        GuestFrame frame(ctx, 0x18);
        object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, g::pair_first_object_descriptor));
    }
    if (!missing(object)) set_handler(rdram, ctx, task, s60::pair_wait_end_address);
}

// effect_pair_second_step(task, objects): shown while the visibility word is set; ends with the run word
ZEPHR_FUNC void func_801C9140_6BC6B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    set_visible(rdram, task, arg_u32(ctx, 1), word(rdram, g::effect_pair_visible) != 0 ? 1 : 0);
    if (word(rdram, g::effect_pair_alive) == 0) destroy(rdram, ctx, task);
}

// keyed_path_effect_setup(task, objects): three models of bank 1095; the key points reset
ZEPHR_FUNC void func_801C9194_6BC704(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t descriptors[3] = {g::keyed_path_object_descriptor, g::keyed_path_object_descriptor, g::keyed_path_object_descriptor_b};
    for (uint32_t descriptor : descriptors) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, task, descriptor);
    }
    collect(rdram, ctx, task);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t r = record_at(rdram, task, k);
        if (missing(r)) continue;
        set_model(rdram, ctx, task, k, 1095, k == 2 ? 1 : 0);
        store_u32(rdram, r + obj::display, g::keyed_path_display_list | obj::display_bit);
        for (uint32_t i = 0; i < 3; ++i) {
            store_f32(rdram, r + obj::position + 4 * i, 0.0f);
            store_u16(rdram, r + obj::angles + 2 * i, 0);
        }
        scales(rdram, r, 1.0f, 1.0f, 1.0f);
        add_flags(rdram, r);
        colours(rdram, r, k == 2 ? Rgba{72, 8, 0, 127} : Rgba{48, 0, 0, 127}, Rgba{255, 80, 8, 127});
    }
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t key = g::three_part_transforms + 36 * k;
        for (uint32_t i = 0; i < 9; ++i) store_f32(rdram, key + 4 * i, i < 3 ? 1.0f : 0.0f);
    }
    set_handler(rdram, ctx, task, s60::three_part_model_update_address);
}

// tinted_quad_setup(task, objects): then its per-frame handler's start values in +0x90 and +0x94
ZEPHR_FUNC void func_801C98B0_6BCE20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    degree_member(rdram, ctx, g::tinted_quad_object_descriptor,
                  {g::billboard_display_list, ListIn::word_28, quad_bank, Turn::degrees, {255, 255, 120, 255}, {244, 0, 0, 255}}, 0,
                  s60::rising_flip_book_update_address);
    store_f32(rdram, task + 0x90, load_f32(rdram, g::tinted_quad_start));
    store_f32(rdram, task + 0x94, -0.5f);
}

// scripted_flash_setup(task, objects): first image 0 or 3 by the table selector, none for others
ZEPHR_FUNC void func_801C9C48_6BD1B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t selector = load_u8(rdram, task + se::variant);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::scripted_flash_object_descriptor);
    if (!missing(r)) {
        set_model(rdram, ctx, task, 0, 167, 0);
        give_list(rdram, r, g::effect_quad_display_list, ListIn::word_30);
        if (selector <= 1) set_image(rdram, ctx, task, r, flash_bank, selector == 0 ? 0 : 3);
        copy_position(rdram, r, task, 0x90, 0x94, 0x98);
        scales(rdram, r, load_f32(rdram, task + 0xA8), load_f32(rdram, task + 0xAC), 1.0f);
        finish_look(rdram, ctx, task, r, {0, ListIn::word_30, 0, Turn::degrees, white, white});
    }
    set_handler(rdram, ctx, task, s60::scripted_flash_step_address);
}

// tracked_effect_setup(task, objects)
ZEPHR_FUNC void func_801C9FF0_6BD560(uint8_t* rdram, zephr_context* ctx) {
    degree_member(rdram, ctx, g::tracked_effect_object_descriptor,
                  {g::effect_quad_display_list, ListIn::word_30, quad_bank, Turn::degrees, {255, 255, 120, 255}, {244, 0, 0, 255}},
                  167, s60::tracked_effect_step_address);
}

// facing_quad_setup(task, objects)
ZEPHR_FUNC void func_801CA628_6BDB98(uint8_t* rdram, zephr_context* ctx) {
    sized_member(rdram, ctx, g::facing_quad_object_descriptor,
                 {g::billboard_display_list, ListIn::word_28, quad_bank, Turn::facing, {255, 255, 255, 112}, white}, 1.0f,
                 s60::cycling_billboard_update_address);
}

// facing_quad_b_setup(task, objects)
ZEPHR_FUNC void func_801CA9DC_6BDF4C(uint8_t* rdram, zephr_context* ctx) {
    sized_member(rdram, ctx, g::facing_quad_b_object_descriptor,
                 {g::spark_display_list, ListIn::word_28, 1137, Turn::facing, {255, 255, 255, 112}, white}, 1.0f,
                 s60::billboard_8_update_address);
}

// facing_model_setup(task, objects): at (+0x90, +0xA0, +0x94), the model 883 entry 1
ZEPHR_FUNC void func_801CAE5C_6BE3CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::facing_model_object_descriptor);
    if (!missing(r)) {
        set_model(rdram, ctx, task, 0, 883, 1);
        give_list(rdram, r, g::facing_model_display_list, ListIn::word_30);
        copy_position(rdram, r, task, 0x90, 0xA0, 0x94);
        const float s = load_f32(rdram, g::facing_model_scale);
        scales(rdram, r, s, s, s);
        finish_look(rdram, ctx, task, r, {0, ListIn::word_30, 0, Turn::facing, {255, 255, 100, 127}, {255, 70, 0, 255}});
    }
    set_handler(rdram, ctx, task, s60::arc_flight_update_address);
}

// scaled_quad_setup(task, objects): the sizes times the section's factor, no rotation written
ZEPHR_FUNC void func_801CB22C_6BE79C(uint8_t* rdram, zephr_context* ctx) {
    sized_member(rdram, ctx, g::scaled_quad_object_descriptor,
                 {g::spark_display_list, ListIn::word_28, 882, Turn::none, {255, 255, 255, 112}, white},
                 load_f32(rdram, g::scaled_quad_factor), s60::rising_spin_fade_update_address);
}

// turned_quad_setup(task, objects): its display word cleared again at the end
ZEPHR_FUNC void func_801CBA44_6BEFB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    degree_member(rdram, ctx, g::turned_quad_object_descriptor,
                  {g::billboard_display_list, ListIn::word_28, sprite12_bank, Turn::degrees, {255, 255, 255, 127}, {255, 255, 255, 127}},
                  0, s60::facing_sprite12_step_address);
    const uint32_t r = record_at(rdram, task, 0);
    if (!missing(r)) store_u32(rdram, r + obj::display, 0);
}

// scripted_flash_step(task, objects): one op of its script a frame; ends once its slot's flag is 0
ZEPHR_FUNC void func_801C9E80_6BD3F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint8_t p = load_u8(rdram, task + se::step);
    store_u8(rdram, task + se::step, static_cast<uint8_t>(p + 1));
    // The table holds three scripts; a number past them (whose word would be
    // other section data taken as an address) or an entry of 0 has no ops: the
    // frame does nothing but the flag test.
    const uint8_t number = load_u8(rdram, task + se::script);
    const uint32_t script = number < flash_scripts ? load_u32(rdram, g::flash_script_table + 4 * number) : 0;
    const uint32_t op = missing(script) ? no_op : load_u32(rdram, script + 4 * p);
    const uint32_t flag = g::event_effect_slots + 4 * load_u8(rdram, task + se::slot);
    if (op <= 2) {
        set_visible(rdram, task, objects, 1);
        const uint32_t table = load_u8(rdram, task + se::variant) == 0 ? g::flash_table_0 : g::flash_table_1;
        set_image(rdram, ctx, task, object0_record(rdram, task, objects), flash_bank, load_u32(rdram, table + 4 * op));
    } else if (op == 3) {
        set_visible(rdram, task, objects, 0);
    } else if (op == 4) {
        set_word(rdram, flag, 0);
    } else if (op == 5) {
        store_u8(rdram, task + se::step, 0);
    }
    if (word(rdram, flag) == 0) destroy(rdram, ctx, task);
}

// tracked_effect_step(task, objects): the 40-image table, the step counter wrapping at 256
ZEPHR_FUNC void func_801CA1EC_6BD75C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t c = load_u8(rdram, task + se::step);
    store_u8(rdram, task + se::step, static_cast<uint8_t>(c + 1));
    set_image(rdram, ctx, task, object0_record(rdram, task, arg_u32(ctx, 1)), quad_bank,
              load_u32(rdram, g::tracked_effect_table + 4 * (c % 40)));
    if (word(rdram, g::event_effect_slots_b + 4 * load_u8(rdram, task + se::slot)) == 0) destroy(rdram, ctx, task);
}

// facing_sprite20_step(task, objects): image c mod 20, facing; drawn on life + 1 frames
ZEPHR_FUNC void func_801CA510_6BDA80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + 0xB0);
    store_u16(rdram, task + 0xB0, static_cast<uint16_t>(c + 1));
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    set_image(rdram, ctx, task, r, quad_bank, load_u32(rdram, g::facing_sprite20_table + 4 * (c % 20)));
    face_camera(rdram, ctx, r);
    if (load_u16(rdram, task + 0xB2) < c + 1) destroy(rdram, ctx, task);
}

// facing_sprite12_step(task, objects): the twelve images spread over the life's n frames
ZEPHR_FUNC void func_801CBC50_6BF1C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + 0xB0), n = load_u16(rdram, task + 0xB2);
    const uint32_t f = trunc_to_unsigned(static_cast<float>(c) / static_cast<float>(n) * 12.0f);
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    set_image(rdram, ctx, task, r, sprite12_bank, load_u32(rdram, g::facing_sprite12_table + 4 * (f % 12)));
    face_camera(rdram, ctx, r);
    store_u16(rdram, task + 0xB0, static_cast<uint16_t>(c + 1));
    if (c + 1 >= n) destroy(rdram, ctx, task);
}

// stretching_fade_step(task, objects): alpha 255 down to 0 and the height up over the life fraction
ZEPHR_FUNC void func_801CB85C_6BEDCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + 0xB0), n = load_u16(rdram, task + 0xB2);
    const float fraction = load_f32(rdram, task + 0xA8);
    const float t = (static_cast<float>(c) / static_cast<float>(n)) / fraction;
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    if (!missing(r)) {
        // A negative alpha converts to all ones: it shows as 255.
        store_u8(rdram, r + obj::colour1 + 3, static_cast<uint8_t>(truncate_to_u32(255.0f + t * -255.0f)));
        bool ok = false;
        const uint32_t yaw = yaw_of_view(rdram, ctx, ok);
        if (ok) store_u16(rdram, r + obj::angles + 2, static_cast<uint16_t>(yaw));
        store_f32(rdram, r + obj::scale + 4, ((load_f32(rdram, g::stretching_fade_factor) * load_f32(rdram, task + 0xA0)) * 300.0f) * t);
    }
    store_u16(rdram, task + 0xB0, static_cast<uint16_t>(c + 1));
    if (zephr::trunc_to_s32(fraction * static_cast<float>(n)) < static_cast<int32_t>(c)) destroy(rdram, ctx, task);
}
