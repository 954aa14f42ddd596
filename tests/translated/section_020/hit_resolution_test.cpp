// The hit resolution: the damaging branch's calls in order with their values,
// the defender's timed status cleared, the effect branch by class, and the
// wear of the acting side's weak status slots.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
namespace s20 = velquora::section_20;
// The wear routine is both a callee and a test subject: HitResolution patches this same address,
// while the Wear tests derive from the plain fixture so that their call reaches the routine
// itself.
constexpr uint32_t resolve_hit = 0x80232E94, wear = 0x80232D08;

class HitResolution : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        drain = patch(0x8022EE7C, s20::compute_gauge_drain, "drain", 9);
        // Bits above the low 16 are set on purpose; the damage call must receive 0x78 = 120 only.
        attack = patch(0x8022DB40, s20::compute_attack_value, "attack", 0x10078);  // 120 as a u16
        defence = patch(0x8022F0E0, s20::compute_defence_value, "defence", 30);
        damage = patch(0x80230DD4, s20::compute_hit_damage, "damage", 17);
        worn = patch(0x80232D08, s20::apply_status_wear, "wear", 0);
        effects = std::make_unique<testbench::PatchedEntryFake>(0x80379904, velquora::section_156::spawn_action_effects);
        class19 = std::make_unique<testbench::PatchedEntryFake>(0x8037A884, velquora::section_156::class19_handler);
        effects->on_call([this](uint8_t*, zephr_context*) { log.push_back("effects"); });
        class19->on_call([this](uint8_t*, zephr_context*) { log.push_back("class 19"); });
    }
    void TearDown() override {
        drain.reset();
        attack.reset();
        defence.reset();
        damage.reset();
        worn.reset();
        effects.reset();
        class19.reset();
        FightRulesTest::TearDown();
    }
    // Builds a fake that adds its name to the shared log and returns v0 in r2. Because all fakes
    // write to one log, a test can check the order of calls across different routines, which their
    // separate call lists would not show.
    std::unique_ptr<testbench::PatchedEntryFake> patch(uint32_t address, zephr_func_t* written, const char* name, int32_t v0) {
        auto fake = std::make_unique<testbench::PatchedEntryFake>(address, written);
        fake->on_call([this, name, v0](uint8_t*, zephr_context* c) {
            log.push_back(name);
            c->r2 = v0;
        });
        return fake;
    }
    std::vector<std::string> log;
    std::unique_ptr<testbench::PatchedEntryFake> drain, attack, defence, damage, worn;
    std::unique_ptr<testbench::RecordingFake> effects, class19;
};

// Side 1 acts, so record_b is the attacker and record_a the defender. The values are followed from
// call to call: the attack and defence results become the damage arguments, and the damage result
// 17 becomes the amount of wear.
TEST_F(HitResolution, ADamagingActionDrainsValuesDamagesAndWears) {
    set_acting_side(1);
    mem.write_u8(record_b + 0x2D8, 5);
    // A timer still at 4 must be cleared at once together with bits 1 to 4 of the status byte,
    // 0xFF becoming 0xE1, and not merely counted down.
    mem.write_u8(record_a + 0x396, 4);
    mem.write_u8(record_a + 0x30, 0xFF);
    const testbench::MemorySnapshot before(rdram());
    call(resolve_hit, {task_b});
    EXPECT_EQ(log, (std::vector<std::string>{"drain", "attack", "defence", "damage", "wear"}));
    EXPECT_EQ(drain->calls()[0].a0, task_b);
    EXPECT_EQ(drain->calls()[0].a1, record_b);
    EXPECT_EQ(attack->calls()[0].a0, record_b);
    EXPECT_EQ(defence->calls()[0].a0, record_a);
    const auto& d = damage->calls()[0];
    EXPECT_EQ(d.a0, task_b);
    EXPECT_EQ(d.a1, 120u) << "taken as a u16";
    EXPECT_EQ(d.a2, 30u);
    EXPECT_EQ(d.a3, record_a);
    EXPECT_EQ(worn->calls()[0].a0, record_b);
    EXPECT_EQ(worn->calls()[0].a1, 17u);
    EXPECT_EQ(mem.u8(record_a + 0x30), 0xE1);
    EXPECT_EQ(mem.u8(record_a + 0x396), 0);
    EXPECT_EQ(changes(before, {{record_a + 0x30, 1}, {record_a + 0x396, 1}}), "");
}

