// The ground shadow: a dark translucent object kept on the ground under its
// parent task's model. It waits for the model, is made once, and then each
// frame follows the model's box, finds the ground with a vertical ray, shrinks
// with the height above it, hides when the ground is not below the model and
// tilts to the ground's slope.
#include "effect_steps.h"
#include "velquora/section_014/ground_shadow.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace gs = velquora::section14::ground_shadow;
namespace obj = velquora::kernel::game_object;
namespace state = velquora::section11::game_state;

// Three task handlers run one after another, each installing the next with set_task_handler: a
// wait on the parent, a single set-up, and an update that stays for good. The two eased sizes and
// the height offset live in the task's work fields, so they carry over from frame to frame, while
// everything drawn goes into the shadow object's small record. The update takes box and position
// from the parent's records, casts its ray, and then reads the hit point and surface vector from
// game state. The height, scale and tilt steps therefore depend on that cast having been the
// latest one.
constexpr uint32_t setup_ground_shadow = 0x801D6024;
constexpr uint32_t update_ground_shadow = 0x801D6280;
constexpr uint32_t shadow_alpha = 192;

uint32_t parent_task(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + velquora::kernel::game_task::parent); }
// The order of the tests matters: the parent is checked before its ready byte is read, and the
// first object must exist because visible_of reads through it.
bool parent_ready(const uint8_t* rdram, uint32_t parent) {
    return !missing(parent) && load_u8(rdram, parent + gs::parent::model_ready) != 0 && first_object(rdram, parent) != 0;
}
// Needs a parent with a first object. Any non-zero visible byte becomes exactly 1.
uint8_t visible_of(const uint8_t* rdram, uint32_t parent) {
    return load_u8(rdram, first_object(rdram, parent) + obj::visible) != 0 ? 1 : 0;
}
// A box extent over 4.5: the difference single, the division double.
float box_size(const uint8_t* rdram, uint32_t m, uint32_t high, uint32_t low) {
    // A box from -9 to 9 gives 18 / 4.5 = 4.
    return static_cast<float>(static_cast<double>(load_f32(rdram, m + high) - load_f32(rdram, m + low)) / 4.5);
}
// The result is in the model's own axes, so the update has to turn it by the yaw before adding it
// to a world position. Ends of -2 and 6 give 2.
float box_centre(const uint8_t* rdram, uint32_t m, uint32_t high, uint32_t low) {
    return static_cast<float>(static_cast<double>(load_f32(rdram, m + high) + load_f32(rdram, m + low)) * 0.5);
}
// Moves a size toward its target by at most `step` a frame.
float toward(float now, float target, float step) {
    // With a step of 1, going from 2 toward 7 gives 3. Once the gap is no larger than the step the
    // target itself is returned, so the size can't overshoot or swing around it.
    const float d = target - now;
    if (d < -step) return now - step;
    if (d > step) return now + step;
    return target;
}
// Closes an eighth of the remaining gap, so big changes start fast and slow down: from 8 toward 16
// the next values are 9 and 9.875.
float eighth_toward(float now, float target) {
    return static_cast<float>(static_cast<double>(target - now) * 0.125 + static_cast<double>(now));
}
// Refills the shared object array with this task's objects. Whoever collects another task must
// collect its own again before its slots are read.
void collect(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}
bool fight_byte_is_one(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1;
}

