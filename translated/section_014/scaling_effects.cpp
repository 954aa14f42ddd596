// Scaling effects: objects that stay where their set-up put them and change
// only size and colour. Their set-ups share one shape (objects made, at most
// one write to the first object, the update installed), as do the two
// alpha-growth updates; each is one registered function over a row.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace k = fx::constants;

// What a plain set-up writes into the first object's kind record.
enum class FirstWrite { none, pitch_quarter_turn, yaw_from_task };

struct PlainSetup {
    FirstWrite write;
    uint32_t update;
};
constexpr PlainSetup late_shrink{FirstWrite::none, 0x801D0E2C};
constexpr PlainSetup pitched_growth{FirstWrite::pitch_quarter_turn, 0x801D12FC};
constexpr PlainSetup pitched_alpha_growth{FirstWrite::pitch_quarter_turn, 0x801D1428};
constexpr PlainSetup yawed_alpha_growth{FirstWrite::yaw_from_task, 0x801D1918};

void plain_setup(uint8_t* rdram, zephr_context* ctx, const PlainSetup& row) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    const uint32_t record = effect_record(rdram, objects, 0);
    if (!missing(record)) {
        if (row.write == FirstWrite::pitch_quarter_turn) store_u16(rdram, record + obj::angle_x, 2048);
        if (row.write == FirstWrite::yaw_from_task) store_u16(rdram, record + obj::angle_y, load_u16(rdram, task + work::handler_state));
    }
    set_task_handler(rdram, ctx, task, s14_address(row.update));
}

// Every object's size times the section factor at `factor`.
void grow_objects(uint8_t* rdram, uint32_t task, uint32_t objects, double factor) {
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        if (!missing(record))
            store_scales(rdram, record, static_cast<float>(factor * static_cast<double>(load_f32(rdram, record + obj::scale_z))));
    }
}

// The end RGB of colour 1 with its alpha stepped from start to end by age; the size times the factor.
void alpha_growth(uint8_t* rdram, zephr_context* ctx, uint32_t factor) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float t = static_cast<float>((static_cast<double>(effect_age(rdram, task)) + 1.0) /
                                       (static_cast<double>(effect_lifetime(rdram, task)) + 1.0));
    uint8_t alpha;
    {
        GuestFrame frame(ctx, 0x18);
        alpha = static_cast<uint8_t>(call_guest(rdram, ctx, s14_function(lerp_u8), load_u8(rdram, task + work::colour1_start + 3),
                                                load_u8(rdram, task + work::colour1_end + 3), std::bit_cast<uint32_t>(t)));
    }
    const double k_factor = section_f64(rdram, factor);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, record + obj::colour1 + c, load_u8(rdram, task + work::colour1_end + c));
        store_u8(rdram, record + obj::colour1 + 3, alpha);
        store_scales(rdram, record, static_cast<float>(k_factor * static_cast<double>(load_f32(rdram, record + obj::scale_z))));
    }
    end_test(rdram, ctx, task, objects);
}

}  // namespace

// late_shrink_setup(task, objects)
ZEPHR_FUNC void func_801D0DE4_582874(uint8_t* rdram, zephr_context* ctx) { plain_setup(rdram, ctx, late_shrink); }
// pitched_growth_setup(task, objects)
ZEPHR_FUNC void func_801D12A0_582D30(uint8_t* rdram, zephr_context* ctx) { plain_setup(rdram, ctx, pitched_growth); }
// pitched_alpha_growth_setup(task, objects)
ZEPHR_FUNC void func_801D13CC_582E5C(uint8_t* rdram, zephr_context* ctx) { plain_setup(rdram, ctx, pitched_alpha_growth); }
// yawed_alpha_growth_setup(task, objects): the first object's yaw from task +0x98.
ZEPHR_FUNC void func_801D18BC_58334C(uint8_t* rdram, zephr_context* ctx) { plain_setup(rdram, ctx, yawed_alpha_growth); }

// late_shrink_update(task, objects): from age 21 the size runs down to 0 at the
// end of the life. With a lifetime of 20 the divisor is 0 on the one run that
// reaches it; the objects are destroyed in that run.
ZEPHR_FUNC void func_801D0E2C_5828BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const uint32_t a = effect_age(rdram, task);
    const uint32_t life = effect_lifetime(rdram, task);
    if (a >= 21) {
        const double left = static_cast<double>(static_cast<int32_t>(life - a));
        const float v = static_cast<float>(left / (static_cast<double>(life) - 20.0) *
                                           static_cast<double>(load_f32(rdram, task + work::scale_x)));
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) store_scales(rdram, effect_record(rdram, objects, i), v);
    }
    end_test(rdram, ctx, task, objects);
}

// growth_step_update(task, objects): colours by age; every size times Kh.
ZEPHR_FUNC void func_801D12FC_582D8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    grow_objects(rdram, task, objects, section_f64(rdram, k::growth_factor));
    end_test(rdram, ctx, task, objects);
}

// alpha_growth_update_a(task, objects)
ZEPHR_FUNC void func_801D1428_582EB8(uint8_t* rdram, zephr_context* ctx) { alpha_growth(rdram, ctx, k::alpha_growth_a); }
// alpha_growth_update_b(task, objects)
ZEPHR_FUNC void func_801D1918_5833A8(uint8_t* rdram, zephr_context* ctx) { alpha_growth(rdram, ctx, k::alpha_growth_b); }
