// Hook slots, the hook return exports and mod events, on the guest-memory
// fixture: hooks and callbacks are plain translated-form functions that log
// what they saw.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mod_test_packages.h"
#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_context.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"
#include "zephr/sections.h"

namespace {

using namespace zephr::mods;

struct Seen {
    std::string who;
    uint64_t a0;
    uint64_t v0;
};
std::vector<Seen> g_seen;

template <int Id>
void logging_function(uint8_t* rdram, zephr_context* ctx) {
    g_seen.push_back({"f" + std::to_string(Id), ctx->r4, ctx->r2});
    // Every one scribbles over the argument and result registers and leaves
    // a mark in guest memory, which must stay.
    ctx->r4 = 0xDEAD0000u + Id;
    ctx->r2 = 0xBEEF0000u + Id;
    ctx->f0.u64 = 0x1234;
    zephr::store_u32(rdram, 0x80100000u + 4 * Id, 0xA0 + Id);
}

// Position in the user's order of the mods 0..3 of these tests: mod i is at
// position i, so a wrong key shows.
std::size_t position_of(uint64_t mod_index) { return static_cast<std::size_t>(mod_index); }

class HookSlots : public testbench::GuestTest {
protected:
    void SetUp() override {
        g_seen.clear();
        clear_hook_table();
        clear_event_table();
        ctx.r4 = 0x44;
        ctx.r2 = 0x22;
    }
    void TearDown() override {
        clear_hook_table();
        clear_event_table();
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const Seen& s : g_seen) names.push_back(s.who);
        return names;
    }
};

TEST_F(HookSlots, AnEmptySlotChangesNothing) {
    resize_hook_table(2);
    const zephr_context before = ctx;
    run_hook(rdram(), &ctx, 1);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(HookSlots, EntryHooksRunInOrderAndReturnHooksInReverse) {
    resize_hook_table(2);
    set_hook_slot_at_return(1, true);
    for (std::size_t slot : {0u, 1u}) {
        add_hook(slot, 3, logging_function<3>);
        add_hook(slot, 1, logging_function<1>);
    }
    sort_hooks(position_of);

    run_hook(rdram(), &ctx, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"f1", "f3"}));
    g_seen.clear();
    run_hook(rdram(), &ctx, 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"f3", "f1"}));
}

TEST_F(HookSlots, HooksDoNotSeeEachOthersRegistersNorChangeTheCallers) {
    resize_hook_table(1);
    add_hook(0, 0, logging_function<0>);
    add_hook(0, 1, logging_function<1>);
    run_hook(rdram(), &ctx, 0);

    ASSERT_EQ(g_seen.size(), 2u);
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.a0, 0x44u) << s.who;
        EXPECT_EQ(s.v0, 0x22u) << s.who;
    }
    EXPECT_EQ(ctx.r4, 0x44u);
    EXPECT_EQ(ctx.r2, 0x22u);
    EXPECT_EQ(ctx.f0.u64, 0u);
    // Guest memory keeps what the hooks wrote.
    EXPECT_EQ(mem.u32(0x80100000u), 0xA0u);
    EXPECT_EQ(mem.u32(0x80100004u), 0xA1u);
}

// A hook or callback that runs another slot or event, as a hook calling a
// hooked function does, logging the registers around it.
template <void (*Inner)(uint8_t*, zephr_context*)>
void nesting(uint8_t* rdram, zephr_context* ctx) {
    g_seen.push_back({"outer", ctx->r4, ctx->r2});
    ctx->r4 = 0x99;
    Inner(rdram, ctx);
    g_seen.push_back({"outer_after", ctx->r4, ctx->r2});
}
void run_slot_1(uint8_t* rdram, zephr_context* ctx) { run_hook(rdram, ctx, 1); }
void trigger_event_1(uint8_t* rdram, zephr_context* ctx) { zephr::zephr_trigger_event(rdram, ctx, 1); }

// After nesting<…> ran at point 0 with logging_function<1> behind it, and
// logging_function<2> at point 1.
void expect_nested_run(const zephr_context& ctx) {
    std::vector<std::string> names;
    for (const Seen& s : g_seen) names.push_back(s.who);
    ASSERT_EQ(names, (std::vector<std::string>{"outer", "f2", "outer_after", "f1"}));
    EXPECT_EQ(g_seen[1].a0, 0x99u);  // the inner point starts from the outer one's registers
    EXPECT_EQ(g_seen[2].a0, 0x99u);  // and gives them back
    EXPECT_EQ(g_seen[3].a0, 0x44u);  // the outer point gives the next one its own copy
    EXPECT_EQ(ctx.r4, 0x44u);
}

