// The event actors' family harness: every generated member runs through
// get_function with its actor's rows, memory-diff checked, touching only its
// rows' words (and the stack).
#include <bit>
#include <cstdio>
#include <string>

#include "actor_harness.h"

namespace actor_test {
namespace {

using actors::Role;

// Builds one test per entry of rows::members, named by actor number and address. The body switches
// on the member's role, plants the words its row names, runs the guest routine and checks its
// result, the arguments recorded by the patched callees and the words it wrote. Where memory is
// diffed, the snapshot comes after the planting and right before the call, so the set-up does not
// count as a change. A row field of 0 mostly means that the actor lacks that word, and its check
// is then left out.
std::string member_name(const testing::TestParamInfo<actors::Member>& info) {
    // Actor 15 at 0x801D3750 gives actor15_801D3750, 16 characters and the terminator, well inside
    // the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "actor%02u_%08X", info.param.actor->actor, info.param.address);
    return text;
}

class FamilyMembers : public ActorTest, public testing::WithParamInterface<actors::Member> {
protected:
    const actors::ActorRow& a() const { return *GetParam().actor; }
    // The mailbox is two words, each a message pointer or 0: the untimed motion first, the timed
    // one 4 bytes on.
    uint32_t timed() const { return a().mailbox + 4; }
};

TEST_P(FamilyMembers, RunsItsRoleOnItsOwnWords) {
    const actors::Member m = GetParam();
    const actors::ActorRow& row = *m.actor;
    // Kept for the check after the switch: whichever role runs, the guest code must hand the stack
    // pointer back unchanged.
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    switch (m.role) {
    case Role::create: {
        // Non-zero fill makes the clearing visible. Entries of 0 are unused and must be skipped,
        // or the fill would go to address 0.
        for (uint32_t w : row.create_zero)
            if (w != 0) mem.write_u32(w, 0xAAAA);
        mem.write_words(row.mailbox, {0x11, 0x22});
        mem.write_u32(flicker_word, 0x12345678);
        // With the option word at 0 the create call is expected to pass row.bank.
        if (row.bank_option != 0) mem.write_u32(row.bank_option, 0);
        // Empties the registry before the snapshot, so that this actor's registration is the first
        // and the count becomes 1.
        call(s60::reset_actor_registry_address);
        const MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(m.address, {task, object_array}), task);
        std::vector<GuestRange> allowed = {{row.mailbox, 8}, {row.done, 4}};
        if (row.task != 0) {
            EXPECT_EQ(mem.u32(row.task), task);
            allowed.push_back({row.task, 4});
        }
        for (uint32_t w : row.create_zero)
            if (w != 0) {
                EXPECT_EQ(mem.u32(w), 0u) << std::hex << w;
                allowed.push_back({w, 4});
            }
        // The OR is 0 only when both mailbox words are 0.
        EXPECT_EQ(mem.u32(row.mailbox) | mem.u32(row.mailbox + 4), 0u);
        EXPECT_EQ(mem.u32(row.done), 1u);
        ASSERT_EQ(create_task->calls().size(), 1u);
        const auto& c = create_task->calls()[0];
        EXPECT_EQ(c.a0, task);
        EXPECT_EQ(c.a1, row.bank);
        EXPECT_EQ(c.a2, 0u);
        EXPECT_EQ(c.a3, 4u);
        // The fifth argument travels on the stack: the routine that waits for the model.
        EXPECT_EQ(c.stack[0], row.wait);
        // An actor that doesn't restart the flicker must leave the planted value alone.
        EXPECT_EQ(mem.u32(flicker_word), row.restarts_flicker ? 0u : 0x12345678u);
        if (row.restarts_flicker) allowed.push_back({flicker_word, 4});
        if (row.registers) {
            EXPECT_EQ(mem.u32(0x801DAAFC), 1u);
            EXPECT_EQ(mem.u32(0x801E07A0), task);
            for (uint32_t k = 0; k < 11; ++k) EXPECT_EQ(mem.u32(0x801E07A4 + 4 * k), row.registration[k]) << k;
            allowed.push_back({0x801DAAFC, 4});
            // The task and eleven words make 48 bytes. The range covers 68, so the last 20 may
            // change without being compared.
            allowed.push_back({0x801E07A0, 68});
            if (row.registry_id != 0) {
                EXPECT_EQ(mem.u32(row.registry_id), 1u);
                allowed.push_back({row.registry_id, 4});
            }
        }
        EXPECT_EQ(unexpected(before, allowed), "");
        break;
    }
    case Role::wait_model:
    case Role::wait_model_once: {
        // No model yet: the waiting routine must set no parts. The plain variant installs itself
        // again as handler, the once variant makes no handler call.
        mem.write_u32(task + 0x24, 0);
        MemorySnapshot before(rdram());
        call(m.address, {task, object_array});
        EXPECT_EQ(handler.calls().size(), m.role == Role::wait_model ? 1u : 0u);
        if (!handler.calls().empty()) {
            EXPECT_EQ(handler.calls()[0].a1, m.address);
        }
        EXPECT_TRUE(set_40->calls().empty() && set_44->calls().empty());
        EXPECT_EQ(unexpected(before, {}), "");
        // Drops the first half's record, so that the count of 1 below belongs to the second call
        // alone.
        handler.clear_calls();
        mem.write_u32(task + 0x24, object(0));
        if (row.alt_parts_option != 0) mem.write_u32(row.alt_parts_option, 0);
        before = MemorySnapshot(rdram());
        call(m.address, {task, object_array});
        // Each setter records its own calls, so each needs its own position. Entries of kinds
        // 0x40, 0x44, 0x40 are matched with calls 0 and 1 of set_40 and call 0 of set_44. The
        // order between the two setters is not checked.
        size_t at40 = 0, at44 = 0;
        for (const actors::ModelEntry& e : row.entries) {
            if (e.kind_word == 0) continue;
            const auto& calls = e.kind_word == 0x40 ? set_40->calls() : set_44->calls();
            const size_t i = e.kind_word == 0x40 ? at40++ : at44++;
            ASSERT_LT(i, calls.size());
            EXPECT_EQ(calls[i].a0, task);
            EXPECT_EQ(calls[i].a1, e.bank);
            EXPECT_EQ(calls[i].a2, e.entry);
        }
        // The loop proves that each entry had its call; equal totals prove that there were no
        // further ones.
        EXPECT_EQ(set_40->calls().size(), at40);
        EXPECT_EQ(set_44->calls().size(), at44);
        ASSERT_EQ(handler.calls().size(), 1u);
        EXPECT_EQ(handler.calls()[0].a1, row.after_wait);
        EXPECT_EQ(unexpected(before, {}), "");
        break;
    }
    case Role::update: {
        // These extras start from a zero word and get no range in the allowed list below, so their
        // steps must leave memory alone. The registry step is the exception and gets its range
        // there.
        for (const actors::Extra& x : row.extras)
            if (x.step != actors::Step::none && x.step != actors::Step::registry) mem.write_u32(x.word, 0);
        if (row.gate != 0) mem.write_u32(row.gate, 0);
        // Three distinct words, so that the copy to row.motion can be recognised at its first and
        // last word.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(kind(1) + 0x5C + 4 * i, 0x100 + i);
        // The bit patterns of 1.0, 2.0 and 3.0; the last one is looked for at row.position + 8.
        mem.write_words(model_point, {0x3F800000, 0x40000000, 0x40400000});
        set_message(message, 7, 8, 9, 2.9f);
        set_message(message + 12, 17, 18, 19, -3.0f);
        mem.write_words(row.mailbox, {message, message + 12});
        // Held: only the handler again, the messages wait.
        MemorySnapshot before(rdram());
        call(m.address, {task, object_array});
        ASSERT_EQ(handler.calls().size(), 1u);
        EXPECT_EQ(handler.calls()[0].a1, m.address);
        EXPECT_EQ(unexpected(before, {}), "");
        // Released: the untimed motion goes to the parts, the timed one runs.
        release_actors();
        // The blend answers 0 for still running, then 1 for finished. The timed message must
        // therefore stay in the mailbox for one more frame.
        blend.script_returns({0, 1});
        before = MemorySnapshot(rdram());
        call(m.address, {task, object_array});
        // A row with a part mask goes through the masked call, which takes the mask as its fifth
        // argument.
        auto& vec = row.motion_mask != 0 ? vec5c_mask : vec5c_all;
        ASSERT_EQ(vec->calls().size(), 1u);
        EXPECT_EQ(vec->calls()[0].a0, object_array);
        EXPECT_EQ(vec->calls()[0].a1, 7u);
        // The message's second and third values share one word as halves: 8 << 16 | 9.
        EXPECT_EQ(vec->calls()[0].a2, 0x00080009u);
        EXPECT_EQ(vec->calls()[0].a3, std::bit_cast<uint32_t>(2.9f));
        if (row.motion_mask != 0) {
            EXPECT_EQ(vec->calls()[0].stack[0], row.motion_mask);
        }
        EXPECT_EQ(mem.u8(record + 0x76), 1u);
        // The untimed message is used up in the frame that delivers it, unlike the timed one.
        EXPECT_EQ(mem.u32(row.mailbox), 0u);
        ASSERT_EQ(blend.calls().size(), 1u);
        EXPECT_EQ(blend.calls()[0].a0, object_array);
        EXPECT_EQ(blend.calls()[0].a1, record);
        EXPECT_EQ(blend.calls()[0].a2, 17u);
        EXPECT_EQ(blend.calls()[0].a3, 0x00120013u);
        EXPECT_EQ(blend.calls()[0].stack[0], std::bit_cast<uint32_t>(-3.0f));
        EXPECT_EQ(blend.calls()[0].stack[1], 0xFFFFFFFFu);  // a negative value passes all ones
        EXPECT_EQ(mem.u32(timed()), message + 12);
        EXPECT_TRUE(animate.calls().empty());
        EXPECT_EQ(unexpected(before, {{row.mailbox, 4}, {record + 0x76, 1}}), "");
        // The timed motion ends; the next frame takes the plain step.
        call(m.address, {task, object_array});
        EXPECT_EQ(mem.u32(timed()), 0u);
        // row.done must read 1 although 5 is returned, so the raw value is not what gets stored.
        animate.script_returns({5});
        before = MemorySnapshot(rdram());
        call(m.address, {task, object_array});
        // The record is not cleared in between, so a count of 1 also shows that the frame which
        // ended the timed motion did not animate.
        ASSERT_EQ(animate.calls().size(), 1u);
        EXPECT_EQ(animate.calls()[0].a0, object_array);
        EXPECT_EQ(animate.calls()[0].a1, record);
        EXPECT_EQ(mem.u32(row.done), 1u);
        std::vector<GuestRange> allowed = {{row.done, 4}, {row.position, 12}};
        EXPECT_EQ(mem.f32(row.position + 8), 3.0f);
        if (row.motion != 0) {
            EXPECT_EQ(mem.u32(row.motion), 0x100u);
            EXPECT_EQ(mem.u32(row.motion + 8), 0x102u);
            allowed.push_back({row.motion, 12});
        }
        if (row.objects != 0) {
            EXPECT_EQ(mem.u32(row.objects), object_array);
            allowed.push_back({row.objects, 4});
        }
        // Part 15 must come before part 18, each with its own destination; a row without them
        // makes no such call.
        if (row.part15 != 0) {
            ASSERT_EQ(part_position->calls().size(), 2u);
            EXPECT_EQ(part_position->calls()[0].a0, row.part15);
            EXPECT_EQ(part_position->calls()[0].a3, 15u);
            EXPECT_EQ(part_position->calls()[1].a0, row.part18);
            EXPECT_EQ(part_position->calls()[1].a3, 18u);
        } else {
            EXPECT_TRUE(part_position->calls().empty());
        }
        for (const actors::Extra& x : row.extras)
            if (x.step == actors::Step::registry) allowed.push_back({0x801E07A0, 68 * 10});
        EXPECT_EQ(unexpected(before, allowed), "");
        break;
    }
    case Role::is_ready:
    case Role::is_ready_timed: {
        struct Case { uint32_t motion, timed, done, ready; };
        const bool timed_only = m.role == Role::is_ready_timed;
        // An idle actor returns the done word as it is, 7 for 7, not a plain 1. A pending timed
        // motion always gives 0, while a pending untimed one blocks only the variant that looks at
        // both words.
        for (const Case c : {Case{0, 0, 1, 1}, Case{0, 0, 7, 7}, Case{0, 0, 0, 0}, Case{1, 0, 1, timed_only ? 1u : 0u},
                             Case{0, 1, 1, 0}}) {
            mem.write_words(row.mailbox, {c.motion, c.timed});
            mem.write_u32(row.done, c.done);
            const MemorySnapshot before(rdram());
            EXPECT_EQ(call_u32(m.address), c.ready) << c.motion << c.timed << c.done;
            EXPECT_EQ(unexpected(before, {}), "");
        }
        break;
    }
    case Role::busy:
        for (uint32_t t : {0u, 0x801E0700u}) {
            // The untimed word is set in both rounds, so the answer can follow only the timed one.
            mem.write_words(row.mailbox, {0x801E0660, t});
            EXPECT_EQ(call_u32(m.address), t != 0 ? 1u : 0u);
        }
        break;
    case Role::motion_is: {
        // The motion is a word and two halfwords. The 0x78 in the last one is not passed, and the
        // match must succeed without it.
        mem.write_u32(row.motion, 0x1234);
        mem.write_u16(row.motion + 4, 0x56);
        mem.write_u16(row.motion + 6, 0x78);
        const MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(m.address, {0x1234u, 0xFFFF0056u}), 1u);  // p1 as 16 bits; p2 and value ignored
        EXPECT_EQ(call_u32(m.address, {0x1234u, 0x57u}), 0u);
        EXPECT_EQ(call_u32(m.address, {0x1235u, 0x56u}), 0u);
        EXPECT_EQ(unexpected(before, {}), "");
        break;
    }
    case Role::address:
        // Here the parameter is itself the result; in the next role it is the address to read
        // from.
        EXPECT_EQ(call_u32(m.address), m.param);
        break;
    case Role::word:
        mem.write_u32(m.param, 0xCAFE0001);
        EXPECT_EQ(call_u32(m.address), 0xCAFE0001u);
        break;
    case Role::set_word: {
        const MemorySnapshot before(rdram());
        call(m.address, {0x5A5A0007u});
        EXPECT_EQ(mem.u32(m.param), 0x5A5A0007u);
        EXPECT_EQ(unexpected(before, {{m.param, 4}}), "");
        break;
    }
    case Role::fade_done:
        // The answer is inverted: 0 in the fade word means done, and 1 or 9 both mean still
        // fading.
        for (uint32_t f : {0u, 1u, 9u}) {
            mem.write_u32(row.fade, f);
            EXPECT_EQ(call_u32(m.address), f == 0 ? 1u : 0u);
        }
        break;
    case Role::start_fade:
    case Role::start_fade_seven: {
        const bool seven = m.role == Role::start_fade_seven;
        mem.write_u32(row.task, task);
        // Both variants get the same seven arguments. 0x1FF and 0x280 must arrive as 0xFF and
        // 0x80, cut to their low bytes. Only the seven variant passes on 0x44; the other one puts
        // its own parameter in stack slot 1 and 0 in slot 3.
        call(m.address, {uint32_t{1}, 6u, testbench::F32{2.0f}, 0x1FFu, 0x280u, 3u, 0x44u});
        ASSERT_EQ(timed_fade->calls().size(), 1u);
        const auto& c = timed_fade->calls()[0];
        EXPECT_EQ(c.a0, task);
        EXPECT_EQ(c.a1, 6u);
        EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(2.0f));
        EXPECT_EQ(c.a3, 0xFFu);
        EXPECT_EQ(c.stack[0], 0x80u);
        EXPECT_EQ(c.stack[1], seven ? 0u : m.param);
        EXPECT_EQ(c.stack[2], 3u);
        EXPECT_EQ(c.stack[3], seven ? 0x44u : 0u);
        EXPECT_EQ(mem.u32(row.fade), 1u);
        ASSERT_EQ(collect.calls().size(), 1u);
        EXPECT_EQ(collect.calls()[0].a0, task);
        // Off: only the word, the parts keep their state.
        const MemorySnapshot before(rdram());
        // A first argument of 0 needs no others. The count of 1 below still comes from the call
        // that switched the fade on.
        call(m.address, {uint32_t{0}});
        EXPECT_EQ(mem.u32(row.fade), 0u);
        EXPECT_EQ(timed_fade->calls().size(), 1u);
        EXPECT_EQ(unexpected(before, {{row.fade, 4}}), "");
        break;
    }
    case Role::fade_step: {
        const auto fade = patched(s60::fade_task_alpha_by_timer_address);
        // The result is stored inverted: 0, still running, keeps the word at 1, and 1, finished,
        // clears it. The 5 planted before each round makes both writes visible.
        fade->script_returns({0, 1});
        for (uint32_t expected : {1u, 0u}) {
            mem.write_u32(row.fade, 5);
            const MemorySnapshot before(rdram());
            call(m.address, {task});
            EXPECT_EQ(mem.u32(row.fade), expected);
            EXPECT_EQ(unexpected(before, {{row.fade, 4}}), "");
        }
        EXPECT_EQ(fade->calls().at(1).a0, task);
        EXPECT_EQ(collect.calls().size(), 2u);
        break;
    }
    case Role::set_target: {
        const actors::CycleRow& c = *m.cycle;
        if (c.task != 0) mem.write_u32(c.task, task);
        // More than 32 bits, so that both halves of the mark are tested: 1 in the high word,
        // 0x23456789 in the low one.
        now_us = 0x0000000123456789ull;
        mem.write_u32(c.index, 9);
        MemorySnapshot before(rdram());
        call(m.address, {3u});
        EXPECT_EQ(mem.u32(c.target), 3u);
        EXPECT_EQ(mem.u32(c.mark), 1u);
        EXPECT_EQ(mem.u32(c.mark + 4), 0x23456789u);
        EXPECT_EQ(mem.u32(c.index), 0u);
        std::vector<GuestRange> allowed = {{c.target, 4}, {c.mark, 8}, {c.index, 4}};
        if (c.extra_word != 0) {
            EXPECT_EQ(mem.u32(c.extra_word), c.extra_value);
            allowed.push_back({c.extra_word, 4});
        }
        EXPECT_EQ(unexpected(before, allowed), "");
        if (c.alt != 0) mem.write_u32(c.alt, 0);
        before = MemorySnapshot(rdram());
        // Target 0 stops the cycle: only the target word may change, while mark and index keep
        // their values.
        call(m.address, {0u});
        EXPECT_EQ(mem.u32(c.target), 0u);
        auto& setter = c.kind_word == 0x40 ? set_40 : set_44;
        // A negative rest means that no part is set. The setter's record runs over both calls, so
        // a single entry also shows that the call with target 3 set nothing.
        if (c.rest < 0) {
            EXPECT_TRUE(setter->calls().empty());
        } else {
            ASSERT_EQ(setter->calls().size(), 1u);
            EXPECT_EQ(setter->calls()[0].a0, task);
            EXPECT_EQ(setter->calls()[0].a1, c.bank);
            EXPECT_EQ(setter->calls()[0].a2, static_cast<uint32_t>(c.rest));
        }
        EXPECT_EQ(unexpected(before, {{c.target, 4}}), "");
        break;
    }
    case Role::cycle_step: {
        const actors::CycleRow& c = *m.cycle;
        // One table unit is 1000000 microseconds. Entry i is due i units after the mark, so with
        // the mark at 0 step 1 falls due at exactly 1000000.
        mem.write_f64(c.unit, 1000000.0);
        for (uint32_t i = 0; i < c.steps; ++i) {
            mem.write_f32(c.table + 8 * i, static_cast<float>(i));
            mem.write_u32(c.table + 8 * i + 4, i % 3);
        }
        mem.write_u32(c.mark, 0);
        mem.write_u32(c.mark + 4, 0);
        mem.write_u32(c.index, 1);
        now_us = 999999;  // step 1 is not due yet
        MemorySnapshot before(rdram());
        call(m.address, {task});
        EXPECT_EQ(mem.u32(c.index), 1u);
        EXPECT_EQ(unexpected(before, {}), "");
        now_us = 1000000;
        call(m.address, {task});
        EXPECT_EQ(mem.u32(c.index), 2u);
        auto& setter = c.kind_word == 0x40 ? set_40 : set_44;
        // Step 1 holds mode 1. A negative value in the row's modes moves the index on without a
        // set call.
        ASSERT_EQ(setter->calls().size(), c.modes[1] >= 0 ? 1u : 0u);
        if (c.modes[1] >= 0) {
            EXPECT_EQ(setter->calls()[0].a2, static_cast<uint32_t>(c.modes[1]));
        }
        // The last step wraps and renews the mark.
        mem.write_u32(c.index, c.steps - 1u);
        // Far beyond the last table time, and beyond 32 bits: 5000000000 = 4294967296 + 705032704,
        // so the renewed mark holds 1 and 705032704.
        now_us = 5000000000ull;
        before = MemorySnapshot(rdram());
        call(m.address, {task});
        EXPECT_EQ(mem.u32(c.index), 0u);
        EXPECT_EQ(mem.u32(c.mark), 1u);
        EXPECT_EQ(mem.u32(c.mark + 4), static_cast<uint32_t>(5000000000ull));
        EXPECT_EQ(unexpected(before, {{c.index, 4}, {c.mark, 8}}), "");
        break;
    }
    case Role::set_byte: {
        const MemorySnapshot before(rdram());
        // Only the low byte, 0xFF, may be stored; the one-byte range would expose a wider write.
        call(m.address, {0x5A5A01FFu});
        EXPECT_EQ(mem.u8(m.param), 0xFFu);
        EXPECT_EQ(unexpected(before, {{m.param, 1}}), "");
        break;
    }
    case Role::hide_parts: {
        mem.write_u32(row.task, task);
        // 7 is neither of the values the routine writes, so each part's byte must visibly change
        // in the first round.
        for (uint32_t i : {9u, 12u}) mem.write_u8(object(i) + 0x22, 7);
        // With the option at 0 the call must do nothing at all, not even collect.
        mem.write_u32(row.alt_parts_option, 0);
        MemorySnapshot before(rdram());
        call(m.address, {1u});
        EXPECT_EQ(unexpected(before, {}), "");
        EXPECT_TRUE(collect.calls().empty());
        mem.write_u32(row.alt_parts_option, 1);
        for (const uint32_t shown : {1u, 0u}) {
            before = MemorySnapshot(rdram());
            call(m.address, {shown});
            // The byte is a hide flag, the reverse of the argument: shown 1 stores 0, shown 0
            // stores 1.
            for (uint32_t i : {9u, 12u}) EXPECT_EQ(mem.u8(object(i) + 0x22), shown != 0 ? 0u : 1u) << i;
            EXPECT_EQ(unexpected(before, {{object(9) + 0x22, 1}, {object(12) + 0x22, 1}}), "");
        }
        ASSERT_EQ(collect.calls().size(), 2u);
        EXPECT_EQ(collect.calls()[0].a0, task);
        break;
    }
    case Role::setup_prop:
    case Role::setup_lit_prop: {
        const actors::PropRow& p = *m.prop;
        // With option1 at 0 no child is made. The routine still clears the object word and
        // option2, planted as 9, and moves on to the next handler.
        mem.write_u32(p.option1, 0);
        mem.write_u32(p.option2, 9);
        const MemorySnapshot before(rdram());
        call(m.address, {task, object_array});
        EXPECT_EQ(mem.u32(p.object) | mem.u32(p.option2), 0u);
        ASSERT_EQ(handler.calls().size(), 1u);
        EXPECT_EQ(handler.calls()[0].a1, p.next);
        EXPECT_TRUE(child.calls().empty());
        EXPECT_EQ(unexpected(before, {{p.object, 4}, {p.option2, 4}}), "");
        break;
    }
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp);
}

INSTANTIATE_TEST_SUITE_P(EveryMember, FamilyMembers, testing::ValuesIn(rows::members), member_name);

}  // namespace
}  // namespace actor_test
