// The fight layer's AI module plumbing: which tasks a combatant's type gets
// and which decision function runs for it. The addresses are those of the
// module loaded at the module slot for the type (and, for type 41, of the
// scene overlay that carries its own AI); they are reached through the
// run-time function lookup, so a module that is not loaded ends in the
// lookup's report of the address.
#include <cstdint>

#include "section20_data.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;

struct AiModule {
    uint16_t type;
    // The AI module the type loads, whose functions the three words are: the
    // section whose move-kind function the decision address is in the AI
    // family's rows, the modules standing in the table in section order.
    uint16_t section;
    uint32_t decision;         // move-kind function
    uint32_t control_task;     // descriptor 1
    uint32_t decision_task;    // descriptor 2
};

constexpr AiModule modules[] = {
    {41, 23, 0x80242B2C, 0x80248EE0, 0x80248EF4},
    {80, 159, 0x8038DBA4, 0x8038DC30, 0x8038DC44},
    {81, 162, 0x8038D93C, 0x8038D960, 0x8038D974},
    {82, 165, 0x8038D7B8, 0x8038D800, 0x8038D814},
    {83, 168, 0x8038D900, 0x8038D9B0, 0x8038D9C4},
    {84, 171, 0x8038DA40, 0x8038DAD0, 0x8038DAE4},
    {85, 174, 0x8038D940, 0x8038D9D0, 0x8038D9E4},
    {86, 177, 0x8038DBC4, 0x8038DBF0, 0x8038DC04},
    {246, 180, 0x8038D6F4, 0x8038D720, 0x8038D734},
    {87, 183, 0x8038DA84, 0x8038DB20, 0x8038DB34},
    {88, 186, 0x8038DC20, 0x8038DCB0, 0x8038DCC4},
    {89, 189, 0x8038DC28, 0x8038DCC0, 0x8038DCD4},
    {90, 192, 0x8038D9D8, 0x8038DA30, 0x8038DA44},
    {91, 195, 0x8038DC2C, 0x8038DC70, 0x8038DC84},
    {92, 198, 0x8038D9D8, 0x8038DA20, 0x8038DA34},
    {93, 201, 0x8038D9F0, 0x8038DA30, 0x8038DA44},
    {240, 204, 0x8038DC0C, 0x8038DC30, 0x8038DC44},
    {241, 207, 0x8038DBA0, 0x8038DBC0, 0x8038DBD4},
    {242, 210, 0x8038D9E4, 0x8038D9F0, 0x8038DA04},
    {243, 213, 0x8038D9FC, 0x8038DA20, 0x8038DA34},
    {244, 216, 0x8038DA6C, 0x8038DA90, 0x8038DAA4},
    {245, 219, 0x8038D7D4, 0x8038D800, 0x8038D814},
    {249, 222, 0x8038DA4C, 0x8038DA70, 0x8038DA84},
    {250, 225, 0x8038D7A4, 0x8038D7D0, 0x8038D7E4},
    {251, 228, 0x8038D7B4, 0x8038D7F0, 0x8038D804},
    {252, 231, 0x8038D950, 0x8038D970, 0x8038D984},
    {253, 234, 0x8038D8BC, 0x8038D8E0, 0x8038D8F4},
    {281, 237, 0x8038DB74, 0x8038DC10, 0x8038DC24},
    {282, 240, 0x8038DAAC, 0x8038DB40, 0x8038DB54},
    {283, 243, 0x8038DBF4, 0x8038DC20, 0x8038DC34},
    {323, 246, 0x8038DDD4, 0x8038DE20, 0x8038DE34},
    {324, 249, 0x8038D8EC, 0x8038D980, 0x8038D994},
    {325, 252, 0x8038DC98, 0x8038DD30, 0x8038DD44},
    {326, 255, 0x8038D8E0, 0x8038D970, 0x8038D984},
    {327, 258, 0x8038DA80, 0x8038DAC0, 0x8038DAD4},
    {328, 261, 0x8038D92C, 0x8038D950, 0x8038D964},
    {329, 264, 0x8038DFA0, 0x8038E030, 0x8038E044},
    {46, 267, 0x8038DFDC, 0x8038E090, 0x8038E0A4},
    {49, 270, 0x8038E100, 0x8038E120, 0x8038E134},
    {50, 273, 0x8038DBA0, 0x8038DBC0, 0x8038DBD4},
    {285, 276, 0x8038D584, 0x8038D670, 0x8038D684},
    {286, 279, 0x8038DC3C, 0x8038DC70, 0x8038DC84},
};

// Types without a module of their own (247, 248, 284 and any unlisted one).
// These addresses are not in the table of module 159 (file 58) that such types
// load; they are followed as the game names them, and when nothing is loaded
// there the run-time lookup ends the program naming the address.
constexpr AiModule shared_module = {0, 159, 0x8038D93C, 0x8038DB40, 0x8038DB54};

const AiModule& module_of(uint16_t type) {
    for (const AiModule& m : modules)
        if (m.type == type) return m;
    return shared_module;
}

constexpr uint32_t object_type = 0x36;  // u16 of a combatant task
constexpr uint16_t type_with_extra_task = 80;

uint16_t type_of(const uint8_t* rdram, uint32_t task) { return missing(task) ? 0 : load_u16(rdram, task + object_type); }

}  // namespace

// create_ai_tasks(combatant task): the AI decision task under the combatant
// and the AI control task under that; type 80 gets one more task of the
// fight layer's own.
ZEPHR_FUNC void func_80229524_5DA384(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t type = type_of(rdram, task);
    const AiModule& m = module_of(type);
    GuestFrame frame(ctx, 0x20);
    const uint32_t decision = static_cast<uint32_t>(call_guest_word(rdram, ctx, s6::create_task, task, m.decision_task));
    call_guest(rdram, ctx, s6::create_task, decision, m.control_task);
    if (type == type_with_extra_task)
        call_guest(rdram, ctx, s6::create_task, task,
                   velquora::section20::section20_data(g::type80_fight_task_descriptor));
}

// dispatch_object_type_ai(task, record): runs the decision function of the
// type of the record's combatant with the task and record as given.
ZEPHR_FUNC void func_8022ABD8_5DBA38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 1);
    const uint32_t combatant = load_u32(rdram, g::game_state + (record == (g::game_state + velquora::section11::game_state::combatant_a) ? 0xDC : 0xEC));
    const AiModule& m = module_of(type_of(rdram, combatant));
    GuestFrame frame(ctx, 0x18);
    // a0 and a1 reach the decision function untouched.
    LOOKUP_FUNC(m.decision)(rdram, ctx);
}