TEST_F(HookSlots, ANestedSlotRestoresItsOwnCallersRegisters) {
    resize_hook_table(2);
    add_hook(0, 0, nesting<run_slot_1>);
    add_hook(0, 1, logging_function<1>);
    add_hook(1, 0, logging_function<2>);
    run_hook(rdram(), &ctx, 0);
    expect_nested_run(ctx);
}

// The user's order decides, not the scan order: mods d, c, b, a opened in
// that order and moved so that mod index 3 is at position 1 and index 1 at 3.
TEST_F(HookSlots, TheUsersModOrderSortsHooksAndCallbacks) {
    testbench::TempFolder folder;
    zephr::ModContext context;
    context.register_game("velquora");
    for (const char* id : {"a", "b", "c", "d"}) mod_test::folder_mod(folder / "mods" / id, mod_test::manifest(id));
    testing::internal::CaptureStdout();
    context.scan_mod_folder(folder / "mods");
    testing::internal::GetCapturedStdout();
    context.load_mods_config();
    context.set_mod_index("velquora", "d", 1);
    context.set_mod_index("velquora", "b", 3);
    ASSERT_EQ(context.get_mod_order_index(std::size_t{3}), 1u);
    ASSERT_EQ(context.get_mod_order_index(std::size_t{1}), 3u);

    resize_hook_table(2);
    set_hook_slot_at_return(1, true);
    resize_event_table(1);
    for (std::size_t slot : {0u, 1u}) {
        add_hook(slot, 1, logging_function<1>);
        add_hook(slot, 3, logging_function<3>);
    }
    add_event_callback(0, 1, logging_function<1>);
    add_event_callback(0, 3, logging_function<3>);
    sort_hooks(context);
    sort_event_callbacks(context);

    run_hook(rdram(), &ctx, 0);
    run_hook(rdram(), &ctx, 1);
    zephr::zephr_trigger_event(rdram(), &ctx, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"f3", "f1", "f1", "f3", "f3", "f1"}));
}

// --- the return exports -----------------------------------------------------

struct Captured {
    uint64_t v0;
    uint64_t v1;
    uint64_t f0;
};
Captured g_captured;
const char* g_export_name = nullptr;

void calling_return_export(uint8_t* rdram, zephr_context* ctx) {
    ctx->r2 = 0x5555;
    ctx->r3 = 0x6666;
    ctx->f0.u64 = 0x7777777777777777ull;
    zephr::find_base_export(g_export_name)(rdram, ctx);
    g_captured = {ctx->r2, ctx->r3, ctx->f0.u64};
}

struct ReturnCase {
    const char* name;
    uint64_t v0;
    uint64_t v1;
    uint64_t f0;
    uint64_t want_v0;
    uint64_t want_v1;  // 0x6666 where the export leaves v1
    uint64_t want_f0;  // 0x7777777777777777 where the export leaves f0
};

class ReturnExports : public HookSlots, public testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnExports, AReturnHookReadsTheHookedFunctionsResult) {
    static bool registered = false;
    if (!registered) zephr::register_hook_return_exports();
    registered = true;
    const ReturnCase& c = GetParam();
    g_export_name = c.name;
    resize_hook_table(1);
    set_hook_slot_at_return(0, true);
    add_hook(0, 0, calling_return_export);
    ctx.r2 = c.v0;
    ctx.r3 = c.v1;
    ctx.f0.u64 = c.f0;
    run_hook(rdram(), &ctx, 0);
    EXPECT_EQ(g_captured.v0, c.want_v0);
    EXPECT_EQ(g_captured.v1, c.want_v1);
    EXPECT_EQ(g_captured.f0, c.want_f0);
}

