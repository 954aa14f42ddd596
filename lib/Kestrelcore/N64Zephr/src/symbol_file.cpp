#include "n64zephr/symbol_file.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace N64Zephr {
namespace {

constexpr char magic[8] = {'N', '6', '4', 'Z', 'S', 'Y', 'M', 'S'};
constexpr size_t header_size = 12;
constexpr uint32_t file_version = 1;

constexpr size_t section_header_size = 28;
constexpr size_t function_record_size = 8;
constexpr size_t reloc_record_size = 16;
constexpr size_t dependency_record_size = 12;
constexpr size_t import_record_size = 12;
constexpr size_t dependency_event_record_size = 12;
constexpr size_t replacement_record_size = 16;
constexpr size_t export_record_size = 12;
constexpr size_t callback_record_size = 8;
constexpr size_t event_record_size = 8;
constexpr size_t hook_record_size = 16;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The read position in the symbol file. A block of n records of s bytes is
// only handed out when the remaining bytes hold all of it, so a count taken
// from a block can size a table.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes, size_t position) : bytes_(bytes), position_(position) {}

    bool block(uint64_t count, size_t record_size, std::span<const uint8_t>& out) {
        const uint64_t length = count * record_size;  // count is 32-bit: no overflow
        if (length > bytes_.size() - position_) return false;
        out = bytes_.subspan(position_, static_cast<size_t>(length));
        position_ += static_cast<size_t>(length);
        return true;
    }
    bool at_end() const { return position_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t position_;
};

// Field `field` (a u32) of record `index` of a block.
uint32_t field(std::span<const uint8_t> block, size_t record_size, size_t index, size_t field_offset) {
    return le32(block.data() + index * record_size + field_offset);
}

struct Strings {
    std::span<const uint8_t> data;

