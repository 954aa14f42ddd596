/*
 * Runs one script of steps under two sets of functions and reports the first difference in what
 * they leave behind. The constructor pairs each patch address with its C++ function and its
 * translated one; compare takes a copy of guest memory and registers, and run maps one side of the
 * pairs and records the state after each step. Both runs must begin from that same copy, so memory
 * and registers are put back after each of them.
 */
#include "image_differential.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "zephr/memory.h"
#include "zephr/sections.h"

namespace patch_image_test {
namespace {

// The range is 0x810000 bytes, a whole number of the 4096-byte blocks that changed_words compares;
// with a size that is not, its last block would run past the end of the copy.
constexpr uint32_t compared_begin = 0x80000000, compared_end = 0x80810000;

std::vector<uint8_t> guest_copy(const uint8_t* rdram) {
    return {rdram + (compared_begin - 0x80000000u), rdram + (compared_end - 0x80000000u)};
}

// s0 to s7, gp, sp, s8, then f20 to f31 (as raw 64-bit slots).
std::vector<uint64_t> callee_saved(const zephr_context* ctx) {
    std::vector<uint64_t> kept;
    const gpr* regs = zephr::gpr_array(const_cast<zephr_context*>(ctx));
    for (int r : {16, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30}) kept.push_back(regs[r]);
    for (int f = 20; f <= 31; ++f) kept.push_back(zephr::fpr_array(const_cast<zephr_context*>(ctx))[f].u64);
    return kept;
}

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

// image_ is built before this body runs, so its functions can be looked up here. One that is
// missing is stored as null, which compare reports.
Differential::Differential(uint8_t* rdram, zephr_context* ctx, uint32_t stack_begin, uint32_t stack_end)
    : rdram_(rdram), ctx_(ctx), stack_begin_(stack_begin), stack_end_(stack_end) {
    // Every patch function at its own address, and at the address of the game
    // function it replaces.
    for (std::size_t s = 0; zephr::get_patch_section_ram(s) != -1; ++s) {
        const auto ram = static_cast<uint32_t>(zephr::get_patch_section_ram(s));
        for (std::size_t f = 0; const SectionFunction* entry = zephr::get_patch_function(s, f); ++f)
            placements_.push_back({ram + entry->offset, entry->func, image_.function(ram + entry->offset)});
    }
    // The loop below appends to the vector it searches; the count taken here keeps it from walking
    // its own additions. It works by index because push_back may move the elements.
    const std::size_t own = placements_.size();
    for (const auto& [host, where] : zephr::find_patched_game_functions()) {
        for (std::size_t p = 0; p < own; ++p) {
            if (placements_[p].cpp != host) continue;
            // A host function may be listed in several sections or more than once in one, and each
            // listing gets its own placement.
            for (std::size_t position = 0; position < zephr::num_code_sections(); ++position) {
                const CodeSection& section = zephr::get_code_section(position);
                for (uint64_t i = 0; i < section.num_functions; ++i)
                    if (section.functions[i].func == host)
                        placements_.push_back({section.ram + section.functions[i].offset, host, placements_[p].image});
            }
        }
    }
}

void Differential::place(bool image) {
    for (const Placement& p : placements_) zephr::map_function(static_cast<int32_t>(p.address), image ? p.image : p.cpp);
}

std::string Differential::registry_text() const {
    const zephr::RegistrySnapshot now = zephr::snapshot_registry();
    std::string text;
    for (const auto& [address, function] : now.functions) {
        // Patch addresses hold different host pointers in the two runs by design, so they are left
        // out. Elsewhere the raw pointers can be compared because both runs share one process.
        bool placed = false;
        for (const Placement& p : placements_) placed = placed || p.address == address;
        if (!placed) text += hex(address) + "=" + hex(reinterpret_cast<uintptr_t>(function)) + " ";
    }
    text += "| loaded:";
    for (const zephr::LoadedSection& loaded : now.loaded)
        text += " " + hex(static_cast<uint32_t>(loaded.load_address)) + "/" + std::to_string(loaded.position);
    text += " | slots:";
    for (uint32_t slot : now.section_addresses) text += " " + hex(slot);
    return text;
}

// The words come in ascending address order and are measured against the start, not the previous
// step: a word changed in step 0 is listed again after step 1 unless it has its old value back.
std::vector<std::pair<uint32_t, uint32_t>> Differential::changed_words(const std::vector<uint8_t>& start) const {
    constexpr std::size_t block = 4096;
    std::vector<std::pair<uint32_t, uint32_t>> changed;
    const uint8_t* now = rdram_ + (compared_begin - 0x80000000u);
    for (std::size_t at = 0; at < start.size(); at += block) {
        if (std::memcmp(now + at, start.data() + at, block) == 0) continue;
        for (std::size_t offset = at; offset < at + block; offset += 4) {
            const uint32_t address = compared_begin + static_cast<uint32_t>(offset);
            if (address >= stack_begin_ && address < stack_end_) continue;
            uint32_t word, before;
            std::memcpy(&word, now + offset, 4);
            std::memcpy(&before, start.data() + offset, 4);
            if (word != before) changed.emplace_back(address, word);
        }
    }
    return changed;
}

std::vector<Differential::Record> Differential::run(bool image, const std::function<void()>& reset,
                                                    const std::vector<Step>& steps,
                                                    const std::vector<uint8_t>& start) {
    std::vector<Record> records;
    // The scratch registry must exist before place changes the function map, and it lasts until
    // the run returns. place follows reset so that anything reset registers at a patch address is
    // replaced.
    zephr::ScratchRegistry scratch;
    reset();
    place(image);
    for (const Step& step : steps) {
        testing::internal::CaptureStderr();
        Record record{};
        record.observed = step();
        record.printed = testing::internal::GetCapturedStderr();
        record.kept = callee_saved(ctx_);
        record.registry = registry_text();
        record.memory = changed_words(start);
        records.push_back(std::move(record));
    }
    return records;
}

std::string Differential::compare(const std::function<void()>& reset, const std::vector<Step>& steps) {
    if (!image_.error().empty()) return image_.error();
    // Checked before either run, so that place never maps a null image function.
    for (const Placement& p : placements_)
        if (p.image == nullptr) return "the patch image has no function at " + hex(p.address);

    const std::vector<uint8_t> start = guest_copy(rdram_);
    const zephr_context start_registers = *ctx_;
    const auto restart = [&] {
        std::memcpy(rdram_ + (compared_begin - 0x80000000u), start.data(), start.size());
        *ctx_ = start_registers;
    };
    const std::vector<Record> cpp = run(false, reset, steps, start);
    restart();
    const std::vector<Record> image = run(true, reset, steps, start);
    restart();

    // Records are compared step by step, so the step named is the earliest one whose records
    // differ. With no steps the result is empty.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Record& a = cpp[i];
        const Record& b = image[i];
        const std::string at = "step " + std::to_string(i) + ": ";
        if (a.kept != b.kept) return at + "a callee-saved register differs";
        if (a.printed != b.printed) return at + "C++ printed\n" + a.printed + "the image printed\n" + b.printed;
        if (a.observed != b.observed) return at + "C++ left\n" + a.observed + "\nthe image left\n" + b.observed;
        if (a.registry != b.registry) {
            std::size_t first = 0;
            while (first < a.registry.size() && first < b.registry.size() && a.registry[first] == b.registry[first])
                ++first;
            // Shows up to 160 characters, beginning at most 60 before the first difference: a
            // difference at 100 starts the text at 40, one at 25 starts it at 0. As from is never
            // past the end of either text, substr cannot throw.
            const std::size_t from = first > 60 ? first - 60 : 0;
            return at + "the registry differs:\n..." + a.registry.substr(from, 160) + "\n..." +
                   b.registry.substr(from, 160);
        }
        if (a.memory != b.memory) {
            // The first guest word where the two differ (a word that only one
            // run changed counts as its start value in the other).
            const auto value_at = [&](const Record& r, uint32_t address) {
                for (const auto& [where, word] : r.memory)
                    if (where == address) return word;
                uint32_t word;
                std::memcpy(&word, start.data() + (address - compared_begin), 4);
                return word;
            };
            // The search for the lowest differing address always finds one here. A listed word
            // differs from its start value, so a word listed by one run alone differs from the
            // other run's value too: with 5 at the start and 7 written only by C++, the values are
            // 7 and 5.
            uint32_t first = 0xFFFFFFFF;
            for (const Record* r : {&a, &b})
                for (const auto& [where, word] : r->memory)
                    if (where < first && value_at(a, where) != value_at(b, where)) first = where;
            return at + "the guest word at " + hex(first) + " is " + hex(value_at(a, first)) + " from C++, " +
                   hex(value_at(b, first)) + " from the image";
        }
    }
    return "";
}

}  // namespace patch_image_test
