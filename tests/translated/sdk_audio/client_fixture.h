// The fixture of the client routines' tests: an active synthesizer with a
// pool of update records filled with a marker, physical voices whose channel
// filters record every parameter call, and their owners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth_fixture.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"

namespace client_test {

inline constexpr uint32_t pool_base = 0x80104000;
inline constexpr uint32_t pvoice_base = 0x80106000;
inline constexpr uint32_t pvoice_stride = 0x100;
inline constexpr uint32_t owner_base = 0x80108000;
inline constexpr uint32_t owner_stride = 0x40;
inline constexpr uint32_t channel_param_routine = 0x80400500;
inline constexpr uint32_t update_marker = 0xA5A5A5A5;
inline constexpr int32_t param_samples = 4800;
inline constexpr int32_t output_rate = 32000;

inline uint32_t pvoice_at(uint32_t i) { return pvoice_base + i * pvoice_stride; }
inline uint32_t owner_at(uint32_t i) { return owner_base + i * owner_stride; }
// Each voice's channel is its own envelope mixer, as the synthesizer builds it.
inline uint32_t channel_of(uint32_t pv) { return pv + 0x8C; }

class ClientTest : public synth_test::SynthTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // `count` update records in address order, every field but next the marker.
    void make_pool(uint32_t count);
    uint32_t pool_head() const { return synth_field(velquora::sdk_audio::al_synth::param_list); }
    uint32_t pool_record(uint32_t i) const { return pool_base + i * velquora::sdk_audio::al_param::size; }

    // Physical voice i, owned by owner i (or by nobody when `owned` is false),
    // with the given offset; it is in no list.
    void make_pvoice(uint32_t i, int32_t offset = 0, bool owned = true);
    // Appends physical voice i to the list at `list` of the synthesizer.
    void append_to_list(int32_t list, uint32_t i);
    std::vector<uint32_t> list(int32_t list) const;

    // The updates the channel filters received, in order: (channel, id, update).
    const std::vector<testbench::RecordedCall>& channel_calls() const { return channel_->calls(); }

    std::unique_ptr<testbench::RecordingFake> channel_;
};

// One member of the update family: its routine, its arguments after the
// synthesizer and the voice, the update type and the payload it queues.
struct PayloadField {
    int32_t offset;
    uint32_t width;  // bytes: 1, 2 or 4
    uint32_t value;
};
struct UpdateCase {
    const char* name;
    uint32_t routine;
    std::vector<uint32_t> args;
    int16_t type;
    std::vector<PayloadField> payload;
};

inline constexpr uint32_t family_voice_unity = 0x0102;

class UpdateFamily : public ClientTest, public ::testing::WithParamInterface<UpdateCase> {
protected:
    // Voice 0 with its physical voice at `offset`, and `records` updates in the pool.
    void prepare(uint32_t records, int32_t offset = 0);
    testbench::CallResult call(uint32_t voice);
    // The record queued: its common fields, its payload, and nothing else.
    void expect_queued(uint32_t update, int32_t delta);
};

std::string update_case_name(const ::testing::TestParamInfo<UpdateCase>& info);

}  // namespace client_test
