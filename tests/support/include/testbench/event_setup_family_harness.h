// The family checks of the set-up shapes for any event-overlay fixture, each
// row through get_function in its 24-byte frame on recording stand-ins for
// the services it calls:
// - a cast's set-up steps (cast_setup), over an actor chain laid out below
//   the actor root task: the calls in the row's order with their words (a
//   task's parent the chain task its links name, its descriptor), each store
//   of a module word, the state; then with the chain broken below the root,
//   the tasks under the missing links not created and every other step made
//   as before;
// - the bank and buffer loads (bank_buffer_loads): each bank loaded into its
//   record and counted, each buffer's size stored and its load made, counted
//   only when the load answers non-zero, the state.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_overlay_test.h"
#include "velquora/event_overlay/bank_buffer_loads.h"
#include "velquora/event_overlay/cast_setup.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

template <typename Base>
class WithSetupFamilyChecks : public Base {
protected:
    using Base::Base;
    using Step = velquora::event_overlay::EventAction;

    // Where the chain lies: the root task and task k at +0x100 k, each the
    // first child (+8) of the one before.
    static constexpr uint32_t chain_area = 0x80790000;
    static constexpr uint32_t chain_at(uint32_t k) { return chain_area + 0x100 * k; }
    static constexpr uint32_t chain_length = 10;

    void check_cast_setup(const velquora::event_overlay::CastSetupRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s6 = velquora::section_6;
        for (uint32_t i = 0; i < row.step_count; ++i) record_step(row.steps[i]);
        for (const bool broken : {false, true}) {
            this->mem.write_u32(velquora::globals::actor_layer_task, chain_at(0));
            for (uint32_t k = 0; k < chain_length; ++k) this->mem.write_u32(chain_at(k) + 8, broken ? 0 : chain_at(k + 1));
            std::vector<GuestRange> allowed = {{this->sp() - 24 - 0x200, 0x200}};
            std::vector<uint32_t> expected;
            std::vector<const Step*> made;
            for (uint32_t i = 0; i < row.step_count; ++i) {
                const Step& s = row.steps[i];
                if (s.kind == Step::Kind::set_word) {
                    const uint32_t word = eo::module_address(row.section, s.address);
                    allowed.push_back({word, 4});
                    this->mem.write_u32(word, ~s.words[0]);
                    continue;
                }
                if (s.kind == Step::Kind::create_task) {
                    if (broken && s.words[1] != 0) continue;  // its parent link is missing
                    expected.push_back(s6::create_task_address);
                } else {
                    expected.push_back(s.address);
                }
                made.push_back(&s);
            }
            const auto out = this->run_handler(row.address, eo::small_frame_size, allowed, eo::small_frame_ra);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            ASSERT_EQ(this->call_addresses(out.calls), expected) << std::hex << row.address << (broken ? " with the chain broken" : "");
            for (size_t c = 0; c < made.size(); ++c) {
                const Step& s = *made[c];
                const ServiceCall& call = out.calls[c];
                if (s.kind == Step::Kind::create_task) {
                    EXPECT_EQ(call.a0, chain_at(s.words[1])) << std::hex << row.address << " task " << c;
                    EXPECT_EQ(call.a1, s.words[0]) << std::hex << row.address << " task " << c;
                    continue;
                }
                const uint32_t words[4] = {call.a0, call.a1, call.a2, call.a3};
                for (uint32_t w = 0; w < s.count && w < 4; ++w)
                    EXPECT_EQ(words[w], s.words[w]) << std::hex << row.address << " call " << c << " word " << w;
            }
            for (uint32_t i = 0; i < row.step_count; ++i) {
                const Step& s = row.steps[i];
                if (s.kind == Step::Kind::set_word) {
                    EXPECT_EQ(this->mem.u32(eo::module_address(row.section, s.address)), s.words[0]) << std::hex << row.address;
                }
            }
        }
    }

    void check_bank_buffer_loads(const velquora::event_overlay::BankBufferLoadsRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        record_once(60, s60::load_bank_resources_address);
        record_once(285, s285::count_bank_record_address);
        record_once(60, s60::load_bank_resource_into_buffer_address);
        record_once(285, s285::next_effect_slot_ok_address);
        for (const int32_t loaded : {1, 0}) {
            this->world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
            std::vector<GuestRange> allowed;
            for (uint32_t i = 0; i < row.buffer_count; ++i) {
                allowed.push_back({row.buffers[i].record + 4, 4});
                this->mem.write_u32(row.buffers[i].record + 4, 0xCDCDCDCD);
            }
            const auto out = this->run_handler(row.address, eo::small_frame_size, allowed, eo::small_frame_ra);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            std::vector<uint32_t> expected;
            for (uint32_t i = 0; i < row.bank_count; ++i)
                expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
            for (uint32_t i = 0; i < row.buffer_count; ++i) {
                expected.push_back(s60::load_bank_resource_into_buffer_address);
                if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
            }
            ASSERT_EQ(this->call_addresses(out.calls), expected) << std::hex << row.address << " loaded " << loaded;
            for (uint32_t i = 0; i < row.bank_count; ++i) {
                EXPECT_EQ(out.calls[2 * i].a0, row.banks[i].bank) << std::hex << row.address << " bank " << i;
                EXPECT_EQ(out.calls[2 * i].a1, row.banks[i].record) << std::hex << row.address << " bank " << i;
            }
            size_t c = 2 * row.bank_count;
            for (uint32_t i = 0; i < row.buffer_count; ++i) {
                EXPECT_EQ(out.calls[c].a0, row.buffers[i].bank) << std::hex << row.address << " buffer " << i;
                EXPECT_EQ(out.calls[c].a1, row.buffers[i].record) << std::hex << row.address << " buffer " << i;
                EXPECT_EQ(this->mem.u32(row.buffers[i].record + 4), row.buffers[i].size) << std::hex << row.address;
                c += loaded ? 2 : 1;
            }
        }
    }

private:
    void record_step(const Step& s) {
        namespace s6 = velquora::section_6;
        if (s.kind == Step::Kind::create_task) return record_once(6, s6::create_task_address);
        if (s.kind != Step::Kind::call) return;
        record_once(s.address >= velquora::event_overlay::event_module_link_address ? 285 : 60, s.address);
    }
    void record_once(uint16_t section, uint32_t address) {
        if (recorded_.insert(address).second) this->world->record(section, address, 1);
    }
    std::set<uint32_t> recorded_;
};

}  // namespace testbench
