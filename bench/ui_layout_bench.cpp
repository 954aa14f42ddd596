// A full relayout of an options page of 300 elements: rows of a label, its
// description and a control with three options, in a scrolling column.
// The target is at least 1,000 relayouts a second.
#include <benchmark/benchmark.h>

#include <string>

#include "rml/Core.h"
#include "rml/FontEngine.h"

namespace {

std::string OptionsPage() {
    std::string body =
        "<div style='display:flex; flex-direction:column; width:100%; height:100%; overflow-y:auto; padding:16dp'>";
    for (int row = 0; row < 42; ++row) {
        body += "<div style='display:flex; flex-direction:row; align-items:center; margin-bottom:8dp; gap:12dp'>"
                "<div style='flex:1 1 0%'><span>Option number " + std::to_string(row) +
                "</span><br/>A longer description that wraps across the lines of the label column</div>"
                "<div style='display:flex; justify-content:space-between; width:300dp'>"
                "<div style='padding:8dp; border:1dp'>Low</div><div style='padding:8dp; border:1dp'>Mid</div>"
                "<div style='padding:8dp; border:1dp'>High</div></div></div>";
    }
    return body + "</div>";
}

void BM_OptionsPageRelayout(benchmark::State& state) {
    Rml::Initialise();
    Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Rml::Context* context = Rml::CreateContext("bench", {1920, 1080});
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(
        "<rml><head><style>body { display: block; font-size: 20dp; line-height: 24dp; } div { display: block; }"
        " span { display: inline; }</style></head><body>" + OptionsPage() + "</body></rml>");
    int elements = 0;
    std::vector<Rml::Element*> stack{document};
    while (!stack.empty()) {
        Rml::Element* e = stack.back();
        stack.pop_back();
        if (e->GetTagName() != "#text") ++elements;
        for (int i = 0; i < e->GetNumChildren(); ++i) stack.push_back(e->GetChild(i));
    }
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        context->SetDimensions({wide ? 1920 : 1919, 1080});
        context->Update();
    }
    state.counters["elements"] = elements;
    state.counters["relayouts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Rml::Shutdown();
}
BENCHMARK(BM_OptionsPageRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
