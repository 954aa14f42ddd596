// A mod that hooks the game's file loader, over the real game entry and the
// synthetic boot cartridge as a game start has them: the stored cartridge
// expanded by the entry's decompression hook, the boot segment in guest
// memory, then the mods loaded. The hook is translated again from the patch
// image (the loader is the port's patch code) and runs around the real
// loader, which still loads the file; the other replaced functions take
// hooks the same way.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mod_source.h"
#include "testbench/boot_cartridge.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/mips_encoder.h"
#include "testbench/port_glue.h"
#include "testbench/temp_folder.h"
#include "vantrel/message_queues.h"
#include "velquora/game_code.h"
#include "velquora/game_entry.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_150.h"
#include "zephr/boot.h"
#include "zephr/game_entry.h"
#include "zephr/mod_context.h"
#include "zephr/mods.h"
#include "zephr/overlays.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"
#include "zephr/stored_rom.h"

namespace {

namespace m = testbench::mips;
namespace ft = velquora::kernel::file_tables;
namespace pr = velquora::kernel::pi_records;
using mod_load_test::ModSource;

constexpr uint32_t game_loader = 0x8000469C;
constexpr uint32_t main_segment_rom = 0x1060;
constexpr uint32_t hook_log = 0x80780000;  // word 0: calls seen; then a0 at entry, v0 at return, per call
constexpr uint32_t opening_module_file = 55;

// Appends `reg` to the log: count += 1, word [count] = reg.
std::vector<uint32_t> logs(m::Reg reg) {
    return {m::lui(m::t0, hook_log >> 16), m::lw(m::t1, 0, m::t0), m::addiu(m::t1, m::t1, 1), m::sw(m::t1, 0, m::t0),
            m::sll(m::t2, m::t1, 2),       m::addu(m::t2, m::t2, m::t0), m::jr(m::ra), m::sw(reg, 0, m::t2)};
}

class LoadFileHook : public testbench::GuestTest {
protected:
    void SetUp() override {
        manager.emplace(folder.path());
        entry = velquora::game_entry();
        zephr::reset_games_for_tests();
        ASSERT_TRUE(zephr::register_game(entry));
        cartridge = testbench::boot_cartridge::build().image;
        std::ofstream(zephr::stored_rom_path(entry.game_id), std::ios::binary)
            .write(reinterpret_cast<const char*>(cartridge.data()), static_cast<std::streamsize>(cartridge.size()));
        ASSERT_TRUE(zephr::load_stored_rom(entry.game_id));

        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::boot_game_image(rdram(), &ctx, entry.entry_address);
        vantrel::reset_external_messages_for_tests();
    }
    void TearDown() override {
        manager.reset();
        vantrel::reset_external_messages_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_section_registry_for_tests();
        zephr::set_rom_contents({});
        zephr::reset_games_for_tests();
    }

    // A mod whose entry and return hooks on the game's loader log a0 and v0.
    std::vector<zephr::ModLoadErrorDetails> load_hooking_mod() {
        ModSource mod;
        mod.add_section(0x80F00000, {logs(m::a0), logs(m::v0)});
        mod.hook(0, main_segment_rom, game_loader, false);
        mod.hook(1, main_segment_rom, game_loader, true);
        return load(mod);
    }
    std::vector<zephr::ModLoadErrorDetails> load(const ModSource& mod) {
        mod.write(folder / "mods" / "loader_hook", mod_test::manifest("loader_hook"));
        testing::internal::CaptureStdout();
        zephr::scan_mods_folder();
        uint32_t used = 0;
        auto errors = zephr::load_mods(entry, rdram(), 0x81000000, used);
        load_output = testing::internal::GetCapturedStdout();
        return errors;
    }
    // The game's PI handles, as the game thread sets them up before its first load.
    void start_pi() {
        vantrel::osCreateMesgQueue(rdram(), pr::reply_queue, 0x807F0000, 1);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::init_pi_handles_address);
    }

    testbench::TempFolder folder;
    std::optional<mod_test::FreshModManager> manager;
    zephr::GameEntry entry;
    std::vector<uint8_t> cartridge;
    std::string load_output;
};

