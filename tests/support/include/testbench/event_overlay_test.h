// The fixture of one event overlay in the event slot (0x801E1BE0): the event
// runtime (section 60) and the shared event module (section 285) loaded at
// their slots through the overlay paths, the overlay over them, the event
// world, and a handler call made as the runtime's step makes it, checked for
// the caller's home words, the callee-saved registers, its frame's saved
// return address and the memory it may change.
//
// A section's fixture derives from it with its number and writes its data
// image in write_image(); the event world is made after the image.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_world.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"

namespace testbench {

namespace event_handler_call {
inline constexpr uint32_t home_a0 = 0x0000BEEF;  // the command's u16 argument, zero-extended
inline constexpr uint32_t home_a1 = 0xCAFE0001;  // its u32 argument
inline constexpr uint32_t caller_ra = 0x8000ABC0;
inline constexpr uint32_t service_frames = 0x40;  // the frames of the runtime services a handler calls
// The wait slots and the armed word, which the wait services write.
inline const GuestRange wait_records[] = {{event_world::wait_slots, event_world::wait_slot_count * event_world::wait_slot_size},
                                          {event_world::waits_armed, 4}};
}  // namespace event_handler_call

class EventOverlayTest : public OverlaySectionsTest {
protected:
    explicit EventOverlayTest(uint16_t section) : overlay_section(section) {}

    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(60);
        load_section(285);
        load_section(overlay_section);
        write_image();
        world = std::make_unique<EventWorld>(mem, service_watch);
    }
    void TearDown() override {
        world.reset();
        OverlaySectionsTest::TearDown();
    }
    // The section's data image; the default writes nothing.
    virtual void write_image() {}

    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // A task as an actor's set-up leaves it: at `task`, stored in `task_word`,
    // with one object (+0x24, its kind record at +0x2C) and a model record
    // (+0x5C) of two parts, neither with a matrix. The blocks lie at +0x100,
    // +0x200, +0x300 and +0x340 from the task.
    void build_two_part_task(uint32_t task_word, uint32_t task) {
        const uint32_t object = task + 0x100, kind = task + 0x200, record = task + 0x300, parts = task + 0x340;
        mem.write_u32(task_word, task);
        mem.write_u32(task + 0x24, object);
        mem.write_u32(task + 0x5C, record);
        mem.write_u32(object + 0x2C, kind);
        mem.write_u32(record + 0x04, parts);
        mem.write_u16(record + 0x0C, 2);
        mem.write_words(parts, {0, 0});
    }

