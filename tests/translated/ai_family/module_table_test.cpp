// The table of the AI modules: object type -> game file -> module section
// -> task descriptors and move-kind function, through the fight layer's
// loader, task creation and dispatch; and the slot matrix of the 41 modules
// (six functions each, module 276 seven) against the sections' tables.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "ai_family_harness.h"
#include "testbench/ai_module_files.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace ai_family_test {
namespace {

constexpr uint32_t created = 0x80340000;

struct ModuleRow {
    uint16_t module, file, type;
    uint32_t main, chooser, start, follow_up, move_kind, descriptor1, descriptor2;
};
// The table of modules (the object types that load each module, one each).
const ModuleRow modules[] = {
    {159, 58, 80, 0x8038CFF4, 0x8038D830, 0x8038D94C, 0x8038D9DC, 0x8038DBA4, 0x8038DC30, 0x8038DC44},
    {162, 59, 81, 0x8038CFF4, 0x8038D690, 0x8038D74C, 0x8038D7D4, 0x8038D93C, 0x8038D960, 0x8038D974},
    {165, 60, 82, 0x8038CFF4, 0x8038D4F4, 0x8038D5D8, 0x8038D660, 0x8038D7B8, 0x8038D800, 0x8038D814},
    {168, 61, 83, 0x8038CFF4, 0x8038D618, 0x8038D6E8, 0x8038D770, 0x8038D900, 0x8038D9B0, 0x8038D9C4},
    {171, 62, 84, 0x8038CFFC, 0x8038D5C4, 0x8038D6FC, 0x8038D784, 0x8038DA40, 0x8038DAD0, 0x8038DAE4},
    {174, 63, 85, 0x8038CFF4, 0x8038D53C, 0x8038D684, 0x8038D704, 0x8038D940, 0x8038D9D0, 0x8038D9E4},
    {177, 64, 86, 0x8038D000, 0x8038D77C, 0x8038D8B8, 0x8038D948, 0x8038DBC4, 0x8038DBF0, 0x8038DC04},
    {180, 65, 246, 0x8038CFF4, 0x8038D450, 0x8038D514, 0x8038D59C, 0x8038D6F4, 0x8038D720, 0x8038D734},
    {183, 66, 87, 0x8038CFF4, 0x8038D664, 0x8038D774, 0x8038D7F0, 0x8038DA84, 0x8038DB20, 0x8038DB34},
    {186, 67, 88, 0x8038CFF4, 0x8038D834, 0x8038D9D0, 0x8038DA54, 0x8038DC20, 0x8038DCB0, 0x8038DCC4},
    {189, 68, 89, 0x8038CFFC, 0x8038D900, 0x8038D9D4, 0x8038DA4C, 0x8038DC28, 0x8038DCC0, 0x8038DCD4},
    {192, 69, 90, 0x8038CFF4, 0x8038D59C, 0x8038D6E8, 0x8038D770, 0x8038D9D8, 0x8038DA30, 0x8038DA44},
    {195, 70, 91, 0x8038CFF4, 0x8038D7E8, 0x8038D918, 0x8038D990, 0x8038DC2C, 0x8038DC70, 0x8038DC84},
    {198, 71, 92, 0x8038CFF4, 0x8038D668, 0x8038D74C, 0x8038D7D4, 0x8038D9D8, 0x8038DA20, 0x8038DA34},
    {201, 72, 93, 0x8038CFF4, 0x8038D670, 0x8038D754, 0x8038D7DC, 0x8038D9F0, 0x8038DA30, 0x8038DA44},
    {204, 73, 240, 0x8038CFF4, 0x8038D7D8, 0x8038D8FC, 0x8038D98C, 0x8038DC0C, 0x8038DC30, 0x8038DC44},
    {207, 74, 241, 0x8038D048, 0x8038D864, 0x8038D948, 0x8038D9D0, 0x8038DBA0, 0x8038DBC0, 0x8038DBD4},
    {210, 75, 242, 0x8038CFF4, 0x8038D680, 0x8038D750, 0x8038D7D8, 0x8038D9E4, 0x8038D9F0, 0x8038DA04},
    {213, 76, 243, 0x8038CFF4, 0x8038D5D8, 0x8038D708, 0x8038D790, 0x8038D9FC, 0x8038DA20, 0x8038DA34},
    {216, 77, 244, 0x8038CFF4, 0x8038D630, 0x8038D768, 0x8038D7F0, 0x8038DA6C, 0x8038DA90, 0x8038DAA4},
    {219, 78, 245, 0x8038D000, 0x8038D470, 0x8038D534, 0x8038D5BC, 0x8038D7D4, 0x8038D800, 0x8038D814},
    {222, 79, 249, 0x8038CFF4, 0x8038D638, 0x8038D7B8, 0x8038D830, 0x8038DA4C, 0x8038DA70, 0x8038DA84},
    {225, 80, 250, 0x8038CFF4, 0x8038D438, 0x8038D548, 0x8038D5D0, 0x8038D7A4, 0x8038D7D0, 0x8038D7E4},
    {228, 81, 251, 0x8038CFF4, 0x8038D45C, 0x8038D548, 0x8038D5C0, 0x8038D7B4, 0x8038D7F0, 0x8038D804},
    {231, 82, 252, 0x8038CFF4, 0x8038D5F8, 0x8038D6DC, 0x8038D76C, 0x8038D950, 0x8038D970, 0x8038D984},
    {234, 83, 253, 0x8038CFF4, 0x8038D59C, 0x8038D688, 0x8038D718, 0x8038D8BC, 0x8038D8E0, 0x8038D8F4},
    {237, 84, 281, 0x8038CFF4, 0x8038D734, 0x8038D860, 0x8038D8D8, 0x8038DB74, 0x8038DC10, 0x8038DC24},
    {240, 85, 282, 0x8038CFF4, 0x8038D744, 0x8038D830, 0x8038D8A8, 0x8038DAAC, 0x8038DB40, 0x8038DB54},
    {243, 86, 283, 0x8038CFFC, 0x8038D7EC, 0x8038D918, 0x8038D9A8, 0x8038DBF4, 0x8038DC20, 0x8038DC34},
    {246, 87, 323, 0x8038CFF4, 0x8038D8A0, 0x8038DA74, 0x8038DAF8, 0x8038DDD4, 0x8038DE20, 0x8038DE34},
    {249, 88, 324, 0x8038CFF4, 0x8038D5F8, 0x8038D6AC, 0x8038D724, 0x8038D8EC, 0x8038D980, 0x8038D994},
    {252, 89, 325, 0x8038CFF4, 0x8038D918, 0x8038DA14, 0x8038DA8C, 0x8038DC98, 0x8038DD30, 0x8038DD44},
    {255, 90, 326, 0x8038CFF4, 0x8038D4D4, 0x8038D600, 0x8038D680, 0x8038D8E0, 0x8038D970, 0x8038D984},
    {258, 91, 327, 0x8038CFF4, 0x8038D744, 0x8038D810, 0x8038D8A0, 0x8038DA80, 0x8038DAC0, 0x8038DAD4},
    {261, 92, 328, 0x8038CFF8, 0x8038D630, 0x8038D740, 0x8038D7D0, 0x8038D92C, 0x8038D950, 0x8038D964},
    {264, 93, 329, 0x8038CFF4, 0x8038DAFC, 0x8038DCD4, 0x8038DD54, 0x8038DFA0, 0x8038E030, 0x8038E044},
    {267, 94, 46, 0x8038CFF4, 0x8038DA10, 0x8038DC8C, 0x8038DD10, 0x8038DFDC, 0x8038E090, 0x8038E0A4},
    {270, 95, 49, 0x8038CFF4, 0x8038DB8C, 0x8038DDC0, 0x8038DE50, 0x8038E100, 0x8038E120, 0x8038E134},
    {273, 96, 50, 0x8038CFF4, 0x8038D694, 0x8038D860, 0x8038D8F0, 0x8038DBA0, 0x8038DBC0, 0x8038DBD4},
    // Module 276's own shape: its decide, watch and commit states stand where the chooser,
    // the follow-up handler and a seventh function are.
    {276, 97, 285, 0x8038CFF4, 0x8038D2C0, 0x8038D28C, 0x8038D420, 0x8038D584, 0x8038D670, 0x8038D684},
    {279, 98, 286, 0x8038CFF4, 0x8038D800, 0x8038D97C, 0x8038DA0C, 0x8038DC3C, 0x8038DC70, 0x8038DC84},
};
constexpr uint32_t module_276_commit = 0x8038D4D8;

// The modules' files on a cartridge, read by the port's file loader.
class ModuleTable : public AiModuleTest {
protected:
    void SetUp() override {
        AiModuleTest::SetUp();
        testbench::add_ai_module_files(cartridge);
        create = std::make_unique<testbench::PatchedEntryFake>(0x80005670, velquora::section_6::create_task);
        create->on_call([](uint8_t*, zephr_context* c) { c->r2 = created; });
    }
    void TearDown() override {
        create.reset();
        AiModuleTest::TearDown();
    }
    // The file, descriptors and move-kind function the fight layer takes for `type`.
    void expect_type(uint16_t type, uint16_t file, uint32_t descriptor1, uint32_t descriptor2, uint32_t move_kind) {
        SCOPED_TRACE("type " + std::to_string(type));
        mem.write_u16(task_b + 0x36, type);
        cartridge.file_loads.clear();
        create->clear_calls();
        call(0x8022AF94, {task_b});
        ASSERT_EQ(cartridge.file_loads.size(), 1u);
        EXPECT_EQ(cartridge.file_loads[0].id, file);
        EXPECT_EQ(cartridge.file_loads[0].destination, module_slot);
        // The file's module is what runs at the slot now (the loader's announcement).
        const ::CodeSection& module = code_section(static_cast<uint16_t>(159 + 3 * (file - 58)));
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(module_slot)),
                  zephr::find_function_by_rom(module.rom, module_slot));
        call(0x80229524, {task_b});
        ASSERT_GE(create->calls().size(), 2u);
        EXPECT_EQ(create->calls()[0].a0, task_b);
        EXPECT_EQ(create->calls()[0].a1, descriptor2);
        EXPECT_EQ(create->calls()[1].a0, created);
        EXPECT_EQ(create->calls()[1].a1, descriptor1);
        testbench::RecordingFake answer(move_kind);
        call(0x8022ABD8, {uint32_t{0x80350000}, record_b});
        ASSERT_EQ(answer.calls().size(), 1u);
        EXPECT_EQ(answer.calls()[0].a0, 0x80350000u);
        EXPECT_EQ(answer.calls()[0].a1, record_b);
    }
    testbench::TestCartridge cartridge{mem, 0x1000000};
    std::unique_ptr<testbench::PatchedEntryFake> create;
};