TEST_F(LoadFileHook, TheRuntimesImageIsTheExpandedOneAndHooksReadIt) {
    // The image the runtime holds is the expansion of the 16 MiB cartridge,
    // which the decompression hook does not take as its input again.
    ASSERT_EQ(cartridge.size(), 0x1000000u);
    EXPECT_NE(zephr::get_rom().size(), cartridge.size());
    std::string why;
    EXPECT_TRUE(entry.decompression_hook(zephr::get_rom(), why).empty());
    const auto errors = load_hooking_mod();
    ASSERT_TRUE(errors.empty()) << errors.front().details << "\n" << load_output;
    EXPECT_EQ(zephr::mod_context().hook_slot_count(), 2u);
}

TEST_F(LoadFileHook, TheHookSeesEachLoadAndTheFileStillLoads) {
    const auto errors = load_hooking_mod();
    ASSERT_TRUE(errors.empty()) << errors.front().details << "\n" << load_output;
    start_pi();

    const uint32_t start = mem.u32(ft::ram_table + 8 * opening_module_file);
    const uint32_t end = mem.u32(ft::ram_table + 8 * opening_module_file + 4);
    const uint32_t rom = mem.u32(ft::rom_table + 4 * opening_module_file) & ft::rom_offset_mask;
    const uint32_t rom_end = mem.u32(ft::rom_table + 4 * (opening_module_file + 1)) & ft::rom_offset_mask;
    ASSERT_EQ(rom, velquora::section_150::rom) << "file 55 holds section 150's code";
    const uint32_t data = std::min(rom_end - rom, end - start);

    const auto result = testbench::call_guest(rdram(), &ctx, game_loader, {opening_module_file, start});
    EXPECT_EQ(result.v0_u32(), end);
    EXPECT_EQ(mem.u32(hook_log), 2u);
    EXPECT_EQ(mem.u32(hook_log + 4), opening_module_file) << "the entry hook saw the file id";
    EXPECT_EQ(mem.u32(hook_log + 8), end) << "the return hook saw the loader's answer";
    const std::span<const uint8_t> image = zephr::get_rom();
    EXPECT_EQ(mem.bytes(start, data), std::vector<uint8_t>(image.begin() + rom, image.begin() + rom + data));
    EXPECT_EQ(mem.u8(ft::loading_flag), 0);
    // The announcement registered the file's code section at its place.
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(velquora::section_150::link_address)), nullptr);

    // A second load, of an id the loader refuses: the hooks see it as well.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, game_loader, {0u, start}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(hook_log), 4u);
    EXPECT_EQ(mem.u32(hook_log + 12), 0u);
    EXPECT_EQ(mem.u32(hook_log + 16), 0u);
}

// What the three patches answer: the probe's status for channel 2, the view's
// yaw and pitch, and the roll (returned and stored).
struct Answers {
    int32_t probe;
    uint16_t yaw;
    int16_t pitch;
    int32_t roll;
    int16_t stored_roll;
    bool operator==(const Answers&) const = default;
};

void PrintTo(const Answers& a, std::ostream* out) {
    *out << "probe " << a.probe << ", yaw " << a.yaw << ", pitch " << a.pitch << ", roll " << a.roll << " ("
         << a.stored_roll << " stored)";
}

// The game functions that the other patch functions replace take hooks the
// same way: each is translated again from the patch image. The camera patch
// runs over the host's settings and clock, here the bench's (the analog camera
// off, so the view is the game's own), on a camera that looks from +x back to
// the origin, level (yaw 4096, pitch 0), with the up vector of a roll of
// 0x400.
class ReplacedFunctionHooks : public LoadFileHook {
protected:
    static constexpr uint32_t pak_probe = 0x80002BE0, camera_update = 0x80119F9C, camera_roll = 0x8011A0F0;
    static constexpr uint32_t second_segment_rom = 0x4E6F40;
    static constexpr uint32_t holder = 0x80300000, camera = 0x80300100;
    static constexpr uint32_t yaw_out = 0x80310000, pitch_out = 0x80310004, roll_out = 0x80310008;

