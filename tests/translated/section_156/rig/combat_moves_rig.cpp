#include "combat_moves_rig.h"

#include <bit>

#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace section156_rig {

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// The first four arguments travel in r4 to r7, so the fifth lies at offset 0x10 from the stack
// pointer and the sixth at 0x14.
uint32_t stack_arg(const uint8_t* rdram, const zephr_context* ctx, uint32_t offset) {
    return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}
// A task other than the one at gs + 0xDC counts as the second fighter; nothing checks that it
// really is.
uint32_t record_of_task(const uint8_t* rdram, uint32_t task) {
    return zephr::load_u32(rdram, gs + 0xDC) == task ? fight_test::record_a : fight_test::record_b;
}

}  // namespace

ModelMotion::ModelMotion()
    : blend(s6::blend_model_animation_address, s6::blend_model_animation),
      step(s6::animate_model_address, s6::animate_model) {
    // The callbacks keep a pointer to this object, so it must stay at its address while they are
    // installed.
    blend.on_call([this](uint8_t* rdram, zephr_context* ctx) {
        const auto model = static_cast<uint32_t>(ctx->r5);
        const uint32_t frames = stack_arg(rdram, ctx, 0x14) & 0xFFFF;
        // The count includes the present call. With 3 frames the first two calls answer 0 and the
        // third writes the motion; with 0 frames the first call already does.
        const uint32_t done = ++blended_[model];
        if (done < frames) {
            ctx->r2 = 0;
            return;
        }
        // Starts the model's next blend from zero; otherwise it would complete too early.
        blended_[model] = 0;
        zephr::store_u32(rdram, model + 0x1C, static_cast<uint32_t>(ctx->r6));
        // This one word fills both halfwords that the step reads, the frame at +0x20 and the flags
        // at +0x22.
        zephr::store_u32(rdram, model + 0x20, static_cast<uint32_t>(ctx->r7));
        zephr::store_u32(rdram, model + 0x24, stack_arg(rdram, ctx, 0x10));
        ctx->r2 = 1;
    });
    step.on_call([this](uint8_t* rdram, zephr_context* ctx) {
        const auto model = static_cast<uint32_t>(ctx->r5);
        const uint32_t id = zephr::load_u32(rdram, model + 0x1C);
        const uint16_t flags = zephr::load_u16(rdram, model + 0x22);
        uint16_t frame = zephr::load_u16(rdram, model + 0x20);
        const uint16_t last = last_frame.count(id) != 0 ? last_frame.at(id) : default_last_frame;
        int32_t ended = 0;
        // The backward flag is tested first, so it wins over the looping flags. At frame 0 the
        // motion stays there and goes on answering 1.
        if ((flags & 0x0002) != 0) {
            if (frame > 0) --frame;
            ended = frame == 0 ? 1 : 0;
        } else if ((flags & 0x0300) != 0) {
            // The wrap comes one frame early: with a last frame of 6, frame 5 is followed by 0,
            // and ended stays 0.
            frame = static_cast<uint16_t>(frame + 1 >= last ? 0 : frame + 1);
        } else {
            // Frame 5 of 6 steps to 6 and answers 1; further calls hold the frame at 6 and answer
            // 1 again.
            if (frame < last) ++frame;
            ended = frame >= last ? 1 : 0;
        }
        zephr::store_u16(rdram, model + 0x20, frame);
        ctx->r2 = ended;
    });
}

// The entries of real functions are taken over for as long as this object lives, so calls to them
// land in the recorders. The two held by pointer can be released singly, which gives a test the
// real function back.
CombatNeighbours::CombatNeighbours()
    : move(velquora::section_156::spawn_move_effect_address, velquora::section_156::spawn_move_effect),
      reaction(velquora::section_156::start_reaction_camera_shot_address, velquora::section_156::start_reaction_camera_shot),
      face_side(s20::face_side_direction_address, s20::face_side_direction),
      character_request(s20::make_character_motion_request_address, s20::make_character_motion_request),
      character_index(s20::find_character_motion_index_address, s20::find_character_motion_index),
      cast(s11::raycast_nearest_skip_surfaces_1_address, s11::raycast_nearest_skip_surfaces_1) {
    namespace s156 = velquora::section_156;
    push_from_strike = std::make_unique<testbench::PatchedEntryFake>(s156::push_opponent_from_strike_address, s156::push_opponent_from_strike);
    contact_feedback = std::make_unique<testbench::PatchedEntryFake>(s156::strike_contact_feedback_address, s156::strike_contact_feedback);
    character_request.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const auto out = static_cast<uint32_t>(ctx->r4);
        const uint32_t record = record_of_task(rdram, static_cast<uint32_t>(ctx->r5));
        // Both bits, 5 and 6, must be set; one alone does not mirror.
        const bool mirror = ((zephr::load_u8(rdram, record + 0x31) >> 5) & 3) == 3;
        zephr::store_u32(rdram, out, character_motion_id(static_cast<uint32_t>(ctx->r6) & 0xFF));
        zephr::store_u16(rdram, out + 4, 0);
        zephr::store_u16(rdram, out + 6, mirror ? 0x0010 : 0);
        zephr::store_f32(rdram, out + 8, zephr::load_f32(rdram, record + 0x10));
    });
    character_index.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t id = zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x1C);
        // Both the bank and the range must fit: 0x01A00005 answers 5, while 0x01A00026, index 38,
        // answers 255.
        ctx->r2 = (id & 0xFFFF0000u) == character_motion_bank && (id & 0xFFFF) < 38 ? static_cast<int32_t>(id & 0xFFFF) : 255;
    });
}

