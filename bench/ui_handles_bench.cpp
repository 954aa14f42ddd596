// The UI layer's handle tables: SlotMap insert, lookup and erase, and
// get_resource in an open context, with 10^3 and 10^5 live values. A lookup
// is an index, a page and a version check, so its cost must not grow with
// the number of live values. The plain lookup benchmarks therefore ask for
// the same working set at both sizes (250 handles, every fourth of the
// 1000 made last), so the memory they touch is the same and only the
// table's size differs. The "AllKeys" variants walk every live handle in a
// random order: there the larger table also pays for outgrowing the core's
// caches and address translation buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "zephrui/slot_map.h"
#include "zephrui/ui_context.h"

namespace {

constexpr size_t working_set = 250;  // every fourth of the last 1000 live values

// Every fourth of the last 1000 entries when `recent`, else all of them;
// shuffled.
template <typename K>
std::vector<K> pick(std::vector<K> all, bool recent) {
    if (recent) {
        std::vector<K> picked;
        const size_t first = all.size() - 4 * working_set;
        for (size_t i = 0; i < working_set; ++i) picked.push_back(all[first + 4 * i]);
        all = std::move(picked);
    }
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    return all;
}

std::vector<uint32_t> filled(zephrui::SlotMap<int>& map, int64_t n) {
    std::vector<uint32_t> keys;
    for (int64_t i = 0; i < n; ++i) keys.push_back(map.insert(static_cast<int>(i)));
    return keys;
}

void BM_SlotMapInsertErase(benchmark::State& state) {
    zephrui::SlotMap<int> map;
    filled(map, state.range(0));
    for (auto _ : state) {
        const uint32_t key = map.insert(1);
        benchmark::DoNotOptimize(key);
        map.erase(key);
    }
}
BENCHMARK(BM_SlotMapInsertErase)->Arg(1000)->Arg(100000);

void slot_map_lookup(benchmark::State& state, bool recent) {
    zephrui::SlotMap<int> map;
    const std::vector<uint32_t> keys = pick(filled(map, state.range(0)), recent);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
void BM_SlotMapLookup(benchmark::State& state) { slot_map_lookup(state, true); }
void BM_SlotMapLookupAllKeys(benchmark::State& state) { slot_map_lookup(state, false); }
BENCHMARK(BM_SlotMapLookup)->Arg(1000)->Arg(100000);
BENCHMARK(BM_SlotMapLookupAllKeys)->Arg(1000)->Arg(100000);

void get_resource_lookup(benchmark::State& state, bool recent) {
    const zephrui::ContextId id = zephrui::create_context_slot(nullptr);
    id.open();
    std::vector<zephrui::ResourceId> handles;
    for (int64_t i = 0; i < state.range(0); ++i) handles.push_back(id.create_style()->resource_id());
    handles = pick(std::move(handles), recent);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zephrui::get_resource(handles[i]));
        if (++i == handles.size()) i = 0;
    }
    id.close();
    zephrui::destroy_context(id);
}
void BM_GetResource(benchmark::State& state) { get_resource_lookup(state, true); }
void BM_GetResourceAllKeys(benchmark::State& state) { get_resource_lookup(state, false); }
BENCHMARK(BM_GetResource)->Arg(1000)->Arg(100000);
BENCHMARK(BM_GetResourceAllKeys)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
