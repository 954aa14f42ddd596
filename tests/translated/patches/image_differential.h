// The check that the patch code the program runs and the patch image hold the
// same functions: one script of calls runs twice over the same start, first
// with the port's C++ patch functions at the patch addresses (their own and
// those of the game functions they replace), then with the live translator's
// code from the patch image there; after every step the two runs must agree
// on what the step returns (its results: v0 where the function answers one,
// what fakes recorded of the host side), on the registers a callee keeps (s0
// to s8, gp, sp, f20 to f31), on guest memory outside the stack, on the section registry (the
// function map away from the patch addresses, the loaded sections and the
// address slots), on what the step printed and on what the fixture observes
// of the host side. (Other registers are the callee's scratch.) Each run works on its own copy of the registry, so the
// live one stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image_code.h"
#include "zephr/func.h"

namespace patch_image_test {

class Differential {
public:
    // One step of a script: makes its calls (through get_function, so that
    // the run's functions answer) and returns, as text, their results and
    // what it observed of the host side (native calls recorded by fakes,
    // counters).
    using Step = std::function<std::string()>;

    // `stack_begin` to `stack_end` is the guest stack, which the two runs use
    // differently and which is not compared.
    Differential(uint8_t* rdram, zephr_context* ctx, uint32_t stack_begin, uint32_t stack_end);

    // Empty when the image's code translated and both runs agree at every
    // step; else the first disagreement. `reset` puts the host side back to
    // the start before each run (guest memory, the registers and the
    // registry are put back here, and stay as they were at the start).
    std::string compare(const std::function<void()>& reset, const std::vector<Step>& steps);

private:
    struct Record {
        std::vector<uint64_t> kept;  // the callee-saved registers
        std::string printed, observed, registry;
        std::vector<std::pair<uint32_t, uint32_t>> memory;  // {guest address, word} where it differs from the start
    };
    void place(bool image);
    std::string registry_text() const;
    std::vector<std::pair<uint32_t, uint32_t>> changed_words(const std::vector<uint8_t>& start) const;
    std::vector<Record> run(bool image, const std::function<void()>& reset, const std::vector<Step>& steps,
                            const std::vector<uint8_t>& start);

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t stack_begin_, stack_end_;
    ImageCode image_;
    struct Placement {
        uint32_t address;
        zephr_func_t* cpp;
        zephr_func_t* image;
    };
    std::vector<Placement> placements_;
};

}  // namespace patch_image_test
