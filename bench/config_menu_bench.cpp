// The controls tab's binding grid: after "inputs" is marked, one update
// refreshes the 63 binding texts (21 inputs x 3 slots) of the shown device.
// The target is at least 20,000 such refreshes a second; a frame with
// nothing marked must read no variable at all.
#include <benchmark/benchmark.h>

#include "rml/Core.h"
#include "velquora/config/config_files.h"
#include "velquora/menu/config_menu_models.h"

namespace {

// Builds a one-table document over the real menu models. The models are bound before the document
// is loaded, since its data-model attribute is looked up by name while loading. The closing update
// expands both data-for loops, so the caller's timed loop starts with the rows in place.
Rml::Context* BuildControlsTab() {
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("bench", {1920, 1080});
    velquora::config::reset_keyboard_bindings();
    velquora::config::reset_controller_bindings();
    velquora::menu::ConfigMenu::make_nav_help_bindings(context);
    velquora::menu::ConfigMenu::make_general_bindings(context);
    velquora::menu::ConfigMenu::make_controls_bindings(context);
    velquora::menu::ConfigMenu::make_graphics_bindings(context);
    velquora::menu::ConfigMenu::make_sound_bindings(context);
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(
        "<rml><body><div data-model='controls_model'>"
        "<div data-for='input, i : inputs.array'><span data-for='binding : input'>{{ binding }}</span></div>"
        "</div></body></rml>");
    document->Show();
    context->Update();
    return context;
}

// Shutdown destroys the context with its bindings before the menu's model state is reset. The
// benchmark library may run a function several times, so each run must leave nothing behind for
// the next Initialise.
void TearDown() {
    Rml::Shutdown();
    velquora::menu::reset_config_menu_models_for_tests();
}

void BM_RefreshBindingTexts(benchmark::State& state) {
    Rml::Context* context = BuildControlsTab();
    Rml::DataModelHandle controls = context->GetDataModel("controls_model").GetModelHandle();
    // Taken after the build, so the reads that first filled the grid are not counted.
    const uint64_t reads_before = Rml::DataVariableGetCount();
    for (auto _ : state) {
        // This only marks the variable; the reads happen in the update that follows.
        controls.DirtyVariable("inputs");
        context->Update();
    }
    const double reads = static_cast<double>(Rml::DataVariableGetCount() - reads_before);
    state.counters["texts_per_refresh"] = reads / static_cast<double>(state.iterations());
    state.counters["refreshes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    TearDown();
}
BENCHMARK(BM_RefreshBindingTexts);

void BM_FrameWithNothingDirty(benchmark::State& state) {
    Rml::Context* context = BuildControlsTab();
    const uint64_t reads_before = Rml::DataVariableGetCount();
    for (auto _ : state) context->Update();
    // The total for the whole run, not an average, so a single read in a single frame still shows
    // as non-zero.
    state.counters["variable_reads"] = static_cast<double>(Rml::DataVariableGetCount() - reads_before);
    TearDown();
}
BENCHMARK(BM_FrameWithNothingDirty);

}  // namespace

BENCHMARK_MAIN();