    void SetUp() override {
        LoadFileHook::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        for (const char* name : testbench::patch_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        velquora::game::reset_camera_natives_for_tests();
        settings.analog_cam = velquora::AnalogCamMode::Off;
        velquora::game::set_clock(&clock);
        velquora::game::set_port_settings(&settings);
        velquora::game::set_port_ui(&ui);
        velquora::game::set_camera_input_source(&controllers);
        testbench::write_angle_tables(rdram());
        mem.write_u32(0x801BBCD8, holder);
        mem.write_u32(holder + 0x2C, camera);
        mem.write_f32(camera + 0x30, 100.0f);  // the eye; the look-at at +0x3C stays at the origin
        const double r = 0x400 / testbench::angle_units_per_radian;
        mem.write_f32(camera + 0x4C, static_cast<float>(std::cos(r)));
        mem.write_f32(camera + 0x50, static_cast<float>(-std::sin(r)));
    }
    void TearDown() override {
        velquora::game::set_clock(nullptr);
        velquora::game::set_port_settings(nullptr);
        velquora::game::set_port_ui(nullptr);
        velquora::game::set_camera_input_source(nullptr);
        LoadFileHook::TearDown();
    }

    Answers ask() {
        Answers a{};
        a.probe = testbench::call_guest(rdram(), &ctx, pak_probe, {2u}).v0_s32();
        testbench::call_guest(rdram(), &ctx, camera_update, {yaw_out, pitch_out});
        a.yaw = mem.u16(yaw_out);
        a.pitch = mem.s16(pitch_out);
        a.roll = testbench::call_guest(rdram(), &ctx, camera_roll, {roll_out}).v0_s32();
        a.stored_roll = mem.s16(roll_out);
        return a;
    }

    testbench::TestClock clock;
    testbench::TestSettings settings;
    testbench::TestUi ui;
    testbench::TestControllers controllers;
};

TEST_F(ReplacedFunctionHooks, EachHookSeesItsCallAndThePatchAnswersAsWithoutIt) {
    // The answers before any mod, from the same memory as the hooked calls
    // get: the game's memory below the guest stack and the patch image with
    // its state are put back after them.
    const std::pair<uint32_t, uint32_t> kept_ranges[] = {{0x80000000, testbench::GuestTest::stack_begin},
                                                         {0x80801000, 0x80900000}};
    std::vector<std::vector<uint8_t>> kept;
    for (const auto& [begin, end] : kept_ranges) kept.push_back(mem.bytes(begin, end - begin));
    const Answers unhooked = ask();
    EXPECT_EQ(unhooked, (Answers{0, 4096, 0, 0x400, 0x400}));
    EXPECT_EQ(mem.u32(hook_log), 0u);
    for (std::size_t i = 0; i < kept.size(); ++i) mem.write_bytes(kept_ranges[i].first, kept[i]);

    ModSource mod;
    mod.add_section(0x80F00000, {logs(m::a0)});
    mod.hook(0, main_segment_rom, pak_probe, false);
    mod.hook(0, second_segment_rom, camera_update, false);
    mod.hook(0, second_segment_rom, camera_roll, false);
    const auto errors = load(mod);
    ASSERT_TRUE(errors.empty()) << errors.front().details << "\n" << load_output;
    EXPECT_EQ(zephr::mod_context().hook_slot_count(), 3u);

    EXPECT_EQ(ask(), unhooked);
    // The probe's hook saw channel 2 and the camera update's its yaw slot;
    // the roll's hook saw its slot, and then the camera update that the roll
    // runs first called its own hook, with the roll's yaw slot on the stack.
    ASSERT_EQ(mem.u32(hook_log), 4u);
    EXPECT_EQ(mem.u32(hook_log + 4), 2u);
    EXPECT_EQ(mem.u32(hook_log + 8), yaw_out);
    EXPECT_EQ(mem.u32(hook_log + 12), roll_out);
    const uint32_t inner = mem.u32(hook_log + 16);
    EXPECT_LT(inner, testbench::GuestTest::initial_sp);
    EXPECT_GE(inner, testbench::GuestTest::stack_begin);
}

}  // namespace
