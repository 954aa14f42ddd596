// The whole of section 117 through the runtime's own track step: its 615
// state handlers as 24 machines (each machine's handlers in address order,
// one a state), with its three routines called by them, run together from
// their first states on the clock, the states of tracks 0 to 4 that their
// gates read and the waits that the message machine arms, until every
// machine is parked. The message machine's waits name one lever machine
// that the test moves to the waits' target whenever no machine has changed
// state for 200 frames (longer than any timed step), so every wait test of
// the message machine is released once, with the machines that gate on it
// waiting at their gates. The scenario runs on both ways the event world
// runs the services it logs, which must not tell apart.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/game_globals.h"
#include "zephr/sections.h"

namespace section117 {
namespace {

namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_family;

// The module's routines: the ambient pulse step, the empty routine, object
// 2's alpha pulse step. No machine runs them as a state.
constexpr uint32_t routines[] = {0x801E2E34, 0x801E4488, 0x801E45B8};

struct MachineSpec {
    const char* name;
    uint32_t states;  // its handlers, one a state
    uint32_t track;   // where the test runs it
    int32_t parked;
};
// In address order. Series A continues G7's states (its states 7 onwards),
// series I and J are one machine (actor 2), as are series H's.
constexpr MachineSpec machines[] = {
    {"camera", 52, 6, 51}, {"light 1", 14, 6, 13}, {"counting", 14, 6, 13}, {"light 2", 15, 6, 14},
    {"O1", 14, 6, 13},     {"O2", 14, 6, 13},      {"G1", 14, 6, 13},       {"G2", 14, 6, 13},
    {"G3", 13, 6, 12},     {"G4", 17, 6, 16},      {"G5", 13, 6, 12},       {"G6", 13, 6, 12},
    {"G7 and A", 21, 6, 17}, {"B", 21, 5, 19},     {"C", 15, 5, 14},        {"D", 15, 5, 14},
    {"E", 21, 5, 17},      {"F", 15, 5, 14},       {"G", 15, 5, 14},        {"H", 61, 5, 59},
    {"I and J", 61, 5, 54}, {"K", 71, 5, 68},      {"L", 17, 8, 16},        {"M", 75, 7, 74},
};
// The machine the message machine's wait triples name, and its target.
constexpr uint32_t lever_track = 2, lever_machine = 7;
constexpr int32_t lever_target = 5;

class ModuleScenario : public Section117Test, public ::testing::WithParamInterface<testbench::EventWorld::ServiceWatch> {
protected:
    ModuleScenario() { service_watch = GetParam(); }
    void SetUp() override {
        Section117Test::SetUp();
        load_section(11);
        set_up_camera();
        build_event_records(3, 10);
        free_frame_counters(mem);
        mem.write_u32(event_frame_number, 0);
        mem.write_u32(g::track3_task_word, 0x80520000);
        // The object machines' creation and bank services.
        for (uint32_t a : {0x80005E44u, 0x80006214u}) world->record(6, a);  // create_object, collect_task_objects
        for (uint32_t a : {0x8012C89Cu, 0x8012CF8Cu}) world->record(11, a);  // the bank entries
        for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address}) world->record(60, a);
        for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
        record_actor_services();
        // Every triple of the message machine names the lever.
        for (uint32_t t = 0; t < 27; ++t) mem.write_words(at(0xB69C + 12 * t), {lever_track, lever_machine, lever_target});
        world->set_message_length(3);
        mem.write_u32(at(0xB304), 20);  // the frames of actor 1's arc jump
        // The camera moves' end times (module floats): short, so the moves end in a few frames.
        for (uint32_t o : {0xC01Cu, 0xC044u, 0xC0B8u, 0xC0C8u, 0xC114u}) mem.write_f32(at(o), 0.1f);
    }

    // The section's state handlers in address order.
    std::vector<uint32_t> handlers() const {
        std::vector<uint32_t> out;
        for (uint32_t a : functions_between(0, 0xFFFFFFFF))
            if (std::find(std::begin(routines), std::end(routines), a) == std::end(routines)) out.push_back(a);
        return out;
    }
};

