// A combatant's status tint and part glow: one task per combatant pulses a
// colour for its condition (stun, status A, effect bits) into the side's
// light set, a red glow into the side's second light set for the body-part
// groups whose values dropped below zero, and points the model's parts at
// them as runs in the model's tree order.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section156::fight::gs;

// The descriptor goes through module_data where it is used, while the two state addresses are
// handed to install as they stand.
constexpr uint32_t tint_descriptor = 0x803883E0, update_state = 0x803758FC, end_state = 0x803762CC;
constexpr uint32_t part_light_table = 0x8038CCC0, part_tree_order = 0x8038CCE0;
// The light table has one byte per tree position and ends where the tree order table begins
// (0x8038CCC0 + 32 = 0x8038CCE0), so a light written at position 32 would overwrite the first tree
// order byte.
constexpr uint32_t part_table_size = 32;
constexpr uint32_t tint_period = 0x8038B838, glow_period = 0x8038B840;
constexpr uint32_t default_light = 0x8017B768, light_flag = 0x40000000;
// The first address is compared as it stands, the other two only after module_data.
constexpr uint32_t foreign_lights[3] = {0x801E0CB8, 0x803854D0, 0x80385508};
constexpr uint8_t default_light_set = 255;
constexpr uint32_t max_runs = 25;
constexpr uint32_t model_part_count = 0x0C;
constexpr uint32_t object_next = 0x00, object_first_child = 0x08;
// Tint task fields.
constexpr uint32_t tint_combatant = 0x2C, tint_side = 0x30, tint_parts = 0x31, tint_code = 0x33;
// The status byte and its three colour bytes fill 0x38 to 0x3B, and the update state copies those
// four as one block to 0x34 to 0x37. Moving a field breaks that copy.
constexpr uint32_t previous_bits = 0x34, status_bits = 0x38, tint_colour = 0x39, glow_bits = 0x3C, glow_colour = 0x3D;
constexpr uint8_t bit_stunned = 1, bit_status_a = 2, bit_effect_40 = 4, bit_effect_80 = 8;
constexpr uint8_t reaction_stunned = 4;
constexpr int32_t second_side_phase = 2730;

