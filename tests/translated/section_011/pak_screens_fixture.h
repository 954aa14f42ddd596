// The pak screens' drawing as the text system sees it: stand-ins at
// print_text, set_text_position and set_text_window (written, so their
// entries are patched) log every call in order with its argument words (a0..a3
// and the stack words it placed); the texts' and tables' addresses as
// literals.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "records_fixture.h"
#include "velquora/section_006.h"

namespace records_test {

inline constexpr uint32_t texts = 0x8018F0F0;
inline constexpr uint32_t print_text = 0x8001B204, set_text_window = 0x8001A804, set_text_position = 0x8001B194;

// One call of the text system: 'p' print_text, 'w' set_text_window, 's' set_text_position; a0.. then stack words.
struct TextCall {
    char routine;
    std::vector<uint32_t> words;
    bool operator==(const TextCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TextCall& c) {
    os << c.routine << '(';
    for (size_t i = 0; i < c.words.size(); ++i) os << (i ? ", " : "") << static_cast<int32_t>(c.words[i]);
    return os << ')';
}
// The calls below compare only the words a call places: the argument count decides how many.
inline TextCall P(std::vector<uint32_t> w) { return {'p', std::move(w)}; }
inline TextCall W(std::vector<uint32_t> w) { return {'w', std::move(w)}; }
inline TextCall S(std::vector<uint32_t> w) { return {'s', std::move(w)}; }

class PakScreensTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        printer = std::make_unique<testbench::PatchedEntryFake>(print_text, velquora::section_6::print_text);
        windows = std::make_unique<testbench::PatchedEntryFake>(set_text_window, velquora::section_6::set_text_window);
        positions = std::make_unique<testbench::PatchedEntryFake>(set_text_position, velquora::section_6::set_text_position);
        printer->on_call([this](uint8_t*, zephr_context* c) { log_call('p', c); });
        windows->on_call([this](uint8_t*, zephr_context* c) { log_call('w', c); });
        positions->on_call([this](uint8_t*, zephr_context* c) { log_call('s', c); });
    }
    void TearDown() override {
        printer.reset();
        positions.reset();
        windows.reset();
        RecordsTest::TearDown();
    }
    // Every logged call cut to the number of words its expected form has; the stack area is first filled
    // with a value no call passes, so a word the code forgot to place shows.
    std::vector<TextCall> calls_like(const std::vector<TextCall>& expected) const {
        std::vector<TextCall> out;
        for (size_t i = 0; i < log.size(); ++i) {
            TextCall c = log[i];
            const size_t n = i < expected.size() ? expected[i].words.size() : 4;
            c.words.resize(n);
            out.push_back(c);
        }
        return out;
    }
    void expect_calls(const std::vector<TextCall>& expected) const { EXPECT_EQ(calls_like(expected), expected); }
    void poison_stack() {
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        for (uint32_t a = sp - 0x400; a < sp + 0x80; a += 4) mem.write_stack_u32(a, 0xDEADBEEF);
    }
    testbench::CallResult draw(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        poison_stack();
        log.clear();
        return call(address, args, {{0x801BEC50, 4}});
    }

    std::vector<TextCall> log;
    std::unique_ptr<testbench::PatchedEntryFake> printer, positions, windows;

private:
    void log_call(char routine, zephr_context* c) {
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        TextCall t{routine, {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                             static_cast<uint32_t>(c->r7)}};
        for (uint32_t i = 0; i < 16; ++i) t.words.push_back(mem.u32(sp + 0x10 + 4 * i));
        log.push_back(t);
    }
};

}  // namespace records_test
