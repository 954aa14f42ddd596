// The mod UI interface's hot paths: reading a guest string argument (bytes
// per second), copying a 1 MiB texture out of guest memory into the image
// queue, and queueing mod callbacks and draining them into a guest function
// (records per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "testbench/guest_memory.h"
#include "rml/Core.h"
#include "zephr/args.h"
#include "zephr/memory.h"
#include "zephr/sections.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_api.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace {

// The texture benchmark reads 1 MiB from here, 0x80100000 up to 0x80200000, which ends below the
// mod function's address and the stack top.
constexpr uint32_t data = 0x80100000;
constexpr uint32_t stack_top = 0x80700000;
constexpr uint32_t mod_function = 0x80300000;

// One guest memory serves every benchmark in the process: it is built on the first call, and bytes
// written by one run are still there in the next.
uint8_t* guest_memory() {
    static testbench::GuestMemory memory;
    return memory.rdram();
}

// Counts what it is given; the render side's copy is what costs.
class CountingImageQueue : public zephrui::ImageQueue {
public:
    // The vector arrives by value, so its bytes are freed when the call returns and only their
    // number is kept.
    void queue_image_from_bytes_file(const std::string&, std::vector<uint8_t> bytes) override { bytes_ += bytes.size(); }
    void queue_image_from_bytes_rgba32(const std::string&, std::vector<uint8_t> pixels, int32_t, int32_t) override {
        bytes_ += pixels.size();
    }
    size_t bytes_ = 0;
};

// The engine with its context "main" under a UI state.
void start_ui(zephrui::ImageQueue* queue) {
    // The benchmark library may enter a benchmark function several times, so the static
    // initializer keeps the engine, its context and the API registration to one set-up per
    // process.
    static bool started = [] {
        Rml::Initialise();
        auto state = std::make_unique<zephrui::UIState>();
        state->context = Rml::CreateContext("main", {1280, 720});
        zephrui::install_ui_state(std::move(state));
        zephrui::register_ui_api();
        return true;
    }();
    (void)started;
    // The pointer is swapped under the UI mutex on every call, and only after the set-up above has
    // installed the state it is written to.
    std::lock_guard lock(zephrui::ui_mutex());
    zephrui::ui_state()->render_interface = queue;
}

void BM_GuestStringRead(benchmark::State& state) {
    uint8_t* rdram = guest_memory();
    const auto length = static_cast<uint32_t>(state.range(0));
    for (uint32_t i = 0; i < length; ++i) zephr::store_u8(rdram, data + i, static_cast<uint8_t>('a' + i % 26));
    // The terminator bounds the read: with length 16 after a 4096 run, the older letters beyond it
    // would otherwise join the string.
    zephr::store_u8(rdram, data + length, 0);
    zephr_context ctx{};
    ctx.r5 = zephr::guest_address(data);
    for (auto _ : state) {
        std::optional<std::string> text = zephr::get_string_arg1(rdram, &ctx);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_GuestStringRead)->Arg(16)->Arg(256)->Arg(4096);

void BM_TextureCopy1MiB(benchmark::State& state) {
    uint8_t* rdram = guest_memory();
    CountingImageQueue queue;
    start_ui(&queue);
    // The export is looked up by name, so this must follow start_ui, which registers the API.
    zephr_func_t* create = zephr::find_base_export("zephrui_create_texture_rgba32");
    zephr_context ctx{};
    for (auto _ : state) {
        ctx.r4 = zephr::guest_address(data);
        ctx.r5 = 512;
        ctx.r6 = 512;  // 512 x 512 x 4 = 1 MiB
        create(rdram, &ctx);
        // Each texture is released by the handle returned in r2, outside the timing, so textures
        // don't pile up over the iterations.
        state.PauseTiming();
        zephrui::release_texture(static_cast<uint32_t>(ctx.r2));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
    // The queue is a local object; detach it before it goes out of scope, or the UI state would
    // keep a dangling pointer.
    start_ui(nullptr);
}
BENCHMARK(BM_TextureCopy1MiB);

void no_op(uint8_t*, zephr_context*) {}

void BM_EnqueueAndDrain(benchmark::State& state) {
    uint8_t* rdram = guest_memory();
    start_ui(nullptr);
    // The callbacks name this guest address, so it needs a function behind it; an empty one leaves
    // the queueing and dispatch as the measured cost.
    zephr::map_function(static_cast<int32_t>(mod_function), no_op);
    const zephrui::ContextId context = zephrui::create_context();
    const auto batch = static_cast<uint32_t>(state.range(0));
    const zephrui::Event event{zephrui::EventType::Click, zephrui::EventClick{1.0f, 2.0f}};
    const zephrui::UICallback callback{context.id, mod_function, 7};
    zephr_context ctx{};
    for (auto _ : state) {
        for (uint32_t i = 0; i < batch; ++i) zephrui::queue_ui_callback(0x40100000, event, callback);
        // The stack pointer is set anew before each drain, so every batch starts from the same
        // stack top.
        ctx.r29 = zephr::guest_address(stack_top);
        zephrui::run_queued_ui_callbacks(rdram, &ctx);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch);
    zephrui::destroy_context(context);
}
BENCHMARK(BM_EnqueueAndDrain)->Arg(1)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
