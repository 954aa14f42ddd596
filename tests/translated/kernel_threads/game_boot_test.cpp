// Power-on to a running area on the game's real threads: the boot's root task
// runs the entry chain, hands over to the reset, whose first request sets up
// the field, starts the area, makes the scene tasks and enters; a request then
// leaves through a fade and the next area is set up. Every frame is one
// retrace of the fake VI run by the game thread's main loop over the kernel's
// real task walk, heap and resource table, with synthetic segment data; the
// files are read from a test cartridge by the port's file loader.
#include <map>
#include <memory>

#include "boot_flow_fixture.h"
#include "velquora/kernel/file_records.h"
#include "velquora/section_011.h"

namespace kernel_threads_test {
namespace {

namespace s11 = velquora::section_11;
namespace ft = velquora::kernel::file_tables;

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t scene_table = 0x80175490;
constexpr uint32_t area_kinds = 0x80175940;
constexpr uint32_t boot_root = 0x80162DD0;
constexpr uint32_t handover = 0x80162FC0;
constexpr uint32_t reset_root = 0x80164E6C;
constexpr uint32_t area_root = 0x80164E58;
constexpr uint32_t heap_descriptor = 0x80091BC0;
constexpr uint32_t overlay_region = 0x801BF1A0;
constexpr uint32_t load_area = 0x803837E0;
constexpr uint32_t first_area = 118, next_area = 33;
constexpr uint32_t file_size = 0x40;

struct Load {
    uint32_t id, destination;
    bool operator==(const Load&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Load& l) {
    return os << l.id << "@0x" << std::hex << l.destination << std::dec;
}

// A frame's state byte (+0x17E), pending byte (+0x17D) and the ids of the
// files loaded during it.
struct Frame {
    uint8_t state, pending;
    std::vector<uint32_t> loaded;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << "{state " << int{f.state} << ", pending " << int{f.pending} << ", files";
    for (uint32_t id : f.loaded) os << " " << id;
    return os << "}";
}

// The files of the game's modes: each 0x40 bytes of its id.
const std::vector<uint32_t> game_files = {9, 10, 55, 115, 118, 126, 143};

class GameBootTest : public BootFlowTest {
protected:
    void SetUp() override {
        BootFlowTest::SetUp();
        // The files of the game's modes follow the second segment (file 8,
        // whose data are the segment data written below) on the cartridge.
        for (uint32_t id : game_files)
            later_files.push_back({id, std::vector<uint8_t>(file_size, static_cast<uint8_t>(id)), file_size});
        mem.write_words(ft::segment_ranges, {(625u << 16) | 5u, 0});

        // The synthetic segment data: the boot's root runs the entry chain from
        // its first state; the hand-over is the reset, whose root runs the area's
        // run state; an area root starts in the area start.
        descriptor(boot_root, 0xDD0, s11::entry_start_sound_driver_address);
        descriptor(handover, 0xFC0, s11::game_reset_handler_address);
        descriptor(reset_root, 0xE6C, s11::scene_run_handler_address);
        descriptor(area_root, 0xE58, s11::area_start_handler_address);
        for (uint32_t d : {0x80163704u, 0x80164EA0u, 0x80164EB4u, 0x80044434u, 0x800447F0u, 0x80044220u, 0x80183320u})
            descriptor(d, d & 0xFFFFF, 0);
        mem.write_u16(0x80162DE4, 0xFFFF);                        // an empty boot resource list
        for (uint32_t area : {first_area, next_area}) {
            mem.write_u16(area_kinds + 2 * area, 1);
            mem.write_u32(scene_table + 4 * area, 0x80392000);
        }
        mem.write_u32(0x80392000 + 0x0C, 0x80392100);  // a script of only its end
        mem.write_u16(0x80392100, 0xFFFF);

        // Neighbours of other subsystems, and the sound driver, whose thread
        // the sound-thread tests start.
        sound_driver_ = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::start_sound_driver_address,
                                                                       velquora::section_6::start_sound_driver);
        sound_driver_->on_call([](uint8_t*, zephr_context*) { console().note("start_sound_driver"); });
        for (uint32_t address : {0x80383888u, 0x801BF610u, 0x801BF61Cu})
            neighbours_.push_back(std::make_unique<testbench::RecordingFake>(address));
    }

    void descriptor(uint32_t at, uint32_t id, uint32_t state_handler) {
        mem.write_words(at, {id, 1, 0, state_handler, 0});
    }

    // One retrace; the files the loader read during it (each whole) stay in last_loads.
    Frame frame() {
        const size_t before = cartridge.file_loads.size();
        run_frames_from(++frames_run_);
        last_loads.clear();
        std::vector<uint32_t> ids;
        for (size_t i = before; i < cartridge.file_loads.size(); ++i) {
            const testbench::FileLoad& l = cartridge.file_loads[i];
            EXPECT_EQ(l.size, file_size) << l.id;
            last_loads.push_back({l.id, l.destination});
            ids.push_back(l.id);
        }
        return {mem.u8(game_state + 0x17E), mem.u8(game_state + 0x17D), ids};
    }

    void run_frames_from(size_t frame) {
        console().retrace();
        EXPECT_TRUE(console().await("osViSwapBuffer", frame)) << "frame " << frame;
        vantrel::post_external_message(watcher_queue, 0, false, false);
        EXPECT_TRUE(console().await("idle parked", frame + 1)) << "frame " << frame;
    }

