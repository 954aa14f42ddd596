// The frame routines' shared skeleton: read and count the frame, throw the
// frame's particles and child effects around the anchor, end on the member's
// frame; and the explosion (kind 0), the family's fullest member. What each
// emitter throws is its row in effect_emitter_rows.h.
#include "effect_emitter.h"

namespace velquora::section153 {

namespace {

constexpr uint32_t full_turn = 8192;
constexpr int32_t ring_step = 682, ring_end = 8866;
constexpr uint32_t no_anchor = 3;

struct Evaluation {
    uint8_t* rdram;
    zephr_context* ctx;
    Point anchor;
    int32_t angle;
};

float axis_of(Point p, uint32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
// anchor + pre in single precision; with no constant the coordinate as it is.
float anchored(Point p, const Term& t) {
    const float a = axis_of(p, t.axis);
    return t.value == 0.0 ? a : a + static_cast<float>(t.value);
}
int32_t draw(Evaluation& e, uint32_t range) { return static_cast<int32_t>(random(e.rdram, e.ctx, range)); }

float float_term(Evaluation& e, const Term& t) {
    switch (t.op) {
    case TermOp::literal:
        return static_cast<float>(t.value);
    case TermOp::constant:
        return module_f32(e.rdram, t.address);
    case TermOp::anchor:
        return anchored(e.anchor, t);
    case TermOp::offset: {
        const double q = static_cast<double>(draw(e, t.range) - t.bias) / t.divisor;
        // The constant after the offset (the ember's 12.0) is added in double before the one conversion.
        return static_cast<float>(q + static_cast<double>(anchored(e.anchor, t)) + t.post);
    }
    case TermOp::circle: {
        const float s = t.use_sin ? sin13(e.rdram, e.ctx, e.angle) : cos13(e.rdram, e.ctx, e.angle);
        const double product = t.value * static_cast<double>(s);
        if (t.axis == no_anchor) return static_cast<float>(product);
        return static_cast<float>(static_cast<double>(axis_of(e.anchor, t.axis)) + product);
    }
    case TermOp::velocity: {
        double q = static_cast<double>(draw(e, t.range) + t.bias) / 100.0;
        if (t.negate) q = -q;
        return static_cast<float>(q - t.post);
    }
    case TermOp::angle:
        return static_cast<float>(e.angle);
    case TermOp::scale: {
        const int32_t r = draw(e, t.range);
        const double base = t.address != 0 ? module_f64(e.rdram, t.address) : t.value;
        const double divisor = t.divisor_address != 0 ? module_f64(e.rdram, t.divisor_address) : t.divisor;
        return static_cast<float>(base + static_cast<double>(r) / divisor);
    }
    case TermOp::plus_draw:
    case TermOp::draw:
        break;
    }
    return 0.0f;
}

int32_t int_term(Evaluation& e, const Term& t) {
    switch (t.op) {
    case TermOp::plus_draw:
        return static_cast<int32_t>(t.value) + draw(e, t.range);
    case TermOp::draw:
        return draw(e, t.range);
    default:
        return static_cast<int32_t>(t.value);
    }
}

bool due(const EmitItem& item, uint16_t n) {
    switch (item.when) {
    case When::always: return true;
    case When::on: return n == item.n;
    case When::even: return (n & 1) == 0;
    case When::every_fourth: return (n & 3) == 0;
    case When::after: return n > item.n;
    case When::even_up_to: return n <= item.n && (n & 1) == 0;
    }
    return false;
}

bool ends(const EmitterRow& row, uint16_t n) {
    switch (row.end) {
    case EndRule::greater: return n > row.end_n;
    case EndRule::at_least: return n >= row.end_n;
    case EndRule::equal: return n == row.end_n;
    case EndRule::always: return true;
    }
    return false;
}

void throw_once(uint8_t* rdram, zephr_context* ctx, const EmitItem& item, Point anchor, int32_t angle) {
    if (item.child != no_child) {
        Evaluation e{rdram, ctx, anchor, angle};
        const ParticleTerms& s = item.terms[0];
        const Point at{float_term(e, s[0]), float_term(e, s[1]), float_term(e, s[2])};
        const Point velocity{float_term(e, s[3]), float_term(e, s[4]), float_term(e, s[5])};
        spawn_child_effect(rdram, ctx, at, velocity, item.child);
        return;
    }
    for (uint32_t p = 0; p < item.particles; ++p) emit_particle(rdram, ctx, evaluate_particle(rdram, ctx, item.terms[p], anchor, angle));
}

// The player's position (its object's kind record at word +0x2C), or nothing.
bool player_position(const uint8_t* rdram, Point& out) {
    const uint32_t player = load_u32(rdram, gs::address + gs::player_object);
    if (missing(player)) return false;
    const uint32_t kind_record = load_u32(rdram, player + object_rec::large_record);
    if (missing(kind_record)) return false;
    out = load_point(rdram, kind_record + record::position);
    return true;
}

}  // namespace

Particle evaluate_particle(uint8_t* rdram, zephr_context* ctx, const ParticleTerms& s, Point anchor, int32_t angle) {
    Evaluation e{rdram, ctx, anchor, angle};
    Particle p;
    p.at.x = float_term(e, s[0]);
    p.at.y = float_term(e, s[1]);
    p.at.z = float_term(e, s[2]);
    p.velocity.x = float_term(e, s[3]);
    p.velocity.y = float_term(e, s[4]);
    p.velocity.z = float_term(e, s[5]);
    p.rise = float_term(e, s[6]);
    for (uint32_t i = 0; i < 3; ++i) p.colour1[i] = static_cast<uint8_t>(int_term(e, s[7 + i]));
    for (uint32_t i = 0; i < 3; ++i) p.colour2[i] = static_cast<uint8_t>(int_term(e, s[10 + i]));
    p.alpha = static_cast<uint8_t>(int_term(e, s[13]));
    p.alpha_step = static_cast<int8_t>(int_term(e, s[14]));
    p.scale = float_term(e, s[15]);
    p.type = static_cast<uint8_t>(int_term(e, s[16]));
    return p;
}

void run_emitter(uint8_t* rdram, zephr_context* ctx, const EmitterRow& row) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t n = count_frame(rdram, task + effect::counter);
    Point anchor = effect_position(rdram, task);
    // Without a player object the player's smoke has nowhere to rise: that frame throws nothing.
    const bool anchored_here = !row.anchor_on_player || player_position(rdram, anchor);
    for (uint32_t i = 0; i < row.items && anchored_here; ++i) {
        const EmitItem& item = row.item[i];
        if (!due(item, n)) continue;
        if (item.angle == AngleMode::ring) {
            for (int32_t a = 0; a < ring_end; a += ring_step) throw_once(rdram, ctx, item, anchor, a);
            continue;
        }
        for (uint32_t r = 0; r < item.repeat; ++r) {
            const int32_t angle = item.angle == AngleMode::random ? static_cast<int32_t>(random(rdram, ctx, full_turn)) : 0;
            throw_once(rdram, ctx, item, anchor, angle);
        }
    }
    if (ends(row, n)) destroy_task(rdram, ctx, task);
}

}  // namespace velquora::section153

// effect_explosion_frame (kind 0)
ZEPHR_FUNC void func_80382CF8_7F5258(uint8_t* rdram, zephr_context* ctx) {
    velquora::section153::emitter_member<0x80382CF8>(rdram, ctx);
}
