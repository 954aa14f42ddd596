// Drivers that play the fight layer's calling order over the fight rules,
// for tests and the benchmark: the per-frame combatant update, the
// exchange's decision and handler, and the fight's end rewards are not
// translated (their bodies are not known beyond the calls they make), so
// these stand in for them with those calls. The fight's set-up is
// translated; its tests call it at its own address. Every routine is found
// once through get_function and then called with the register context, as a
// caller in the game does.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "velquora/guest.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace fight_test {

class FightDrivers {
public:
    static constexpr uint32_t current = 0x801BC03C, other = 0x801BC3D8;
    static constexpr uint32_t game_state = 0x801BBBF0;

    FightDrivers()
        : speed_(find(0x8022C010)), slots_(find(0x8022F850)), first_(find(0x8022FC38)), second_(find(0x8022F99C)),
          bias_(find(0x8022D9EC)), attack_(find(0x8022BD28)), defence_(find(0x8022BECC)), countdown_(find(0x8022FFFC)),
          status_timer_(find(0x802300F0)), clamp_(find(0x8022C0A0)), contest_(find(0x80231B28)), queued_(find(0x8022B66C)),
          shown_(find(0x8022BBB0)), action_(find(0x8022BA44)), timed_(find(0x8022BB28)), counter_(find(0x8022C1B4)),
          start_due_(find(0x8022F680)), statistics_(find(0x8022F424)), spent_(find(0x8022F558)),
          reward_(find(0x80231D84)), rank_(find(0x80232278)), commit_(find(0x802322E8)) {}

    // The end of the fight on the fight layer's task: the item reward at the
    // task's position (dropped into the scene outside mode 5), the saved rank,
    // and the results committed. Gives the reward's result.
    uint32_t end(uint8_t* rdram, zephr_context* ctx, uint32_t task) const {
        for (int i = 0; i < 2; ++i) velquora::guest::set_f32(ctx, 12 + 2 * i, zephr::load_f32(rdram, task + 0xA0 + 4 * static_cast<uint32_t>(i)));
        zephr::gpr_array(ctx)[6] = static_cast<gpr>(static_cast<int32_t>(zephr::load_u32(rdram, task + 0xA8)));
        zephr::gpr_array(ctx)[7] = static_cast<gpr>(zephr::load_s16(rdram, task + 0xAC));
        // The fifth argument word in the caller's frame at sp + 0x10.
        ctx->r29 = static_cast<gpr>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r29) - 0x18));
        const bool drop = zephr::load_u16(rdram, game_state + 0x2C) != 5;
        zephr::store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10, drop ? 1u : 0u);
        reward_(rdram, ctx);
        const uint32_t item = static_cast<uint32_t>(ctx->r2);
        ctx->r29 = static_cast<gpr>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r29) + 0x18));
        call(rank_, rdram, ctx);
        call(commit_, rdram, ctx);
        return item;
    }

    // One frame of both records: derived stats and status slots record by
    // record, the first gauge of both, then the second gauge of both, the
    // steps applied, then bias, attack and defence stats, the countdowns and
    // the status timers; the frame counter goes up.
    void frame(uint8_t* rdram, zephr_context* ctx) const {
        for (uint32_t r : {current, other}) {
            call(speed_, rdram, ctx, r);
            call(slots_, rdram, ctx, r);
        }
        for (uint32_t r : {current, other}) call(first_, rdram, ctx, r);
        for (uint32_t r : {current, other}) call(second_, rdram, ctx, r);
        for (uint32_t r : {current, other}) apply_steps(rdram, r);
        for (uint32_t r : {current, other}) {
            call(bias_, rdram, ctx, r);
            call(attack_, rdram, ctx, r);
            call(defence_, rdram, ctx, r);
        }
        for (uint32_t r : {current, other}) call(countdown_, rdram, ctx, r);
        for (uint32_t r : {current, other}) call(status_timer_, rdram, ctx, r);
        zephr::store_u16(rdram, game_state + 0x30, static_cast<uint16_t>(zephr::load_u16(rdram, game_state + 0x30) + 1));
    }

    // The exchange's decision: the acting side's gauges limited, then the contest.
    void decide(uint8_t* rdram, zephr_context* ctx) const {
        call(clamp_, rdram, ctx);
        call(contest_, rdram, ctx);
    }

    // The exchange handler's one step on its combatant task: the routine of the
    // acting record's state; with a non-zero result that result in task +0x9C,
    // the due status slots of the acting and then the opposing record and the
    // hit statistics; then both queues cleared, and once no exchange runs (bit 24
    // of neither status word) with a result kept, the opposing record's spent
    // share. Gives the routine's result.
    uint32_t handle(uint8_t* rdram, zephr_context* ctx, uint32_t task) const {
        const uint32_t a = zephr::load_u8(rdram, game_state + 0x1030) == 0 ? current : other;
        const uint32_t o = a == current ? other : current;
        uint32_t result = 0;
        switch (zephr::load_u8(rdram, a + 0x2D8)) {
            case 0: case 1: case 8: case 9: case 10:
                result = call(queued_, rdram, ctx, task);
                call(shown_, rdram, ctx, task);
                break;
            case 2: case 4: case 5: case 6: case 7: result = call(action_, rdram, ctx, task); break;
            case 12: case 19: result = call(timed_, rdram, ctx, task); break;
            case 15: result = call(counter_, rdram, ctx, task); break;
            default: break;
        }
        if (result != 0) {
            zephr::store_u32(rdram, task + 0x9C, result);
            call(start_due_, rdram, ctx, task, a);
            call(start_due_, rdram, ctx, task, o);
            call(statistics_, rdram, ctx);
        }
        for (uint32_t r : {current, other})
            for (uint32_t i = 0; i < 8; ++i) zephr::store_u8(rdram, r + 0x2E0 + i, 0);
        const bool running = ((zephr::load_u32(rdram, a + 0x30) | zephr::load_u32(rdram, o + 0x30)) & (1u << 24)) != 0;
        if (!running && zephr::load_u32(rdram, task + 0x9C) != 0) call(spent_, rdram, ctx, o);
        return result;
    }