    bool holds(uint32_t start, uint32_t size) const { return uint64_t(start) + size <= data.size(); }
    std::string name(uint32_t start, uint32_t size) const {
        return std::string(reinterpret_cast<const char*>(data.data()) + start, size);
    }
};

// A binding block, or its "Failed to read" line.
bool read_block(Cursor& in, uint32_t count, size_t record_size, const char* what, std::span<const uint8_t>& block) {
    if (in.block(count, record_size, block)) return true;
    std::printf("Failed to read %s (count: %zu)\n", what, size_t(count));
    return false;
}

// Whether a name lies inside the string data, or the line that says it does not.
bool name_fits(const Strings& strings, const char* kind, size_t index, uint32_t start, uint32_t size) {
    if (strings.holds(start, size)) return true;
    std::printf(
        "%s %zu has a name start of %u and size of %u, which extend beyond the string data's total size of "
        "%zu\n",
        kind, index, start, size, strings.data.size());
    return false;
}

bool read_sections(Cursor& in, uint32_t section_count, const BaseSectionMap& base_sections, TranslationContext& ctx,
                   std::vector<uint32_t>& function_sizes) {
    // Every section needs at least its header: a count the file cannot hold
    // fails as a missing header does, before anything is sized.
    {
        Cursor probe = in;
        std::span<const uint8_t> unused;
        if (!probe.block(section_count, section_header_size, unused)) return false;
    }
    ctx.sections.resize(section_count);
    for (size_t i = 0; i < section_count; ++i) {
        std::span<const uint8_t> header;
        if (!in.block(1, section_header_size, header)) return false;
        Section& section = ctx.sections[i];
        const uint32_t flags = le32(header.data());
        section.rom_offset = le32(header.data() + 4);
        section.vram = le32(header.data() + 8);
        section.size = le32(header.data() + 12);
        section.bss_size = le32(header.data() + 16);
        const uint32_t function_count = le32(header.data() + 20);
        const uint32_t reloc_count = le32(header.data() + 24);
        section.name = "mod_section_" + std::to_string(i);
        section.relocatable = true;
        section.fixed_address = (flags & 1) != 0;
        section.globally_loaded = (flags & 2) != 0;
        if (section.fixed_address && !section.globally_loaded) {
            std::printf("Fixed address sections that aren't globally loaded aren't currently supported\n");
            return false;
        }
        if (section.globally_loaded && !section.fixed_address) {
            std::printf("A globally loaded section must have a fixed address\n");
            return false;
        }

        std::span<const uint8_t> function_records;
        if (!in.block(function_count, function_record_size, function_records)) {
            std::printf("Failed to read funcs (count: %d)\n", static_cast<int>(function_count));
            return false;
        }
        std::span<const uint8_t> reloc_records;
        if (!in.block(reloc_count, reloc_record_size, reloc_records)) {
            std::printf("Failed to read relocs (count: %d)\n", static_cast<int>(reloc_count));
            return false;
        }

        const size_t first_function = ctx.functions.size();
        ctx.functions.resize(first_function + function_count);
        function_sizes.resize(first_function + function_count);
        for (size_t j = 0; j < function_count; ++j) {
            const uint32_t offset = field(function_records, function_record_size, j, 0);
            const uint32_t size = field(function_records, function_record_size, j, 4);
            if ((section.rom_offset + offset) % 4 != 0) {
                std::printf("Function %zu in section %zu file offset is not a multiple of 4\n", j, i);
                return false;
            }
            if (size % 4 != 0) {
                std::printf("Function %zu in section %zu size is not a multiple of 4\n", j, i);
                return false;
            }
            const size_t f = first_function + j;
            Function& function = ctx.functions[f];
            function.vram = offset + section.vram;
            function.rom_offset = offset + section.rom_offset;
            function.section_index = static_cast<uint16_t>(i);
            function_sizes[f] = size;
            ctx.functions_by_vram[function.vram].push_back(f);
        }

        section.relocs.resize(reloc_count);
        for (size_t k = 0; k < reloc_count; ++k) {
            Reloc& reloc = section.relocs[k];
            const uint32_t offset = field(reloc_records, reloc_record_size, k, 0);
            const uint32_t type = field(reloc_records, reloc_record_size, k, 4);
            const uint32_t target = field(reloc_records, reloc_record_size, k, 8);
            const uint32_t target_section = field(reloc_records, reloc_record_size, k, 12);
            // The loader patches the relocated word in place: it must lie inside the section.
            if (uint64_t(offset) + 4 > section.size) {
                std::printf("Reloc %zu in section %zu has an offset of %u, which is outside the section's size of %u\n",
                            k, i, offset, section.size);
                return false;
            }
            reloc.address = offset + section.vram;
            reloc.type = static_cast<uint8_t>(type & 0xFF);
            if (target_section == symbol_file_event_section || target_section == symbol_file_import_section) {
                reloc.target_section = target_section == symbol_file_event_section ? section_event : section_import;
                reloc.symbol_index = target;
                reloc.target_section_offset = 0;
                reloc.reference_symbol = true;
            } else if (target_section & symbol_file_local_section_flag) {
                const uint16_t index = static_cast<uint16_t>(target_section & 0xFFFF);
                reloc.target_section = index;
                reloc.target_section_offset = target;
                reloc.symbol_index = 0;
                reloc.reference_symbol = false;
                if (index >= section_count) {
                    std::printf("Reloc %zu in section %zu references local section %u, but only %zu exist\n", k, i,
                                unsigned(index), size_t(section_count));
                    return false;
                }
            } else {
                const auto found = base_sections.find(target_section);
                if (found == base_sections.end()) {
                    std::printf(
                        "Reloc %zu in section %zu has a target section vrom (%08X) that doesn't match any original "
                        "section\n",
                        k, i, target_section);
                    return false;
                }
                reloc.target_section = found->second;
                reloc.target_section_offset = target;
                reloc.symbol_index = 0;
                reloc.reference_symbol = true;
            }
        }
    }
    return true;
}

// A replacement or hook record, all four fields as they stand.
template <typename Binding>
Binding game_binding(std::span<const uint8_t> block, size_t n) {
    static_assert(replacement_record_size == hook_record_size);
    return {field(block, hook_record_size, n, 0), field(block, hook_record_size, n, 4),
            field(block, hook_record_size, n, 8), field(block, hook_record_size, n, 12)};
}

bool read_bindings(Cursor& in, const uint32_t* counts, const Strings& strings, TranslationContext& ctx) {
    const uint32_t dependency_count = counts[1], import_count = counts[2], dependency_event_count = counts[3],
                   replacement_count = counts[4], export_count = counts[5], callback_count = counts[6],
                   event_count = counts[7], hook_count = counts[8];
    std::span<const uint8_t> block;

    if (!read_block(in, dependency_count, dependency_record_size, "dependencies", block)) return false;
    ctx.dependencies.reserve(dependency_count);
    for (size_t d = 0; d < dependency_count; ++d) {
        const uint32_t start = field(block, dependency_record_size, d, 4);
        const uint32_t size = field(block, dependency_record_size, d, 8);
        if (!name_fits(strings, "Dependency", d, start, size)) return false;
        ctx.add_dependency(strings.name(start, size));
    }

    if (!read_block(in, import_count, import_record_size, "imports", block)) return false;
    ctx.import_symbols.reserve(import_count);
    for (size_t n = 0; n < import_count; ++n) {
        const uint32_t start = field(block, import_record_size, n, 0);
        const uint32_t size = field(block, import_record_size, n, 4);
        const uint32_t dependency = field(block, import_record_size, n, 8);
        if (!name_fits(strings, "Import", n, start, size)) return false;
        if (dependency >= ctx.dependencies.size()) {
            std::printf("Import %zu belongs to dependency %u, but only %zu dependencies were specified\n", n,
                        dependency, ctx.dependencies.size());
            return false;
        }
        ctx.add_import_symbol(strings.name(start, size), dependency);
    }

    if (!read_block(in, dependency_event_count, dependency_event_record_size, "dependency events", block)) return false;
    ctx.dependency_events.reserve(dependency_event_count);
    for (size_t n = 0; n < dependency_event_count; ++n) {
        const uint32_t start = field(block, dependency_event_record_size, n, 0);
        const uint32_t size = field(block, dependency_event_record_size, n, 4);
        const uint32_t dependency = field(block, dependency_event_record_size, n, 8);
        if (!name_fits(strings, "Dependency event", n, start, size)) return false;
        size_t unused_index = 0;
        ctx.add_dependency_event(strings.name(start, size), dependency, unused_index);
    }

    if (!read_block(in, replacement_count, replacement_record_size, "replacements", block)) return false;
    ctx.replacements.reserve(replacement_count);
    for (size_t n = 0; n < replacement_count; ++n)
        ctx.replacements.push_back(game_binding<FunctionReplacement>(block, n));

    if (!read_block(in, export_count, export_record_size, "exports", block)) return false;
    ctx.exported_functions.resize(export_count);
    for (size_t e = 0; e < export_count; ++e) {
        const uint32_t function_index = field(block, export_record_size, e, 0);
        const uint32_t start = field(block, export_record_size, e, 4);
        const uint32_t size = field(block, export_record_size, e, 8);
        if (function_index >= ctx.functions.size()) {
            std::printf("Export %zu has a function index of %u, but the symbol file only has %zu functions\n", e,
                        function_index, ctx.functions.size());
            return false;
        }
        if (!name_fits(strings, "Export", e, start, size)) return false;
        Function& function = ctx.functions[function_index];
        const std::string name = strings.name(start, size);
        if (!function.name.empty()) {
            std::printf("Function %u is exported twice (%s and %s)\n", function_index, function.name.c_str(),
                        name.c_str());
            return false;
        }
        ctx.exported_functions[e] = function_index;
        function.name = name;
    }

    if (!read_block(in, callback_count, callback_record_size, "callbacks", block)) return false;
    ctx.callbacks.reserve(callback_count);
    for (size_t c = 0; c < callback_count; ++c) {
        const uint32_t event_index = field(block, callback_record_size, c, 0);
        const uint32_t function_index = field(block, callback_record_size, c, 4);
        if (event_index >= ctx.dependency_events.size()) {
            std::printf(
                "Callback %zu is connected to dependency event %u, but only %zu dependency events were "
                "specified\n",
                c, event_index, ctx.dependency_events.size());
            return false;
        }
        if (function_index >= ctx.functions.size()) {
            std::printf("Callback %zu uses function %u, but only %zu functions were specified\n", c, function_index,
                        ctx.functions.size());
            return false;
        }
        ctx.add_callback(event_index, function_index);
    }

    if (!read_block(in, event_count, event_record_size, "events", block)) return false;
    ctx.event_symbols.reserve(event_count);
    for (size_t n = 0; n < event_count; ++n) {
        const uint32_t start = field(block, event_record_size, n, 0);
        const uint32_t size = field(block, event_record_size, n, 4);
        if (!name_fits(strings, "Event", n, start, size)) return false;
        ctx.add_event_symbol(strings.name(start, size));
    }

    if (!read_block(in, hook_count, hook_record_size, "hooks", block)) return false;
    ctx.hooks.reserve(hook_count);
    for (size_t n = 0; n < hook_count; ++n) ctx.hooks.push_back(game_binding<FunctionHook>(block, n));
    return true;
}

void reset(TranslationContext& context) { context = TranslationContext{}; }

}  // namespace

