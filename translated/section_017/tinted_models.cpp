// Models that encounter scenes put into the field: a tinted model at its
// spawn record (one at a time, kept in a slot word), a flat decal and an
// overlay model that sit on it, and an aura around the second character's
// object: four fixed rings plus an expanding, fading ring every 32 frames,
// until the aura is told to fade out.
#include "encounter_access.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
namespace task_fields = velquora::kernel::game_task;
namespace gs = velquora::section11::game_state;
using velquora::section17::data_address;
using enc::Point;

// The small kind record's fields these models write.
namespace k {
// First of three consecutive floats: y lies at x + 4 and z at x + 8, so the code that moves a
// position starts here and steps by 4.
constexpr uint32_t x = 0x04;
constexpr uint32_t rotation_x = 0x10;  // u16
constexpr uint32_t yaw = 0x12;         // u16
constexpr uint32_t rotation_z = 0x14;  // u16
constexpr uint32_t scale_x = 0x18;
constexpr uint32_t scale_y = 0x1C;
constexpr uint32_t scale_z = 0x20;
constexpr uint32_t render_flags = 0x24;
constexpr uint32_t display = 0x30;
constexpr uint32_t alpha = 0x4B;
constexpr uint32_t colour = 0x4C;  // u8 x4
}  // namespace k

// Holds 0 when there is no such task; start_aura_ring tests for that before it creates anything.
constexpr uint32_t second_character_task = 0xEC;  // game_state: u32
constexpr uint32_t scene_colour = 0xF32;          // game_state: u8 x4
constexpr uint32_t tinted_model_id = 2;
// A sort key given here replaces the second word of the object descriptor; the aura's rings pass
// none and keep the descriptor's own.
constexpr uint32_t tinted_sort_key = 0x80000C00;
constexpr uint32_t decal_sort_key = 0x80000600;
constexpr uint32_t overlay_sort_key = 0x800002FF;
constexpr uint32_t tinted_render_kind = 21;
constexpr uint32_t model_bank = 551;
constexpr uint32_t aura_bank = 549;
constexpr uint32_t displayed_bits = 0x300;
constexpr uint32_t segment_bit = 0x40000000;
constexpr uint32_t aura_rings = 4;
constexpr uint32_t aura_release = 298;
// Each task carries its own resource number here, and bank_ready hands it to the loader together
// with the bank.
constexpr uint32_t bank_resource = 0x72;  // u16 of the task

// The array sits at one global address and is not tied to a task, so read it only after
// create_model_object has run for the task in hand.
uint32_t array_object(const uint8_t* rdram, uint32_t index) {
    return load_u32(rdram, velquora::kernel::task_globals::task_object_array + 4 * index);
}
// A missing object gives 0, so a caller can pass an unchecked object and test only the record.
uint32_t small_record_of(const uint8_t* rdram, uint32_t obj) {
    return missing(obj) ? 0 : load_u32(rdram, obj + object::small_record);
}

// A new object from the resident object descriptor, with its own sort key or
// the descriptor's.
void create_model_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, const uint32_t* sort_key) {
    // The frame has room for a private descriptor: four words from 0x18 end at 0x28, exactly the
    // frame's size. A longer descriptor would need a larger frame.
    GuestFrame frame(ctx, 0x28);
    uint32_t descriptor = g::object_b_descriptor;
    if (sort_key != nullptr) {
        descriptor = static_cast<uint32_t>(frame.at(0x18));
        // The resident descriptor is shared, so it is copied and only the copy gets the new key.
        // Writing the key in place would change the objects that are later made from it.
        for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, descriptor + 4 * i, load_u32(rdram, g::object_b_descriptor + 4 * i));
        store_u32(rdram, descriptor + 4, *sort_key);
    }
    // The new object must exist before the task's objects are collected; callers then look it up
    // by index in the array.
    call_guest(rdram, ctx, s6::create_object, task, descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}

void bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, index, bank, entry);
}

void palette_colours(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_colors_from_palette, obj, a, b);
}

void start_animation(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bank, uint32_t entry, float rate,
                     uint32_t index) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::start_task_animation, task, bank, entry, rate, 1u, index);
}

// False means the bank cannot be used yet. The callers then return before creating an object, so
// running the start routine again does not leave a second one behind.
bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bank) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::set_task_type_and_load_bank, task, s11::retire_task_handler_address,
                      static_cast<uint32_t>(load_u16(rdram, task + bank_resource)), bank) != 0;
}