// The ground's tilt under the shadow, from the cast's surface vector, in the
// record's 13-bit angles.
void tilt_to_ground(uint8_t* rdram, zephr_context* ctx, uint32_t record, int32_t yaw) {
    GuestFrame frame(ctx, 0x38);
    // Both locals fit in the 0x38-byte frame: three halfword angles at 0x20 to 0x25, then three
    // floats at 0x28 to 0x33.
    const uint32_t angles = static_cast<uint32_t>(frame.at(0x20));
    const uint32_t normal = static_cast<uint32_t>(frame.at(0x28));
    for (uint32_t i = 0; i < 3; ++i) {
        store_u16(rdram, angles + 2 * i, 0);
        // The vector is copied as raw words, so the normalizing call works on the local copy and
        // not on game state.
        store_u32(rdram, normal + 4 * i, load_u32(rdram, game_state + state::cast_hit_normal + 4 * i));
    }
    call_guest(rdram, ctx, s11::normalize_vec3, normal);
    // The yaw is handed over at an eighth of its size and cut to 16 bits: 4096 becomes 512, and -8
    // becomes 0xFFFF.
    call_guest(rdram, ctx, s11::update_object_tilt_from_vector, angles, normal, 0u,
               static_cast<uint32_t>(yaw >> 3) & 0xFFFF, 0u);
    const double k3 = section_f64(rdram, gs::data::tilt_factor), k4 = section_f64(rdram, gs::data::angle_divisor);
    uint32_t a[3];
    for (uint32_t i = 0; i < 3; ++i) {
        // The angle is read as unsigned, so a stored -8 enters the product as 65528. The product
        // is truncated and only its low 16 bits are kept.
        a[i] = static_cast<uint32_t>(zephr::trunc_to_u64(k3 * static_cast<double>(load_u16(rdram, angles + 2 * i))) & 0xFFFF);
        store_u16(rdram, angles + 2 * i, static_cast<uint16_t>(a[i]));
    }
    // Only the first angle gets the offset, so when all three come back as zero the record holds
    // 270 / k4, 0 and 0.
    const int32_t offsets[3] = {270, 0, 0};
    for (uint32_t i = 0; i < 3; ++i)
        store_angle(rdram, record + gs::record::tilt + 2 * i,
                    zephr::trunc_to_s32(static_cast<double>(static_cast<int32_t>(a[i]) + offsets[i]) / k4));
}

}  // namespace

// wait_ground_shadow_parent(task, objects): the set-up once the parent's model is ready.
ZEPHR_FUNC void func_801D5FE0_587A70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // While the parent isn't ready the handler stays as it is, and the same test runs again on the
    // next call.
    if (parent_ready(rdram, parent_task(rdram, task))) set_task_handler(rdram, ctx, task, s14_address(setup_ground_shadow));
}

