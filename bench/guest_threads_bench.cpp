// Hand-overs between guest threads: a blocking ping-pong between two guest
// threads on one-message queues (round trips per second), and an external
// message posted by a host thread until the parked guest thread has received it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace {

constexpr uint32_t ping_queue = 0x80310000;
constexpr uint32_t pong_queue = 0x80310100;
constexpr uint32_t external_queue = 0x80310200;
constexpr uint32_t out_word = 0x80310300;
constexpr uint32_t pinger_thread = 0x80300000;
constexpr uint32_t ponger_thread = 0x80300200;
constexpr uint32_t receiver_thread = 0x80300400;
constexpr uint32_t entries = 0x80320000;

// Guest memory and a selected game, set up once for the whole program.
uint8_t* guest_memory() {
    static uint8_t* rdram = [] {
        auto* base = static_cast<uint8_t*>(platform::reserve_address_space(zephr::guest_memory_reserve));
        if (base == nullptr ||
            !platform::protect_pages(base, zephr::guest_memory_usable, platform::PageAccess::read_write))
            std::abort();
        zephr::GameEntry game;
        game.game_id = "bench";
        zephr::register_game(game);
        zephr::select_game(game.game_id);
        return base;
    }();
    return rdram;
}

vantrel::LightSemaphore g_go;
vantrel::LightSemaphore g_done;
std::atomic<int64_t> g_rounds{0};

void ponger(uint8_t* rdram, zephr_context*) {
    for (;;) {
        vantrel::osRecvMesg(rdram, ping_queue, out_word, vantrel::os_mesg_block);
        vantrel::osSendMesg(rdram, pong_queue, zephr::load_u32(rdram, out_word), vantrel::os_mesg_block);
    }
}

void pinger(uint8_t* rdram, zephr_context*) {
    zephr::map_function(static_cast<int32_t>(entries + 0x10), ponger);
    vantrel::osCreateThread(rdram, ponger_thread, 2, entries + 0x10, 0, 0x80500000, 10);
    vantrel::osStartThread(rdram, ponger_thread);  // equal priority: it waits in the run queue
    for (;;) {
        g_go.wait();
        for (int64_t i = g_rounds.load(); i > 0; --i) {
            vantrel::osSendMesg(rdram, ping_queue, static_cast<uint32_t>(i), vantrel::os_mesg_block);
            vantrel::osRecvMesg(rdram, pong_queue, out_word, vantrel::os_mesg_block);
        }
        g_done.signal();
    }
}

void GuestThreadPingPong(benchmark::State& state) {
    uint8_t* rdram = guest_memory();
    static const bool started = [rdram] {
        vantrel::osCreateMesgQueue(rdram, ping_queue, ping_queue + 0x40, 1);
        vantrel::osCreateMesgQueue(rdram, pong_queue, pong_queue + 0x40, 1);
        zephr::map_function(static_cast<int32_t>(entries), pinger);
        vantrel::osCreateThread(rdram, pinger_thread, 1, entries, 0, 0x80600000, 10);
        vantrel::osStartThread(rdram, pinger_thread);
        return true;
    }();
    benchmark::DoNotOptimize(started);
    const int64_t rounds = state.range(0);
    for (auto _ : state) {
        g_rounds.store(rounds);
        g_go.signal();
        g_done.wait();
    }
    state.counters["round_trips"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rounds), benchmark::Counter::kIsRate);
}
BENCHMARK(GuestThreadPingPong)->Arg(1000)->UseRealTime();

vantrel::LightSemaphore g_received;

void parked_receiver(uint8_t* rdram, zephr_context*) {
    for (;;) {
        vantrel::pause_self_once(rdram);
        if (vantrel::osRecvMesg(rdram, external_queue, out_word, 0) == 0) g_received.signal();
    }
}

// The ping-pong threads, if they ran before, rest for good: the pinger in its
// host wait, the ponger in its queue's waiter list. So the receiver started
// here is the only guest thread that runs game code.
void ExternalPostDelivered(benchmark::State& state) {
    uint8_t* rdram = guest_memory();
    static const bool started = [rdram] {
        vantrel::osCreateMesgQueue(rdram, external_queue, external_queue + 0x40, 4);
        zephr::map_function(static_cast<int32_t>(entries + 0x20), parked_receiver);
        vantrel::osCreateThread(rdram, receiver_thread, 3, entries + 0x20, 0, 0x80580000, 10);
        vantrel::osStartThread(rdram, receiver_thread);
        return true;
    }();
    benchmark::DoNotOptimize(started);
    uint32_t message = 0;
    for (auto _ : state) {
        // This thread is no game thread: the send is posted as an external message.
        vantrel::osSendMesg(rdram, external_queue, ++message, vantrel::os_mesg_block);
        g_received.wait();
    }
    state.counters["posts"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ExternalPostDelivered)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