bool has_symbols_magic(std::span<const uint8_t> first_bytes) {
    return first_bytes.size() >= sizeof magic && std::memcmp(first_bytes.data(), magic, sizeof magic) == 0;
}

bool read_mod_symbols(std::span<const uint8_t> symbol_file, const BaseSectionMap& base_sections,
                      TranslationContext& context, std::vector<uint32_t>& function_sizes) {
    function_sizes.clear();
    if (symbol_file.size() < header_size) return false;
    Cursor in(symbol_file, header_size);
    std::span<const uint8_t> counts_block;
    if (!in.block(10, 4, counts_block)) return false;
    uint32_t counts[10];
    for (size_t n = 0; n < 10; ++n) counts[n] = le32(counts_block.data() + 4 * n);

    const uint32_t string_size = counts[9];
    if (string_size % 4 != 0) {
        std::printf("String data size of %zu is not a multiple of 4\n", size_t(string_size));
        return false;
    }
    Strings strings;
    if (!in.block(string_size, 1, strings.data)) return false;

    if (!read_sections(in, counts[0], base_sections, context, function_sizes)) return false;
    if (!read_bindings(in, counts, strings, context)) return false;
    return in.at_end();
}

int parse_mod_symbols(std::span<const uint8_t> symbol_file, std::span<const uint8_t> image,
                      const BaseSectionMap& base_sections, TranslationContext& context) {
    reset(context);
    if (symbol_file.size() < header_size || !has_symbols_magic(symbol_file)) return mod_symbols_not_a_symbol_file;
    if (le32(symbol_file.data() + 8) != file_version) return mod_symbols_unknown_version;

    std::vector<uint32_t> function_sizes;
    if (!read_mod_symbols(symbol_file, base_sections, context, function_sizes)) {
        reset(context);
        return mod_symbols_read_failed;
    }
    for (size_t f = 0; f < context.functions.size(); ++f) {
        if (uint64_t(context.functions[f].rom_offset) + function_sizes[f] > image.size()) {
            reset(context);
            return mod_symbols_beyond_image;
        }
    }
    // The loader copies each section's data out of the image unchecked.
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const Section& section = context.sections[i];
        if (uint64_t(section.rom_offset) + section.size > image.size()) {
            std::printf(
                "Section %zu has a data offset of %u and size of %u, which extend beyond the code image's size "
                "of %zu\n",
                i, section.rom_offset, section.size, image.size());
            reset(context);
            return mod_symbols_beyond_image;
        }
    }
    for (size_t f = 0; f < context.functions.size(); ++f) {
        Function& function = context.functions[f];
        if (function_sizes[f] == 0) continue;  // an empty image has no data pointer to copy from
        function.words.resize(function_sizes[f] / 4);
        // Kept in the image's byte order: the bytes as they stand.
        std::memcpy(function.words.data(), image.data() + function.rom_offset, function_sizes[f]);
    }
    return mod_symbols_ok;
}

