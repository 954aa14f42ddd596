// Literal oracles of the event overlays' family rows. A family harness takes
// what it expects from the row under test, so a mistyped cell passes it;
// these checks hold a member's row against values typed in the test from the
// member's own description, so that a wrong cell fails. The row is found by
// its address; its actions, float sources and motion calls compare field by
// field with the literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace testbench {

// The row of `rows` at `address`; nullptr (and a failure) when there is none.
// The rows are a section's array or a span of one, so that a table of cases
// can name several sections' rows.
template <typename Row>
const Row* row_at(std::span<const Row> rows, uint32_t address) {
    for (const Row& row : rows)
        if (row.address == address) return &row;
    ADD_FAILURE() << "no row at 0x" << std::hex << address;
    return nullptr;
}
template <typename Row, size_t N>
const Row* row_at(const Row (&rows)[N], uint32_t address) {
    return row_at(std::span<const Row>(rows), address);
}

// A float cell: a constant, or a module float (its link address; the
// constant cell beside it is then 0).
struct LiteralFloat {
    float constant = 0.0f;
    uint32_t module_word = 0;
};
inline LiteralFloat module_float(uint32_t word) { return {0.0f, word}; }

inline void expect_float_source(const velquora::event_overlay::FloatSource& source, LiteralFloat expected,
                                uint32_t handler, const char* what, size_t index) {
    EXPECT_EQ(source.module_word, expected.module_word) << std::hex << handler << ' ' << what << ' ' << index;
    EXPECT_EQ(source.constant, expected.constant) << std::hex << handler << ' ' << what << ' ' << index;
}
inline void expect_float_sources(const velquora::event_overlay::FloatSource* sources, size_t count,
                                 const std::vector<LiteralFloat>& expected, uint32_t handler, const char* what) {
    ASSERT_EQ(count, expected.size()) << std::hex << handler << ' ' << what;
    for (size_t i = 0; i < count; ++i) expect_float_source(sources[i], expected[i], handler, what, i);
}

// A motion call: posted with post_actor_motion or post_actor_timed_motion
// (slot, motion id, p1, p2, speed), or none.
struct LiteralMotion {
    velquora::event_overlay::ActorCall::Kind kind;
    uint32_t slot = 0, motion = 0, p1 = 0, p2 = 0;
    float speed = 0.0f;
};
inline void expect_motion(const velquora::event_overlay::ActorCall& call, const LiteralMotion& expected, uint32_t handler) {
    EXPECT_EQ(call.kind, expected.kind) << std::hex << handler;
    EXPECT_EQ(call.slot, expected.slot) << std::hex << handler;
    EXPECT_EQ(call.motion, expected.motion) << std::hex << handler;
    EXPECT_EQ(call.p1, expected.p1) << std::hex << handler;
    EXPECT_EQ(call.p2, expected.p2) << std::hex << handler;
    EXPECT_EQ(call.speed, expected.speed) << std::hex << handler;
}

// An action, every cell of it: its kind, the routine or module word it names
// (0 for a task, a placement, an unblock), the words it passes (a task: its
// descriptor and links; a placement: slot or object, yaw, visible byte), the
// rate of a post, the floats of a float call or a placement, and the fields
// a placement writes. A word, float or field it does not list is 0. The
// count is the number of words of a call or a post, the number of floats of
// a float call, and 0 for the other kinds.
struct LiteralAction {
    velquora::event_overlay::EventAction::Kind kind;
    uint32_t address = 0;
    std::vector<uint32_t> words = {};
    float rate = 0.0f;
    std::vector<LiteralFloat> floats = {};
    uint32_t fields = 0;
};
// The fields of a place or object action: bit 0 x, 1 y, 2 z, 3 yaw, 4 the
// visible byte, 5 a record the handler does not test.
inline constexpr uint32_t place_x = 1, place_y = 2, place_z = 4, place_yaw = 8, place_visible = 16,
                          place_untested = 32;
inline constexpr uint32_t place_xyz_yaw = place_x | place_y | place_z | place_yaw;

inline uint32_t literal_count(const LiteralAction& e) {
    using Kind = velquora::event_overlay::EventAction::Kind;
    if (e.kind == Kind::call || e.kind == Kind::post) return static_cast<uint32_t>(e.words.size());
    if (e.kind == Kind::call_floats) return static_cast<uint32_t>(e.floats.size());
    return 0;
}

inline void expect_action(const velquora::event_overlay::EventAction& a, const LiteralAction& e, uint32_t handler,
                          uint32_t index) {
    const size_t word_cells = std::size(a.words), float_cells = std::size(a.floats);
    ASSERT_LE(e.words.size(), word_cells) << std::hex << handler << " action " << index;
    ASSERT_LE(e.floats.size(), float_cells) << std::hex << handler << " action " << index;
    EXPECT_EQ(a.kind, e.kind) << std::hex << handler << " action " << index;
    EXPECT_EQ(a.address, e.address) << std::hex << handler << " action " << index;
    EXPECT_EQ(a.count, literal_count(e)) << std::hex << handler << " action " << index << " count";
    for (size_t w = 0; w < word_cells; ++w)
        EXPECT_EQ(a.words[w], w < e.words.size() ? e.words[w] : 0u)
            << std::hex << handler << " action " << index << " word " << w;
    const std::string float_cell = "action " + std::to_string(index) + " float";
    for (size_t f = 0; f < float_cells; ++f)
        expect_float_source(a.floats[f], f < e.floats.size() ? e.floats[f] : LiteralFloat{}, handler, float_cell.c_str(), f);
    EXPECT_EQ(a.rate, e.rate) << std::hex << handler << " action " << index << " rate";
    EXPECT_EQ(a.fields, e.fields) << std::hex << handler << " action " << index << " fields";
}