// A task without a model counts as zero parts, so loops over the parts simply do not run.
uint32_t part_count(const uint8_t* rdram, uint32_t task) {
    const uint32_t model = model_of(rdram, task);
    return missing(model) ? 0 : load_u16(rdram, model + model_part_count);
}
// The task object array is shared and refilled for one task at a time. Code that indexes it must
// first collect the task whose objects it means.
void collect(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    refill_objects(rdram, ctx, task);
}
// Byte k holds the list index of the part at tree position k. The table is shared too, so it
// describes the task for which it was last built.
uint8_t tree_order(const uint8_t* rdram, uint32_t k) { return load_u8(rdram, module_data(part_tree_order) + k); }
// Inverse of tree_order by linear search: list index in, tree position out.
uint32_t find_tree_position(const uint8_t* rdram, uint32_t task, uint8_t index) {
    const uint32_t n = part_count(rdram, task);
    for (uint32_t k = 0; k < n; ++k)
        if (tree_order(rdram, k) == index) return k;
    return 255;
}
// The light word of the kind record of object i of the task object array.
void set_array_light(uint8_t* rdram, uint32_t i, uint32_t value) {
    const uint32_t object = load_u32(rdram, g::task_object_array + 4 * i);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + object_kind_record);
    if (!missing(kind)) store_u32(rdram, kind + kind_lighting, value);
}
// Swings around the middle of x and y by half their distance. For x = 192 and y = 0 both are 96,
// so s = 1 gives 192, s = 0 gives 96 and s = -1 gives 0. Halves are cut, so x = 255 and y = 0 peak
// at 254.
uint8_t blend(uint8_t x, uint8_t y, float s) {
    const int32_t mid = (int32_t{x} + int32_t{y}) >> 1, half = (int32_t{x} - int32_t{y}) / 2;
    const int32_t v = zephr::trunc_to_s32(static_cast<double>(static_cast<float>(mid) + s * static_cast<float>(half)));
    // Reached only with s outside -1 to 1: x = 0, y = 192, s = 1.5 gives 96 - 144 = -48, which
    // becomes 255 rather than 0.
    return v < 0 ? 0xFF : static_cast<uint8_t>(v);
}
float pulse(uint8_t* rdram, zephr_context* ctx, uint32_t combatant, uint32_t period) {
    const double frame = load_u16(rdram, g::game_state + gsf::frame_count);
    // A full turn is 8192 steps and the mask drops whole turns. A frame count of one and a half
    // periods gives 12288, which leaves 4096, half a turn.
    int32_t a = zephr::trunc_to_s32(frame / load_f64(rdram, module_data(period)) * 8192.0) & 0x1FFF;
    // The offset is about a third of a turn, so the two combatants do not pulse in step. The sum
    // is at most 8191 + 2730 = 10921 and may therefore exceed one turn.
    if (is_first_side(rdram, combatant)) a = (a + second_side_phase) & 0xFFFF;
    GuestFrame f(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, a);
}
// Only the ambient colour carries the tint. Diffuse colour and direction are copied from the scene
// light, bytes 3 to 5 and signed bytes 6 to 8.
void set_light_set(uint8_t* rdram, zephr_context* ctx, uint32_t set, const uint8_t (&colour)[3]) {
    const uint32_t light = g::game_state + gsf::scene_light;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_light_ambient_color, set, uint32_t{colour[0]}, uint32_t{colour[1]}, uint32_t{colour[2]});
    call_guest(rdram, ctx, s11::set_light_diffuse_color, set, uint32_t{load_u8(rdram, light + 3)}, uint32_t{load_u8(rdram, light + 4)},
               uint32_t{load_u8(rdram, light + 5)});
    call_guest(rdram, ctx, s11::set_light_direction, set, static_cast<int32_t>(load_s8(rdram, light + 6)),
               static_cast<int32_t>(load_s8(rdram, light + 7)), static_cast<int32_t>(load_s8(rdram, light + 8)));
}
void light_range(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t set, uint32_t first, uint32_t last) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::set_part_slot_values_address), task, set, first, last);
}

}  // namespace

// build_part_tree_order(task, object array)
ZEPHR_FUNC void func_80375560_819180(uint8_t* rdram, zephr_context* ctx) {
    // Walks the object tree depth first: the child before the sibling, with the skipped sibling
    // kept on a stack. A root with children A and B, where A has child C, gives root, A, C, B.
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    const uint32_t n = part_count(rdram, task);
    // The siblings still to visit; held here rather than in the module's
    // scratch words, so a deep tree cannot run past them.
    std::vector<uint32_t> pending;
    uint32_t object = load_u32(rdram, task + task_objects);
    for (uint32_t k = 0; k < n; ++k) {
        // The part count stands for "not in the array", since valid indices end at n - 1.
        uint32_t index = n;
        for (uint32_t i = 0; i < n; ++i)
            if (load_u32(rdram, array + 4 * i) == object) {
                index = i;
                break;
            }
        store_u8(rdram, module_data(part_tree_order) + k, static_cast<uint8_t>(index));
        const uint32_t child = missing(object) ? 0 : load_u32(rdram, object + object_first_child);
        const uint32_t next = missing(object) ? 0 : load_u32(rdram, object + object_next);
        if (child != 0) {
            if (next != 0) pending.push_back(next);
            object = child;
        } else if (next != 0) {
            object = next;
        } else if (!pending.empty()) {
            object = pending.back();
            pending.pop_back();
        } else {
            // The tree ended before n positions were filled. The object stays 0, and the walk goes
            // on only to fill the remaining entries.
            object = 0;
        }
    }
}

// find_part_tree_position(task, list index) -> the tree position, 255 when absent
ZEPHR_FUNC void func_80375634_819254(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, find_tree_position(rdram, arg_u32(ctx, 0), static_cast<uint8_t>(arg_u32(ctx, 1))));
}

