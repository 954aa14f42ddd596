// The arena's props, one bank-971 object each: the sliding door that stands
// aside while flag 324 is set, the gate that rises once on flag 326 and sinks
// when it clears, and the pillar whose model follows the ram stage until the
// fourth tips it over and it falls out of the arena. Also the module's empty routine.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t props_bank = 971;
constexpr uint32_t door_closed_x = 0x8025BF78;
constexpr uint32_t door_open_x = 0x8025BF7C;
constexpr uint32_t gate_x = 0x8025BF80;
constexpr uint32_t counter = task::param;  // u16 +0x90

// One prop object: the scenery object, its model entry, the scene colour, its place and turn, and a
// collision model (entry 0: none) taken at that place.
void build_prop(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t model, float x, float y,
                float z, int16_t yaw, uint32_t collision) {
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, props_bank, model);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::apply_scene_color_to_object, uint32_t{0});
    }
    const uint32_t r = scenery_record(rdram, objects, 0);
    put_position(rdram, r, x, y, z);
    if (!missing(r)) store_u16(rdram, r + kind::yaw, static_cast<uint16_t>(yaw));
    if (collision == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_collision_model, t, props_bank, collision);
}

void move_y(uint8_t* rdram, uint32_t record, float step) {
    if (!missing(record)) store_f32(rdram, record + kind::y, load_f32(rdram, record + kind::y) + step);
}

// The pillar's stage states 1..3: at exactly their stage the model of that damage.
struct StageRow {
    uint8_t stage;
    uint32_t model, next;
};
constexpr StageRow stage_1{1, 7, 0x8024490C};
constexpr StageRow stage_2{2, 8, 0x8024495C};
constexpr StageRow stage_3{3, 9, 0x802449AC};

template <const StageRow& row>
void pillar_stage(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (var_u8(rdram, bss::pillar_stage) != row.stage) return;
    set_bank_entry(rdram, ctx, t, 0, props_bank, row.model);
    install41(rdram, ctx, t, row.next);
}

}  // namespace

// scene41_empty_routine()
ZEPHR_FUNC void func_802444D4_656C84(uint8_t*, zephr_context*) {}

// scene41_sliding_door_start(task, objects): unless flag 324, the closed door with its collision
ZEPHR_FUNC void func_802444DC_656C8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (flag_test(rdram, ctx, 324)) return;
    build_prop(rdram, ctx, t, objects, 11, data_f32(rdram, door_closed_x), 200.0f, -90.0f, 2048, 12);
    install41(rdram, ctx, t, s41::scene41_sliding_door_watch_address);
}

// scene41_sliding_door_watch(task, objects): while flag 324, the door at its open x
ZEPHR_FUNC void func_802445BC_656D6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 324)) return;
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (!missing(r)) store_f32(rdram, r + kind::x, data_f32(rdram, door_open_x));
}

// scene41_gate_start(task, objects): unless flag 326, the lowered gate; 48 frames of rise ready
ZEPHR_FUNC void func_80244600_656DB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (flag_test(rdram, ctx, 326)) return;
    build_prop(rdram, ctx, t, objects, 5, data_f32(rdram, gate_x), 200.0f, 240.0f, 0, 0);
    store_u16(rdram, t + counter, 48);
    install41(rdram, ctx, t, s41::scene41_gate_await_flag_address);
}

// scene41_gate_await_flag(task, objects): flag 326: sound 299 and the rise
ZEPHR_FUNC void func_802446CC_656E7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 326)) return;
    sound_alt(rdram, ctx, 299);
    install41(rdram, ctx, t, s41::scene41_gate_rise_address);
}

// scene41_gate_rise(task, objects): 2.0 up a frame while the counter runs; the frame it reads 0, sound 1742 and the lower state
ZEPHR_FUNC void func_80244714_656EC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_down(rdram, t, counter)) return move_y(rdram, scenery_record(rdram, objects, 0), 2.0f);
    store_u16(rdram, t + counter, 48);
    sound_alt(rdram, ctx, 1742);
    install41(rdram, ctx, t, s41::scene41_gate_lower_address);
}

// scene41_gate_lower(task, objects): with flag 326 clear, 2.0 down a frame while the counter runs
ZEPHR_FUNC void func_80244788_656F38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (flag_test(rdram, ctx, 326)) return;
    if (count_down(rdram, t, counter)) move_y(rdram, scenery_record(rdram, objects, 0), -2.0f);
}

// scene41_pillar_start(task, objects): the whole pillar with its collision; the module's pillar word
ZEPHR_FUNC void func_802447F0_656FA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    build_prop(rdram, ctx, t, objects, 6, 0.0f, 200.0f, 404.0f, 4096, 10);
    set_var_u32(rdram, bss::pillar_task, t);
    install41(rdram, ctx, t, s41::scene41_pillar_stage_1_address);
}

// scene41_pillar_stage_1..3(task, objects): the damage model of stage 1, 2, 3
ZEPHR_FUNC void func_802448BC_65706C(uint8_t* rdram, zephr_context* ctx) { pillar_stage<stage_1>(rdram, ctx); }
ZEPHR_FUNC void func_8024490C_6570BC(uint8_t* rdram, zephr_context* ctx) { pillar_stage<stage_2>(rdram, ctx); }
ZEPHR_FUNC void func_8024495C_65710C(uint8_t* rdram, zephr_context* ctx) { pillar_stage<stage_3>(rdram, ctx); }

// scene41_pillar_stage_4(task, objects): at stage 4, sound 569 and the fall
ZEPHR_FUNC void func_802449AC_65715C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (var_u8(rdram, bss::pillar_stage) != 4) return;
    store_u16(rdram, t + counter, 4);
    sound_alt(rdram, ctx, 569);
    install41(rdram, ctx, t, s41::scene41_pillar_fall_address);
}

// scene41_pillar_fall(task, objects): tips forward and falls ever faster; below y -800 the task ends
ZEPHR_FUNC void func_802449FC_6571AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t n = static_cast<uint16_t>(load_u16(rdram, t + counter) + 1);
    store_u16(rdram, t + counter, n);
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (missing(r)) return;
    store_f32(rdram, r + kind::z, load_f32(rdram, r + kind::z) + 1.0f);
    store_u16(rdram, r + kind::tilt, static_cast<uint16_t>(load_u16(rdram, r + kind::tilt) - 128));
    move_y(rdram, r, -static_cast<float>(n / 10));
    if (load_f32(rdram, r + kind::y) < -800.0f) destroy(rdram, ctx, t);
}
