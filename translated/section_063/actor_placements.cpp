// Section 63's placement cues that fit no family: the hold before a cue, the
// three-phase cue on its phase word, the pose renewed every frame, the slide
// along x and the three actors parked until 21 s. The cues that place once
// behind their gates are rows of handlers/ordered_gate_place_post.tsv.
//
// Chain actor k and its placement are those of
// velquora/event_overlay/ordered_gate_motion.h: a missing actor has its
// stores skipped, and the states go on as they would.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t cleared_word = 0x801FB1DC;  // D+0x195FC
constexpr uint32_t phase_word = 0x801FB4C0;    // D+0x198E0: 0x801EC414's phase
constexpr float park_x = 5120.0f;
constexpr uint32_t parked_until = 21'000'000;

class Frame {
public:
    Frame(uint8_t* rdram, zephr_context* ctx) : frame_(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra) {}

private:
    eo::HandlerFrame frame_;
};

float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}
bool has_object(const uint8_t* rdram, uint32_t k) {
    const uint32_t task = eo::chain_actor_task(rdram, k);
    return !missing(task) && load_u32(rdram, task + 0x24) != 0;
}
// M(slot, id, p1, p2, value): a plain motion with a constant value.
void post(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float value) {
    eo::CueAction motion;
    motion.kind = eo::CueAction::Kind::motion;
    motion.slot = slot, motion.motion = id, motion.p1 = p1, motion.p2 = p2;
    motion.value.constant = value;
    eo::run_cue_action(rdram, ctx, section, motion);
}

struct Spot {
    float x, y, z;
    uint16_t yaw;
};
// A parked actor: 1 while it has no object; before 21 s placed at its parking
// spot, 1; from 21 s on placed at its entry spot, its motion posted, 2.
void parked_until_cue(uint8_t* rdram, zephr_context* ctx, uint32_t k, Spot parking, Spot entry, uint32_t id) {
    Frame frame(rdram, ctx);
    if (!has_object(rdram, k)) return return_s32(ctx, 1);
    if (!reached(rdram, ctx, parked_until)) {
        eo::place_chain_actor(rdram, k, parking.x, parking.y, parking.z, parking.yaw);
        return return_s32(ctx, 1);
    }
    eo::place_chain_actor(rdram, k, entry.x, entry.y, entry.z, entry.yaw);
    post(rdram, ctx, k - 1, id, 0, 4097, 1.0f);
    return_s32(ctx, 2);
}

}  // namespace

// T >= 47.0 s: chain actor 1 placed and moved, D+0x195FC cleared, 4; before,
// held at (D+0x1A3EC, 0.0, D+0x1A3F0) with yaw 0 on every call, 3.
ZEPHR_FUNC void func_801E4AB4_6D3AB4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 47'000'000)) {
        eo::place_chain_actor(rdram, 1, -5.0f, -1.0f, 0.0f, 2048);
        post(rdram, ctx, 0, 0x01B8000F, 0, 256, 2.0f);
        store_u32(rdram, eo::module_address(section, cleared_word), 0);
        return return_s32(ctx, 4);
    }
    eo::place_chain_actor(rdram, 1, module_float(rdram, 0x801FBFCC), 0.0f, module_float(rdram, 0x801FBFD0), 0);
    return_s32(ctx, 3);
}

// Three phases on D+0x198E0 once chain actor 1 has its object: parked (0 -> 1),
// the motion at 23.7 s (1 -> 2), placed at 27.9 s and 3; 2 otherwise.
ZEPHR_FUNC void func_801EC414_6DB414(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!has_object(rdram, 1)) return return_s32(ctx, 2);
    const uint32_t phase = eo::module_address(section, phase_word);
    switch (load_u32(rdram, phase)) {
    case 0:
        eo::place_chain_actor(rdram, 1, park_x, 0.0f, 0.0f, 0);
        store_u32(rdram, phase, 1);
        break;
    case 1:
        if (reached(rdram, ctx, 23'700'000)) {
            post(rdram, ctx, 0, 0x0168001C, 0, 256, 1.0f);
            store_u32(rdram, phase, 2);
        }
        break;
    case 2:
        if (reached(rdram, ctx, 27'900'000)) {
            eo::place_chain_actor(rdram, 1, module_float(rdram, 0x801FC860), 25.0f, module_float(rdram, 0x801FC864), 6144);
            return return_s32(ctx, 3);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 2);
}

// Until 19.5 s chain actor 2 is posed and sent its motion on every call (1);
// 2 from then on; 1 while it has no object.
ZEPHR_FUNC void func_801ECDBC_6DBDBC(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!has_object(rdram, 2)) return return_s32(ctx, 1);
    if (reached(rdram, ctx, 19'500'000)) return return_s32(ctx, 2);
    eo::place_chain_actor(rdram, 2, 71.0f, 0.0f, -12.0f, 4096);
    post(rdram, ctx, 1, 0x02A80001, 0, 4097, 6.0f);
    return_s32(ctx, 1);
}

// T >= 59.9 s: chain actor 2 placed and moved, 14; before, its x less
// D+0x1ACBC on every call, 13.
ZEPHR_FUNC void func_801ED2B4_6DC2B4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 59'900'000)) {
        eo::place_chain_actor(rdram, 2, 50.0f, 0.0f, -11.0f, 6144);
        post(rdram, ctx, 1, 0x01B8000E, 0, 256, 2.0f);
        return return_s32(ctx, 14);
    }
    const uint32_t record = eo::chain_actor_record(rdram, 2);
    if (!missing(record)) store_f32(rdram, record + 4, load_f32(rdram, record + 4) - module_float(rdram, 0x801FC89C));
    return_s32(ctx, 13);
}

ZEPHR_FUNC void func_801EDA28_6DCA28(uint8_t* rdram, zephr_context* ctx) {
    parked_until_cue(rdram, ctx, 3, {park_x, 0.0f, 0.0f, 0}, {-197.0f, 0.0f, module_float(rdram, 0x801FC8C8), 4096},
                     0x01B80011);
}

ZEPHR_FUNC void func_801EE38C_6DD38C(uint8_t* rdram, zephr_context* ctx) {
    parked_until_cue(rdram, ctx, 4, {park_x, 0.0f, module_float(rdram, 0x801FC8E4), 2048},
                     {-190.0f, 0.0f, module_float(rdram, 0x801FC8E0), 4482}, 0x01B80013);
}

ZEPHR_FUNC void func_801EEEF8_6DDEF8(uint8_t* rdram, zephr_context* ctx) {
    parked_until_cue(rdram, ctx, 5, {park_x, 0.0f, 3.0f, 2048}, {-204.0f, 0.0f, 3.0f, 4096}, 0x01B80013);
}