// The base rig comes first because the objects, tasks and records used here are its own. Both pads
// and all tables are then cleared, so that nothing from outside the test reaches the handlers.
void CombatMovesTest::SetUp() {
    Section156Test::SetUp();
    model_motion = std::make_unique<ModelMotion>();
    combat = std::make_unique<CombatNeighbours>();
    mem.write_u32(object_a + 0x18, task_a);  // the owning task, which the part-value services follow
    mem.write_u32(object_b + 0x18, task_b);
    mem.write_u32(task_a + 0x68, pad_of(task_a));
    mem.write_u32(task_b + 0x68, pad_of(task_b));
    for (uint32_t i = 0; i < 12; i += 4) {
        mem.write_u32(pad_of(task_a) + i, 0);
        mem.write_u32(pad_of(task_b) + i, 0);
    }
    for (uint32_t a = 0x80385650; a < 0x803856A0; a += 4) mem.write_u32(a, 0);
    for (uint32_t a = 0x80385E50; a < 0x80386440; a += 4) mem.write_u32(a, 0);
    for (uint32_t a = descriptor(0); a < descriptor(64); a += 4) mem.write_u32(a, 0);
    // An empty list still writes the end marker, so a search through the table stops at its first
    // entry.
    write_strike_table({});
    write_mirror_pairs({});
}

void CombatMovesTest::TearDown() {
    combat.reset();
    model_motion.reset();
    Section156Test::TearDown();
}

void CombatMovesTest::write_strike_table(const std::vector<StrikeEntry>& entries, uint32_t at) {
    for (const StrikeEntry& e : entries) {
        // Clears the whole entry first, because the fields below leave the bytes at +0xA and +0xB
        // unwritten.
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
        mem.write_u8(at + 0, e.action);
        mem.write_u8(at + 1, e.slot);
        mem.write_u8(at + 2, e.flip);
        mem.write_u8(at + 3, e.level);
        mem.write_u16(at + 4, e.start);
        mem.write_u16(at + 6, e.end);
        mem.write_u16(at + 8, e.blend);
        mem.write_f32(at + 0xC, e.reach);
        mem.write_u32(at + 0x10, e.strike);
        mem.write_u32(at + 0x14, e.follow_through);
        mem.write_u32(at + 0x18, e.recovery);
        mem.write_u32(at + 0x1C, e.counter);
        at += 32;
    }
    // The marker takes the place of the next entry's action, so 87 cannot serve as the action of a
    // real entry.
    mem.write_u8(at, 87);
}

void CombatMovesTest::write_mirror_pairs(const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
    uint32_t at = mirror_pairs;
    for (const auto& [a, b] : pairs) {
        mem.write_u8(at, a);
        mem.write_u8(at + 1, b);
        at += 2;
    }
    mem.write_u8(at, 87);
    mem.write_u8(at + 1, 0);
}

void CombatMovesTest::write_request(uint32_t at, uint32_t id, uint16_t flags, float speed) {
    mem.write_u32(at, id);
    mem.write_u16(at + 4, 0);
    mem.write_u16(at + 6, flags);
    mem.write_f32(at + 8, speed);
}

void CombatMovesTest::write_descriptor(uint32_t k, uint32_t id, uint32_t next, uint16_t start_frame, uint16_t flags) {
    const uint32_t at = descriptor(k);
    mem.write_u32(at, id);
    mem.write_u16(at + 4, flags);
    mem.write_u16(at + 6, 0);
    mem.write_u32(at + 8, next);
    mem.write_u16(at + 0xC, start_frame);
    mem.write_u16(at + 0xE, 0);
}

// Builds a linked list behind the root object, which counts as part 0. Each object is zeroed
// before its predecessor points to it, so the last one keeps a zero link and ends the list.
// Whatever followed the root object before is dropped from the list.
void CombatMovesTest::give_parts_to_a() {
    uint32_t previous = object_a;
    for (uint32_t i = 1; i < part_count; ++i) {
        const uint32_t object = 0x80310000 + 0x40 * i;
        for (uint32_t k = 0; k < 0x40; k += 4) mem.write_u32(object + k, 0);
        for (uint32_t k = 0; k < 0x80; k += 4) mem.write_u32(part_kind_record(i) + k, 0);
        mem.write_u32(object + 0x2C, part_kind_record(i));
        mem.write_u32(object + 0x18, task_a);
        mem.write_u32(previous + 0x10, object);
        previous = object;
    }
    mem.write_u16(model_a + 0x0C, static_cast<uint16_t>(part_count));
}

void CombatMovesTest::write_limb_parts() {
    for (uint32_t i = 0; i < 8; ++i) mem.write_u16(limb_parts + 2 * i, static_cast<uint16_t>(20 + i));
}

// The state stays on the pad until the next call, so a test that wants a single press must clear
// it itself. Negative stick values are stored as their 16-bit pattern, -1 as 0xFFFF.
void CombatMovesTest::press(uint32_t task, uint16_t pressed, uint16_t held, int16_t x, int16_t y) {
    mem.write_u16(pad_of(task) + 2, held);
    mem.write_u16(pad_of(task) + 4, pressed);
    mem.write_u16(pad_of(task) + 6, static_cast<uint16_t>(x));
    mem.write_u16(pad_of(task) + 8, static_cast<uint16_t>(y));
}

// Replaces one bit field and keeps the rest of the word. Shift 5 and width 2 give the mask 0x60,
// and a value too wide for the field loses its upper bits: 5 becomes 0xA0, of which 0x20 remains.
// The width must stay below 32, since a 32-bit shift by 32 is undefined.
void CombatMovesTest::set_status(uint32_t record, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << shift;
    mem.write_u32(record + 0x30, (mem.u32(record + 0x30) & ~mask) | ((value << shift) & mask));
}

}  // namespace section156_rig