// {class, effect flag, the calls, reaction byte after (from 2)}
struct BranchCase { uint8_t cls, effect; std::vector<std::string> calls; uint8_t reaction; };
std::ostream& operator<<(std::ostream& os, const BranchCase& c) { return os << "class " << int{c.cls} << " effect " << int{c.effect}; }
class Branches : public HitResolution, public testing::WithParamInterface<BranchCase> {};
TEST_P(Branches, TheClassChoosesDamageOrEffects) {
    const BranchCase& c = GetParam();
    mem.write_u8(record_a + 0x2D8, c.cls);
    // The flag matters only outside the damaging branch: class 10 with it set still leaves the
    // reaction at 2, while class 12 without it makes no call at all.
    mem.write_u8(record_a + 0x2DA, c.effect);
    mem.write_u8(fighter_model_b + 0x9C, 2);
    mem.write_u8(fighter_model_a + 0x9C, 2);
    call(resolve_hit, {task_a});
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(mem.u8(fighter_model_b + 0x9C), c.reaction);
    EXPECT_EQ(mem.u8(fighter_model_a + 0x9C), 2) << "the acting side's own model is not touched";
    if (!effects->calls().empty()) {
        EXPECT_EQ(effects->calls()[0].a0, task_a);
    }
    if (!class19->calls().empty()) {
        EXPECT_EQ(class19->calls()[0].a0, task_a);
        EXPECT_EQ(class19->calls()[0].a1, record_a);
    }
}
const std::vector<std::string> damaging = {"drain", "attack", "defence", "damage", "wear"};
// Classes 11, 13, 14 and 16 make none of the logged calls, yet with the flag set they still move
// the defender's reaction from 2 to 3. Classes 12 and 19 do so too and add one call of their own.
INSTANTIATE_TEST_SUITE_P(Classes, Branches, testing::Values(
    BranchCase{0, 0, damaging, 2}, BranchCase{10, 1, damaging, 2}, BranchCase{15, 0, damaging, 2},
    BranchCase{11, 1, {}, 3}, BranchCase{13, 1, {}, 3}, BranchCase{14, 1, {}, 3}, BranchCase{16, 1, {}, 3},
    BranchCase{12, 1, {"effects"}, 3}, BranchCase{19, 1, {"class 19"}, 3},
    BranchCase{12, 0, {}, 2}, BranchCase{19, 0, {}, 2}));

// Only a reaction of 2 is replaced; the effects are spawned all the same.
TEST_F(HitResolution, AReactionOtherThan2Stays) {
    mem.write_u8(record_a + 0x2D8, 12);
    mem.write_u8(record_a + 0x2DA, 1);
    mem.write_u8(fighter_model_b + 0x9C, 1);
    call(resolve_hit, {task_a});
    EXPECT_EQ(mem.u8(fighter_model_b + 0x9C), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"effects"}));
}

// {part levels 1..5, the action's hit mask, amount, build-up losses of slots 1..5, weak-slot mask}
struct WearCase { uint16_t l[5]; uint8_t mask; uint32_t amount; int16_t loss[5]; uint8_t weak; };
std::ostream& operator<<(std::ostream& os, const WearCase& c) { return os << "mask " << int{c.mask} << " amount " << c.amount; }
class Wear : public FightRulesTest, public testing::WithParamInterface<WearCase> {};
// A weak slot that is also in the hit mask loses level x amount / (sum of levels x number of weak
// slots), rounded down. Five levels of 300 give 300 x 100 / (1500 x 5) = 4 each.
TEST_P(Wear, WeakSlotsLoseTheirLevelsShare) {
    const WearCase& c = GetParam();
    write_action(30, {.hit_mask = c.mask});
    mem.write_u8(record_a + 0x2D9, 30);
    mem.write_u16(record_a + 0x82, 500);  // level 0 plays no part
    for (uint32_t i = 0; i < 6; ++i) mem.write_u16(record_a + 0x2B8 + 2 * i, 1000);
    for (uint32_t i = 0; i < 5; ++i) mem.write_u16(record_a + 0x84 + 2 * i, c.l[i]);
    // Bits 0, 6 and 7 start out set and are clear in every expected mask, so the byte must be
    // rewritten and not merely added to.
    mem.write_u8(record_a + 0x397, 0xC1);
    const testbench::MemorySnapshot before(rdram());
    call(wear, {record_a, c.amount});
    EXPECT_EQ(s16(record_a + 0x2B8), 1000);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(s16(record_a + 0x2BA + 2 * i), 1000 - c.loss[i]) << "slot " << i + 1;
    EXPECT_EQ(mem.u8(record_a + 0x397), c.weak);
    // The ten bytes are the build-ups of slots 1 to 5; slot 0, just before them, must not change.
    EXPECT_EQ(changes(before, {{record_a + 0x2BA, 10}, {record_a + 0x397, 1}}), "");
}
// Bit n of the weak mask stands for slot n, so slots 3 and 5 give 0x08 + 0x20 = 0x28. The mask is
// stored even when the hit mask spares the slot. With all levels 0 no slot is weak and nothing is
// lost, although the sum in the divisor would be 0.
INSTANTIATE_TEST_SUITE_P(Levels, Wear, testing::Values(
    WearCase{{10, 10, 10, 10, 30}, 0x20, 70, {0, 0, 0, 0, 30}, 0x20},        // threshold 19: slot 5 loses 30
    WearCase{{10, 10, 10, 10, 30}, 0x00, 70, {0, 0, 0, 0, 0}, 0x20},         // weak but not in the mask
    WearCase{{20, 20, 20, 20, 20}, 0x3E, 70, {0, 0, 0, 0, 0}, 0x00},         // all equal: none weak
    WearCase{{5, 5, 40, 5, 40}, 0x2E, 100, {0, 0, 21, 0, 21}, 0x28},         // two weak: 40 x 100 / (95 x 2)
    WearCase{{10, 10, 10, 10, 30}, 0x20, 0x10046, {0, 0, 0, 0, 30}, 0x20},   // the amount's low 16 bits
    WearCase{{300, 300, 300, 300, 300}, 0x3E, 100, {4, 4, 4, 4, 4}, 0x3E},   // 1500 / 5 = 300 is 44 as a byte
    WearCase{{0, 0, 0, 0, 0}, 0x3E, 100, {0, 0, 0, 0, 0}, 0x00}));

}  // namespace
