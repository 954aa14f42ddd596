// The start routines of the effect kinds: each builds the effect's object
// (two for the violet burst) from the common object template with its own
// sort key, gives it its bank entry, model address or animation, draw flags,
// draw block, position, rotation, scale and colours, and seeds the task
// fields the kind's frame routine reads. The rows of effect_start_rows.h say
// what each member builds.
//
// An object the pool cannot give is left out: the writes through it are
// skipped (the game would write through a stale entry of the object array),
// while the random draws and the task fields stay as they are, so the seed
// sequence and the frame routine's start values do not depend on the pool.
#include "effect_system.h"
#include "velquora/section_153/effect_start_rows.h"

using namespace velquora::section153;

namespace {

constexpr uint32_t one_as_bits = 0x3F800000;  // the factor 1.0 start_task_animation_default takes in a3
constexpr uint32_t template_size = 16, template_sort_key = 4;
constexpr uint32_t descriptor_slot = 0x20;      // the template copy in the routine's frame
constexpr uint32_t full_turn = 8192;

float axis_scale(const uint8_t* rdram, const ScaleAxis& a) {
    return a.constant != 0 ? module_f32(rdram, a.constant) : a.literal;
}
// A row's data address: the module's own are relocated, the second segment's stand where they are.
uint32_t data_word(uint32_t link_address) {
    return link_address - s153::link_address < s153::size ? module_address(link_address) : link_address;
}

uint8_t draw(uint8_t* rdram, zephr_context* ctx, uint32_t range) { return static_cast<uint8_t>(random(rdram, ctx, range)); }

void write_colour(uint8_t* rdram, zephr_context* ctx, uint32_t at, const ColourRule& c, bool with_alpha, bool write) {
    switch (c.source) {
    case ColourSource::none:
        return;
    case ColourSource::literal:
        if (write)
            for (uint32_t i = 0; i < (with_alpha ? 4u : 3u); ++i) store_u8(rdram, at + i, c.rgba[i]);
        return;
    case ColourSource::scene:
        if (!write) return;
        copy_guest_bytes(rdram, at, gs::address + (with_alpha ? 0x204 : 0x208), 3);
        if (with_alpha) store_u8(rdram, at + 3, c.rgba[3]);
        return;
    case ColourSource::random_64_191:
        for (uint32_t i = 0; i < 3; ++i) {
            const uint8_t v = static_cast<uint8_t>(64 + draw(rdram, ctx, 191));
            if (write) store_u8(rdram, at + i, v);
        }
        return;
    }
}

// One object's bank entry and model address (object index i of the array).
void attach_model(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index, uint32_t kind_record,
                  const StartObject& o) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, index, uint32_t{o.bank}, uint32_t{o.entry});
    if (o.model == ModelSource::resolve)
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, task, kind_record + record::model, uint32_t{o.model_bank},
                   uint32_t{o.model_entry});
    else if (o.model == ModelSource::indexed)
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, task, uint32_t{o.model_bank}, uint32_t{o.model_entry},
                   index, uint32_t{0});
}

// Rotation and scale of one object; the draws are made whether or not the object exists.
void shape(uint8_t* rdram, zephr_context* ctx, uint32_t kind_record, const StartObject& o) {
    const bool write = !missing(kind_record);
    for (uint32_t i = 0; i < 3; ++i) {
        if ((o.rotation.written & (1u << i)) == 0) continue;
        const uint16_t angle = o.rotation.random ? static_cast<uint16_t>(random(rdram, ctx, full_turn)) : o.rotation.value[i];
        if (write) store_u16(rdram, kind_record + record::rotation_x + 2 * i, angle);
    }
    if (o.scale.random_range != 0) {
        const auto r = static_cast<int32_t>(random(rdram, ctx, o.scale.random_range));
        const auto s = static_cast<float>(static_cast<double>(r) / module_f64(rdram, o.scale.divisor) +
                                          module_f64(rdram, o.scale.base));
        if (write) store_scale3(rdram, kind_record, s, s, s);
    } else if (write) {
        store_scale3(rdram, kind_record, axis_scale(rdram, o.scale.x), axis_scale(rdram, o.scale.y), axis_scale(rdram, o.scale.z));
    }
}