// The large kind record of a task's first object, 0 without one.
uint32_t first_large_record(const uint8_t* rdram, uint32_t task) {
    // Follows task, first object and record in turn and stops with 0 at the first gap, so a zero
    // slot word can be passed straight in.
    if (missing(task)) return 0;
    const uint32_t first = load_u32(rdram, task + et::first_object);
    return missing(first) ? 0 : load_u32(rdram, first + object::large_record);
}

void displayed_with(uint8_t* rdram, uint32_t record, uint32_t display_datum) {
    // The bits are added to the flags already there, unlike in start_tinted_model, which replaces
    // the whole word.
    store_u32(rdram, record + k::render_flags, load_u32(rdram, record + k::render_flags) | displayed_bits);
    store_u32(rdram, record + k::display, data_address(display_datum) | segment_bit);
}

void set_scale(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    store_f32(rdram, record + k::scale_x, x);
    store_f32(rdram, record + k::scale_y, y);
    store_f32(rdram, record + k::scale_z, z);
}

// The flat decal and the overlay model: one object on the tinted model.
struct SittingModel {
    uint32_t sort_key;
    // Names a datum, not a finished address: displayed_with resolves it and adds the segment bit.
    uint32_t display;
};

// A nonzero result also proves that the object has a small record, which is why both callers use
// the record without a test. On 0 they return and leave their handler unchanged.
uint32_t start_sitting_model(uint8_t* rdram, zephr_context* ctx, uint32_t task, const SittingModel& m) {
    if (!bank_ready(rdram, ctx, task, model_bank)) return 0;
    enc::task_call(rdram, ctx, s6::set_task_pausable, task);
    create_model_object(rdram, ctx, task, &m.sort_key);
    bank_entry(rdram, ctx, task, 0, model_bank, 2);
    const uint32_t obj = array_object(rdram, 0);
    const uint32_t record = small_record_of(rdram, obj);
    if (missing(record)) return 0;  // the game does not check
    displayed_with(rdram, record, m.display);
    // The tinted model's object is read through its large kind record word, as
    // the game reads it; without a tinted model (or without that record) there
    // is nothing to sit on and the place is left as made.
    const uint32_t under = first_large_record(rdram, load_u32(rdram, data_address(g::tinted_model_slot)));
    if (!missing(under)) {
        // Position words are copied bit for bit, from 0x04, 0x08 and 0x0C of the large record to
        // the same offsets of the small one. This happens once; the run routines do not follow the
        // model afterwards.
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, record + k::x + 4 * i, load_u32(rdram, under + k::x + 4 * i));
        store_u16(rdram, record + k::yaw, load_u16(rdram, under + k::yaw));
    }
    // Only the yaw is taken over. The other two angles are cleared so that the sitting model stays
    // level even when the model under it is tilted.
    store_u16(rdram, record + k::rotation_x, 0);
    store_u16(rdram, record + k::rotation_z, 0);
    return obj;
}

}  // namespace

// start_tinted_model(task): once the bank is loaded, the tinted model at the spawn record
ZEPHR_FUNC void func_801FA6FC_5AB6FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Stored ahead of the bank test, so it may be written on several runs; the value is the same
    // each time.
    store_u32(rdram, data_address(g::tinted_model_slot), task);
    store_u32(rdram, task + task_fields::id, tinted_model_id);
    {
        GuestFrame frame(ctx, 0x18);
        // The end routine is handed over with the load request, because it is the one that clears
        // the slot again.
        if (call_guest(rdram, ctx, s11::load_task_bank, task, field::own_code(s17::end_tinted_model_address)) == 0) return;
    }
    enc::task_call(rdram, ctx, s6::set_task_pausable, task);
    create_model_object(rdram, ctx, task, &tinted_sort_key);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u, 0u);
    }
    const uint32_t obj = array_object(rdram, 0);
    const uint32_t record = small_record_of(rdram, obj);
    if (!missing(record)) {
        // Overwrites the flags completely, so bits left by the object's creation do not survive.
        store_u32(rdram, record + k::render_flags, tinted_render_kind);
        store_u32(rdram, record + k::display,
                  static_cast<uint32_t>(enc::task_call(rdram, ctx, s6::get_object_render_setup, obj)));
        const float scale = load_f32(rdram, data_address(g::tinted_model_scale));
        set_scale(rdram, record, scale, scale, scale);
        // Copied byte by byte: 0xF32 is not a multiple of 4, so a single word load would be
        // misaligned. The colour is taken once, and the idle handler does not refresh it.
        for (uint32_t i = 0; i < 4; ++i)
            store_u8(rdram, record + k::colour + i, load_u8(rdram, gs::address + scene_colour + i));
    }
    // Set even when the record is missing, so the start routine does not run again and create
    // another object.
    enc::set_task_handler_own(rdram, ctx, task, s17::idle_tinted_model_address);
}

