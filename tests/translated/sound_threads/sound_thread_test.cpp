// The sound driver's thread on real guest threads and the game scheduler's
// threads: start_sound_driver, one sound frame per retrace through an audio
// task that the audio microcode runs, and the samples on SDL's dummy audio
// device through the console's audio interface.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../kernel_threads/kernel_threads_fixture.h"
#include "audio_output.h"
#include "audio_output_rsp.h"
#include "vantrel/audio_interface.h"
#include "velquora/rsp/asp_main.h"
#include "velquora/sound/sound_driver_records.h"
#include "velquora/sound/sound_driver_setup.h"
#include "zephr/rsp.h"

namespace kernel_threads_test {
namespace {

namespace setup = velquora::sound::setup;
namespace vs = velquora::sound;

constexpr uint32_t driver_thread = 0x80790000;
constexpr uint32_t driver_stack_top = 0x807A0000;
constexpr uint32_t driver_entry = 0x80170200;
constexpr uint32_t game_thread = 0x80790200;
constexpr uint32_t game_stack_top = 0x807B0000;
constexpr uint32_t game_entry = 0x80170300;
constexpr uint32_t game_client = 0x80792000;
constexpr uint32_t game_queue = 0x80791400;


class SoundThreadTest : public KernelThreadsTest {
protected:
    void SetUp() override {
        KernelThreadsTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        velquora::audio::reset_audio_output_for_tests();
        velquora::audio::reset_rsp_hook_for_tests();
        velquora::audio::set_audio_microcode(velquora::rsp::aspMain);
        zephr::set_rsp_microcode_hook(velquora::audio::get_rsp_microcode);
        zephr::init_rsp();

        // Audio tasks run through the runtime's task run, then the SP event follows.
        testbench::register_fake(kernel_fakes::osSpTaskStartGo_address, [](uint8_t* rdram_base, zephr_context* c) {
            const uint32_t task = static_cast<uint32_t>(c->r4);
            const bool finished = zephr::run_rsp_task(rdram_base, task);
            console().note("audio task", task, zephr::load_u32(rdram_base, task), finished ? 1 : 0);
            vantrel::post_external_message(console().event_queue(vk::os_event_sp), 0, false, false);
        });
        // The host's side of the audio interface, noted on the way: the buffer
        // (as its guest address) and the size osAiSetNextBuffer was given.
        base = rdram();
        vantrel::set_audio_host({note_samples, velquora::audio::get_frames_remaining, velquora::audio::set_frequency});
        mem.write_u32(0x8009633C, 720);  // the frame floor
        mem.write_u32(0x80096340, 736);  // the queue target
        zephr::map_function(static_cast<int32_t>(driver_entry), driver_main);
        zephr::map_function(static_cast<int32_t>(game_entry), game_main);
        scenario_threads = {driver_thread,
                            game_thread,
                            setup::thread,
                            scheduler + sr::event_thread,
                            scheduler + sr::rsp_task_thread,
                            scheduler + sr::gfx_thread,
                            scheduler + sr::swap_thread};
    }
    void TearDown() override {
        KernelThreadsTest::TearDown();
        zephr::set_rsp_microcode_hook(nullptr);
        velquora::audio::reset_rsp_hook_for_tests();
        vantrel::reset_audio_interface_for_tests();
        velquora::audio::reset_audio_output_for_tests();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
    }

    void start(bool with_game_thread = false) {
        with_game_thread_ = with_game_thread;
        console().start_gpu();
        vantrel::osCreateThread(rdram(), driver_thread, 1, driver_entry, 0, driver_stack_top, 10);
        vantrel::osStartThread(rdram(), driver_thread);
        ASSERT_TRUE(console().await("driver ready", 1));
    }
    // Retraces until the sound thread has handed over `frames` buffers in all.
    void run_frames(size_t frames, std::chrono::microseconds apart = std::chrono::microseconds(0)) {
        for (size_t n = console().calls("osAiSetNextBuffer").size(); n < frames; ++n) {
            console().retrace();
            ASSERT_TRUE(console().await("osAiSetNextBuffer", n + 1)) << "frame " << n;
            std::this_thread::sleep_for(apart);
        }
    }

