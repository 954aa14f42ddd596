#include "section17_rig.h"

#include <bit>
#include <cmath>
#include <limits>

#include "testbench/angle_tables.h"
#include "testbench/game_heap.h"
#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_035.h"
#include "velquora/section_153.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace section17_rig {
namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
using namespace velquora::kernel;

constexpr uint32_t heap_start = 0x80400000;
constexpr uint32_t heap_size = 0x80000;
// The model record sits at a fixed address outside the rig's heap, which spans 0x80400000 to
// 0x80480000, so no heap allocation can overlap it.
constexpr uint32_t model_address = 0x80520000;
constexpr uint32_t model_size = 0x80;
// The large kind record's copy of the motion triple, per part.
constexpr uint32_t part_triple = 0x5C;
constexpr uint32_t part_reset_value = 0x50;

// A triple takes twelve bytes: the id as a word, frame and flags as halfwords, and the rate as a
// float. The model holds the same layout from +0x1C and each part's record from +0x5C, so code can
// copy it as three plain words.
void write_triple(testbench::GuestMemory& mem, uint32_t at, const Triple& t) {
    mem.write_u32(at, t.motion_id);
    mem.write_u16(at + 4, t.frame);
    mem.write_u16(at + 6, t.flags);
    mem.write_f32(at + 8, t.rate);
}

uint32_t word(uint8_t* rdram, uint32_t address) { return zephr::load_u32(rdram, address); }

// The model record of the task that owns object 0 of an object array.
uint32_t model_of_objects(uint8_t* rdram, uint32_t objects) {
    // The chain is first object, owning task, then the model pointer at +0x5C of the task. An
    // empty array or an object without a task gives 0, which the callers take to mean no model.
    const uint32_t first = word(rdram, objects);
    if (first == 0) return 0;
    const uint32_t task = word(rdram, first + game_object::task);
    return task == 0 ? 0 : word(rdram, task + 0x5C);
}

uint32_t part_record(uint8_t* rdram, uint32_t objects, int i) {
    const uint32_t object = word(rdram, objects + 4 * static_cast<uint32_t>(i));
    return object == 0 ? 0 : word(rdram, object + game_object::large_record);
}

// A null model counts as having no parts, so the loops built on this need no check of their own.
int parts_of(uint8_t* rdram, uint32_t model) { return model == 0 ? 0 : zephr::load_u16(rdram, model + 0x0C); }

// set_objects_vec5c_by_mask's contract.
void hand_triple(uint8_t* rdram, uint32_t objects, const uint32_t words[3], uint32_t mask) {
    const uint32_t model = model_of_objects(rdram, objects);
    // Bit 0 of the mask has two uses: it selects the model's own triple as well as part 0. Without
    // it parts can be given a motion while the model keeps its old one.
    if ((mask & 1) != 0 && model != 0) {
        for (uint32_t i = 0; i < 3; ++i) zephr::store_u32(rdram, model + 0x1C + 4 * i, words[i]);
        zephr::store_u8(rdram, model + 0x76, 1);
    }
    const int parts = parts_of(rdram, model);
    for (int i = 0; i < parts && i < 24; ++i) {
        if ((mask >> i & 1) == 0) continue;
        const uint32_t record = part_record(rdram, objects, i);
        if (record == 0) continue;
        for (uint32_t w = 0; w < 3; ++w) zephr::store_u32(rdram, record + part_triple + 4 * w, words[w]);
    }
}

// The flag setters change the model's word and every part's copy.
void change_flags(uint8_t* rdram, uint32_t objects, uint32_t flags_address, uint16_t set, uint16_t clear) {
    // Bits are set before others are cleared, so a bit named in both arguments ends up clear. With
    // flags 0x0201, set 0x0100 and clear 0x0200 the result is 0x0101.
    const uint16_t value = static_cast<uint16_t>((zephr::load_u16(rdram, flags_address) | set) & ~clear);
    zephr::store_u16(rdram, flags_address, value);
    // The setters are handed the address of the flags, which lie 0x22 bytes into the model, so the
    // model is found by counting back. The address must therefore be a model's flags field and not
    // a part's copy.
    const uint32_t model = flags_address - 0x22;
    const int parts = parts_of(rdram, model);
    for (int i = 0; i < parts; ++i) {
        const uint32_t record = part_record(rdram, objects, i);
        if (record == 0) continue;
        const uint32_t at = record + part_triple + 6;
        // Each part's halfword is changed from its own old value, not overwritten with the
        // model's, so flags that differed between parts go on differing.
        zephr::store_u16(rdram, at, static_cast<uint16_t>((zephr::load_u16(rdram, at) | set) & ~clear));
    }
}

void answer_v0(zephr_context* ctx, int32_t v0) { ctx->r2 = zephr::guest_address(static_cast<uint32_t>(v0)); }

}  // namespace

// ---- DataImage -------------------------------------------------------------------------

DataImage DataImage::distinct() {
    DataImage d;
    d.idle_animation = {0x0ABC0101, 3, 0x0040, 1.5f};
    d.slow_walk_animation = {0x0ABC0202, 5, 0x0080, 0.75f};
    d.stance_break_animation = {0x0ABC0303, 7, 0x0400, 1.25f};
    d.fall_pose_triple = {0x0ABC0404, 9, 0x0800, 0.625f};
    d.recovery_animation = {0x0ABC0505, 11, 0x4000, 2.25f};
    d.idle_fidget_animation = {0x0ABC0606, 13, 0x8000, 0.875f};
    d.stop_divisor_run = 3.0;
    d.stop_divisor_walk = 5.0;
    d.stop_divisor = 7.0;
    d.approach_arrival_distance = 0.375;
    d.surface_drag_factor = 0.6;
    d.jump_block_probe_height = 14.7;
    d.jump_hang_depth = 19.3;
    d.jump_damping = 0.93;
    d.fall_steer_factor_x = 0.23;
    d.fall_steer_factor_z = 0.13;
    d.fall_block_probe_height = 15.1;
    d.fall_hang_depth = 18.7;
    d.landing_block_probe_height = 13.9;
    d.landing_hang_depth = 19.7;
    d.landing_damping = 0.87;
    d.pause_task_id = 0x00507A5E;
    return d;
}

