// Screen-transition tasks on the kernel's task walk: section 11 mapped, the
// task and object pools set up, the object descriptor the transitions build
// their objects from (0x80164F40: kind 12, passes 3), one frame of the walk,
// and whether a task still lives.
#pragma once

#include "../kernel/task_tree_fixture.h"
#include "velquora/section_011.h"

namespace state_test {

inline constexpr uint32_t transition_object_descriptor = 0x80164F40;

class TransitionTaskTest : public kernel_test::TaskTreeTest {
protected:
    void set_up_transitions(const kernel_test::PoolSizes& sizes) {
        namespace s11 = velquora::section_11;
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        init(sizes);
        const uint32_t d = transition_object_descriptor;
        mem.write_u32(d + kernel_test::object_descriptor::id, 0x77);
        mem.write_u16(d + kernel_test::object_descriptor::kind, 12);
        mem.write_u16(d + kernel_test::object_descriptor::pass_mask, 3);
    }
    void walk() { testbench::call_guest(rdram(), &ctx, velquora::section_6::run_task_tree_address); }
    bool alive(uint32_t task) const {
        for (uint32_t t : top_level_tasks())
            if (t == task) return true;
        return false;
    }
};

}  // namespace state_test