    uint32_t root_handler() const {
        const uint32_t root = mem.u32(0x80089378);
        return root == 0 ? 0 : mem.u32(root + 0x1C);
    }

    std::vector<Load> last_loads;
    size_t frames_run_ = 0;
    std::unique_ptr<testbench::PatchedEntryFake> sound_driver_;
    std::vector<std::unique_ptr<testbench::RecordingFake>> neighbours_;
};

TEST_F(GameBootTest, FromTheBootsRootTaskToARunningAreaAndOnToTheNext) {
    boot();
    // The boot set the heap up over the overlay region and made the chain's root.
    EXPECT_EQ(mem.u32(heap_descriptor), overlay_region);
    EXPECT_EQ(root_handler(), s11::entry_start_sound_driver_address);

    // The entry chain, one state a frame; the boot task is not there, so the
    // hand-over replaces the chain's task by the reset.
    std::vector<uint32_t> handlers;
    for (int i = 0; i < 5; ++i) {
        const Frame f = frame();
        EXPECT_TRUE(f.loaded.empty()) << f;
        handlers.push_back(root_handler());
    }
    EXPECT_EQ(console().count("start_sound_driver"), 1u);
    EXPECT_EQ(handlers, (std::vector<uint32_t>{s11::entry_reset_resources_address, s11::entry_init_controller_paks_address,
                                               s11::entry_check_start_held_address,
                                               s11::entry_wait_boot_task_gone_address, s11::game_reset_handler_address}));

    // The reset: the first request, the memory rebuilt (the heap again from
    // the overlay region, file 55 in the load area at the heap's top) and the
    // reset's root.
    std::vector<Frame> frames;
    frames.push_back(frame());
    EXPECT_EQ(last_loads, (std::vector<Load>{{55, load_area}}));
    EXPECT_EQ(mem.u8(game_state + 0x17C), 36u);
    EXPECT_EQ(mem.u16(game_state + 0x04), first_area);
    EXPECT_EQ(mem.u32(heap_descriptor), overlay_region);
    EXPECT_EQ(root_handler(), s11::scene_run_handler_address);
    frames.push_back(frame());  // state 8 sees the request: no leave transition, switched at once
    frames.push_back(frame());  // field set-up: the overlays from 0x801BF1A0, file 55 at the heap's top
    EXPECT_EQ(last_loads, (std::vector<Load>{{9, overlay_region}, {10, overlay_region + file_size}, {55, load_area}}));
    EXPECT_EQ(mem.u32(mem.u32(0x8008D5D4) + 0x10), 0xE58u) << "the new area root";
    frames.push_back(frame());  // area start: the common files of kind 1
    frames.push_back(frame());  // the scene tasks and the first scene change
    EXPECT_EQ(mem.u8(game_state + 0x182), 1u);
    frames.push_back(frame());  // the entry waits for the scene change
    frames.push_back(frame());  // and for the player's object
    mem.write_u32(mem.u32(game_state + 0xDC) + 0x24, 0x80394000);
    frames.push_back(frame());  // no enter transition: straight to running
    const uint16_t frames_counted = mem.u16(game_state + 0x30);
    frames.push_back(frame());
    EXPECT_EQ(mem.u16(game_state + 0x30), static_cast<uint16_t>(frames_counted + 1)) << "the frame step counts the frame";
    EXPECT_EQ(frames, (std::vector<Frame>{{0, 1, {55}},
                                          {8, 1, {}},
                                          {3, 1, {9, 10, 55}},
                                          {4, 1, {143, 126, 118, 115}},
                                          {5, 1, {}},
                                          {6, 1, {}},
                                          {6, 1, {}},
                                          {6, 0, {}},
                                          {8, 0, {}}}));
    EXPECT_EQ(mem.u32(game_state + 0xE0), 0x80394000u);

    // A request with a fade out: state 9 while the fade runs, then the next area.
    zephr_context request{};
    zephr::reset_context(&request);
    request.r29 = 0x807E0000;
    testbench::call_guest(rdram(), &request, s11::request_game_mode_address, {5u, next_area, 0u, 1u, 0u});
    ASSERT_EQ(static_cast<uint32_t>(request.r2), 1u);
    frames.clear();
    frames.push_back(frame());  // state 8 starts the leave transition
    EXPECT_EQ(mem.u8(game_state + 0x15D), 1u);
    frames.push_back(frame());  // state 9 while it runs
    mem.write_u8(game_state + 0x164, 0);
    frames.push_back(frame());  // ended: switched to the field set-up
    frames.push_back(frame());  // field set-up of the next area
    EXPECT_EQ(last_loads, (std::vector<Load>{{9, overlay_region}, {10, overlay_region + file_size}, {55, load_area}}));
    frames.push_back(frame());  // its start
    finish();
    EXPECT_EQ(frames, (std::vector<Frame>{{8, 1, {}}, {9, 1, {}}, {9, 1, {}}, {3, 1, {9, 10, 55}}, {4, 1, {143, 126, 118, 115}}}));
    EXPECT_EQ(mem.u16(game_state + 0x2E), next_area);
}

}  // namespace
}  // namespace kernel_threads_test