DataImage DataImage::game_like() {
    // Starts from the distinct values and replaces four of the triples, which then begin at frame
    // 0 with no flags and rate 1. The fall and recovery triples and all the numeric constants keep
    // their distinct values.
    DataImage d = distinct();
    d.idle_animation = {0x1680041, 0, 0, 1.0f};
    d.slow_walk_animation = {0x168003E, 0, 0, 1.0f};
    d.stance_break_animation = {0x168003F, 0, 0, 1.0f};
    d.idle_fidget_animation = {0x1680057, 0, 0, 1.0f};
    return d;
}

// Copies the whole image to guest memory at the addresses the routines read. Changing a field
// afterwards has no effect there until write is called again.
void DataImage::write(testbench::GuestMemory& mem) const {
    write_triple(mem, g::idle_animation, idle_animation);
    write_triple(mem, g::slow_walk_animation, slow_walk_animation);
    write_triple(mem, g::stance_break_animation, stance_break_animation);
    write_triple(mem, g::fall_pose_triple, fall_pose_triple);
    write_triple(mem, g::recovery_animation, recovery_animation);
    write_triple(mem, g::idle_fidget_animation, idle_fidget_animation);
    mem.write_f64(g::stop_divisor_run, stop_divisor_run);
    mem.write_f64(g::stop_divisor_walk, stop_divisor_walk);
    mem.write_f64(g::stop_divisor, stop_divisor);
    mem.write_f64(g::approach_arrival_distance, approach_arrival_distance);
    mem.write_f64(g::surface_drag_factor, surface_drag_factor);
    mem.write_f64(g::jump_block_probe_height, jump_block_probe_height);
    mem.write_f64(g::jump_hang_depth, jump_hang_depth);
    mem.write_f64(g::jump_damping, jump_damping);
    mem.write_f64(g::fall_steer_factor_x, fall_steer_factor_x);
    mem.write_f64(g::fall_steer_factor_z, fall_steer_factor_z);
    mem.write_f64(g::fall_block_probe_height, fall_block_probe_height);
    mem.write_f64(g::fall_hang_depth, fall_hang_depth);
    mem.write_f64(g::landing_block_probe_height, landing_block_probe_height);
    mem.write_f64(g::landing_hang_depth, landing_hang_depth);
    mem.write_f64(g::landing_damping, landing_damping);
    // A task descriptor of five words with priority 7 and no state handler.
    mem.write_words(g::pause_task_descriptor, {pause_task_id, 7, 0, 0, 0});
}

// ---- BoxWorld ---------------------------------------------------------------------------

BoxWorld::BoxWorld() {
    // The field support module's cast (written: its entry patched); the resident
    // segment's casts (0x8010843C, 0x80108590) are written and cast against real
    // collision data.
    fakes_.push_back(std::make_unique<testbench::PatchedEntryFake>(0x801C5A1C,
                                                                   velquora::section_14::raycast_skip_surfaces_1_hit));
    // The callback keeps a pointer to this BoxWorld, so the object must stay where it is for as
    // long as its fake exists.
    fakes_.back()->on_call([this](uint8_t* rdram, zephr_context* ctx) { answer(rdram, ctx, Cast::skip_surfaces_1); });
}

// A horizontal rectangle on axis 1, with x as its first range, z as its second and a normal
// pointing up. Every quad gets a record address of its own, 0x40 after the last, so a test can
// tell which one was hit. The returned reference lets the caller change the new quad, for example
// to give it another record.
Quad& BoxWorld::floor(float y, float x0, float x1, float z0, float z1, uint8_t kind) {
    quads.push_back({1, y, x0, x1, z0, z1, kind, next_record_, {0.0f, 1.0f, 0.0f}});
    next_record_ += 0x40;
    return quads.back();
}

// A wall on axis 0, whose ranges are y and then z, with the normal facing -x. The order of the
// ranges must match the u and v axes chosen in cast.
Quad& BoxWorld::wall_x(float x, float y0, float y1, float z0, float z1, uint8_t kind) {
    quads.push_back({0, x, y0, y1, z0, z1, kind, next_record_, {-1.0f, 0.0f, 0.0f}});
    next_record_ += 0x40;
    return quads.back();
}

// A wall on axis 2, whose ranges are x and then y, with the normal facing -z.
Quad& BoxWorld::wall_z(float z, float x0, float x1, float y0, float y1, uint8_t kind) {
    quads.push_back({2, z, x0, x1, y0, y1, kind, next_record_, {0.0f, 0.0f, -1.0f}});
    next_record_ += 0x40;
    return quads.back();
}