inline void expect_actions(const velquora::event_overlay::EventAction* actions, uint32_t count,
                           const std::vector<LiteralAction>& expected, uint32_t handler) {
    ASSERT_EQ(count, expected.size()) << std::hex << handler << " actions";
    for (uint32_t i = 0; i < count; ++i) expect_action(actions[i], expected[i], handler, i);
}

// The row of `rows` for module `section`, in the families that hold one row
// a module and no address; nullptr (and a failure) when there is none.
template <typename Row, size_t N>
const Row* row_of_section(const Row (&rows)[N], uint16_t section) {
    for (const Row& row : rows)
        if (row.section == section) return &row;
    ADD_FAILURE() << "no row of section " << section;
    return nullptr;
}

// A light set: the count of lights, each light's colour and direction, the
// ambient colour and N.
struct LiteralLight {
    std::vector<uint32_t> color;
    std::vector<int32_t> direction;
};
inline void expect_light_set(const velquora::event_overlay::LightSetRow& row, const std::vector<LiteralLight>& lights,
                             const std::vector<uint32_t>& ambient, int32_t n, uint32_t handler) {
    ASSERT_EQ(row.count, lights.size()) << std::hex << handler;
    for (size_t i = 0; i < lights.size(); ++i) {
        const auto& l = row.lights[i];
        EXPECT_EQ(std::vector<uint32_t>(l.color, l.color + 3), lights[i].color) << std::hex << handler << " light " << i;
        EXPECT_EQ(std::vector<int32_t>(l.direction, l.direction + 3), lights[i].direction) << std::hex << handler << " light " << i;
    }
    EXPECT_EQ(std::vector<uint32_t>(row.ambient, row.ambient + 3), ambient) << std::hex << handler;
    EXPECT_EQ(row.n, n) << std::hex << handler;
}

// An actor call of the value kind: the routine at `operation` with `value`.
inline void expect_value_call(const velquora::event_overlay::ActorCall& call, uint32_t operation, uint32_t value,
                              uint32_t handler) {
    EXPECT_EQ(call.kind, velquora::event_overlay::ActorCall::Kind::value) << std::hex << handler;
    EXPECT_EQ(call.operation, operation) << std::hex << handler;
    EXPECT_EQ(call.value, value) << std::hex << handler;
}

// A gate condition: its kind, the test routine it calls and the clock time.
struct LiteralCondition {
    velquora::event_overlay::GateCondition::Kind kind = velquora::event_overlay::GateCondition::Kind::none;
    uint32_t address = 0, value = 0;
};
inline void expect_condition(const velquora::event_overlay::GateCondition& condition, const LiteralCondition& expected,
                             uint32_t handler, size_t index) {
    EXPECT_EQ(condition.kind, expected.kind) << std::hex << handler << " condition " << index;
    EXPECT_EQ(condition.address, expected.address) << std::hex << handler << " condition " << index;
    EXPECT_EQ(condition.value, expected.value) << std::hex << handler << " condition " << index;
}

// A step of a step sequence: its condition, its actions, and the state it
// exits with or the counter value it stores (`then`).
struct LiteralStep {
    LiteralCondition condition;
    std::vector<LiteralAction> actions;
    bool exits = false;
    int32_t then = 0;
};
template <typename Step>
void expect_sequence_steps(const Step* steps, uint32_t count, const std::vector<LiteralStep>& expected, uint32_t handler) {
    ASSERT_EQ(count, expected.size()) << std::hex << handler << " steps";
    for (size_t i = 0; i < expected.size(); ++i) {
        expect_condition(steps[i].condition, expected[i].condition, handler, i);
        expect_actions(steps[i].actions, steps[i].action_count, expected[i].actions, handler);
        EXPECT_EQ(steps[i].exits, expected[i].exits) << std::hex << handler << " step " << i;
        EXPECT_EQ(steps[i].then, expected[i].then) << std::hex << handler << " step " << i;
    }
}

// The row of `rows` whose address, as `address_of(row)` reads it (a row
// that keeps its address in an inner part), is `address`; nullptr (and a
// failure) when there is none.
template <typename Row, typename AddressOf>
const Row* row_at(std::span<const Row> rows, uint32_t address, AddressOf address_of) {
    for (const Row& row : rows)
        if (address_of(row) == address) return &row;
    ADD_FAILURE() << "no row at 0x" << std::hex << address;
    return nullptr;
}
template <typename Row, size_t N, typename AddressOf>
const Row* row_at(const Row (&rows)[N], uint32_t address, AddressOf address_of) {
    return row_at(std::span<const Row>(rows), address, address_of);
}

}  // namespace testbench
