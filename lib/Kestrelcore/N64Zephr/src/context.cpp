#include "n64zephr/context.h"

namespace N64Zephr {
namespace {

void swap_tables(TranslationContext& a, TranslationContext& b) noexcept {
    using std::swap;
    swap(a.reference_sections, b.reference_sections);
    swap(a.reference_symbols, b.reference_symbols);
    swap(a.symbols_by_name, b.symbols_by_name);
    swap(a.reference_sections_relocatable, b.reference_sections_relocatable);
    swap(a.sections, b.sections);
    swap(a.functions, b.functions);
    swap(a.section_functions, b.section_functions);
    swap(a.functions_by_vram, b.functions_by_vram);
    swap(a.section_remap, b.section_remap);
    swap(a.rom, b.rom);
    swap(a.skip_symbol_checks, b.skip_symbol_checks);
    swap(a.lookup_all_calls, b.lookup_all_calls);
    swap(a.dependencies, b.dependencies);
    swap(a.dependencies_by_name, b.dependencies_by_name);
    swap(a.import_symbols, b.import_symbols);
    swap(a.dependency_events, b.dependency_events);
    swap(a.dependency_events_by_name, b.dependency_events_by_name);
    swap(a.dependency_imports_by_name, b.dependency_imports_by_name);
    swap(a.replacements, b.replacements);
    swap(a.exported_functions, b.exported_functions);
    swap(a.callbacks, b.callbacks);
    swap(a.event_symbols, b.event_symbols);
    swap(a.hooks, b.hooks);
    swap(a.trace, b.trace);
}

}  // namespace

TranslationContext::TranslationContext(TranslationContext&& other) noexcept { swap_tables(*this, other); }

TranslationContext& TranslationContext::operator=(TranslationContext&& other) noexcept {
    if (this == &other) return *this;
    swap_tables(*this, other);
    // The source gets a newly constructed context's tables; this one's old
    // tables go with `fresh`.
    TranslationContext fresh;
    swap_tables(other, fresh);
    return *this;
}

void TranslationContext::add_dependency(const std::string& name) {
    if (dependencies_by_name.contains(name)) return;
    const size_t index = dependencies_by_name.size();
    dependencies.push_back(name);
    dependencies_by_name.emplace(name, index);
    dependency_events_by_name.resize(dependencies_by_name.size());
    dependency_imports_by_name.resize(dependencies_by_name.size());
}

void TranslationContext::add_import_symbol(const std::string& name, size_t dependency_index) {
    dependency_imports_by_name[dependency_index][name] = import_symbols.size();
    ImportSymbol symbol;
    symbol.name = name;
    symbol.section_index = section_import;
    symbol.section_offset = 0;
    symbol.is_function = true;
    symbol.dependency_index = dependency_index;
    import_symbols.push_back(std::move(symbol));
}

bool TranslationContext::add_dependency_event(const std::string& name, size_t dependency_index, size_t& out_index) {
    if (dependency_index >= dependencies_by_name.size()) return false;
    auto& by_name = dependency_events_by_name[dependency_index];
    if (auto found = by_name.find(name); found != by_name.end()) {
        out_index = found->second;
        return true;
    }
    out_index = dependency_events.size();
    dependency_events.push_back({dependency_index, name});
    by_name.emplace(name, out_index);
    return true;
}

bool TranslationContext::add_callback(size_t dependency_event_index, size_t function_index) {
    callbacks.push_back({function_index, dependency_event_index});
    return true;
}

void TranslationContext::add_event_symbol(const std::string& name) {
    symbols_by_name[name] = {section_event, event_symbols.size()};
    EventSymbol symbol;
    symbol.name = name;
    symbol.section_index = section_event;
    symbol.section_offset = 0;
    symbol.is_function = true;
    event_symbols.push_back(std::move(symbol));
}

}  // namespace N64Zephr
