// The camera shake stack: programs of offset records pushed by the event's
// effects; every event frame the top program's current record moves the
// camera's eye and target, and its end record pops it.
#include "module_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section285::calls;

constexpr int32_t stack_depth = 8;
constexpr uint32_t entry_size = 16, record_size = 16;
namespace entry {
constexpr uint32_t program = 0x0, step = 0x4, saved_program = 0x8, saved_step = 0xC;
}
namespace shake_record {
constexpr uint32_t marker = 0x0, offset = 0x4;  // f32 dx, dy, dz
}

// Scans of the game's data stop at the end of the console's memory: a table
// without its zero word or a program without its end record then counts no
// further than the memory holds.
constexpr uint32_t memory_end = 0x80800000;

uint32_t entry_at(int32_t index) { return g::shake_stack + entry_size * static_cast<uint32_t>(index); }
int32_t count(const uint8_t* rdram) { return static_cast<int32_t>(word(rdram, g::shake_count)); }

int32_t program_count(const uint8_t* rdram) {
    int32_t n = 0;
    for (uint32_t at = g::shake_programs; at < memory_end && word(rdram, at) != 0; at += 4) ++n;
    return n;
}
// The records up to and including the first whose marker is 1 (the first record is tested on its own).
int32_t program_length(const uint8_t* rdram, uint32_t program) {
    if (word(rdram, program + shake_record::marker) == 1) return 1;
    int32_t i = 1;
    for (uint32_t at = program + record_size; at < memory_end && word(rdram, at + shake_record::marker) != 1;
         at += record_size)
        ++i;
    return i + 1;
}

}  // namespace

// push_effect_entry(program, scaling flag): a full stack drops the push but still takes the flag
ZEPHR_FUNC void func_8038C4D8_851298(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t program = arg_u32(ctx, 0), flag = arg_u32(ctx, 1);
    const int32_t c = count(rdram);
    if (c < stack_depth) {
        // The entry below keeps a copy of its program and step in its spare words.
        if (c > 0) {
            const uint32_t below = entry_at(c - 1);
            set_word(rdram, below + entry::saved_program, word(rdram, below + entry::program));
            set_word(rdram, below + entry::saved_step, word(rdram, below + entry::step));
        }
        set_word(rdram, g::shake_count, static_cast<uint32_t>(c + 1));
        set_word(rdram, entry_at(c) + entry::program, program);
        set_word(rdram, entry_at(c) + entry::step, 0);
    }
    set_word(rdram, g::shake_scaling_flag, flag);
}

// set_effect_list_param(value)
ZEPHR_FUNC void func_8038C53C_8512FC(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::effect_list_param, arg_u32(ctx, 0));
}

// apply_camera_shake(): the top program's record moves eye and target, then its step advances
ZEPHR_FUNC void func_8038C600_8513C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t c = word(rdram, g::shake_count);
    if (c == 0 || c >= 9) return;
    GuestFrame frame(ctx, 0x18);
    const uint32_t record = static_cast<uint32_t>(call_guest(rdram, ctx, lookup(s285::current_shake_record_address)));
    float h = 1.0f;
    if (word(rdram, g::shake_scaling_flag) != 0) {
        const float dx = camera_field(rdram, camera::target) - camera_field(rdram, camera::eye);
        const float dy = camera_field(rdram, camera::target + 4) - camera_field(rdram, camera::eye + 4);
        const float dz = camera_field(rdram, camera::target + 8) - camera_field(rdram, camera::eye + 8);
        h = (dx * dx + dy * dy + dz * dz) / 400.0f;
    }
    if (missing(record)) return;
    for (uint32_t base : {camera::eye, camera::target})
        for (uint32_t i = 0; i < 3; ++i) {
            const float d = load_f32(rdram, record + shake_record::offset + 4 * i);
            set_camera_field(rdram, base + 4 * i, camera_field(rdram, base + 4 * i) + d * h);
        }
    const uint32_t top = entry_at(count(rdram) - 1) + entry::step;
    set_word(rdram, top, word(rdram, top) + 1);
}

// current_shake_record() -> the record to apply, or 0 (an end record pops its program)
ZEPHR_FUNC void func_8038C778_851538(uint8_t* rdram, zephr_context* ctx) {
    const int32_t c = count(rdram);
    if (c <= 0 || c > stack_depth) return return_u32(ctx, 0);
    const uint32_t top = entry_at(c - 1);
    const uint32_t program = word(rdram, top + entry::program), step = word(rdram, top + entry::step);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, lookup(s285::shake_step_valid_address), program, step) == 0) return return_u32(ctx, 0);
    const uint32_t record = word(rdram, g::shake_programs + 4 * program) + record_size * step;
    if (word(rdram, record + shake_record::marker) != 0) {
        set_word(rdram, g::shake_count, static_cast<uint32_t>(c - 1));
        return return_u32(ctx, 0);
    }
    return_u32(ctx, record);
}

// shake_step_valid(program, step) -> 1 when the program is in the table and the step within it
ZEPHR_FUNC void func_8038C824_8515E4(uint8_t* rdram, zephr_context* ctx) {
    const int32_t program = arg_s32(ctx, 0), step = arg_s32(ctx, 1);
    if (program >= program_count(rdram)) return return_s32(ctx, 0);
    const uint32_t records = word(rdram, g::shake_programs + 4 * static_cast<uint32_t>(program));
    return_s32(ctx, step < program_length(rdram, records) ? 1 : 0);
}
