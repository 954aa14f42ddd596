/*
 * Keeps a table of hook slots and runs the hooks of a slot when translated code reaches it. The
 * load sizes the table, marks which slots fire at a return, adds the hooks and sorts them;
 * run_hook then only reads it. Around each hook run_hook saves and restores the caller's
 * registers, so a hook cannot change them. The saved copy also serves the return value getters
 * exported to mods, which read the hooked function's result from the innermost active run on their
 * thread.
 */
#include "zephr/mod_hooks.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "zephr/error_report.h"
#include "zephr/mod_context.h"
#include "zephr/sections.h"

namespace zephr::mods {
namespace {

struct HookSlot {
    std::vector<HookEntry> hooks;
    bool at_return = false;
};

// Read by run_hook without a lock, so it must not be resized or changed while hooks can run.
std::vector<HookSlot> g_hook_slots;

// One saved context per run_hook active on this thread. It only grows, so a
// thread allocates only when it nests deeper than it ever did before.
struct HookContextStack {
    std::vector<zephr_context> records;
    // The number of records in use, which can be less than the vector's size; records above it are
    // left over for reuse.
    std::size_t depth = 0;
};
thread_local HookContextStack t_hook_contexts;

// The pointer is good only until the next nested run_hook, which may move the records.
const zephr_context* top_saved_context() {
    const HookContextStack& stack = t_hook_contexts;
    return stack.depth == 0 ? nullptr : &stack.records[stack.depth - 1];
}

}  // namespace

// Must come before the two setters below, whose at() throws for a slot outside the table.
void resize_hook_table(std::size_t count) {
    g_hook_slots.resize(count);
}

void set_hook_slot_at_return(std::size_t slot, bool at_return) {
    g_hook_slots.at(slot).at_return = at_return;
}

void add_hook(std::size_t slot, uint64_t mod_index, zephr_func_t* function) {
    g_hook_slots.at(slot).hooks.push_back({mod_index, function});
}

void sort_hooks(const std::function<std::size_t(uint64_t mod_index)>& order_position) {
    for (HookSlot& slot : g_hook_slots) {
        // Return slots run in reverse mod order, so mods nest around the function: mods at
        // positions 0 and 1 run 0, 1 at entry and 1, 0 at return. The at_return flag has to be set
        // before sorting.
        std::sort(slot.hooks.begin(), slot.hooks.end(), [&](const HookEntry& a, const HookEntry& b) {
            const std::size_t pa = order_position(a.mod_index);
            const std::size_t pb = order_position(b.mod_index);
            return slot.at_return ? pa > pb : pa < pb;
        });
    }
}

void sort_hooks(const ModContext& context) {
    sort_hooks([&](uint64_t mod_index) { return context.get_mod_order_index(static_cast<std::size_t>(mod_index)); });
}

void clear_hook_table() {
    g_hook_slots.clear();
}

std::size_t hook_slot_count() {
    return g_hook_slots.size();
}

void run_hook(uint8_t* rdram, zephr_context* ctx, uint64_t slot) {
    if (slot >= g_hook_slots.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n",
                    static_cast<std::size_t>(slot), g_hook_slots.size());
        std::fflush(stdout);
        show_error_message("Encountered an error with loaded mods: hook slot out of bounds");
        exit_with_error("mod_hooks", 34, "run_hook", 1);
    }
    HookContextStack& stack = t_hook_contexts;
    if (stack.depth == stack.records.size()) stack.records.emplace_back();
    // The outermost run takes record 0 and a run nested in one of its hooks takes record 1, so
    // neither overwrites the other's copy.
    const std::size_t mine = stack.depth++;
    // The vector may grow under a nested slot, so the record is found by
    // index after every hook.
    std::memcpy(&stack.records[mine], ctx, sizeof(zephr_context));
    for (const HookEntry& hook : g_hook_slots[slot].hooks) {
        hook.function(rdram, ctx);
        // Restored after every hook, so the next hook and the hooked function see the original
        // registers, not what this hook left behind.
        std::memcpy(ctx, &stack.records[mine], sizeof(zephr_context));
    }
    --stack.depth;
}

}  // namespace zephr::mods

namespace zephr {
namespace {

using mods::top_saved_context;

// The low 32, 16 or 8 bits of the hooked function's v0 (0 outside a hook).
uint64_t saved_v0() {
    const zephr_context* saved = top_saved_context();
    return saved != nullptr ? saved->r2 : 0;
}
uint64_t saved_v1() {
    const zephr_context* saved = top_saved_context();
    return saved != nullptr ? saved->r3 : 0;
}
// MIPS registers hold 32-bit values sign-extended, even unsigned ones and pointers: 0x80001000
// becomes 0xFFFFFFFF80001000.
gpr sign_extend_32(uint64_t value) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

void get_return_s32(uint8_t*, zephr_context* ctx) { ctx->r2 = sign_extend_32(saved_v0()); }
void get_return_u32(uint8_t*, zephr_context* ctx) { ctx->r2 = sign_extend_32(saved_v0()); }
void get_return_ptr(uint8_t*, zephr_context* ctx) { ctx->r2 = sign_extend_32(saved_v0()); }
// Only the low 16 bits count: a saved 0x1FFFF gives -1 here and 65535 in the unsigned getter.
void get_return_s16(uint8_t*, zephr_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(saved_v0()))));
}
void get_return_u16(uint8_t*, zephr_context* ctx) { ctx->r2 = static_cast<uint16_t>(saved_v0()); }
void get_return_s8(uint8_t*, zephr_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int8_t>(static_cast<uint8_t>(saved_v0()))));
}
void get_return_u8(uint8_t*, zephr_context* ctx) { ctx->r2 = static_cast<uint8_t>(saved_v0()); }
// A 64-bit result comes back in two registers, v0 with the upper word and v1 with the lower, each
// extended on its own.
void get_return_64(uint8_t*, zephr_context* ctx) {
    ctx->r2 = sign_extend_32(saved_v0());
    ctx->r3 = sign_extend_32(saved_v1());
}
void get_return_float(uint8_t*, zephr_context* ctx) {
    const zephr_context* saved = top_saved_context();
    // Writes only the low 32 bits of f0; the upper half of the slot stays as it was.
    ctx->f0.u32l = saved != nullptr ? saved->f0.u32l : 0;
}
// A double returned in f0 lives whole in f0's slot in both FR modes (with
// FR = 0, f1 is that slot's upper word), so the slot's 64 bits are the value.
void get_return_double(uint8_t*, zephr_context* ctx) {
    const zephr_context* saved = top_saved_context();
    ctx->f0.u64 = saved != nullptr ? saved->f0.u64 : 0;
}

}  // namespace

void register_hook_return_exports() {
    register_base_export("zephrhook_get_return_s32", get_return_s32);
    register_base_export("zephrhook_get_return_u32", get_return_u32);
    register_base_export("zephrhook_get_return_ptr", get_return_ptr);
    register_base_export("zephrhook_get_return_s16", get_return_s16);
    register_base_export("zephrhook_get_return_u16", get_return_u16);
    register_base_export("zephrhook_get_return_s8", get_return_s8);
    register_base_export("zephrhook_get_return_u8", get_return_u8);
    register_base_export("zephrhook_get_return_s64", get_return_64);
    register_base_export("zephrhook_get_return_u64", get_return_64);
    register_base_export("zephrhook_get_return_float", get_return_float);
    register_base_export("zephrhook_get_return_double", get_return_double);
}

}  // namespace zephr