// Tests the segment against all quads and keeps the nearest hit. The normal plays no part in the
// test, so a quad is hit from either side. On a hit the surface kind, normal, point and record go
// into the game state, where the caller looks for them.
bool BoxWorld::cast(uint8_t* rdram, Cast which, const float from[3], const float to[3]) {
    const Quad* nearest = nullptr;
    double nearest_t = std::numeric_limits<double>::infinity();
    double point[3] = {0, 0, 0};
    for (const Quad& q : quads) {
        // Each cast type has its own bit in hidden_from, at the position of its enum value, so a
        // quad can be solid for one cast and absent for another.
        if ((q.hidden_from >> static_cast<int>(which) & 1) != 0) continue;
        const double d = static_cast<double>(to[q.axis]) - static_cast<double>(from[q.axis]);
        // A segment parallel to the plane never hits, even when it lies in the plane; this also
        // keeps the division below away from zero.
        if (d == 0.0) continue;
        // t is the fraction of the segment at which it meets the plane. From height 12 to 8 with a
        // floor at 9, d is -4 and t is (9 - 12) / -4 = 0.75.
        const double t = (static_cast<double>(q.plane) - static_cast<double>(from[q.axis])) / d;
        // Both end points count as hits. Because an equal t is rejected, of two quads at the same
        // distance the one added first wins.
        if (t < 0.0 || t > 1.0 || t >= nearest_t) continue;
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<double>(from[k]) + t * (static_cast<double>(to[k]) - static_cast<double>(from[k]));
        // The two axes that lie in the plane: y and z for axis 0, x and z for axis 1, x and y for
        // axis 2. The rectangle's edges count as inside.
        const int u = q.axis == 0 ? 1 : 0;
        const int v = q.axis == 2 ? 1 : 2;
        if (p[u] < static_cast<double>(q.min_u) || p[u] > static_cast<double>(q.max_u) ||
            p[v] < static_cast<double>(q.min_v) || p[v] > static_cast<double>(q.max_v))
            continue;
        nearest = &q;
        nearest_t = t;
        for (int k = 0; k < 3; ++k) point[k] = p[k];
    }
    // Logged for misses too, so a test can check both the end points and the number of casts.
    segments.push_back({which, {from[0], from[1], from[2]}, {to[0], to[1], to[2]}, nearest != nullptr});
    // A miss leaves the results of the previous hit in the game state; callers have to go by the
    // return value.
    if (nearest == nullptr) return false;
    zephr::store_u8(rdram, gs::address + gs::cast_surface_type, nearest->kind);
    for (uint32_t k = 0; k < 3; ++k) {
        zephr::store_f32(rdram, gs::address + gs::cast_hit_normal + 4 * k, nearest->normal[k]);
        zephr::store_f32(rdram, gs::address + gs::cast_hit_point + 4 * k, static_cast<float>(point[k]));
    }
    zephr::store_u32(rdram, gs::address + gs::cast_hit_task, nearest->record);
    return true;
}

// Unpacks six floats as the MIPS calling convention passes them: two in f12 and f14, the next two
// as raw bits in a2 and a3, and the last two on the stack at +0x10 and +0x14.
void BoxWorld::answer(uint8_t* rdram, zephr_context* ctx, Cast which) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    const float from[3] = {ctx->f12.fl, ctx->f14.fl, std::bit_cast<float>(static_cast<uint32_t>(ctx->r6))};
    const float to[3] = {std::bit_cast<float>(static_cast<uint32_t>(ctx->r7)),
                         std::bit_cast<float>(zephr::load_u32(rdram, sp + 0x10)),
                         std::bit_cast<float>(zephr::load_u32(rdram, sp + 0x14))};
    answer_v0(ctx, cast(rdram, which, from, to) ? 1 : 0);
}

// ---- AnimationStandIns -----------------------------------------------------------------