TEST_F(ModuleTable, EachTypeLoadsItsModulesFileAndTakesItsDescriptorsAndMoveKind) {
    for (const ModuleRow& m : modules) {
        EXPECT_EQ(m.file, 58 + (m.module - 159) / 3) << m.module;  // file 58 + k holds section 159 + 3k
        expect_type(m.type, m.file, m.descriptor1, m.descriptor2, m.move_kind);
    }
}

// Type 81 gets module 162 (file 59); types without a module of their own load
// module 159's file 58, take module 240's descriptors and module 162's move kind.
TEST_F(ModuleTable, Type81AndTheFallbacks) {
    expect_type(81, 59, 0x8038D960, 0x8038D974, 0x8038D93C);
    for (const uint16_t type : {247, 248, 284, 0, 1000}) expect_type(type, 58, 0x8038DB40, 0x8038DB54, 0x8038D93C);
}

// The slot matrix: each module section lists exactly its template's functions.
TEST_F(ModuleTable, EveryModuleSectionListsItsSlots) {
    ASSERT_EQ(std::size(modules), 41u);
    for (const ModuleRow& m : modules) {
        SCOPED_TRACE("module " + std::to_string(m.module));
        std::set<uint32_t> want = {module_slot, m.main, m.chooser, m.start, m.follow_up, m.move_kind};
        if (m.module == 276) want.insert(module_276_commit);
        ASSERT_EQ(want.size(), m.module == 276 ? 7u : 6u);
        const ::CodeSection& section = code_section(m.module);
        std::set<uint32_t> listed;
        for (uint64_t i = 0; i < section.num_functions; ++i) listed.insert(section.ram + section.functions[i].offset);
        EXPECT_EQ(listed, want);
        EXPECT_EQ(section.ram, module_slot);
        EXPECT_LT(m.descriptor2 - module_slot + 20, section.size);  // both descriptors lie in the image
    }
}

}  // namespace
}  // namespace ai_family_test
