// Model part bounds: two boxes of where a model's parts are, in the frame of
// the model's facing; the swept push-back that keeps such a model from passing
// through surfaces; and the model variant table.
#include "field_calls.h"
#include "velquora/section_014/combatant_records.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;
namespace gs = velquora::section11::game_state;

// The bounds update turns each part's world position into offsets along and across the model's
// facing and widens two boxes in the model record with them. It uses the negated yaw for that; the
// sweep uses the plain yaw to bring points of box A back into world space. The sweep compares the
// model record's origin with the position in the object's kind record, and therefore relies on
// boxes built earlier. The widening steps call each other through guest addresses, with range ends
// passed as guest pointers.
constexpr uint32_t widen_float_range = 0x801DB74C;
constexpr uint32_t add_point_to_model_bounds = 0x801DB788;
constexpr uint32_t combatant_part_bounds_notify = 0x802261CC;  // section 20

// Model record fields.
namespace model {
inline constexpr uint32_t part_count = 0x0C, kind = 0x74, variant = 0x75;
inline constexpr uint32_t origin = 0xA4;  // f32 x, y, z
// Four triples of 12 bytes each, back to back up to boxes_end. The middle float of box A's triples
// is zeroed but never widened, so that box has no height.
inline constexpr uint32_t a_min = 0xB0, a_max = 0xBC, b_min = 0xC8, b_max = 0xD4;  // f32 u, y, v each
inline constexpr uint32_t boxes_end = 0xE0;
}  // namespace model
constexpr uint32_t kind_point = 0xA4;  // a kind record's point, f32 x, y, z
constexpr uint32_t variant_rows = 0x22418;
constexpr uint32_t short_distance = 0x24B70, stand_off = 0x24B78;
constexpr uint32_t stage_byte = 0x1031;
constexpr uint32_t notified_byte = velquora::section14::combatant::record::bounds_notified;

uint32_t object_at(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
// Clears twelve floats in a single pass, which works only while the four triples stay adjacent.
void zero_boxes(uint8_t* rdram, uint32_t m) {
    for (uint32_t o = model::a_min; o < model::boxes_end; o += 4) store_f32(rdram, m + o, 0.0f);
}
// The coordinates are already raw words and the sine and cosine are sent as bits too, matching how
// the callee reads its arguments. Passing a float as an integer would convert its value.
void add_point(uint8_t* rdram, zephr_context* ctx, const uint32_t (&p)[3], uint32_t m, float s, float c, uint32_t both) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s14_function(add_point_to_model_bounds), p[0], p[1], p[2], m, std::bit_cast<uint32_t>(s),
               std::bit_cast<uint32_t>(c), both);
}
void widen(uint8_t* rdram, zephr_context* ctx, float value, uint32_t low, uint32_t high) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(widen_float_range), value, low, high);
}

}  // namespace

// widen_float_range(value, &low, &high)
ZEPHR_FUNC void func_801DB74C_58D1DC(uint8_t* rdram, zephr_context* ctx) {
    const float value = arg_f32(ctx, 0);
    const uint32_t low = arg_u32(ctx, 1), high = arg_u32(ctx, 2);
    // One value moves at most one end, which is enough because the ranges start at 0 to 0: 3 then
    // gives 0 to 3, and -2 after it gives -2 to 3.
    if (value < load_f32(rdram, low)) store_f32(rdram, low, value);
    else if (load_f32(rdram, high) < value) store_f32(rdram, high, value);
}

// add_point_to_model_bounds(x, y, z, model, s, c, both boxes): box A widened by
// the point's local u and v, box B also by its height when asked.
ZEPHR_FUNC void func_801DB788_58D218(uint8_t* rdram, zephr_context* ctx) {
    const float x = std::bit_cast<float>(arg_u32(ctx, 0)), y = std::bit_cast<float>(arg_u32(ctx, 1)),
                z = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint32_t m = arg_u32(ctx, 3);
    const float s = arg_word_f32(rdram, ctx, 4), c = arg_word_f32(rdram, ctx, 5);
    // Only the low byte decides, so 0x100 would count as no.
    const bool both = (arg_word(rdram, ctx, 6) & 0xFF) != 0;
    const float dx = x - load_f32(rdram, m + model::origin), dz = z - load_f32(rdram, m + model::origin + 8);
    // The caller passes the sine and cosine of the negated yaw. With s = -1 and c = 0, an offset
    // of dx = 3, dz = 0 becomes u = 0, v = 3.
    const float u = c * dx + s * dz, v = c * dz - s * dx;
    widen(rdram, ctx, u, m + model::a_min, m + model::a_max);
    widen(rdram, ctx, v, m + model::a_min + 8, m + model::a_max + 8);
    if (!both) return;
    // The height is used as it is, without subtracting the origin's y, unlike u and v.
    widen(rdram, ctx, y, m + model::b_min + 4, m + model::b_max + 4);
    widen(rdram, ctx, u, m + model::b_min, m + model::b_max);
    widen(rdram, ctx, v, m + model::b_min + 8, m + model::b_max + 8);
}