    // The overlay's functions from `first` to `last` (both included), in address order.
    std::vector<uint32_t> functions_between(uint32_t first, uint32_t last) const {
        std::vector<uint32_t> out;
        const ::CodeSection& record = code_section(overlay_section);
        for (uint64_t i = 0; i < record.num_functions; ++i) {
            const uint32_t a = record.ram + record.functions[i].offset;
            if (a >= first && a <= last) out.push_back(a);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Writes wait triples into a wait list of the image.
    void write_waits(uint32_t list, const std::vector<EventWorld::Wait>& waits) {
        for (size_t i = 0; i < waits.size(); ++i)
            mem.write_words(list + 12 * static_cast<uint32_t>(i), {waits[i].track, waits[i].machine, waits[i].target});
    }

    // Callee-saved registers set to sentinels before a call, checked after it.
    struct SavedRegisters {
        std::array<uint64_t, 9> s;  // s0..s7, s8
        uint64_t gp, ra;
        std::array<uint64_t, 12> f;  // f20..f31
        bool operator==(const SavedRegisters&) const = default;
    };
    SavedRegisters seed_callee_saved() {
        uint64_t* r = zephr::gpr_array(&ctx);
        for (int i = 16; i <= 23; ++i) r[i] = 0x1100 + static_cast<uint64_t>(i);
        ctx.r30 = 0x111E;
        ctx.r28 = 0x111C;
        ctx.r31 = 0xFFFFFFFF00000000ull | event_handler_call::caller_ra;
        for (int i = 20; i < 32; ++i) fpr(i) = 0x4000 + static_cast<uint64_t>(i);
        return read_callee_saved();
    }
    SavedRegisters read_callee_saved() {
        SavedRegisters saved{};
        uint64_t* r = zephr::gpr_array(&ctx);
        for (int i = 16; i <= 23; ++i) saved.s[static_cast<size_t>(i - 16)] = r[i];
        saved.s[8] = ctx.r30;
        saved.gp = ctx.r28;
        saved.ra = ctx.r31;
        for (int i = 20; i < 32; ++i) saved.f[static_cast<size_t>(i - 20)] = fpr(i);
        return saved;
    }
    uint64_t& fpr(int n) { return zephr::fpr_array(&ctx)[n].u64; }

    struct HandlerOutcome {
        int32_t v0;
        std::vector<ServiceCall> calls;
    };

    // One call of the handler at `address` with the command's two arguments in
    // the home words. `frame` is the frame the handler must open (0: none);
    // the memory it may change besides its frame and the home words is
    // `allowed`; the frame keeps the caller's ra at `ra_offset`. Failures name
    // the handler.
    HandlerOutcome run_handler(uint32_t address, uint32_t frame, std::vector<GuestRange> allowed = {},
                               uint32_t ra_offset = 0x14) {
        using namespace event_handler_call;
        allowed.push_back({sp(), 8});
        return checked_call(address, frame, allowed, ra_offset, {home_a0, home_a1}, true);
    }
    // One call of a routine that takes no arguments (so it has no home words
    // to keep): its frame's ra at `ra_offset`, the callee-saved registers and
    // the memory it may change besides its frame (`allowed`), as run_handler.
    std::vector<ServiceCall> run_routine(uint32_t address, uint32_t frame, std::vector<GuestRange> allowed = {},
                                         uint32_t ra_offset = 0x14) {
        return checked_call(address, frame, allowed, ra_offset, {}, false).calls;
    }
    // The call of run_handler and run_routine: the stack seeded, the call
    // with `args`, the home words (when `homes`), callee-saved registers, the
    // frame's ra and the memory checked.
    HandlerOutcome checked_call(uint32_t address, uint32_t frame, const std::vector<GuestRange>& allowed,
                                uint32_t ra_offset, const std::vector<GuestArg>& args, bool homes) {
        using namespace event_handler_call;
        const SavedRegisters saved = seed_callee_saved();
        const uint32_t entry_sp = sp();
        for (uint32_t a = entry_sp - 0x400; a < entry_sp + 8; a += 4) mem.write_stack_u32(a, 0x5EED0000u | (a & 0xFFFF));
        const MemorySnapshot before(rdram());
        world->clear_log();
        const int32_t v0 = call(address, args).v0_s32();
        if (homes) {
            EXPECT_EQ(mem.u32(entry_sp), home_a0) << std::hex << address;
            EXPECT_EQ(mem.u32(entry_sp + 4), home_a1) << std::hex << address;
        }
        EXPECT_TRUE(read_callee_saved() == saved) << std::hex << address;
        if (frame != 0) {
            EXPECT_EQ(mem.u32(entry_sp - frame + ra_offset), caller_ra) << std::hex << "ra of " << address;
        }
        EXPECT_EQ(before.describe_unexpected(allowed, entry_sp, frame), "") << std::hex << address;
        return {v0, world->calls()};
    }
    static std::vector<uint32_t> call_addresses(const std::vector<ServiceCall>& calls) {
        std::vector<uint32_t> out;
        for (const ServiceCall& c : calls) out.push_back(c.address);
        return out;
    }

    const uint16_t overlay_section;
    // How the world runs the services it logs (set before SetUp).
    EventWorld::ServiceWatch service_watch = EventWorld::ServiceWatch::repatch;
    std::unique_ptr<EventWorld> world;
};

}  // namespace testbench
