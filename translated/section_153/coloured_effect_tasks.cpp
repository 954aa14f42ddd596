// Coloured effect tasks: the module's kind table, the spawn of an effect task
// under a parent with four colours (or two), the two generic states (enter
// the kind's handler, finish and tell the parent), and the player glow, which
// spawns one effect in front of the player and ends when it has finished.
#include "effect_system.h"

using namespace velquora::section153;

namespace {

// The kind table's entries.
constexpr uint32_t entry_size = 12, entry_handler = 0x00, entry_parameter = 0x04, entry_key = 0x08;
constexpr uint8_t table_end = 255;
constexpr uint32_t descriptor_state_handler = 0x0C;

// The coloured effect task's fields.
namespace colored {
constexpr uint32_t parent = 0x0C;
constexpr uint32_t work = 0x2C, done_count = 0x2C, status = 0x30;  // done_count: the u16 upper half of the work word
constexpr uint32_t position = 0x6C;
constexpr uint32_t colours = 0x78;  // A, B, C, D: four RGBA each
constexpr uint32_t parameter = 0x88, handler = 0x8C;
constexpr uint32_t period = 0x90, period_counter = 0x92;
constexpr uint32_t count = 0x94, kind = 0x95, glow_byte = 0x98;
}  // namespace colored

constexpr uint8_t player_glow_kind = 1;
constexpr uint32_t player_glow_sound = 269;
constexpr uint32_t player_glow_period = 40;

uint32_t find_entry(const uint8_t* rdram, uint8_t kind) {
    for (uint32_t e = module_address(g::module_effect_table);; e += entry_size) {
        const uint8_t key = load_u8(rdram, e + entry_key);
        if (key == table_end) return 0;
        if (key == kind) return e;
    }
}

// The spawn with its arguments already read: colour bytes A, B, C, D in order.
uint32_t spawn_colored(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint8_t kind, const uint32_t position[3],
                       const uint8_t colours[16], uint8_t count, uint16_t period) {
    const uint32_t entry = find_entry(rdram, kind);
    if (missing(entry)) return 0;
    GuestFrame frame(ctx, 0x18);
    // With no free task node the shared descriptor keeps its handler word.
    if (call_guest(rdram, ctx, s6::count_free_tasks) <= 0) return 0;
    const uint32_t descriptor = module_address(g::colored_effect_descriptor);
    store_u32(rdram, descriptor + descriptor_state_handler, load_u32(rdram, entry + entry_handler));
    const auto task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, descriptor));
    if (missing(task)) return 0;
    store_u32(rdram, task + colored::work, 0);
    store_u32(rdram, task + colored::status, 0);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, task + colored::position + 4 * i, position[i]);
    for (uint32_t i = 0; i < 16; ++i) store_u8(rdram, task + colored::colours + i, colours[i]);
    store_u32(rdram, task + colored::parameter, load_u32(rdram, entry + entry_parameter));
    store_u32(rdram, task + colored::handler, load_u32(rdram, entry + entry_handler));
    store_u16(rdram, task + colored::period_counter, 0);
    store_u16(rdram, task + colored::period, period);
    store_u8(rdram, task + colored::count, count);
    store_u8(rdram, task + colored::kind, kind);
    return task;
}

// The spawn as its two entries take their arguments: `colour_bytes` colour words after z (the rest 0), then count and period.
void spawn_from_arguments(uint8_t* rdram, zephr_context* ctx, int colour_bytes) {
    const uint32_t position[3] = {arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    uint8_t colours[16] = {};
    for (int i = 0; i < colour_bytes; ++i) colours[i] = static_cast<uint8_t>(arg_word(rdram, ctx, 5 + i));
    const auto count = static_cast<uint8_t>(arg_word(rdram, ctx, 5 + colour_bytes));
    const auto period = static_cast<uint16_t>(arg_word(rdram, ctx, 6 + colour_bytes));
    return_u32(ctx, spawn_colored(rdram, ctx, arg_u32(ctx, 0), static_cast<uint8_t>(arg_u32(ctx, 1)), position, colours, count,
                                  period));
}

void finish(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t parent = load_u32(rdram, task + colored::parent);
    if (!missing(parent))
        store_u16(rdram, parent + colored::done_count, static_cast<uint16_t>(load_u16(rdram, parent + colored::done_count) + 1));
    destroy_task(rdram, ctx, task);
}

}  // namespace

// player_glow_start(task)
ZEPHR_FUNC void func_8037797C_7E9EDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, task);
    }
    for (uint32_t i = 1; i < 4; ++i) store_u8(rdram, task + colored::colours + i, 0);
    uint32_t child = 0;
    const uint32_t player = load_u32(rdram, gs::address + gs::player_object);
    const uint32_t record_address = missing(player) ? 0 : load_u32(rdram, player + object_rec::large_record);
    if (!missing(record_address)) {
        const Point p = load_point(rdram, record_address + record::position);
        const int16_t yaw = load_s16(rdram, record_address + record::yaw);
        const double distance = module_f64(rdram, g::player_glow_distance);
        const float s = sin13(rdram, ctx, yaw), c = cos13(rdram, ctx, yaw);
        const uint32_t at[3] = {std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(p.x) + distance * static_cast<double>(s))),
                                std::bit_cast<uint32_t>(p.y + 1.0f),
                                std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(p.z) + distance * static_cast<double>(c)))};
        const uint8_t colours[16] = {255, 255, 255, 0, 255, 255, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
        child = spawn_colored(rdram, ctx, task, player_glow_kind, at, colours, 1, player_glow_period);
        if (!missing(child)) store_u8(rdram, child + colored::glow_byte, 0);
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, player_glow_sound);
    // No glow to wait for: the chain would wait for ever, so it finishes now and tells its parent.
    if (missing(child)) return finish(rdram, ctx, task);
    set_task_handler(rdram, ctx, task, s153::player_glow_next_address);
}

// player_glow_next(task)
ZEPHR_FUNC void func_80377AF0_7EA050(uint8_t* rdram, zephr_context* ctx) {
    set_task_handler(rdram, ctx, arg_u32(ctx, 0), s153::player_glow_wait_address);
}

// player_glow_wait(task): ends once a child has finished
ZEPHR_FUNC void func_80377B18_7EA078(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u16(rdram, task + colored::done_count) != 0) destroy_task(rdram, ctx, task);
}

// find_module_effect_entry(kind) -> entry address or 0
ZEPHR_FUNC void func_80377B48_7EA0A8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, find_entry(rdram, static_cast<uint8_t>(arg_u32(ctx, 0))));
}

// spawn_module_colored_effect(parent, kind, x, y; z, 16 colour bytes, count, period on the stack) -> task or 0
ZEPHR_FUNC void func_80377BA0_7EA100(uint8_t* rdram, zephr_context* ctx) { spawn_from_arguments(rdram, ctx, 16); }

// spawn_module_colored_effect_two_colors(parent, kind, x, y; z, 8 colour bytes, count, period) -> task or 0
ZEPHR_FUNC void func_80377CBC_7EA21C(uint8_t* rdram, zephr_context* ctx) { spawn_from_arguments(rdram, ctx, 8); }

// effect_enter_entry_handler(task): the kind's handler kept in +0x8C
ZEPHR_FUNC void func_80378010_7EA570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, load_u32(rdram, task + colored::handler));
}

// effect_finish(task): the parent's done count + 1, the task destroyed
ZEPHR_FUNC void func_80378034_7EA594(uint8_t* rdram, zephr_context* ctx) { finish(rdram, ctx, arg_u32(ctx, 0)); }