// setup_ground_shadow(task, objects)
ZEPHR_FUNC void func_801D6024_587AB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = parent_task(rdram, task);
    // A missing parent doesn't stop the set-up: the model address becomes 0 and the starting sizes
    // are skipped further down.
    const uint32_t m = missing(parent) ? 0 : model_record(rdram, parent);
    uint32_t shadow;
    {
        GuestFrame frame(ctx, 0x18);
        shadow = static_cast<uint32_t>(
            call_guest(rdram, ctx, s6::create_object, task, velquora::section14::field_data_address(gs::data::object_descriptor)));
        // Without an object there is nothing to draw, so the task ends itself here and no update
        // handler is installed.
        if (shadow == 0) {
            call_guest(rdram, ctx, s6::destroy_task, task);
            return;
        }
    }
    // Collecting after the creation puts the new object into the shared array, where the update
    // looks for it in slot 0.
    collect(rdram, ctx, task);
    const uint32_t r = load_u32(rdram, shadow + obj::small_record);
    if (!missing(r)) {
        store_u16(rdram, r + gs::record::half_2c, 224);
        store_u8(rdram, r + gs::record::alpha, shadow_alpha);
        for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, r + gs::record::colour + k, 0);
        // Starting values until the first update that finds ground. That update rewrites only
        // scale_x and scale_y, so scale_z keeps this one.
        const float k0 = section_f32(rdram, gs::data::initial_scale);
        for (uint32_t f : {gs::record::scale_x, gs::record::scale_y, gs::record::scale_z}) store_f32(rdram, r + f, k0);
        for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + gs::record::position + 4 * k, 0.0f);
        store_u32(rdram, r + gs::record::word_24, 256);
        store_u32(rdram, r + gs::record::display,
                  velquora::section14::field_data_address(gs::data::display_data) | 0x40000000u);
    }
    // The first object is tested before visible_of, which would otherwise read through a zero
    // address.
    const bool shown = !missing(parent) && first_object(rdram, parent) != 0 && visible_of(rdram, parent) != 0;
    store_u8(rdram, shadow + obj::visible, shown ? 1 : 0);
    // The update adds this to the ground height: ground at 10 puts the shadow at 9.75.
    store_f32(rdram, task + gs::work::height, -0.25f);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_object_sort_key, shadow, gs::sort_key);
    }
    if (!missing(m)) {
        // Either branch only supplies the sizes from which the update starts easing. For a visible
        // parent they come from the model's width and depth fields, with size_z held to at most
        // size_x; for a hidden one they come from the box.
        if (shown) {
            const double width = 2.0 * static_cast<double>(load_f32(rdram, m + gs::model::width));
            const float depth = load_f32(rdram, m + gs::model::depth_a) + load_f32(rdram, m + gs::model::depth_b);
            const float sx = static_cast<float>(section_f64(rdram, gs::data::width_factor) * width);
            const float sz = static_cast<float>(section_f64(rdram, gs::data::depth_factor) * static_cast<double>(depth));
            store_f32(rdram, task + gs::work::size_x, sx);
            store_f32(rdram, task + gs::work::size_z, sx < sz ? sx : sz);
        } else {
            store_f32(rdram, task + gs::work::size_x, box_size(rdram, m, gs::model::box_max_x, gs::model::box_min_x));
            store_f32(rdram, task + gs::work::size_z, box_size(rdram, m, gs::model::box_max_z, gs::model::box_min_z));
        }
    }
    // Installed even if the record or model was missing, since the update tests both again every
    // frame.
    set_task_handler(rdram, ctx, task, s14_address(update_ground_shadow));
}

