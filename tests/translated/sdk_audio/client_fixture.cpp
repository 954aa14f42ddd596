/*
 * Lays out guest memory for tests that call synthesizer routines and reads the result back. SetUp
 * has to run first, since it points the globals at the synthesizer record and installs the one
 * fake that the channel filters call. Tests then build the pool and the physical voices, and link
 * voices into lists where a routine needs them. For the update family, prepare builds that state,
 * call runs the routine under test, and expect_queued checks the record the routine took from the
 * pool.
 */
#include "client_fixture.h"

#include "testbench/memory_diff.h"
#include "velquora/sdk_audio/synth_records.h"

namespace client_test {

using namespace velquora::sdk_audio;
using synth_test::synth_record;

void ClientTest::SetUp() {
    SynthTest::SetUp();
    mem.write_u32(al_globals_address, synth_record);
    mem.write_u32(synth_record + al_synth::param_samples, static_cast<uint32_t>(param_samples));
    mem.write_u32(synth_record + al_synth::output_rate, static_cast<uint32_t>(output_rate));
    channel_ = std::make_unique<testbench::RecordingFake>(channel_param_routine);
}

void ClientTest::TearDown() {
    // The fake goes before the base fixture is torn down, the reverse of the order in SetUp.
    channel_.reset();
    SynthTest::TearDown();
}

void ClientTest::make_pool(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = pool_record(i);
        // This loop marks the whole record, next included, so the link has to be written after it.
        for (uint32_t offset = 0; offset < al_param::size; offset += 4) mem.write_u32(record + offset, update_marker);
        mem.write_u32(record + al_param::next, i + 1 < count ? pool_record(i + 1) : 0);
    }
    mem.write_u32(synth_record + al_synth::param_list, count != 0 ? pool_record(0) : 0);
}

void ClientTest::make_pvoice(uint32_t i, int32_t offset, bool owned) {
    const uint32_t pv = pvoice_at(i);
    mem.write_words(pv, {0, 0, owned ? owner_at(i) : 0, channel_of(pv)});
    mem.write_u32(channel_of(pv) + al_filter::set_param, channel_param_routine);
    mem.write_u32(pv + pvoice::offset, static_cast<uint32_t>(offset));
    if (owned) mem.write_u32(owner_at(i) + al_voice::pvoice, pv);
}

// The field's own address in the synthesizer serves as the head link, so an empty list needs no
// special case and the first voice's prev points into the synthesizer record.
void ClientTest::append_to_list(int32_t list_field, uint32_t i) {
    uint32_t last = synth_record + static_cast<uint32_t>(list_field);
    while (mem.u32(last + al_link::next) != 0) last = mem.u32(last + al_link::next);
    mem.write_u32(last + al_link::next, pvoice_at(i));
    mem.write_u32(pvoice_at(i) + al_link::prev, last);
    mem.write_u32(pvoice_at(i) + al_link::next, 0);
}

std::vector<uint32_t> ClientTest::list(int32_t list_field) const {
    std::vector<uint32_t> out;
    uint32_t prev = synth_record + static_cast<uint32_t>(list_field);
    // prev takes the old v before v moves on, so each back link is compared with the node just
    // left.
    for (uint32_t v = mem.u32(prev + al_link::next); v != 0; prev = v, v = mem.u32(v + al_link::next)) {
        EXPECT_EQ(mem.u32(v + al_link::prev), prev);
        out.push_back(v);
    }
    return out;
}

void UpdateFamily::prepare(uint32_t records, int32_t offset) {
    make_pool(records);
    make_pvoice(0, offset);
    mem.write_u16(owner_at(0) + al_voice::unity_pitch, family_voice_unity);
}

testbench::CallResult UpdateFamily::call(uint32_t voice) {
    std::vector<testbench::GuestArg> args{synth_record, voice};
    for (uint32_t a : GetParam().args) args.emplace_back(a);
    return testbench::call_guest(rdram(), &ctx, GetParam().routine, args);
}

void UpdateFamily::expect_queued(uint32_t update, int32_t delta) {
    EXPECT_EQ(mem.s32(update + al_param::delta), delta);
    EXPECT_EQ(mem.s16(update + al_param::type), GetParam().type);
    EXPECT_EQ(mem.u32(update + al_param::next), 0u);
    // next, delta and type take 4 + 4 + 2 = 10 bytes, which is where the marker check below
    // starts.
    std::vector<testbench::GuestRange> written{{update, 10}};
    for (const PayloadField& f : GetParam().payload) {
        SCOPED_TRACE(f.offset);
        const uint32_t at = update + static_cast<uint32_t>(f.offset);
        const uint32_t value = f.width == 4 ? mem.u32(at) : f.width == 2 ? mem.u16(at) : mem.u8(at);
        EXPECT_EQ(value, f.value);
        written.push_back({at, f.width});
    }
    // Every byte the payload does not name still holds the pool's marker.
    for (uint32_t a = update + 10; a < update + al_param::size; ++a) {
        bool named = false;
        for (const auto& r : written) named = named || (a >= r.address && a < r.address + r.length);
        if (!named) {
            // Each byte of the marker is 0xA5, so bytes can be checked one at a time at any
            // alignment.
            EXPECT_EQ(mem.u8(a), 0xA5u) << "byte at offset " << (a - update);
        }
    }
}

std::string update_case_name(const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; }

}  // namespace client_test