AnimationStandIns::AnimationStandIns() {
    // Advances one motion by one frame per call and answers 1 when it has ended. The frame is
    // counted in playing_, not in guest memory, so the model's frame field stays at its starting
    // value unless write_frame is set.
    step.on_call([this](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t model = static_cast<uint32_t>(ctx->r5);
        int32_t ended = 0;
        if (model != 0) {
            Playing& p = playing_[model];
            const uint32_t id = word(rdram, model + 0x1C);
            const uint32_t frame_word = word(rdram, model + 0x20);
            // The word at +0x20 holds the frame in its upper half and the flags in its lower half.
            // If it or the id differs from what the last step saw, the motion was changed from
            // outside, and counting begins again from the frame in memory. A change of flags alone
            // has this effect too.
            if (p.motion_id != id || p.frame_word != frame_word) p = {id, frame_word, static_cast<int>(frame_word >> 16)};
            const uint16_t flags = zephr::load_u16(rdram, model + 0x22);
            const auto found = last_frame.find(id);
            const int last = found != last_frame.end() ? found->second : default_last_frame;
            // With the hold flag set the frame stands still and the answer stays 0, so a held
            // motion never ends.
            if ((flags & 0x0001) == 0) {
                bool at_end;
                if ((flags & 0x0002) != 0) {
                    p.frame = p.frame > 0 ? p.frame - 1 : 0;
                    at_end = p.frame == 0;
                } else {
                    // With a last frame of 6 and a start at 0, the sixth step reaches 6 and
                    // answers 1. The frame then stays there, so later steps of a motion left
                    // unchanged answer 1 again.
                    p.frame = p.frame < last ? p.frame + 1 : last;
                    at_end = p.frame >= last;
                }
                // A repeating motion jumps to its other end and reports no end: back to 0 when
                // playing forwards, to the last frame when playing backwards.
                if (at_end && (flags & 0x0300) != 0) {
                    p.frame = (flags & 0x0002) != 0 ? last : 0;
                    // With 0x0200 each wrap also flips 0x0010, in the model and in the parts'
                    // copies.
                    if ((flags & 0x0200) != 0) {
                        const uint32_t objects = static_cast<uint32_t>(ctx->r4);
                        const bool on = (flags & 0x0010) != 0;
                        change_flags(rdram, objects, model + 0x22, on ? 0 : 0x0010, on ? 0x0010 : 0);
                        // The flip has just changed the lower half of this word, so it is read
                        // again; otherwise the next step would take the rig's own write for a new
                        // motion and start the count over.
                        p.frame_word = word(rdram, model + 0x20);
                    }
                } else if (at_end) {
                    ended = 1;
                }
            }
            if (write_frame) {
                zephr::store_u16(rdram, model + 0x20, static_cast<uint16_t>(p.frame));
                // Storing the frame changes the word as well, so it is remembered anew for the
                // same reason.
                p.frame_word = word(rdram, model + 0x20);
            }
            for (uint32_t k = 0; k < 3; ++k)
                zephr::store_u32(rdram, gs::address + gs::model_point + 4 * k, word(rdram, model + 0x44 + 4 * k));
        }
        // Optional sideways motion: every step call adds it to the player's x, even when the step
        // was given no model.
        if (root_motion_x != 0.0f) {
            const uint32_t player = word(rdram, gs::address + gs::player_object);
            const uint32_t record = player == 0 ? 0 : word(rdram, player + game_object::large_record);
            if (record != 0) zephr::store_f32(rdram, record + 4, zephr::load_f32(rdram, record + 4) + root_motion_x);
        }
        answer_v0(ctx, ended);
    });
    // Stands in for a blend that is called once a frame until it answers 1. The target triple
    // comes in a2, a3 and the first stack word; the length is the lower half of the second stack
    // word, hence the read at +0x16.
    blend.on_call([this](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t objects = static_cast<uint32_t>(ctx->r4);
        const uint32_t model = static_cast<uint32_t>(ctx->r5);
        const uint32_t sp = static_cast<uint32_t>(ctx->r29);
        const uint32_t words[3] = {static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7), word(rdram, sp + 0x10)};
        const uint32_t frames = zephr::load_u16(rdram, sp + 0x16);
        Blending& b = blending_[model];
        // A different target starts the count again, so calls made for an abandoned blend do not
        // shorten the new one.
        if (b.words[0] != words[0] || b.words[1] != words[1] || b.words[2] != words[2]) b = {{words[0], words[1], words[2]}, 0};
        ++b.calls;
        // For a length of 20, the first 19 calls answer 0 and the 20th hands over the motion and
        // answers 1. A length of 0 or 1 finishes on the first call.
        if (b.calls < frames) return answer_v0(ctx, 0);
        // This destroys the entry b refers to, so b must not be used below. The triple is passed
        // on from the local array, which is not affected.
        blending_.erase(model);
        hand_triple(rdram, objects, words, 0xFFFFFF);
        answer_v0(ctx, 1);
    });
    // Clears the value at +0x50 in the record of each part that has one, and sets the same model
    // byte at +0x76 that handing over a triple sets.
    reset_parts.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t objects = static_cast<uint32_t>(ctx->r4);
        const uint32_t model = static_cast<uint32_t>(ctx->r5);
        for (int i = 0; i < parts_of(rdram, model); ++i)
            if (const uint32_t record = part_record(rdram, objects, i)) zephr::store_f32(rdram, record + part_reset_value, 0.0f);
        if (model != 0) zephr::store_u8(rdram, model + 0x76, 1);
    });
    set_0100.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t flags = static_cast<uint32_t>(ctx->r5);
        // Nothing happens when 0x0100 is already set, so flags of 0x0300 keep both bits; otherwise
        // 0x0100 is set and 0x0200 cleared.
        if ((zephr::load_u16(rdram, flags) & 0x0100) == 0) change_flags(rdram, static_cast<uint32_t>(ctx->r4), flags, 0x0100, 0x0200);
    });
    clear_0300.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t flags = static_cast<uint32_t>(ctx->r5);
        // Read before the change, because the answer tells whether either repeat bit was set until
        // now.
        const bool was = (zephr::load_u16(rdram, flags) & 0x0300) != 0;
        change_flags(rdram, static_cast<uint32_t>(ctx->r4), flags, 0, 0x0300);
        answer_v0(ctx, was ? 1 : 0);
    });
    set_0002.on_call([](uint8_t* rdram, zephr_context* ctx) {
        change_flags(rdram, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), 0x0002, 0);
    });
    clear_0002.on_call([](uint8_t* rdram, zephr_context* ctx) {
        change_flags(rdram, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), 0, 0x0002);
    });
    set_0001.on_call([](uint8_t* rdram, zephr_context* ctx) {
        change_flags(rdram, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), 0x0001, 0);
    });
    clear_0001.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t flags = static_cast<uint32_t>(ctx->r5);
        const bool was = (zephr::load_u16(rdram, flags) & 0x0001) != 0;
        change_flags(rdram, static_cast<uint32_t>(ctx->r4), flags, 0, 0x0001);
        answer_v0(ctx, was ? 1 : 0);
    });
    // Builds the three triple setters from one body. A fixed mask of 0 means that the caller
    // passes the mask itself as the fifth argument, which lies on the stack at +0x10.
    const auto by_mask = [](uint32_t fixed_mask) {
        return [fixed_mask](uint8_t* rdram, zephr_context* ctx) {
            const uint32_t words[3] = {static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                                       static_cast<uint32_t>(ctx->r7)};
            const uint32_t mask = fixed_mask != 0 ? fixed_mask : word(rdram, static_cast<uint32_t>(ctx->r29) + 0x10);
            hand_triple(rdram, static_cast<uint32_t>(ctx->r4), words, mask);
        };
    };
    vec5c_by_mask.on_call(by_mask(0));
    // 0x3FFFF covers parts 0 to 17 and 0xFFFFFF parts 0 to 23. Both contain bit 0, so the model
    // gets the triple as well.
    vec5c_all.on_call(by_mask(0x3FFFF));
    vec5c_mask.on_call(by_mask(0xFFFFFF));
}