// update_ground_shadow(task, objects)
ZEPHR_FUNC void func_801D6280_587D10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t parent = parent_task(rdram, task);
    if (!parent_ready(rdram, parent)) return;
    const uint32_t shadow = load_u32(rdram, objects);
    if (missing(shadow)) return;
    const uint32_t r = load_u32(rdram, shadow + obj::small_record);
    const uint32_t m = model_record(rdram, parent);
    const uint32_t k = task_record(rdram, parent);
    if (missing(r) || missing(m) || missing(k)) return;
    // Starts from the parent's own visibility. The steps below can only clear it, so a hidden
    // parent never gets a visible shadow.
    store_u8(rdram, shadow + obj::visible, visible_of(rdram, parent));

    const float tx = box_size(rdram, m, gs::model::box_max_x, gs::model::box_min_x);
    float tz = box_size(rdram, m, gs::model::box_max_z, gs::model::box_min_z);
    const float cx = box_centre(rdram, m, gs::model::box_max_x, gs::model::box_min_x);
    const float cz = box_centre(rdram, m, gs::model::box_max_z, gs::model::box_min_z);
    const int32_t yaw = load_angle(rdram, k + 0x12);
    const float s = sin_13bit(rdram, ctx, yaw), c = cos_13bit(rdram, ctx, yaw);
    // Turns the box centre by the yaw around the model's position. At yaw 0 cx and cz are added
    // unchanged; with s = 1 and c = 0, px gains cz and pz loses cx.
    const float px = load_f32(rdram, k + 0x04) + cx * c + cz * s;
    const float py = load_f32(rdram, k + 0x08);
    const float pz = load_f32(rdram, k + 0x0C) - cx * s + cz * c;

    const bool combatant = parent == combatant_task(rdram);
    const float sx = load_f32(rdram, task + gs::work::size_x), sz = load_f32(rdram, task + gs::work::size_z);
    if (combatant && !fight_byte_is_one(rdram, ctx)) {
        // Only a smaller tz is raised: 4 and 3 become 4 and 4, while 3 and 4 stay as they are.
        if (tx > tz) tz = tx;  // a round shadow
        store_f32(rdram, task + gs::work::size_x, eighth_toward(sx, tx));
        store_f32(rdram, task + gs::work::size_z, eighth_toward(sz, tz));
    } else {
        store_f32(rdram, task + gs::work::size_x, toward(sx, tx, 1.0f));
        store_f32(rdram, task + gs::work::size_z, toward(sz, tz, 3.0f));
    }

    // The ray starts 2 above the model's position, so ground slightly higher than the model is
    // still found. With py = 10 it runs from 12 down to -90 for the combatant and to -30 for
    // others.
    const float reach = combatant ? 100.0f : 40.0f;
    int32_t hit;
    {
        GuestFrame frame(ctx, 0x20);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, px, py + 2.0f, std::bit_cast<uint32_t>(pz),
                         std::bit_cast<uint32_t>(px), std::bit_cast<uint32_t>(py - reach), std::bit_cast<uint32_t>(pz));
    }
    // Without ground the tilt is reset and position, scale and alpha keep their last values. The
    // sizes were already eased above, so they go on following the box while the shadow is hidden.
    if (hit != 1) {
        store_u8(rdram, shadow + obj::visible, 0);
        store_u16(rdram, r + gs::record::tilt, gs::flat_tilt);
        store_u16(rdram, r + gs::record::tilt + 2, 0);
        store_u16(rdram, r + gs::record::tilt + 4, 0);
        return;
    }
    const float ground = load_f32(rdram, game_state + state::cast_hit_point + 4);
    const float dist = py - ground;
    // Ground up to half a unit above the model still counts as below it: a dist of -0.5 shows the
    // shadow, -0.6 hides it.
    if (load_u8(rdram, shadow + obj::visible) != 0)
        store_u8(rdram, shadow + obj::visible, static_cast<double>(dist) >= -0.5 ? 1 : 0);
    // Keeps the divisor at 100 or more. A size of 4 gives a scale of 0.04 at ground level and 4 /
    // 400 = 0.01 at a height of 100.
    const float divisor = dist < 0.0f ? 100.0f : 100.0f + dist * 3.0f;
    store_f32(rdram, r + gs::record::scale_x, load_f32(rdram, task + gs::work::size_x) / divisor);
    store_f32(rdram, r + gs::record::scale_y, load_f32(rdram, task + gs::work::size_z) / divisor);
    store_f32(rdram, r + gs::record::position + 4, ground + load_f32(rdram, task + gs::work::height));
    store_f32(rdram, r + gs::record::position, px);
    store_f32(rdram, r + gs::record::position + 8, pz);

    tilt_to_ground(rdram, ctx, r, yaw);

    uint32_t alpha = shadow_alpha;
    // The fade needs both the fight byte at 1 and the model's own flag; otherwise the full alpha
    // is stored.
    if (fight_byte_is_one(rdram, ctx) && load_u8(rdram, m + gs::model::follow_alpha) != 0) {
        // The shared object array holds the parent's objects only for this read.
        collect(rdram, ctx, parent);
        const uint32_t second = load_u32(rdram, objects + 4);
        const uint32_t second_record = missing(second) ? 0 : load_u32(rdram, second + obj::large_record);
        // A missing object or record counts as opaque, which leaves the full 192.
        const uint32_t a = missing(second_record) ? 255 : load_u8(rdram, second_record + 0x4B);
        // The array must hold this task's objects again before anything else reads its slots.
        collect(rdram, ctx, task);
        // Multiplying before the integer division keeps the precision: 128 gives 24576 / 255 = 96.
        alpha = a * shadow_alpha / 255;
    }
    store_u8(rdram, r + gs::record::alpha, static_cast<uint8_t>(alpha));
}