constexpr uint64_t ones = ~0ull;
constexpr uint64_t keep_f0 = 0x7777777777777777ull;
INSTANTIATE_TEST_SUITE_P(
    Table, ReturnExports,
    testing::Values(
        ReturnCase{"zephrhook_get_return_u32", 0xFFFFFFFFu, 0, 0, ones, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_s32", 0xFFFFFFFFu, 0, 0, ones, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_ptr", 0x80123456u, 0, 0, 0xFFFFFFFF80123456ull, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_u16", 0xFFFFFFFFu, 0, 0, 0xFFFF, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_s16", 0x12348000u, 0, 0, 0xFFFFFFFFFFFF8000ull, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_s8", 0xFFFFFFFFu, 0, 0, ones, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_u8", 0xFFFFFF80u, 0, 0, 0x80, 0x6666, keep_f0},
        ReturnCase{"zephrhook_get_return_s64", 0x1FFFFFFFFull, 0x80000000u, 0, ones, 0xFFFFFFFF80000000ull,
                   keep_f0},
        ReturnCase{"zephrhook_get_return_u64", 0x7FFFFFFFu, 0xFFFFFFFFu, 0, 0x7FFFFFFF, ones, keep_f0},
        // A single keeps the rest of the caller's f0 slot; a double takes the whole slot.
        ReturnCase{"zephrhook_get_return_float", 0x5555, 0, 0xAAAAAAAA3FC00000ull, 0x5555, 0x6666,
                   0x777777773FC00000ull},
        ReturnCase{"zephrhook_get_return_double", 0x5555, 0, 0x3FF8000000000001ull, 0x5555, 0x6666,
                   0x3FF8000000000001ull}),
    [](const testing::TestParamInfo<ReturnCase>& param_info) { return std::string(param_info.param.name).substr(21); });

TEST_F(HookSlots, AReturnExportOutsideAnyHookGivesZero) {
    zephr::register_hook_return_exports();
    ctx.r2 = 0x1234;
    ctx.f0.u64 = 0x1234;
    zephr::find_base_export("zephrhook_get_return_u32")(rdram(), &ctx);
    zephr::find_base_export("zephrhook_get_return_double")(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    EXPECT_EQ(ctx.f0.u64, 0u);
}

TEST_F(HookSlots, ASlotEqualToTheCountEndsTheProgram) {
    resize_hook_table(3);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            run_hook(rdram(), &ctx, 3);
        },
        testing::ExitedWithCode(1),
        "Hook slot 3 triggered, but only 3 hook slots have been registered!\n"
        "Encountered an error with loaded mods: hook slot out of bounds\n"
        "Exiting with exit status '1'. Function run_hook, at file mod_hooks:[0-9]+");
}

// --- events -----------------------------------------------------------------

using ModEvents = HookSlots;

TEST_F(ModEvents, AnEventWithoutCallbacksDoesNothing) {
    resize_event_table(4);
    const zephr_context before = ctx;
    zephr::zephr_trigger_event(rdram(), &ctx, 3);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(ModEvents, CallbacksRunInModOrderEachFromTheTriggersRegisters) {
    resize_event_table(2);
    add_event_callback(1, 3, logging_function<3>);
    add_event_callback(1, 1, logging_function<1>);
    sort_event_callbacks(position_of);
    zephr::zephr_trigger_event(rdram(), &ctx, 1);

    EXPECT_EQ(order(), (std::vector<std::string>{"f1", "f3"}));
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.a0, 0x44u);
        EXPECT_EQ(s.v0, 0x22u);
    }
    EXPECT_EQ(ctx.r4, 0x44u);
    EXPECT_EQ(ctx.r2, 0x22u);
    EXPECT_EQ(mem.u32(0x80100004u), 0xA1u);
}

TEST_F(ModEvents, ANestedTriggerRestoresItsOwnCallersRegisters) {
    resize_event_table(2);
    add_event_callback(0, 0, nesting<trigger_event_1>);
    add_event_callback(0, 1, logging_function<1>);
    add_event_callback(1, 0, logging_function<2>);
    zephr::zephr_trigger_event(rdram(), &ctx, 0);
    expect_nested_run(ctx);
}

TEST_F(ModEvents, AnEventEqualToTheCountEndsTheProgram) {
    resize_event_table(5);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::zephr_trigger_event(rdram(), &ctx, 5);
        },
        testing::ExitedWithCode(1),
        "Event 5 triggered, but only 5 events have been registered!\n"
        "Encountered an error with loaded mods: event index out of bounds\n"
        "Exiting with exit status '1'. Function zephr_trigger_event, at file mod_events:[0-9]+");
}

TEST_F(ModEvents, ClearingEmptiesTheTables) {
    resize_event_table(3);
    resize_hook_table(3);
    clear_event_table();
    clear_hook_table();
    EXPECT_EQ(event_count(), 0u);
    EXPECT_EQ(hook_slot_count(), 0u);
}

}  // namespace