TEST_P(ModuleScenario, EveryMachineOfTheModuleRunsFromItsFirstStateToItsParkedState) {
    const std::vector<uint32_t> all = handlers();
    ASSERT_EQ(code_section(section).num_functions, 618u);
    ASSERT_EQ(all.size(), 615u);
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    struct Running {
        const MachineSpec* spec;
        uint32_t slot;
    };
    std::vector<Running> running;
    size_t next = 0;
    for (const MachineSpec& m : machines) {
        ASSERT_LE(next + m.states, all.size()) << m.name;
        running.push_back({&m, stepper.add(m.track, {all.begin() + static_cast<ptrdiff_t>(next),
                                                     all.begin() + static_cast<ptrdiff_t>(next + m.states)})});
        next += m.states;
    }
    ASSERT_EQ(next, all.size()) << "every handler is one machine's";
    ASSERT_EQ(running.back().slot, 0u) << "the message machine is machine 0 of track 7, which the gates read";

    // The machines of other modules whose states the gates read: past every threshold.
    world->set_state(0, 0, 17);
    world->set_state(1, 0, 2);
    world->set_state(2, 0, 2);
    world->set_state(3, 0, 2);
    world->set_state(4, 0, 58);
    world->set_state(4, 1, 51);
    world->set_state(4, 2, 66);
    world->set_clock_us(0);

    const auto states = [&] {
        std::vector<int32_t> out;
        for (const Running& r : running) out.push_back(world->state(r.spec->track, r.slot));
        return out;
    };
    std::vector<int32_t> parked;
    for (const MachineSpec& m : machines) parked.push_back(m.parked);

    std::vector<uint32_t> messages;
    int frames = 0, still = 0, releases = 0;
    std::vector<int32_t> last = states();
    for (; frames < 40000 && last != parked; ++frames) {
        const bool release = still >= 200;
        world->set_state(lever_track, lever_machine, release ? lever_target : 0);
        releases += release ? 1 : 0;
        ASSERT_TRUE(stepper.frame()) << frames;
        mem.write_u32(event_frame_number, mem.u32(event_frame_number) + 1);
        messages.insert(messages.end(), world->messages().begin(), world->messages().end());
        world->clear_log();
        const std::vector<int32_t> now = states();
        still = now == last ? still + 1 : 0;
        if (release) still = 0;
        last = now;
    }
    world->set_state(lever_track, lever_machine, 0);
    std::string stuck;
    for (size_t i = 0; i < running.size(); ++i)
        if (last[i] != parked[i]) stuck += std::string(" ") + running[i].spec->name + " at " + std::to_string(last[i]);
    ASSERT_EQ(last, parked) << "after " << frames << " frames:" << stuck;
    EXPECT_EQ(releases, 16) << "one release per wait test of the message machine";
    std::vector<uint32_t> shown;
    for (uint32_t o : {0xA440u, 0xA52Cu, 0xA630u, 0xA84Cu, 0xA8C0u, 0xA960u, 0xAA48u, 0xAAD4u}) shown.push_back(at(o));
    EXPECT_EQ(messages, shown) << "the eight messages, in order";

    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(stepper.frame());
        mem.write_u32(event_frame_number, mem.u32(event_frame_number) + 1);
        world->clear_log();
    }
    EXPECT_EQ(states(), parked) << "parked";
}

std::string watch_name(const ::testing::TestParamInfo<testbench::EventWorld::ServiceWatch>& watch) {
    return watch.param == testbench::EventWorld::ServiceWatch::repatch ? "Repatch" : "InPlace";
}
INSTANTIATE_TEST_SUITE_P(ServiceWatch, ModuleScenario,
                         ::testing::Values(testbench::EventWorld::ServiceWatch::repatch,
                                           testbench::EventWorld::ServiceWatch::in_place),
                         watch_name);

}  // namespace
}  // namespace section117