// Gives -1 for a model that has never been stepped, which keeps it apart from one standing at
// frame 0. The lookup adds no entry.
int AnimationStandIns::frame_of(uint32_t model) const {
    const auto found = playing_.find(model);
    return found == playing_.end() ? -1 : found->second.frame;
}

// ---- NeighbourStandIns ----------------------------------------------------------------------

NeighbourStandIns::NeighbourStandIns(bool stand_in_modes) {
    // The placement routine is always replaced, the five movement modes only on request; without
    // them their real routines run.
    placement = std::make_unique<testbench::PatchedEntryFake>(0x80216550, func_80216550_5C7550);
    if (stand_in_modes) {
        crawl = std::make_unique<testbench::PatchedEntryFake>(0x801E95D4, velquora::section_17::update_crawl_states);
        ledge = std::make_unique<testbench::PatchedEntryFake>(0x801EACA4, velquora::section_17::update_ledge_hang_states);
        orbit = std::make_unique<testbench::PatchedEntryFake>(0x801EB7A8, velquora::section_17::update_orbit_sequence_states);
        slope = std::make_unique<testbench::PatchedEntryFake>(0x801EEC58, velquora::section_17::slope_slide_mode);
        climb = std::make_unique<testbench::PatchedEntryFake>(0x801ED72C, velquora::section_17::climb_mode);
    }
    for (auto& [name, fake] : all()) {
        // Copied into a plain pointer that the callback can keep after this loop pass ends; it
        // also serves as the key under which the fake's flags are stored.
        testbench::RecordingFake* f = fake;
        fake->on_call([this, f](uint8_t* rdram, zephr_context*) {
            // The control flags are saved at the moment of the call, because the routine under
            // test may change them before it returns.
            flags_[f].push_back(zephr::load_u16(rdram, gs::address + gs::control_flags));
        });
    }
}

NeighbourStandIns::~NeighbourStandIns() {
    placement.reset();
    testbench::register_fake(0x80216550, func_80216550_5C7550);
    if (crawl) {
        crawl.reset();
        testbench::register_fake(0x801E95D4, velquora::section_17::update_crawl_states);
    }
    if (ledge) {
        ledge.reset();
        testbench::register_fake(0x801EACA4, velquora::section_17::update_ledge_hang_states);
    }
    if (orbit) {
        orbit.reset();
        testbench::register_fake(0x801EB7A8, velquora::section_17::update_orbit_sequence_states);
    }
    if (slope) {
        slope.reset();
        testbench::register_fake(0x801EEC58, velquora::section_17::slope_slide_mode);
    }
    if (climb) {
        climb.reset();
        testbench::register_fake(0x801ED72C, velquora::section_17::climb_mode);
    }
}

// Lists the modes that exist, then the nine services, with names for use in messages. The pointers
// are not owning and stay valid only as long as this object and its fakes do.
std::vector<std::pair<const char*, testbench::RecordingFake*>> NeighbourStandIns::all() {
    std::vector<std::pair<const char*, testbench::RecordingFake*>> fakes;
    if (crawl) fakes.push_back({"crawl", crawl.get()});
    if (ledge) fakes.push_back({"ledge", ledge.get()});
    if (orbit) fakes.push_back({"orbit", orbit.get()});
    if (slope) fakes.push_back({"slope", slope.get()});
    if (climb) fakes.push_back({"climb", climb.get()});
    const std::vector<std::pair<const char*, testbench::RecordingFake*>> services{
        {"placement", placement.get()},
        {"part_points", &part_points},
        {"request_byte", &request_byte},
        {"start_combatant", &start_combatant},
        {"reset_combatant", &reset_combatant},
        {"spot_is_clear", &spot_is_clear},
        {"camera_goal", &camera_goal},
        {"camera_state_code", &camera_state_code},
        {"camera_byte_29a", &camera_byte_29a}};
    for (const auto& entry : services)
        fakes.push_back(entry);
    return fakes;
}

// Returns one halfword per recorded call, in call order. A fake that was never called gives a
// shared empty list, so the caller always receives a valid reference.
const std::vector<uint16_t>& NeighbourStandIns::flags_at_calls(const testbench::RecordingFake& fake) const {
    static const std::vector<uint16_t> none;
    const auto found = flags_.find(&fake);
    return found == flags_.end() ? none : found->second;
}

// ---- Character ------------------------------------------------------------------------

uint32_t Character::player_record(const testbench::GuestMemory& mem) const {
    // Looked up in guest memory on each use, so it follows the object if a test gives it another
    // record.
    return mem.u32(objects[0] + game_object::large_record);
}

uint32_t Character::camera_record(const testbench::GuestMemory& mem) const {
    return mem.u32(camera_object + game_object::large_record);
}

// ---- the fixture ---------------------------------------------------------------------------

void Section17Test::SetUp() {
    ResidentSectionsTest::SetUp();
    // Starts from an empty set of section fakes, before this fixture installs its own.
    testbench::clear_section_fakes();
    map_second_segment();
    for (uint16_t section : {14, 17, 35, 153}) announce_section(section);
    testbench::write_angle_tables(rdram());
    data.write(mem);
    // The segment's random scale, as the game's data holds it.
    mem.write_f64(g::rng_scale, 1.0 / 4535.0);
    animation = std::make_unique<AnimationStandIns>();
    world = std::make_unique<BoxWorld>();
    neighbours = std::make_unique<NeighbourStandIns>();
    // The character's tasks and objects are taken from the pool, so the pool must exist first.
    build_task_pool();
    build_character();
}

