// Hook slots and events run on many guest threads at once: the tables are
// read without locks and each thread keeps its own saved registers.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"

namespace {

using namespace zephr::mods;

std::atomic<int> g_wrong{0};

// Each thread passes its own number in a0; a hook that sees another
// thread's number, or a context that comes back changed, counts as wrong.
void checking_hook(uint8_t*, zephr_context* ctx) {
    if (ctx->r5 != ctx->r4 * 3) g_wrong.fetch_add(1);
    ctx->r4 += 1000;
    ctx->r5 = 0;
}

void nested_trigger(uint8_t* rdram, zephr_context* ctx) {
    zephr::zephr_trigger_event(rdram, ctx, 0);
    if (ctx->r5 != ctx->r4 * 3) g_wrong.fetch_add(1);
}

TEST(HookSlotThreads, ConcurrentSlotsAndTriggersKeepEachThreadsRegisters) {
    resize_hook_table(2);
    set_hook_slot_at_return(1, true);
    resize_event_table(1);
    for (uint64_t mod = 0; mod < 3; ++mod) {
        add_hook(0, mod, checking_hook);
        add_hook(1, mod, nested_trigger);
        add_event_callback(0, mod, checking_hook);
    }
    std::vector<std::thread> threads;
    for (uint64_t t = 1; t <= 4; ++t) {
        threads.emplace_back([t] {
            zephr_context ctx{};
            for (int i = 0; i < 2000; ++i) {
                ctx.r4 = t * 10 + static_cast<uint64_t>(i % 7);
                ctx.r5 = ctx.r4 * 3;
                run_hook(nullptr, &ctx, static_cast<uint64_t>(i % 2));
                if (ctx.r5 != ctx.r4 * 3 || ctx.r4 != t * 10 + static_cast<uint64_t>(i % 7)) g_wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(g_wrong.load(), 0);
    clear_hook_table();
    clear_event_table();
}

}  // namespace
