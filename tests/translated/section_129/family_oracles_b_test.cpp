// Section 129's family oracles (second group): the model steps, the word
// pair routine that resets object 9's bobbing and two frame counter steps
// with unusual values, as their handlers' descriptions give them. The
// family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/frame_counter_step.h"
#include "velquora/event_overlay/model_step.h"
#include "velquora/event_overlay/module_word_pair_routine.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

namespace rows = velquora::event_overlay::section_129;
namespace eo = velquora::event_overlay;
using testbench::row_at;

// +offset: section 129's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

// The first model step 0x801E560C: object 6, counter +0x828C (0 to 7),
// table +0x8840, bank 1133, forward. The backward one 0x801E685C: object 11,
// counter +0x8338, table +0x8860, bank 1132.
TEST(FamilyOraclesB129, ModelSteps) {
    const struct {
        uint32_t handler, element, step_word, table, bank;
        bool forward;
    } members[] = {{0x801E560C, 6, m(0x828C), m(0x8840), 1133, true}, {0x801E685C, 11, m(0x8338), m(0x8860), 1132, false}};
    for (const auto& x : members) {
        const eo::ModelStepRow* row = row_at(rows::model_step, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 129) << std::hex << x.handler;
        EXPECT_EQ(row->element, x.element) << std::hex << x.handler;
        EXPECT_EQ(row->step_word, x.step_word) << std::hex << x.handler;
        EXPECT_EQ(row->table, x.table) << std::hex << x.handler;
        EXPECT_EQ(row->bank, x.bank) << std::hex << x.handler;
        EXPECT_EQ(row->length, 8) << std::hex << x.handler;
        EXPECT_EQ(row->forward, x.forward) << std::hex << x.handler;
    }
}

// 0x801E5CE4 resets the bobbing of object 9: step count +0x82D0 = 0, then
// direction +0x82D4 = 1.
TEST(FamilyOraclesB129, BobResetWords) {
    const eo::ModuleFlagPairRow* row = row_at(rows::module_word_pair_routine, 0x801E5CE4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 129);
    EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + 2), (std::vector<uint32_t>{m(0x82D0), m(0x82D4)}));
    EXPECT_EQ(std::vector<uint32_t>(row->values, row->values + 2), (std::vector<uint32_t>{0, 1}));
}

// 0x801E4AF4: counter (3, 2), 12 frames, write first, restarted when done:
// object 3's position x = t * 19.0 + -19.0, a float; 8 while it runs.
// 0x801E5404: counter (3, 4), 30 frames, test first: falling alpha
// t * -127.0 + 127.0 as bytes into +0x4B and +0x4F of object 5 and of
// object 22, no per-step call; 4 while it runs.
TEST(FamilyOraclesB129, FrameCounterSteps) {
    using Base = eo::FrameCounterTarget::Base;
    struct Target {
        uint32_t index, offset;
        bool byte;
        float scale, base_value;
    };
    const struct {
        uint32_t handler, key_b, frames;
        bool write_first, restarts;
        std::vector<Target> targets;
        int32_t n;
    } members[] = {
        {0x801E4AF4, 2, 12, true, true, {{3, 0x4, false, 19.0f, -19.0f}}, 8},
        {0x801E5404, 4, 30, false, false,
         {{5, 0x4B, true, -127.0f, 127.0f}, {5, 0x4F, true, -127.0f, 127.0f}, {22, 0x4B, true, -127.0f, 127.0f},
          {22, 0x4F, true, -127.0f, 127.0f}},
         4},
    };
    for (const auto& x : members) {
        const eo::FrameCounterRow* row = row_at(rows::frame_counter_step, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->key_a, 3u) << std::hex << x.handler;
        EXPECT_EQ(row->key_b, x.key_b) << std::hex << x.handler;
        EXPECT_EQ(row->frames, x.frames) << std::hex << x.handler;
        EXPECT_EQ(row->write_first, x.write_first) << std::hex << x.handler;
        EXPECT_EQ(row->restarts, x.restarts) << std::hex << x.handler;
        ASSERT_EQ(row->target_count, x.targets.size()) << std::hex << x.handler;
        for (size_t i = 0; i < x.targets.size(); ++i) {
            const eo::FrameCounterTarget& t = row->targets[i];
            EXPECT_EQ(t.base, Base::object_record) << std::hex << x.handler << ' ' << i;
            EXPECT_EQ(t.index, x.targets[i].index) << std::hex << x.handler << ' ' << i;
            EXPECT_EQ(t.offset, x.targets[i].offset) << std::hex << x.handler << ' ' << i;
            EXPECT_EQ(t.byte, x.targets[i].byte) << std::hex << x.handler << ' ' << i;
            EXPECT_EQ(t.scale, x.targets[i].scale) << std::hex << x.handler << ' ' << i;
            EXPECT_EQ(t.base_value, x.targets[i].base_value) << std::hex << x.handler << ' ' << i;
        }
        EXPECT_EQ(row->call_count, 0u) << std::hex << x.handler;
        EXPECT_EQ(row->n, x.n) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section129