void Section17Test::TearDown() {
    neighbours.reset();
    world.reset();
    animation.reset();
    kind_setups_.clear();
    testbench::clear_section_fakes();
    ResidentSectionsTest::TearDown();
}

// Connects a section number with its ROM address, load address and size. Any other number fails
// the test, but FAIL returns from this helper only, and the caller runs on.
void Section17Test::announce_section(uint16_t section) {
    switch (section) {
    case 14: return load_overlay(velquora::section_14::rom, velquora::section_14::link_address, velquora::section_14::size);
    case 17: return load_overlay(velquora::section_17::rom, velquora::section_17::link_address, velquora::section_17::size);
    case 35: return load_overlay(velquora::section_35::rom, velquora::section_35::link_address, velquora::section_35::size);
    case 153:
        return load_overlay(velquora::section_153::rom, velquora::section_153::link_address, velquora::section_153::size);
    default: FAIL() << "the rig does not load section " << section;
    }
}

void Section17Test::load_overlay(uint32_t rom, uint32_t ram, uint32_t size) {
    // The range is emptied before the new load is announced, so nothing registered for an earlier
    // section remains over these addresses.
    zephr::evict_load_range(ram, size);
    zephr::announce_load(rom, ram, size);
}

// Prepares the heap and then lets the game's own routine set up the task system, so that tasks and
// objects are made by the real allocator with the real record layouts.
void Section17Test::build_task_pool() {
    // Kind 1's set-up routine belongs to the drawing code; the rig's objects
    // need nothing from it.
    kind_setups_.push_back(std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{6, 0x80007BD0}));
    testbench::init_game_heap(rdram(), &ctx, heap_start, heap_size);
    testbench::call_guest(rdram(), &ctx, s6::init_task_system_address,
                          {pool_tasks, pool_objects, uint32_t{4}, pool_large_records, pool_small_records});
    mem.write_u32(task_globals::task_root + game_task::priority, 0xFFFFFFFF);
    mem.write_u32(task_globals::object_root + game_object::key, 0xFFFFFFFF);
}

// Creates the character's task with its parts, the camera's task with one object, a blank model
// and the pad, then links them through the task fields and the game state pointers that the
// routines follow.
void Section17Test::build_character() {
    const auto descriptor = [this](uint32_t id, uint32_t priority, uint32_t state) {
        // Descriptors are handed out 0x20 bytes apart from one running address that
        // build_layer_parents also uses, so none overwrites another.
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x20;
        mem.write_words(d, {id, priority, 0, state, 0});
        return d;
    };
    const auto object_descriptor = [this](uint32_t id, uint32_t key) {
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x20;
        mem.write_u32(d + object_descriptor::id, id);
        mem.write_u32(d + object_descriptor::key, key);
        mem.write_u16(d + object_descriptor::pass_mask, 0x0003);
        mem.write_u16(d + object_descriptor::kind, 1);
        mem.write_u32(d + object_descriptor::kind_data, 0);
        return d;
    };
    Character& c = character;
    c.task = call_u32(s6::create_root_task_address, {descriptor(0x17, 20, character_handler)});
    c.camera_task = call_u32(s6::create_root_task_address, {descriptor(0x11, 10, 0)});
    // A failed ASSERT leaves just this function. SetUp still returns normally, so later errors in
    // the same test may merely follow from this one.
    ASSERT_NE(c.task, 0u);
    ASSERT_NE(c.camera_task, 0u);
    for (int i = 0; i < part_count; ++i) {
        c.objects[i] = call_u32(s6::create_object_address, {c.task, object_descriptor(0x100u + static_cast<uint32_t>(i), 0x10)});
        ASSERT_NE(c.objects[i], 0u);
        // The kind's large record is needed by almost everything else in the rig: position and yaw
        // are stored in it, and so are the parts' triples.
        ASSERT_NE(mem.u32(c.objects[i] + game_object::large_record), 0u);
    }
    c.camera_object = call_u32(s6::create_object_address, {c.camera_task, object_descriptor(0x200, 0x08)});
    ASSERT_NE(c.camera_object, 0u);
    c.model = model_address;
    // Clears all 0x80 bytes, so that fields no test sets read as zero and nothing is carried over.
    for (uint32_t i = 0; i < model_size; i += 4) mem.write_u32(c.model + i, 0);
    mem.write_u16(c.model + 0x0C, part_count);
    mem.write_u32(c.task + 0x5C, c.model);
    mem.write_u32(c.task + 0x68, pad_address);
    mem.write_u32(gs::address + gs::character_task, c.task);
    mem.write_u32(gs::address + gs::player_object, c.objects[0]);
    mem.write_u32(gs::address + gs::camera_object, c.camera_object);
    // This writes through character.model, and set_player below through object 0, so both can come
    // only after the assignments above.
    set_motion(0x1680041);
    set_player(10.0f, 0.0f, 20.0f, 0);
    // The camera behind the player, looking along +z.
    const uint32_t camera = c.camera_record(mem);
    // The eye is 60 units behind the player on z and 25 above the target, which lies 5 units above
    // the player's position.
    const float eye[3] = {10.0f, 30.0f, -40.0f}, target[3] = {10.0f, 5.0f, 20.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        mem.write_f32(camera + 0x30 + 4 * k, eye[k]);
        mem.write_f32(camera + 0x3C + 4 * k, target[k]);
    }
    set_pad(0, 0, 0, 0);
}