namespace {

class Writer {
public:
    Writer() { bytes_.reserve(1024); }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
    void raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void patch_u32(size_t offset, uint32_t v) {
        for (int n = 0; n < 4; ++n) bytes_[offset + n] = static_cast<uint8_t>(v >> (8 * n));
    }
    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> write_mod_symbols(const TranslationContext& context) {
    Writer out;
    out.raw(magic, sizeof magic);
    out.u32(file_version);
    const size_t counts_offset = out.size();
    out.u32(static_cast<uint32_t>(context.sections.size()));
    out.u32(static_cast<uint32_t>(context.dependencies_by_name.size()));
    out.u32(static_cast<uint32_t>(context.import_symbols.size()));
    out.u32(static_cast<uint32_t>(context.dependency_events.size()));
    out.u32(static_cast<uint32_t>(context.replacements.size()));
    out.u32(static_cast<uint32_t>(context.exported_functions.size()));
    out.u32(static_cast<uint32_t>(context.callbacks.size()));
    out.u32(static_cast<uint32_t>(context.event_symbols.size()));
    out.u32(static_cast<uint32_t>(context.hooks.size()));
    out.u32(0);  // the string data size, once known

    // String data, each name's start relative to its first byte.
    const size_t strings_offset = out.size();
    auto add_string = [&](const std::string& name) {
        const uint32_t start = static_cast<uint32_t>(out.size() - strings_offset);
        out.raw(name.data(), name.size());
        return start;
    };
    std::vector<std::string> dependency_names(context.dependencies_by_name.size());
    for (const auto& [name, index] : context.dependencies_by_name)
        if (index < dependency_names.size()) dependency_names[index] = name;
    std::vector<uint32_t> dependency_starts, import_starts, event_dependency_starts, export_starts, event_starts;
    for (const auto& name : dependency_names) dependency_starts.push_back(add_string(name));
    for (const auto& symbol : context.import_symbols) import_starts.push_back(add_string(symbol.name));
    for (const auto& event : context.dependency_events) event_dependency_starts.push_back(add_string(event.name));
    for (size_t e = 0; e < context.exported_functions.size(); ++e) {
        const uint64_t f = context.exported_functions[e];
        if (f >= context.functions.size()) {
            std::printf(
                "Internal error: export %zu names function %llu, but only %zu exist. Please report this "
                "issue.\n",
                e, static_cast<unsigned long long>(f), context.functions.size());
            return {};
        }
        export_starts.push_back(add_string(context.functions[f].name));
    }
    for (const auto& event : context.event_symbols) event_starts.push_back(add_string(event.name));
    while ((out.size() - strings_offset) % 4 != 0) out.raw("", 1);
    out.patch_u32(counts_offset + 36, static_cast<uint32_t>(out.size() - strings_offset));

    for (size_t i = 0; i < context.sections.size(); ++i) {
        const Section& section = context.sections[i];
        // A context that no reader filled may lack the per-section function
        // lists: such a section is written with no functions.
        static const std::vector<size_t> no_functions;
        const std::vector<size_t>& functions =
            i < context.section_functions.size() ? context.section_functions[i] : no_functions;
        out.u32(0);  // flags: the writer never sets them
        out.u32(section.rom_offset);
        out.u32(section.vram);
        out.u32(section.size);
        out.u32(section.bss_size);
        out.u32(static_cast<uint32_t>(functions.size()));
        out.u32(static_cast<uint32_t>(section.relocs.size()));
        for (size_t f : functions) {
            if (f >= context.functions.size()) {
                std::printf(
                    "Internal error: section %zu lists function %zu, but only %zu exist. Please report this "
                    "issue.\n",
                    i, f, context.functions.size());
                return {};
            }
            out.u32(context.functions[f].vram - section.vram);
            out.u32(static_cast<uint32_t>(4 * context.functions[f].words.size()));
        }
        for (size_t k = 0; k < section.relocs.size(); ++k) {
            const Reloc& reloc = section.relocs[k];
            out.u32(reloc.address - section.vram);
            out.u32(reloc.type);
            if (reloc.target_section == section_event) {
                out.u32(reloc.symbol_index);
                out.u32(symbol_file_event_section);
            } else if (reloc.target_section == section_import) {
                out.u32(reloc.symbol_index);
                out.u32(symbol_file_import_section);
            } else if (reloc.target_section == section_absolute) {
                std::printf(
                    "Internal error: reloc %zu in section %zu references an absolute symbol and should have "
                    "been relocated already. Please report this issue.\n",
                    k, i);
                return {};
            } else if (reloc.reference_symbol) {
                if (reloc.target_section >= context.reference_sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references reference section %u, but only "
                        "%zu exist. Please report this issue.\n",
                        k, i, unsigned(reloc.target_section), context.reference_sections.size());
                    return {};
                }
                out.u32(reloc.target_section_offset);
                out.u32(context.reference_sections[reloc.target_section].vrom);
            } else {
                if (reloc.target_section >= context.sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references section %u, but only %zu exist. "
                        "Please report this issue.\n",
                        k, i, unsigned(reloc.target_section), context.sections.size());
                    return {};
                }
                out.u32(reloc.target_section_offset);
                out.u32(symbol_file_local_section_flag | reloc.target_section);
            }
        }
    }

