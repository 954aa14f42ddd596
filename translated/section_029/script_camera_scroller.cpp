// Three small task chains of the scene: the script actor that runs the
// module's event script (gone when flag 71 is set), the task that places the
// camera on its second frame and ends, and the scrolling decoration whose
// byte +0x4C drops by one every second frame.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t script_actor_start = 0x802412A0;
constexpr uint32_t script_actor_run = 0x802412F4;
constexpr uint32_t camera_place = 0x8024134C;
constexpr uint32_t scroller_update = 0x80241534;
constexpr uint32_t event_script = 0x8024732C;
constexpr uint32_t scroller_setup = 0x80248318;
constexpr uint32_t respawn_task_by_type = 0x80127014;
constexpr uint32_t script_pre_handler = 0x8012E5B0;
constexpr uint32_t script_post_handler = 0x8012E6BC;
constexpr uint32_t first_event_slot = 0x1088;  // game_state word
constexpr uint32_t frame_counter = 0x3C;       // task u16
constexpr uint32_t decoration_bank = 568;
constexpr uint32_t front_sort_key = 0x80000C00;
constexpr uint32_t setup_mode_bit = 0x40000000;

}  // namespace

// scene29_script_actor_init(task, objects): gone with flag 71; else, once the bank is loaded, the script actor
ZEPHR_FUNC void func_8024120C_603D3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 71)) return destroy(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, respawn_task_by_type)) return;
    store_u32(rdram, t + 0x18, script_pre_handler);
    store_u32(rdram, t + 0x20, script_post_handler);
    const uint32_t spawn = load_u32(rdram, t + task::spawn_record);
    const uint32_t type = missing(spawn) ? 0 : load_u16(rdram, spawn + 2);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, t, type, uint32_t{2}, uint32_t{4}, own(script_actor_start));
}

// scene29_script_actor_start(task, objects): the event script, the first event slot, then the run state
ZEPHR_FUNC void func_802412A0_603DD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, t);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::init_event_script_address), t, own(event_script));
    }
    store_u32(rdram, game_state + first_event_slot, t);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::event_slots_ready_address));
    }
    set_handler(rdram, ctx, t, script_actor_run);
}

// scene29_script_actor_run(task, objects): the event script, a frame at a time
ZEPHR_FUNC void func_802412F4_603E24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::run_event_script_address), t, objects);
}

// scene29_camera_place_init(task, objects): counter 0, then the placement
ZEPHR_FUNC void func_80241320_603E50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, t + frame_counter, 0);
    set_handler(rdram, ctx, t, camera_place);
}

// scene29_camera_place(task, objects): on its second frame the camera at once on its eye and target; the task ends
ZEPHR_FUNC void func_8024134C_603E7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = load_u16(rdram, t + frame_counter);
    if (n == 0) {
        store_u16(rdram, t + frame_counter, 1);
        return;
    }
    store_u16(rdram, t + frame_counter, static_cast<uint16_t>(n + 1));
    request_camera(rdram, ctx, section, t,
                   {0x8024A350, 80, 0, 1, 0.0f, {f32_at(rdram, 0x8024A388), -74.0f, -117.0f}, 0.0f,
                    {f32_at(rdram, 0x8024A38C), -138.0f, -72.0f}, 0.0f, 50.0f});
    destroy(rdram, ctx, t);
}

// scene29_scroller_init(task, objects): the decoration in front, bank 568 entries 3 and 4, the module's set-up
ZEPHR_FUNC void func_80241420_603F50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x30);
        const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, scenery_descriptor + i));
        store_u32(rdram, copy + 4, front_sort_key);
        call_guest(rdram, ctx, s6::create_object, t, copy);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, uint32_t{0}, decoration_bank, uint32_t{3});
    }
    const uint32_t record = small_record(rdram, object(rdram, object_array, 0));
    if (!missing(record)) {  // no object was free: the game would write through 0
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::resolve_bank_entry_address, t, record + 0x40, decoration_bank, uint32_t{4});
        }
        store_u32(rdram, record + kind::display, own(scroller_setup) | setup_mode_bit);
        store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x4000);
        const uint8_t colour[4] = {0, 0, 255, 255};
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + kind::colour_2 + i, colour[i]);
    }
    set_handler(rdram, ctx, t, scroller_update);
}

// scene29_scroller_update(task, objects): byte +0x4C one lower on the frames whose old counter is even
ZEPHR_FUNC void func_80241534_604064(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t old = load_u16(rdram, t + frame_counter);
    store_u16(rdram, t + frame_counter, static_cast<uint16_t>(old + 1));
    if ((old & 1) != 0) return;
    const uint32_t record = small_record(rdram, object(rdram, objects, 0));
    if (!missing(record)) store_u8(rdram, record + kind::colour_2, static_cast<uint8_t>(load_u8(rdram, record + kind::colour_2) - 1));
}
