/*
 * Serializes an in-memory description of mod symbols into the bytes of a symbol file. Names are
 * first gathered into one string block by add_string, and the records refer to them by start and
 * size. bytes then writes the header counts, the padded strings and the tables, with the tables in
 * the same order as their counts.
 */
#include "testbench/mod_symbols_builder.h"

namespace testbench {
namespace {

// The lowest byte goes first: 0x11223344 becomes 44 33 22 11.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

ModSymbolsFile::Name ModSymbolsFile::add_string(std::string_view text) {
    // The start must be taken before the append. After "abc", adding "de" gives start 3 and size
    // 2; no terminator is stored and equal texts are not shared.
    const Name name{static_cast<uint32_t>(strings.size()), static_cast<uint32_t>(text.size())};
    strings.append(text);
    return name;
}

std::vector<uint8_t> ModSymbolsFile::bytes() const {
    // Padding goes into a copy, so bytes can be called again and more strings added afterwards.
    // Five bytes of text become eight.
    std::string padded = strings;
    while (padded.size() % 4) padded.push_back('\0');

    std::vector<uint8_t> out(magic.begin(), magic.end());
    put_u32(out, version);
    // A set section_count replaces only the number in the header; the sections written below stay
    // the same, so a file can be made whose count disagrees with its contents.
    put_u32(out, section_count.value_or(static_cast<uint32_t>(sections.size())));
    put_u32(out, static_cast<uint32_t>(dependencies.size()));
    put_u32(out, static_cast<uint32_t>(imports.size()));
    put_u32(out, static_cast<uint32_t>(dependency_events.size()));
    put_u32(out, static_cast<uint32_t>(replacements.size()));
    put_u32(out, static_cast<uint32_t>(exports.size()));
    put_u32(out, static_cast<uint32_t>(callbacks.size()));
    put_u32(out, static_cast<uint32_t>(events.size()));
    put_u32(out, static_cast<uint32_t>(hooks.size()));
    put_u32(out, string_size.value_or(static_cast<uint32_t>(padded.size())));
    out.insert(out.end(), padded.begin(), padded.end());

    for (const Section& s : sections) {
        put_u32(out, s.flags);
        put_u32(out, s.rom_offset);
        put_u32(out, s.vram);
        put_u32(out, s.size);
        put_u32(out, s.bss_size);
        // As with the header, these overrides change the stated count and not the records that
        // follow. Functions take 8 bytes each, relocations 16.
        put_u32(out, s.function_count.value_or(static_cast<uint32_t>(s.functions.size())));
        put_u32(out, s.reloc_count.value_or(static_cast<uint32_t>(s.relocs.size())));
        for (const Function& f : s.functions) {
            put_u32(out, f.offset);
            put_u32(out, f.size);
        }
        for (const Reloc& r : s.relocs) {
            put_u32(out, r.offset);
            put_u32(out, r.type);
            put_u32(out, r.target);
            put_u32(out, r.target_section);
        }
    }
    for (const Name& d : dependencies) {
        put_u32(out, 0);  // reserved byte and three bytes of padding
        put_u32(out, d.start);
        put_u32(out, d.size);
    }
    // Both tables share one record form, and imports must come first to match the header.
    for (const auto& list : {&imports, &dependency_events})
        for (const NameWithIndex& n : *list) {
            put_u32(out, n.name.start);
            put_u32(out, n.name.size);
            put_u32(out, n.index);
        }
    for (const Binding& b : replacements)
        for (uint32_t v : b) put_u32(out, v);
    for (const Export& e : exports) {
        put_u32(out, e.function);
        put_u32(out, e.name.start);
        put_u32(out, e.name.size);
    }
    for (const Callback& c : callbacks) {
        put_u32(out, c.dependency_event);
        put_u32(out, c.function);
    }
    for (const Name& e : events) {
        put_u32(out, e.start);
        put_u32(out, e.size);
    }
    for (const Binding& b : hooks)
        for (uint32_t v : b) put_u32(out, v);
    return out;
}

}  // namespace testbench