// light_part_range(task, light set, first, last list index): the indices are half-words
ZEPHR_FUNC void func_80375688_8192A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const auto set = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint32_t n = part_count(rdram, task);
    // With no parts, n - 1 below would wrap to the largest unsigned value and the clamp would let
    // every index through.
    if (n == 0) return;
    // Both ends are clamped to the last part: with 20 parts, 19 to 21 becomes 19 to 19. A first
    // index above the last lights nothing.
    const uint32_t first = std::min<uint32_t>(arg_u32(ctx, 2) & 0xFFFF, n - 1), last = std::min<uint32_t>(arg_u32(ctx, 3) & 0xFFFF, n - 1);
    for (uint32_t i = first; i <= last; ++i) {
        // A part that is not in the tree (255) has no entry of the 32-byte table to light.
        const uint32_t k = find_tree_position(rdram, task, static_cast<uint8_t>(i));
        if (k < part_table_size) store_u8(rdram, module_data(part_light_table) + k, set);
    }
}

// create_combatant_tint_task(combatant task)
ZEPHR_FUNC void func_8037573C_81935C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t combatant = arg_u32(ctx, 0);
    const uint8_t side = is_first_side(rdram, combatant) ? 0 : 1;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::clear_task_objects_word34, combatant);
    const auto tint = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, combatant, module_data(tint_descriptor)));
    if (missing(tint)) return;  // no free node: no tint for this combatant
    // The side also picks the light sets: the update state uses set 0 or 1 for the status tint and
    // that number plus 2 for the glow.
    store_u8(rdram, tint + tint_side, side);
    store_u32(rdram, tint + tint_combatant, combatant);
    store_u8(rdram, tint + tint_parts, static_cast<uint8_t>(part_count(rdram, combatant)));
}

// tint_task_start_state(tint task)
ZEPHR_FUNC void func_803757B0_8193D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tint = arg_u32(ctx, 0);
    store_u8(rdram, tint + previous_bits, 0);
    store_u8(rdram, tint + tint_code, 0);
    store_u8(rdram, tint + status_bits, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, tint, update_state);
}

// blend_byte_by_sine(x, y, s) -> between y (s = -1) and x (s = 1)
ZEPHR_FUNC void func_803757E4_819404(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, blend(static_cast<uint8_t>(arg_u32(ctx, 0)), static_cast<uint8_t>(arg_u32(ctx, 1)), arg_word_f32(rdram, ctx, 2)));
}