void start_effect_object(uint8_t* rdram, zephr_context* ctx, const StartRow& row) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (row.objects == 0) return;
    GuestFrame frame(ctx, 0x38);
    const auto descriptor = static_cast<uint32_t>(frame.at(descriptor_slot));
    copy_guest_bytes(rdram, descriptor, g::object_b_descriptor, template_size);
    store_u32(rdram, descriptor + template_sort_key, row.sort_key);
    uint32_t made = 0;  // the objects made, in order: a later one counts only after all before it
    for (uint32_t i = 0; i < row.objects; ++i)
        if (call_guest(rdram, ctx, s6::create_object, task, descriptor) != 0 && made == i) ++made;
    collect_task_objects(rdram, ctx, task);
    uint32_t records[2] = {0, 0};
    for (uint32_t i = 0; i < made; ++i)
        records[i] = load_u32(rdram, load_u32(rdram, objects + 4 * i) + object_rec::small_record);

    for (uint32_t i = 0; i < made; ++i) {
        attach_model(rdram, ctx, task, i, records[i], row.object[i]);
        if (i == 0 && row.animation.present)
            call_guest(rdram, ctx, s11::start_task_animation_default, task, uint32_t{row.animation.bank},
                       uint32_t{row.animation.entry}, one_as_bits, uint32_t{row.animation.mode});
    }
    const Point at = effect_position(rdram, task);
    for (uint32_t i = 0; i < made; ++i) {
        const uint32_t k = records[i];
        const uint32_t flags = row.or_flags ? load_u32(rdram, k + record::draw_flags) | row.flags : row.flags;
        store_u32(rdram, k + record::draw_flags, flags);
        store_u32(rdram, k + record::draw_block, data_word(row.draw_block) | draw_block_bit);
        store_f32(rdram, k + record::position, at.x);
        if (!row.position_x_only) {
            store_f32(rdram, k + record::position + 4, at.y);
            store_f32(rdram, k + record::position + 8, at.z);
        }
    }
    for (uint32_t i = 0; i < row.objects; ++i) {
        const uint32_t k = records[i];
        shape(rdram, ctx, k, row.object[i]);
        write_colour(rdram, ctx, k + record::colour1, row.colour1, true, !missing(k));
        write_colour(rdram, ctx, k + record::colour2, row.colour2, false, !missing(k));
    }

    if ((row.seeds & seeds::phase_zero) != 0) store_u8(rdram, task + effect::phase, 0);
    if ((row.seeds & seeds::countdown_4_to_7) != 0)
        store_u16(rdram, task + effect::counter, static_cast<uint16_t>(4 + random(rdram, ctx, 4)));
    if ((row.seeds & seeds::counter_zero) != 0) store_u16(rdram, task + effect::counter, 0);
    if ((row.seeds & seeds::second_counter_zero) != 0) store_u16(rdram, task + effect::second_counter, 0);
    if ((row.seeds & seeds::alternate) != 0) {
        const uint32_t flag = module_address(g::effect_alternate_flag);
        const uint8_t value = load_u8(rdram, flag);
        store_u8(rdram, task + effect::phase, value);
        store_u8(rdram, flag, value == 0 ? 1 : 0);
    }
    if ((row.seeds & seeds::random_angle) != 0)
        store_u16(rdram, task + effect::angle, static_cast<uint16_t>(random(rdram, ctx, full_turn)));
}

template <uint32_t Address>
void start_member(uint8_t* rdram, zephr_context* ctx) {
    start_effect_object(rdram, ctx, row_of<effect_start_rows, Address>());
}

}  // namespace

// effect_fading_sprite_start (kind 3)
ZEPHR_FUNC void func_80381084_7F35E4(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381084>(rdram, ctx); }
// effect_flash_start (kind 5)
ZEPHR_FUNC void func_80381204_7F3764(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381204>(rdram, ctx); }
// effect_cycling_glow_start (kind 6)
ZEPHR_FUNC void func_803813A8_7F3908(uint8_t* rdram, zephr_context* ctx) { start_member<0x803813A8>(rdram, ctx); }
// effect_streak_start (kind 8)
ZEPHR_FUNC void func_80381568_7F3AC8(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381568>(rdram, ctx); }
// effect_pulsing_glow_start (kind 9)
ZEPHR_FUNC void func_803816EC_7F3C4C(uint8_t* rdram, zephr_context* ctx) { start_member<0x803816EC>(rdram, ctx); }
// effect_spinning_column_start (kind 10)
ZEPHR_FUNC void func_803818A4_7F3E04(uint8_t* rdram, zephr_context* ctx) { start_member<0x803818A4>(rdram, ctx); }
// effect_tinted_ring_start (kind 11)
ZEPHR_FUNC void func_80381A7C_7F3FDC(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381A7C>(rdram, ctx); }
// effect_ring_start (kind 20)
ZEPHR_FUNC void func_80381C08_7F4168(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381C08>(rdram, ctx); }
// effect_tumbling_shape_start (kind 21)
ZEPHR_FUNC void func_80381D78_7F42D8(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381D78>(rdram, ctx); }
// effect_colour_ramp_flash_start (kind 22)
ZEPHR_FUNC void func_80381F30_7F4490(uint8_t* rdram, zephr_context* ctx) { start_member<0x80381F30>(rdram, ctx); }
// effect_golden_burst_start (kind 23): does nothing
ZEPHR_FUNC void func_803820E0_7F4640(uint8_t* rdram, zephr_context* ctx) { start_member<0x803820E0>(rdram, ctx); }
// effect_orbiting_sprite_start (kind 24)
ZEPHR_FUNC void func_803820EC_7F464C(uint8_t* rdram, zephr_context* ctx) { start_member<0x803820EC>(rdram, ctx); }
// effect_orbit_emitter_start (kind 25)
ZEPHR_FUNC void func_80382280_7F47E0(uint8_t* rdram, zephr_context* ctx) { start_member<0x80382280>(rdram, ctx); }
// effect_swell_sprite_start (kind 26)
ZEPHR_FUNC void func_80382410_7F4970(uint8_t* rdram, zephr_context* ctx) { start_member<0x80382410>(rdram, ctx); }
// effect_spinning_disc_start (kind 27)
ZEPHR_FUNC void func_8038259C_7F4AFC(uint8_t* rdram, zephr_context* ctx) { start_member<0x8038259C>(rdram, ctx); }
// effect_still_object_start (kind 28)
ZEPHR_FUNC void func_80382724_7F4C84(uint8_t* rdram, zephr_context* ctx) { start_member<0x80382724>(rdram, ctx); }
// effect_violet_burst_start (kind 29)
ZEPHR_FUNC void func_803828BC_7F4E1C(uint8_t* rdram, zephr_context* ctx) { start_member<0x803828BC>(rdram, ctx); }
// effect_growing_fade_start (kind 32)
ZEPHR_FUNC void func_80382B80_7F50E0(uint8_t* rdram, zephr_context* ctx) { start_member<0x80382B80>(rdram, ctx); }