// Creates four tasks without handlers, with ids 0x3C0 to 0x3C3 in the order of the list, and
// stores them where the game state keeps its parent tasks. Code that attaches new tasks to these
// parents then has real ones to use, and children_of can list the result.
Section17Test::LayerParents Section17Test::build_layer_parents() {
    LayerParents p;
    uint32_t id = 0x3C0;
    for (uint32_t* parent : {&p.area_root, &p.layer3, &p.layer1, &p.layer7}) {
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x20;
        mem.write_words(d, {id++, 5, 0, 0, 0});
        *parent = call_u32(s6::create_root_task_address, {d});
        EXPECT_NE(*parent, 0u);
    }
    mem.write_u32(gs::address + gs::area_root_task, p.area_root);
    mem.write_u32(gs::address + gs::descriptor_task, p.layer3);
    mem.write_u32(gs::address + gs::character_task_4c, p.layer1);
    mem.write_u32(gs::address + gs::character_task_50, p.layer7);
    return p;
}

void Section17Test::write_descriptor(uint32_t at, uint32_t id, uint32_t priority, uint32_t state_handler) {
    mem.write_words(at, {id, priority, 0, state_handler, 0});
}

// Replaces the nearest-surface cast by a query of the box world. The cast is logged as
// skip_surfaces_1, so the same hidden_from bit applies and the log does not tell the two routines
// apart. The patch lasts as long as the returned pointer, which must not outlive the fixture.
std::unique_ptr<testbench::PatchedEntryFake> Section17Test::nearest_cast_from_world() {
    auto nearest = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, velquora::section_11::raycast_nearest_any_surface);
    nearest->on_call([this](uint8_t* rdram_, zephr_context* c) {
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        const float from[3] = {c->f12.fl, c->f14.fl, std::bit_cast<float>(static_cast<uint32_t>(c->r6))};
        const float to[3] = {std::bit_cast<float>(static_cast<uint32_t>(c->r7)),
                             std::bit_cast<float>(zephr::load_u32(rdram_, sp + 0x10)),
                             std::bit_cast<float>(zephr::load_u32(rdram_, sp + 0x14))};
        c->r2 = world->cast(rdram_, Cast::skip_surfaces_1, from, to) ? 1 : 0;
    });
    return nearest;
}

void Section17Test::write_model_object_descriptor() {
    namespace g = velquora::globals;
    mem.write_u32(g::object_b_descriptor + 0x0, 0x0527);
    mem.write_u32(g::object_b_descriptor + 0x4, 0x20);
    mem.write_u16(g::object_b_descriptor + 0x8, 0x0001);
    mem.write_u16(g::object_b_descriptor + 0xA, 12);
    mem.write_u32(g::object_b_descriptor + 0xC, 0);
}

// Lays out a bank as the table refers to it: the entry for the type points to a record, which
// points to the id list and the offset list. Just the first id is written. The eight offsets are
// 0x10, 0x110 and so on up to 0x710, so each entry can be told from the others.
void Section17Test::write_type_bank(uint32_t type, uint32_t record, uint32_t ids, uint32_t offsets, uint16_t resource) {
    namespace g = velquora::globals;
    mem.write_u32(g::bank_table + 4 * type, record);
    mem.write_u32(record, ids);
    mem.write_u32(record + 4, offsets);
    mem.write_u16(ids, resource);
    for (uint32_t i = 0; i < 8; ++i) mem.write_u32(offsets + 4 * i, 0x100 * i + 0x10);
}

// Walks the sibling list in its stored order until a null link; a task without children gives an
// empty list.
std::vector<uint32_t> Section17Test::children_of(uint32_t task) const {
    std::vector<uint32_t> children;
    for (uint32_t c = mem.u32(task + game_task::first_child); c != 0; c = mem.u32(c + game_task::next))
        children.push_back(c);
    return children;
}

// Stick values are stored as 16-bit two's complement, so -1 becomes 0xFFFF. The pad keeps these
// values until the next call; a press lasts until it is overwritten.
void Section17Test::set_pad(uint16_t held, uint16_t pressed, int16_t stick_x, int16_t stick_y) {
    mem.write_u16(pad_address + 2, held);
    mem.write_u16(pad_address + 4, pressed);
    mem.write_u16(pad_address + 6, static_cast<uint16_t>(stick_x));
    mem.write_u16(pad_address + 8, static_cast<uint16_t>(stick_y));
}

// One game frame: the pad first, because the handlers read it, then the task walk, then the
// optional movement. Moving last means that a velocity set by a handler takes effect in the same
// frame.
void Section17Test::frame(uint16_t held, uint16_t pressed, int16_t stick_x, int16_t stick_y) {
    set_pad(held, pressed, stick_x, stick_y);
    call(s6::run_task_tree_address);
    if (!move_by_velocity) return;
    const uint32_t record = character.player_record(mem);
    for (uint32_t k = 0; k < 3; ++k)
        mem.write_f32(record + 4 + 4 * k, mem.f32(record + 4 + 4 * k) + mem.f32(character.task + 0x40 + 4 * k));
}

// Uses the fuller movement pass with gravity and ground. If move_by_velocity were on as well, the
// velocity would be added twice in a frame.
void Section17Test::frame_and_move(uint16_t held, uint16_t pressed, int16_t stick_x, int16_t stick_y) {
    frame(held, pressed, stick_x, stick_y);
    movement.run(mem, character);
}