// update_model_part_bounds(objects, model): both boxes rebuilt from the parts'
// world positions and four kind-record points; in combat the combat overlay is told.
ZEPHR_FUNC void func_801DB868_58D2F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 0);
    const uint32_t m = arg_u32(ctx, 1);
    if (missing(m)) return;
    const uint32_t first = kind_record(rdram, object_at(rdram, objects, 0));
    // Without a first kind record the model is taken as facing yaw 0.
    const int16_t yaw = missing(first) ? 0 : load_s16(rdram, first + 0x12);
    const int16_t back = static_cast<int16_t>(-yaw);
    const float s = sin_13bit(rdram, ctx, back), c = cos_13bit(rdram, ctx, back);
    // Starting from zero means that both boxes always contain the origin in u and v, and that box
    // B's height range always contains 0.
    zero_boxes(rdram, m);
    GuestFrame frame(ctx, 0x30);
    const uint32_t point = static_cast<uint32_t>(frame.at(0x20));
    // The position call writes into the frame's point, which is reused for every part, so the
    // words are copied out before being passed on.
    auto part_point = [&](uint32_t part, uint32_t both) {
        call_guest(rdram, ctx, s11::get_part_world_position, point, objects, m, part);
        const uint32_t p[3] = {load_u32(rdram, point), load_u32(rdram, point + 4), load_u32(rdram, point + 8)};
        add_point(rdram, ctx, p, m, s, c, both);
    };
    auto record_point = [&](uint32_t i, uint32_t both) {
        const uint32_t r = kind_record(rdram, object_at(rdram, objects, i));
        // A missing kind record just adds nothing; the other points still count.
        if (missing(r)) return;
        const uint32_t p[3] = {load_u32(rdram, r + kind_point), load_u32(rdram, r + kind_point + 4),
                               load_u32(rdram, r + kind_point + 8)};
        add_point(rdram, ctx, p, m, s, c, both);
    };
    const uint32_t count = load_u16(rdram, m + model::part_count);
    for (uint32_t i = 7; i < count; ++i) {
        const uint32_t object = object_at(rdram, objects, i);
        // Missing and hidden parts are skipped before the draw word is looked at, so they can't
        // cause the rebuild to be abandoned.
        if (missing(object) || load_u8(rdram, object + velquora::kernel::game_object::visible) == 0) continue;
        // A visible part without a matrix yet: the rebuild is abandoned.
        if (load_u32(rdram, object + velquora::kernel::game_object::draw_word) == 0) return zero_boxes(rdram, m);
        // These parts widen box A alone, so box B stays tighter where they stick out.
        const bool box_a_only = i == 9 || i == 12 || i == 15 || (i >= 18 && i <= 21);
        part_point(i, box_a_only ? 0 : 1);
    }
    // Parts 26 and 27 are added whatever the count or their visibility. If the loop has already
    // added them, widening by the same point again changes nothing.
    part_point(26, 1);
    part_point(27, 1);
    for (uint32_t i : {9u, 12u, 15u, 18u}) record_point(i, 0);
    for (uint32_t i : {6u, 1u}) record_point(i, 1);
    if (count >= 24) record_point(24, 0);
    // Everything past here is the combat notice; the boxes are complete by now.
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 1 || load_u8(rdram, m + model::kind) == 4) return;
    const uint8_t stage = load_u8(rdram, game_state + stage_byte);
    if (stage < 1 || stage > 13) return;
    const uint32_t object = object_at(rdram, objects, 0);
    // A missing object gives owner 0, which is still passed on to the overlay.
    const uint32_t owner = missing(object) ? 0 : load_u32(rdram, object + velquora::kernel::game_object::task);
    // The byte is set before the call. The owner selects which of two records in game state gets
    // it: 0x44C for the combatant, 0x7E8 for any other task.
    store_u8(rdram, game_state + (owner == combatant_task(rdram) ? 0x44Cu : 0x7E8u) + notified_byte, 6);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20_address(combatant_part_bounds_notify)), owner, objects);
}