// tint_task_update_state(tint task)
ZEPHR_FUNC void func_803758FC_81951C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tint = arg_u32(ctx, 0);
    const uint8_t phase = load_u8(rdram, g::game_state + fight_phase);
    // In phase 15 the task does nothing, so the lights stay as they are and the hand-over to the
    // end state at the bottom is not reached either.
    if (phase == 15) return;
    const uint32_t combatant = load_u32(rdram, tint + tint_combatant), own = record_of(rdram, combatant);
    const uint32_t n = part_count(rdram, combatant);
    const uint8_t side = load_u8(rdram, tint + tint_side);
    store_u8(rdram, tint + tint_parts, static_cast<uint8_t>(n));
    // The tree order is built by looking objects up in the shared array, so the array must hold
    // the combatant's parts first.
    collect(rdram, ctx, combatant);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_156::build_part_tree_order, combatant, g::task_object_array);
    }
    const uint32_t root_kind = first_kind_record(rdram, combatant);
    const uint32_t root_light = missing(root_kind) ? 0 : load_u32(rdram, root_kind + kind_lighting);
    // When the root part already carries one of these lights, no status or glow is applied this
    // frame.
    if (root_light == foreign_lights[0] || root_light == module_data(foreign_lights[1]) || root_light == module_data(foreign_lights[2])) {
        // Starts at 1 so that the loop leaves the light found on the root in place.
        for (uint32_t i = 1; i < n; ++i) set_array_light(rdram, i, 0);
        if (n != 0) set_array_light(rdram, tree_order(rdram, n - 1), default_light | light_flag);
        // The early exit also leaves the array filled with the tint task's own objects, as the
        // normal path does.
        collect(rdram, ctx, tint);
        return;
    }
    collect(rdram, ctx, tint);
    {
        GuestFrame frame(ctx, 0x18);
        // Lights are written only where a run starts, so last frame's run starts must be cleared
        // or they would remain between the new ones.
        call_guest(rdram, ctx, s11::clear_task_objects_word34, combatant);
    }
    const uint32_t table = module_data(part_light_table);
    // Every position starts on the default light. The status tint then overwrites all positions
    // and the glow overwrites its groups, so the order of these three steps decides which light
    // wins.
    for (uint32_t k = 0; k < n; ++k) store_u8(rdram, table + k, default_light_set);
    uint8_t bits_now = 0, glow = 0;
    const uint32_t reaction = (load_u32(rdram, own + rec::status) >> 25) & 0xF;
    if (load_u8(rdram, own + rec::stun_timer) != 0 || reaction == reaction_stunned) bits_now |= bit_stunned;
    if (load_s16(rdram, own + rec::status_a_timer) != 0) bits_now |= bit_status_a;
    // This byte gates the effect bits and the part glow together; stun and status A show without
    // it.
    if (load_u8(rdram, g::game_state + gsf::part_display) != 0) {
        const uint8_t flags = load_u8(rdram, own + rec::effect_flags);
        if ((flags & 0x40) != 0) bits_now |= bit_effect_40;
        if ((flags & 0x80) != 0) bits_now |= bit_effect_80;
        for (uint32_t k = 0; k < 6; ++k)
            if (load_s16(rdram, own + rec::part_halfwords + 2 * k) < 0) glow |= static_cast<uint8_t>(1u << k);
    }
    store_u8(rdram, tint + status_bits, bits_now);
    store_u8(rdram, tint + glow_bits, glow);

    const uint32_t light = g::game_state + gsf::scene_light;
    const uint8_t ambient[3] = {load_u8(rdram, light), load_u8(rdram, light + 1), load_u8(rdram, light + 2)};
    // The colour from which the glow swings: the scene's ambient colour, or the status tint once
    // one has been computed.
    uint8_t base[3] = {ambient[0], ambient[1], ambient[2]};
    if (bits_now != 0) {
        for (uint32_t k = 0; k < n; ++k) store_u8(rdram, table + k, side);
        const float s = pulse(rdram, ctx, combatant, tint_period);
        // (target, base) per channel by the first status bit that is set.
        uint8_t code = 0, target[3] = {}, from[3] = {};
        const auto pick = [&](uint8_t c, std::initializer_list<uint8_t> t, std::initializer_list<uint8_t> b) {
            code = c;
            std::copy(t.begin(), t.end(), target);
            std::copy(b.begin(), b.end(), from);
        };
        // Target and base are equal, so the half distance is 0 and the stun colour stays steady
        // whatever the pulse.
        if ((bits_now & bit_stunned) != 0) pick(1, {0, 192, 192}, {0, 192, 192});
        else if ((bits_now & bit_status_a) != 0) pick(2, {192, 0, 255}, {ambient[0], ambient[1], ambient[2]});
        else if ((bits_now & (bit_effect_40 | bit_effect_80)) == (bit_effect_40 | bit_effect_80)) pick(12, {0, 255, 0}, {192, 64, 0});
        else if ((bits_now & bit_effect_40) != 0) pick(4, {64, 255, 0}, {ambient[0], ambient[1], ambient[2]});
        else pick(8, {192, 128, 0}, {ambient[0], ambient[1], ambient[2]});
        uint8_t colour[3];
        for (int c = 0; c < 3; ++c) colour[c] = blend(target[c], from[c], s);
        // Code and colour are written only while a status bit is set; otherwise they keep their
        // last values.
        store_u8(rdram, tint + tint_code, code);
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, tint + tint_colour + c, colour[c]);
        set_light_set(rdram, ctx, side, colour);
        std::copy(colour, colour + 3, base);
    }
    if (glow != 0) {
        const float s = pulse(rdram, ctx, combatant, glow_period);
        // Red swings towards 255, green and blue towards 64. With a base red of 100 the middle is
        // 177 and the half distance 77, so red runs from 100 to 254.
        const uint8_t colour[3] = {blend(255, base[0], s), blend(64, base[1], s), blend(64, base[2], s)};
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, tint + glow_colour + c, colour[c]);
        const uint32_t set = side + 2u;
        set_light_set(rdram, ctx, set, colour);
        const uint16_t type = load_u16(rdram, combatant + task_type);
        // For these types list index 3 belongs to the first group instead of index 6, so the
        // second group ends at 2 and the two do not overlap.
        const bool small_torso = type == 86 || type == 246 || type == 90 || type == 91;
        if ((glow & 0x01) != 0) {
            light_range(rdram, ctx, combatant, set, small_torso ? 3 : 6, small_torso ? 3 : 6);
            // Models of 19 parts or fewer have no index 19, so their first group gets no extra
            // parts.
            if (n == 20) light_range(rdram, ctx, combatant, set, 19, 19);
            else if (n >= 21) light_range(rdram, ctx, combatant, set, 19, 21);
        }
        if ((glow & 0x02) != 0) light_range(rdram, ctx, combatant, set, 1, small_torso ? 2 : 3);
        if ((glow & 0x04) != 0) light_range(rdram, ctx, combatant, set, 10, 12);
        if ((glow & 0x08) != 0) light_range(rdram, ctx, combatant, set, 7, 9);
        if ((glow & 0x10) != 0) light_range(rdram, ctx, combatant, set, 16, 18);
        if ((glow & 0x20) != 0) light_range(rdram, ctx, combatant, set, 13, 15);
    }

    // Runs of one light in tree order; run 0 takes the light of tree position 1.
    struct Run {
        uint8_t light, start;
    };
    std::vector<Run> runs{{load_u8(rdram, table + 1), 0}};
    // Position 1 always matches run 0, so the first possible change is at position 2. Lights 0, 0,
    // 2, 2, 0 give runs starting at 0, 2 and 4.
    for (uint32_t k = 1; k < n; ++k) {
        const uint8_t l = load_u8(rdram, table + k);
        if (l == runs.back().light) continue;
        // The run list holds 25 runs; later changes of light are not stored.
        if (runs.size() == max_runs) break;
        runs.push_back({l, static_cast<uint8_t>(k)});
    }
    // The array has held the tint task's objects since the earlier collect, and the run starts
    // below index the combatant's parts.
    collect(rdram, ctx, combatant);
    const uint8_t last_part = n != 0 ? tree_order(rdram, n - 1) : 0;
    for (const Run& run : runs) {
        const uint8_t i = tree_order(rdram, run.start);
        if (run.light == default_light_set) {
            set_array_light(rdram, i, default_light | light_flag);
        } else {
            GuestFrame frame(ctx, 0x18);
            // Each run is passed the model's last part as its end, not the place where the next
            // run begins.
            call_guest(rdram, ctx, s11::set_part_extra_render_words, combatant, uint32_t{run.light}, uint32_t{i}, uint32_t{last_part});
        }
    }
    collect(rdram, ctx, tint);
    // Keeps this frame's status bits and three tint bytes as the previous ones; the glow bytes are
    // not kept.
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, tint + previous_bits + i, load_u8(rdram, tint + status_bits + i));
    // This frame's lights are already written here and stay until the end state clears them.
    if (phase >= 10) {
        GuestFrame frame(ctx, 0x18);
        install(rdram, ctx, tint, end_state);
    }
}

// tint_task_end_state(tint task): the combatant's part lights cleared, the task destroyed
ZEPHR_FUNC void func_803762CC_819EEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tint = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The combatant is read from the tint task, so its lights have to be cleared before the task
    // is destroyed.
    call_guest(rdram, ctx, s11::clear_task_objects_word34, load_u32(rdram, tint + tint_combatant));
    call_guest(rdram, ctx, s6::destroy_task, tint);
}