// idle_tinted_model(task, objects)
ZEPHR_FUNC void func_801FA864_5AB864(uint8_t*, zephr_context*) {}

// end_tinted_model(task): the slot is free again; the bank's release follows
ZEPHR_FUNC void func_801FA870_5AB870(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Cleared before the task retires, so a decal or overlay started from now on finds no model to
    // sit on.
    store_u32(rdram, data_address(g::tinted_model_slot), 0);
    field::set_task_handler(rdram, ctx, task, s11::retire_task_handler_address);
}

// start_flat_decal(task): the animated flat decal on the tinted model
ZEPHR_FUNC void func_801FA8A0_5AB8A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t obj = start_sitting_model(rdram, ctx, task, {decal_sort_key, g::decal_display});
    if (obj == 0) return;
    const uint32_t record = small_record_of(rdram, obj);
    const float s = load_f32(rdram, data_address(g::flat_decal_scale));
    // A vertical scale of 0 presses the model into a plane; x and z share one factor, so its
    // outline keeps its proportions.
    set_scale(rdram, record, s, 0.0f, s);
    start_animation(rdram, ctx, task, model_bank, 1, 0.1f, 0);
    palette_colours(rdram, ctx, obj, 3, 3);
    store_u8(rdram, record + k::alpha, 150);
    store_s16(rdram, task + 0x92, -2048);
    enc::task_call(rdram, ctx, s11::fill_halfwords_3098, 6144);
    enc::set_task_handler_own(rdram, ctx, task, s17::run_flat_decal_address);
}

// run_flat_decal(task): hidden again every frame
ZEPHR_FUNC void func_801FAAA4_5ABAA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t first = load_u32(rdram, task + et::first_object);
    // Written on each run, so a routine that makes the object visible in between is overruled the
    // next time.
    if (!missing(first)) store_u8(rdram, first + object::visible, 0);
    store_u16(rdram, task + et::state_counter, 0);
}

// start_overlay_model(task): the overlay model on the tinted model
ZEPHR_FUNC void func_801FAC3C_5ABC3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t obj = start_sitting_model(rdram, ctx, task, {overlay_sort_key, g::overlay_model_display});
    if (obj == 0) return;
    const uint32_t record = small_record_of(rdram, obj);
    const float h = load_f32(rdram, data_address(g::overlay_model_scale_h));
    set_scale(rdram, record, h, load_f32(rdram, data_address(g::overlay_model_scale_v)), h);
    // Starts fully transparent, and run_overlay_model does not raise the alpha.
    store_u8(rdram, record + k::alpha, 0);
    enc::set_task_handler_own(rdram, ctx, task, s17::run_overlay_model_address);
}

// run_overlay_model(task)
ZEPHR_FUNC void func_801FADFC_5ABDFC(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, arg_u32(ctx, 0) + et::state_counter, 0);
}

// start_aura_effect(task): four rings around the second character's object
ZEPHR_FUNC void func_801FAE64_5ABE64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, task, aura_bank)) return;
    enc::task_call(rdram, ctx, s6::set_task_pausable, task);
    // Written only once the bank is ready, unlike the tinted model's slot; fade_out_aura_effect
    // sets it back to 0.
    store_u32(rdram, data_address(g::aura_effect_task), task);
    const double factor = load_f64(rdram, data_address(g::aura_ring_scale_factor));
    const uint32_t scales = data_address(g::aura_ring_scales);
    // Ring i is created in pass i and then looked up under index i, so this relies on the
    // collected array keeping the order of creation.
    for (uint32_t i = 0; i < aura_rings; ++i) {
        create_model_object(rdram, ctx, task, nullptr);
        bank_entry(rdram, ctx, task, i, aura_bank, 1);
        const uint32_t obj = array_object(rdram, i);
        const uint32_t record = small_record_of(rdram, obj);
        if (missing(record)) continue;  // the game does not check
        displayed_with(rdram, record, g::decal_display);
        palette_colours(rdram, ctx, obj, 1, 13);
        const uint32_t around = first_large_record(rdram, load_u32(rdram, gs::address + second_character_task));
        if (!missing(around)) {
            const Point p = enc::record_position(rdram, around);
            // The last ring sits 4 lower than the rest: with the character at y 10, rings 0 to 2
            // are at 10 and ring 3 is at 6.
            enc::store_point(rdram, record + k::x, {p.x, i == 3 ? p.y - 4.0f : p.y, p.z});
        }
        // The table holds two floats per ring, vertical scale first and horizontal second. Ring 2
        // reads them at offsets 16 and 20. The products are formed in double and narrowed only
        // when stored.
        const double a = load_f32(rdram, scales + 8 * i);
        const double b = load_f32(rdram, scales + 8 * i + 4);
        set_scale(rdram, record, static_cast<float>(b * factor), static_cast<float>(a * factor),
                  static_cast<float>(b * factor));
        start_animation(rdram, ctx, task, aura_bank, 0, 1.0f, i);
    }
    enc::set_task_handler_own(rdram, ctx, task, s17::run_aura_effect_address);
}