// get_model_variant_word(task, column): a word of the variant's row; an
// out-of-range variant is put back to 0, an out-of-range column reads column 0.
ZEPHR_FUNC void func_801DBE94_58D924(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The mask comes first, so 0x101 reads column 1, while 3 falls back to column 0.
    uint32_t column = arg_u32(ctx, 1) & 0xFF;
    if (column > 2) column = 0;
    const uint32_t m = model_record(rdram, task);
    // The task must have a model record, because its variant byte is read straight away.
    uint8_t n = load_u8(rdram, m + model::variant);
    if (n > 9) {
        store_u8(rdram, m + model::variant, 0);
        n = 0;
    }
    // The table holds one pointer per variant, 0 to 9, and each points to a row of words.
    const uint32_t row = load_u32(rdram, field_data_address(variant_rows) + 4u * n);
    return_u32(ctx, load_u32(rdram, row + 4 * column));
}

// sweep_model_bounds_push_back(task, objects): four points on box A's edge swept
// from the last origin to the new position; on a hit object 0 is pulled back to
// stop short of the surface. v0 = 1 when it was moved.
ZEPHR_FUNC void func_801DBEE4_58D974(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (load_u8(rdram, game_state + stage_byte) < 5) return return_u32(ctx, 0);
    const uint32_t m = model_record(rdram, task);
    const uint32_t k = kind_record(rdram, object_at(rdram, objects, 0));
    if (missing(m) || missing(k)) return return_u32(ctx, 0);
    // Not negated here, since box coordinates are being turned back into world offsets.
    const int16_t yaw = load_s16(rdram, k + 0x12);
    const float s = sin_13bit(rdram, ctx, yaw), c = cos_13bit(rdram, ctx, yaw);
    const float umin = load_f32(rdram, m + model::a_min), umax = load_f32(rdram, m + model::a_max);
    const float vmin = load_f32(rdram, m + model::a_min + 8), vmax = load_f32(rdram, m + model::a_max + 8);
    const float um = (umin + umax) / 2.0f, vm = (vmin + vmax) / 2.0f;
    // The middles of the four edges: u from -2 to 4 and v from -1 to 3 give (-2, 1), (4, 1), (1,
    // -1) and (1, 3).
    const float probes[4][2] = {{umin, vm}, {umax, vm}, {um, vmin}, {um, vmax}};
    const float origin[3] = {load_f32(rdram, m + model::origin), load_f32(rdram, m + model::origin + 4),
                             load_f32(rdram, m + model::origin + 8)};
    bool kept = false;
    float d[3] = {}, d2 = 0.0f;
    for (const auto& probe : probes) {
        const float u = probe[0], v = probe[1];
        const float ox = v * s + u * c, oz = v * c - u * s;
        // Start and end are raised by the same 5 units and shifted by the same offset. Since the
        // hit is measured from the start, both cancel out and d is a pure movement from the
        // origin.
        const float start[3] = {origin[0] + ox, static_cast<float>(static_cast<double>(origin[1]) + 5.0), origin[2] + oz};
        const float end[3] = {load_f32(rdram, k + 0x04) + ox, static_cast<float>(static_cast<double>(load_f32(rdram, k + 0x08)) + 5.0),
                              load_f32(rdram, k + 0x0C) + oz};
        int32_t hit;
        {
            GuestFrame frame(ctx, 0x20);
            hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_1, start[0], start[1], std::bit_cast<uint32_t>(start[2]),
                             std::bit_cast<uint32_t>(end[0]), std::bit_cast<uint32_t>(end[1]), std::bit_cast<uint32_t>(end[2]));
        }
        if (hit != 1) continue;
        float h[3];
        // Read at once, because the next probe's cast reuses the same hit point in game state.
        for (uint32_t a = 0; a < 3; ++a) h[a] = load_f32(rdram, game_state + gs::cast_hit_point + 4 * a) - start[a];
        const float h2 = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
        // The hit farthest from its start wins; on a tie the earlier probe is kept.
        if (kept && !(h2 > d2)) continue;
        kept = true;
        d2 = h2;
        for (uint32_t a = 0; a < 3; ++a) d[a] = h[a];
    }
    if (!kept) return return_u32(ctx, 0);
    float dist = sqrt_f32(rdram, ctx, d2);
    // Replaces distances of 1 or less, zero included, so that the division below doesn't use a
    // tiny hit distance.
    if (dist <= 1.0f) dist = load_f32(rdram, field_data_address(short_distance));
    // With a stand-off of 2 and a hit 10 away the factor is 0.8, so the object is moved 8 units
    // along and stops 2 short.
    const float factor = static_cast<float>(1.0 - load_f64(rdram, field_data_address(stand_off)) / static_cast<double>(dist));
    // Only the kind record's position is changed; the model's origin stays as it was.
    for (uint32_t a = 0; a < 3; ++a) store_f32(rdram, k + 0x04 + 4 * a, origin[a] + d[a] * factor);
    return_u32(ctx, 1);
}
