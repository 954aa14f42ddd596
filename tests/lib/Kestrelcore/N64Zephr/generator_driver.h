// A mini-driver for the machine-code generator: a guest-memory fixture, inputs
// wired to recording fakes, and helpers that emit one function (or several),
// finish the body and run a generated function over the fixture's rdram and
// register context, as the mod code handle does after a load.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "n64zephr/live_generator.h"
#include "testbench/guest_memory.h"

namespace n64zephr_test {

using namespace N64Zephr;

// What the recording fakes saw; reset by every fixture.
struct Recorder {
    struct Call {
        std::string what;
        uint64_t a = 0, b = 0, c = 0;
    };
    std::vector<Call> calls;
    uint32_t status_to_read = 0;
    // Guest address -> host function for the fake get_function.
    std::vector<std::pair<uint32_t, translated_function>> functions;
};
Recorder& recorder();

// Inputs whose every function is a recording fake.
LiveGeneratorInputs recording_inputs();

// Fields of one instruction, with the float registers defaulting to the
// integer numbers so one initialiser serves both.
InstructionFields fields(int rd, int rs, int rt, int sa = 0, uint16_t imm = 0);
InstructionFields float_fields(int fd, int fs, int ft);

class GeneratorTest : public testbench::GuestTest {
protected:
    GeneratorTest();

    // Emits functions 0 .. count - 1 through `body` (called with the index
    // between begin and end; the body emits its own returns) and finishes.
    bool build(size_t count, const std::function<void(LiveGenerator&, uint64_t)>& body);
    // One function whose body is `body` followed by a return.
    bool build_one(const std::function<void(LiveGenerator&)>& body);
    void run(size_t index = 0);

    // The guest word at `address` through the lane rules.
    uint64_t gpr(int n) const { return (&ctx.r0)[n]; }
    void set_gpr(int n, uint64_t value) { (&ctx.r0)[n] = value; }
    fpr& f(int n) { return (&ctx.f0)[n]; }

    LiveGeneratorInputs inputs;
    TranslationContext context;
    LiveGeneratorOutput output;
};

}  // namespace n64zephr_test