    static void note_samples(const int16_t* samples, size_t count) {
        const auto offset = reinterpret_cast<const uint8_t*>(samples) - base;
        console().note("osAiSetNextBuffer", 0x80000000u + static_cast<uint32_t>(offset), static_cast<uint32_t>(count * 2));
        velquora::audio::queue_samples(samples, count);
    }
    static inline const uint8_t* base = nullptr;
    static inline bool with_game_thread_ = false;
    static inline bool through_entry_chain_ = false;
    static constexpr uint32_t entry_task = 0x80790800;  // a bare task record

private:
    static void driver_main(uint8_t* rdram_base, zephr_context* ctx) {
        testbench::call_guest(rdram_base, ctx, s6::scheduler_init_address, {scheduler, 9u, 1u});
        if (through_entry_chain_)  // the first state of the game's first root task
            testbench::call_guest(rdram_base, ctx, 0x80107830, {entry_task, 0x8008DA88u});
        else
            testbench::call_guest(rdram_base, ctx, 0x800201D0);  // start_sound_driver
        if (with_game_thread_) {
            vantrel::osCreateThread(rdram_base, game_thread, 3, game_entry, 0, game_stack_top, 10);
            vantrel::osStartThread(rdram_base, game_thread);
        }
        current().start_terminator(rdram_base);
        console().note("driver ready");
        vantrel::osSetThreadPri(rdram_base, 0, 0);
        vantrel::pause_self(rdram_base);
    }
    // A game thread: at every retrace it asks for sounds and parameter changes.
    static void game_main(uint8_t* rdram_base, zephr_context* ctx) {
        vantrel::osCreateMesgQueue(rdram_base, game_queue, ring_of(game_queue), 8);
        testbench::call_guest(rdram_base, ctx, s6::scheduler_add_client_address, {scheduler, game_client, game_queue});
        const uint32_t slot = static_cast<uint32_t>(ctx->r29) - 0x10;
        for (uint32_t frame = 0;; ++frame) {
            vantrel::osRecvMesg(rdram_base, game_queue, slot, vantrel::os_mesg_block);
            for (uint32_t i = 0; i < 10; ++i) {
                testbench::call_guest(rdram_base, ctx, 0x80020718, {frame * 10 + i + 1});
                testbench::call_guest(rdram_base, ctx, 0x8002096C, {uint32_t{600}, i % 3, frame});
                testbench::call_guest(rdram_base, ctx, 0x80020BF8, {800 + i, 0u});
            }
            console().note("game frame", frame);
        }
    }
};

TEST_F(SoundThreadTest, TheEntryChainsFirstStateStartsTheSoundDriverAndMovesOn) {
    zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                         velquora::section_11::size);
    through_entry_chain_ = true;
    start();
    through_entry_chain_ = false;
    run_frames(2);
    finish();
    EXPECT_EQ(mem.s32(setup::thread + vantrel::os_thread::id), 5);
    EXPECT_EQ(mem.u32(entry_task + 0x1C), 0x80107864u);  // entry_reset_resources next
}

TEST_F(SoundThreadTest, StartingGivesOneSoundThreadAndOneSynthesizer) {
    start();
    finish();
    const uint32_t thread = setup::thread;
    EXPECT_EQ(mem.s32(thread + vantrel::os_thread::id), 5);
    EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 50);
    EXPECT_EQ(mem.u32(thread + vantrel::os_thread::start_sp), setup::stack_top - 16);
    EXPECT_EQ(mem.u32(0x800498F0), setup::globals);  // alInit made the one synthesizer the active one
    EXPECT_EQ(mem.u32(setup::syn_config + 0x18), 44100u);
    EXPECT_EQ(mem.u32(setup::syn_config + 0x10), 0x8F000094u);
    EXPECT_EQ(mem.u32(setup::syn_config + 0x00), 16u);
    EXPECT_EQ(mem.u8(setup::syn_config + 0x1C), 0u);
    EXPECT_EQ(mem.u32(scheduler + 0x888), setup::client);  // the sound thread is the scheduler's client
    EXPECT_EQ(mem.u32(setup::client + 4), setup::message_queue);
}