// run_aura_effect(task): a new ring every 32 frames
ZEPHR_FUNC void func_801FB100_5AC100(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c + 1));
    // Tests the count from before the increment: starting at 0, rings come on the 32nd run (c =
    // 31), the 64th (c = 63) and so on. The 16-bit wrap keeps the rhythm, since 65536 is a
    // multiple of 32.
    if ((c & 0x1F) != 0x1F) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, task, data_address(g::aura_ring_descriptor));
}

// fade_out_aura_effect(task): 5 of alpha a frame, then the aura ends and its bank is released
ZEPHR_FUNC void func_801FB13C_5AC13C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t faded;
    {
        GuestFrame frame(ctx, 0x18);
        // Nonzero means the fade is still going on, so the task stays and the next frame takes off
        // another 5. From an alpha of 255 that is about 51 frames.
        faded = call_guest(rdram, ctx, s17::fade_object_chain, load_u32(rdram, task + et::first_object), 5u);
    }
    if (faded != 0) return;
    // The task goes first, then the word that names it, and the release is requested last, so the
    // aura's own objects are gone before their bank is.
    field::destroy_task(rdram, ctx, task);
    store_u32(rdram, data_address(g::aura_effect_task), 0);
    enc::task_call(rdram, ctx, s17::spawn_resource_release_task, aura_release);
}

// start_aura_ring(task): an expanding ring at the second character, or nothing without one
ZEPHR_FUNC void func_801FB188_5AC188(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    enc::task_call(rdram, ctx, s6::set_task_pausable, task);
    const uint32_t around_task = load_u32(rdram, gs::address + second_character_task);
    // Checked before an object is created, so ending here leaves only the task itself to destroy.
    if (around_task == 0) return field::destroy_task(rdram, ctx, task);
    create_model_object(rdram, ctx, task, nullptr);
    bank_entry(rdram, ctx, task, 0, aura_bank, 2);
    const uint32_t obj = array_object(rdram, 0);
    const uint32_t record = small_record_of(rdram, obj);
    if (!missing(record)) {
        displayed_with(rdram, record, g::decal_display);
        palette_colours(rdram, ctx, obj, 1, 13);
        const uint32_t around = first_large_record(rdram, around_task);
        if (!missing(around)) {
            const Point p = enc::record_position(rdram, around);
            const double lift = load_f64(rdram, data_address(g::aura_ring_height));
            enc::store_point(rdram, record + k::x,
                             {p.x, static_cast<float>(static_cast<double>(p.y) + lift), p.z});
        }
        const float s = load_f32(rdram, data_address(g::aura_ring_start_scale));
        set_scale(rdram, record, s, s, s);
        // The field is an unsigned halfword, so -2048 is stored as 0xF800.
        store_s16(rdram, record + k::rotation_x, -2048);
    }
    enc::set_task_handler_own(rdram, ctx, task, s17::run_aura_ring_address);
}

// run_aura_ring(task): grows and fades by 2 a frame until gone
ZEPHR_FUNC void func_801FB2FC_5AC2FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t first = load_u32(rdram, task + et::first_object);
    const uint32_t record = small_record_of(rdram, first);
    if (!missing(record)) {
        const double growth = load_f64(rdram, data_address(g::aura_ring_growth));
        // Growth multiplies the current scale, so the ring widens faster as it gets larger: a
        // factor of 1.5 would take 2 to 3 and then 4.5. The z scale keeps its starting value.
        store_f32(rdram, record + k::scale_x, static_cast<float>(static_cast<double>(load_f32(rdram, record + k::scale_x)) * growth));
        store_f32(rdram, record + k::scale_y, static_cast<float>(static_cast<double>(load_f32(rdram, record + k::scale_y)) * growth));
    }
    int32_t faded;
    {
        GuestFrame frame(ctx, 0x18);
        faded = call_guest(rdram, ctx, s17::fade_object_chain, first, 2u);
    }
    // Ends only this ring's task. The aura's task word and the bank are left to
    // fade_out_aura_effect, because other rings may still be using them.
    if (faded == 0) field::destroy_task(rdram, ctx, task);
}