// A simple model of the game's movement after the handlers have run: sideways motion, launch,
// gravity and landing. It shares the velocity at +0x40 to +0x48 and the ground bit 0x4 at +0x30 of
// the task with the routines under test.
void MovementPass::run(testbench::GuestMemory& mem, const Character& character) const {
    const uint32_t record = character.player_record(mem);
    const uint32_t task = character.task;
    const uint32_t state = mem.u32(character.model + 0x1C);
    // In these motions the pass does nothing at all: position, velocity and ground bit stay as the
    // handlers left them.
    for (uint32_t held : held_states)
        if (state == held) return;
    float vy = mem.f32(task + 0x44);
    // The byte at +0x3F requests a jump. It is cleared as soon as it is used, so the launch speed
    // is given once and not in every frame of the motion.
    if (state == 0x168004C && mem.u8(task + 0x3F) != 0) {
        vy = launch;
        mem.write_u8(task + 0x3F, 0);
    }
    const float x = mem.f32(record + 4) + mem.f32(task + 0x40);
    const float z = mem.f32(record + 0xC) + mem.f32(task + 0x48);
    mem.write_f32(record + 4, x);
    mem.write_f32(record + 0xC, z);
    const float y = mem.f32(record + 8);
    // A rising player does not count as standing, even if the ground bit is still set; otherwise a
    // launch would be cancelled in its first frame.
    const bool was_on_ground = (mem.u32(task + 0x30) & 0x4) != 0 && vy <= 0.0f;
    float ny = y;
    // Standing on the ground skips gravity, but the height is compared at the new z, so walking
    // over an edge starts a fall in the same frame.
    if (!was_on_ground || y > ground(z)) {
        // Gravity is taken off before the move, so the first frame of a jump rises by launch minus
        // gravity, and a fall from rest begins with a drop of one gravity step.
        vy -= gravity;
        ny = y + vy;
    }
    const float floor_y = ground(z);
    // Reaching or passing the floor puts the player exactly on it, stops the vertical speed and
    // sets the ground bit. This also lifts a player who walked up a slope and is now below the
    // ground.
    if (ny <= floor_y) {
        ny = floor_y;
        vy = 0.0f;
        mem.write_u32(task + 0x30, mem.u32(task + 0x30) | 0x4);
    } else {
        mem.write_u32(task + 0x30, mem.u32(task + 0x30) & ~0x4u);
    }
    mem.write_f32(record + 8, ny);
    mem.write_f32(task + 0x44, vy);
}

void Section17Test::set_motion(uint32_t id, uint16_t frame, uint16_t flags, float rate) {
    mem.write_u32(character.model + 0x1C, id);
    mem.write_u16(character.model + 0x20, frame);
    mem.write_u16(character.model + 0x22, flags);
    mem.write_f32(character.model + 0x24, rate);
}

uint32_t Section17Test::motion_id() const { return mem.u32(character.model + 0x1C); }
uint16_t Section17Test::motion_flags() const { return mem.u16(character.model + 0x22); }

// Leaves the vertical speed at +0x44 as it was.
void Section17Test::set_velocity(float x, float z) {
    mem.write_f32(character.task + 0x40, x);
    mem.write_f32(character.task + 0x48, z);
}
float Section17Test::velocity_x() const { return mem.f32(character.task + 0x40); }
float Section17Test::velocity_z() const { return mem.f32(character.task + 0x48); }

void Section17Test::set_player(float x, float y, float z, int16_t yaw) {
    const uint32_t record = character.player_record(mem);
    mem.write_f32(record + 4, x);
    mem.write_f32(record + 8, y);
    mem.write_f32(record + 0xC, z);
    mem.write_u16(record + 0x12, static_cast<uint16_t>(yaw));
}
int16_t Section17Test::player_yaw() const { return mem.s16(character.player_record(mem) + 0x12); }
uint32_t Section17Test::work_flags() const { return mem.u32(character.task + 0x2C); }

// Finds a starting seed by trying the game's own generator on each value from 0 to 4534, so a test
// can fix a random choice without knowing the formula.
uint16_t Section17Test::seed_rng_for(uint32_t range, int32_t value) {
    for (uint32_t seed = 0; seed < 4535; ++seed) {
        mem.write_u16(gs::address + gs::rng_seed, static_cast<uint16_t>(seed));
        if (call(velquora::section_11::rng_next_address, {range}).v0_s32() == value) {
            // The trial call may have moved the seed on, so it is stored again; the next draw with
            // this range then gives the wanted value.
            mem.write_u16(gs::address + gs::rng_seed, static_cast<uint16_t>(seed));
            return static_cast<uint16_t>(seed);
        }
    }
    // Reached when no seed gives the value, for instance when it lies outside the range. The test
    // is marked as failed but runs on with the returned 0.
    ADD_FAILURE() << "no seed gives " << value;
    return 0;
}

std::string Section17Test::unexpected_changes(const testbench::MemorySnapshot& before,
                                              std::vector<testbench::GuestRange> allowed) const {
    // Collecting a task's objects rewrites this array, so its 100 words are allowed for every
    // caller. The list is taken by value, and the additions do not reach the test's own copy.
    allowed.push_back({velquora::kernel::task_globals::task_object_array, 4 * 100});
    allowed.push_back({static_cast<uint32_t>(ctx.r29), 0x40});  // the caller's outgoing argument words
    return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
}

testbench::CallResult Section17Test::call_state(uint32_t address, uint32_t model_result) {
    // The state routines work on the object array passed to them, so it is filled from the
    // character's task immediately before the call.
    call(s6::collect_task_objects_address, {character.task});
    return call(address, {character.task, uint32_t{velquora::kernel::task_globals::task_object_array}, character.model,
                          model_result});
}

// The same call with a fifth argument, which no longer fits the four argument registers and so
// goes on the stack.
testbench::CallResult Section17Test::call_state(uint32_t address, uint32_t model_result, uint32_t fifth_word) {
    call(s6::collect_task_objects_address, {character.task});
    return call(address, {character.task, uint32_t{velquora::kernel::task_globals::task_object_array}, character.model,
                          model_result, fifth_word});
}

}  // namespace section17_rig