private:
    static zephr_func_t* find(uint32_t address) { return zephr::lookup_function(static_cast<int32_t>(address)); }
    template <typename... Words>
    static uint32_t call(zephr_func_t* f, uint8_t* rdram, zephr_context* ctx, Words... words) {
        const uint32_t values[] = {static_cast<uint32_t>(words)..., 0};
        // Argument words in a0..a3, sign-extended as a register holds them.
        for (size_t i = 0; i < sizeof...(Words); ++i)
            zephr::gpr_array(ctx)[4 + i] = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(values[i])));
        f(rdram, ctx);
        return static_cast<uint32_t>(ctx->r2);
    }
    // The update adds the frame's steps: the first gauge up to its maximum,
    // the second between 0 and its maximum.
    static void apply_steps(uint8_t* rdram, uint32_t r) {
        const int32_t first_max = zephr::load_s16(rdram, r + 0x04), second_max = zephr::load_s16(rdram, r + 0x08);
        int32_t first = zephr::load_s16(rdram, r + 0x06) + zephr::load_s16(rdram, r + 0x5E);
        int32_t second = zephr::load_s16(rdram, r + 0x0A) + zephr::load_s16(rdram, r + 0x60);
        if (first > first_max) first = first_max;
        if (second > second_max) second = second_max;
        if (second < 0) second = 0;
        zephr::store_u16(rdram, r + 0x06, static_cast<uint16_t>(first));
        zephr::store_u16(rdram, r + 0x0A, static_cast<uint16_t>(second));
    }

    zephr_func_t *speed_, *slots_, *first_, *second_, *bias_, *attack_, *defence_, *countdown_, *status_timer_;
    zephr_func_t *clamp_, *contest_, *queued_, *shown_, *action_, *timed_, *counter_, *start_due_, *statistics_, *spent_;
    zephr_func_t *reward_, *rank_, *commit_;
};

}  // namespace fight_test