TEST_F(SoundThreadTest, EachRetraceRunsOneAudioTaskAndHandsItsSamplesOver) {
    start();
    mem.write_u32(vs::sound_requests::queue, 7);
    mem.write_u8(vs::sound_requests::count, 1);
    mem.write_u8(vs::music_requests::count, 1);
    mem.write_u8(0x800CBB20, 1);
    mem.write_u8(0x800CBB90, 1);
    run_frames(1);
    finish();
    // One audio task of type 2 on the scheduler's RSP task queue, finished by the microcode.
    const auto tasks = console().calls("audio task");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].a, setup::frame_task + 0x10);
    EXPECT_EQ(tasks[0].b, 2u);
    EXPECT_EQ(tasks[0].c, 1u);
    EXPECT_EQ(mem.u32(setup::frame_task + 0x10 + 0x30), setup::command_buffer);
    // A synthesizer without clients writes an empty list (nothing plays yet), which the task finishes.
    EXPECT_EQ(mem.u32(setup::command_count), 0u);
    EXPECT_EQ(mem.u32(setup::frame_task + 0x10 + 0x34), 0u);
    // Nothing queued on the device yet: (736 & 0xFFF0) + 256 = 992 samples of 4 bytes.
    const auto buffers = console().calls("osAiSetNextBuffer");
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].a, setup::output_buffers);
    EXPECT_EQ(buffers[0].b, 992u * 4);
    // Every queue was taken.
    EXPECT_EQ(mem.u8(vs::sound_requests::count), 0u);
    EXPECT_EQ(mem.u8(vs::music_requests::count), 0u);
    EXPECT_EQ(mem.u8(0x800CBB20), 0u);
    EXPECT_EQ(mem.u8(0x800CBB90), 0u);
}

TEST_F(SoundThreadTest, OneSecondOfRetracesKeepsTheDeviceQueueBelowItsCap) {
    testing::internal::CaptureStderr();
    start();
    run_frames(60, std::chrono::microseconds(16'667));
    finish();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("exceeds cap"), std::string::npos) << log;
    EXPECT_EQ(log.find("RSP ucode"), std::string::npos) << log;
    const auto buffers = console().calls("osAiSetNextBuffer");
    ASSERT_EQ(buffers.size(), 60u);
    for (size_t i = 0; i < buffers.size(); ++i) {
        EXPECT_EQ(buffers[i].a, setup::output_buffers + (i % 2) * setup::output_buffer_size) << i;
        EXPECT_EQ(buffers[i].b % 64, 0u) << i;  // a multiple of 16 samples
        EXPECT_GE(buffers[i].b, 720u * 4) << i;
    }
    for (const auto& task : console().calls("audio task")) EXPECT_EQ(task.c, 1u);
}

// The game thread asks while the sound thread drains (ThreadSanitizer watches both).
TEST_F(SoundThreadTest, TheGameThreadsRequestsAndTheSoundFramesTakeTurns) {
    start(true);
    for (size_t n = 0; n < 20; ++n) {
        console().retrace();
        ASSERT_TRUE(console().await("osAiSetNextBuffer", n + 1)) << "frame " << n;
        ASSERT_TRUE(console().await("game frame", n + 1)) << "frame " << n;
    }
    finish();
    // The last sound frame took everything before it; the game's last frame
    // came after it (the sound thread runs first) and filled the queues again.
    ASSERT_EQ(mem.u8(vs::sound_requests::count), 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem.u32(vs::sound_requests::queue + 4 * i), 191 + i);
    EXPECT_EQ(mem.u8(0x800CBB20), 8u);
    EXPECT_EQ(mem.u8(0x800CBB90), 10u);
    EXPECT_EQ(mem.u8(0x800CBAB1), 0u);
}

}  // namespace
}  // namespace kernel_threads_test
