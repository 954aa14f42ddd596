// Every effect kind on the real task walk: spawned, one frame in the start
// state, then the run state with its frame routine until the routine ends it
// (the held glows with their game flags already set; kind 28 never ends).
#include <gtest/gtest.h>

#include "section153_rig.h"

namespace {

using namespace section153_rig;

class EffectLifecycle : public Section153Test {};

TEST_F(EffectLifecycle, EveryKindLivesItsFramesOnTheTaskWalk) {
    // Walk frames from the spawn to the frame the effect is gone: the start
    // frame plus the frames its routine runs (their lifetimes, with the
    // start alphas the start routines give).
    const int lived[34] = {5, 11, 16, 28, 6, 28, 158, 9, 33, 134, 78, 12, 7, 11, 2, 9, 11,
                           11, 11, 11, 12, 13, 9, 9, 15, 61, 40, 18, 0, 13, 6, 5, 12, 1};
    mem.write_u8(0x8008DC20 + (315 >> 3), static_cast<uint8_t>(1u << (315 & 7)));
    mem.write_u8(0x8008DC20 + (305 >> 3), static_cast<uint8_t>(mem.u8(0x8008DC20 + (305 >> 3)) | (1u << (305 & 7))));
    for (uint8_t kind = 0; kind < 34; ++kind) {
        SCOPED_TRACE(static_cast<int>(kind));
        if (kind == 9) rng->script({0});  // countdown 4
        ASSERT_EQ(spawn(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, kind), 1u);
        const uint32_t task = effects().back();
        int frames = 0;
        while (alive(task, kind) && frames < 400) {
            frame();
            ++frames;
            if (frames == 1) {
                EXPECT_EQ(mem.u32(task + 0x1C), effect_task_run) << "after the start frame";
            }
        }
        if (lived[kind] == 0) {
            EXPECT_EQ(frames, 400) << "kind 28 stays";
        } else {
            EXPECT_EQ(frames, 1 + lived[kind]);
        }
        // Clear the field for the next kind: children and stayers go.
        for (uint32_t e : effects()) call(0x80005700, {e});
    }
}

}  // namespace