    for (size_t d = 0; d < dependency_names.size(); ++d) {
        out.u32(0);  // reserved byte and padding
        out.u32(dependency_starts[d]);
        out.u32(static_cast<uint32_t>(dependency_names[d].size()));
    }
    for (size_t n = 0; n < context.import_symbols.size(); ++n) {
        out.u32(import_starts[n]);
        out.u32(static_cast<uint32_t>(context.import_symbols[n].name.size()));
        out.u32(static_cast<uint32_t>(context.import_symbols[n].dependency_index));
    }
    for (size_t n = 0; n < context.dependency_events.size(); ++n) {
        out.u32(event_dependency_starts[n]);
        out.u32(static_cast<uint32_t>(context.dependency_events[n].name.size()));
        out.u32(static_cast<uint32_t>(context.dependency_events[n].dependency_index));
    }
    for (const FunctionReplacement& r : context.replacements) {
        out.u32(r.func_index);
        out.u32(r.game_section_vrom);
        out.u32(r.game_vram);
        out.u32(r.flags & 1);
    }
    for (size_t e = 0; e < context.exported_functions.size(); ++e) {
        out.u32(static_cast<uint32_t>(context.exported_functions[e]));
        out.u32(export_starts[e]);
        out.u32(static_cast<uint32_t>(context.functions[context.exported_functions[e]].name.size()));
    }
    for (const Callback& c : context.callbacks) {
        out.u32(static_cast<uint32_t>(c.dependency_event_index));
        out.u32(static_cast<uint32_t>(c.function_index));
    }
    for (size_t n = 0; n < context.event_symbols.size(); ++n) {
        out.u32(event_starts[n]);
        out.u32(static_cast<uint32_t>(context.event_symbols[n].name.size()));
    }
    for (const FunctionHook& h : context.hooks) {
        out.u32(h.func_index);
        out.u32(h.game_section_vrom);
        out.u32(h.game_vram);
        out.u32(h.flags & 1);
    }
    return out.take();
}

}  // namespace N64Zephr
