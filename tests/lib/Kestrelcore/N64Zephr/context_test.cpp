// The translation context's operations and its move.
#include <gtest/gtest.h>

#include "n64zephr/context.h"

namespace {

using N64Zephr::TranslationContext;

TEST(TranslationContext, StartsEmptyWithSymbolChecksSkipped) {
    const TranslationContext ctx;
    EXPECT_TRUE(ctx.sections.empty());
    EXPECT_TRUE(ctx.functions.empty());
    EXPECT_TRUE(ctx.skip_symbol_checks);
    EXPECT_FALSE(ctx.reference_sections_relocatable);
    EXPECT_FALSE(ctx.lookup_all_calls);
    EXPECT_FALSE(ctx.trace);
}

TEST(TranslationContext, ARepeatedDependencyIsOneDependency) {
    TranslationContext ctx;
    ctx.add_dependency("*");
    ctx.add_dependency("other");
    ctx.add_dependency("*");
    EXPECT_EQ(ctx.dependencies, (std::vector<std::string>{"*", "other"}));
    EXPECT_EQ(ctx.dependencies_by_name.at("other"), 1u);
    EXPECT_EQ(ctx.dependency_imports_by_name.size(), 2u);
    EXPECT_EQ(ctx.dependency_events_by_name.size(), 2u);
}

TEST(TranslationContext, TwoImportsOfOneNameBothStayAndTheMapNamesTheSecond) {
    TranslationContext ctx;
    ctx.add_dependency("other");
    ctx.add_import_symbol("draw", 0);
    ctx.add_import_symbol("draw", 0);
    ASSERT_EQ(ctx.import_symbols.size(), 2u);
    EXPECT_EQ(ctx.import_symbols[1].section_index, 0xFFFD);
    EXPECT_EQ(ctx.import_symbols[1].section_offset, 0u);
    EXPECT_TRUE(ctx.import_symbols[1].is_function);
    EXPECT_EQ(ctx.dependency_imports_by_name[0].at("draw"), 1u);
}

TEST(TranslationContext, ADependencyEventOfOneNameIsAddedOnce) {
    TranslationContext ctx;
    ctx.add_dependency("*");
    ctx.add_dependency("other");
    size_t first = 99, second = 99, out_of_range = 99;
    EXPECT_TRUE(ctx.add_dependency_event("tick", 1, first));
    EXPECT_TRUE(ctx.add_dependency_event("tick", 1, second));
    EXPECT_FALSE(ctx.add_dependency_event("tick", 2, out_of_range));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(out_of_range, 99u);
    ASSERT_EQ(ctx.dependency_events.size(), 1u);
    EXPECT_EQ(ctx.dependency_events[0].dependency_index, 1u);
    size_t other = 0;
    EXPECT_TRUE(ctx.add_dependency_event("tick", 0, other));
    EXPECT_EQ(other, 1u);
}

TEST(TranslationContext, TwoEventsOfOneNameBothStayAndTheSymbolMapNamesTheSecond) {
    TranslationContext ctx;
    ctx.add_event_symbol("changed");
    ctx.add_event_symbol("changed");
    ASSERT_EQ(ctx.event_symbols.size(), 2u);
    EXPECT_EQ(ctx.event_symbols[0].section_index, 0xFFFC);
    EXPECT_EQ(ctx.symbols_by_name.at("changed"), (std::pair<uint16_t, uint64_t>{0xFFFC, 1}));
    EXPECT_TRUE(ctx.add_callback(3, 4));
    EXPECT_EQ(ctx.callbacks[0].function_index, 4u);
    EXPECT_EQ(ctx.callbacks[0].dependency_event_index, 3u);
}

TEST(TranslationContext, MoveTakesEveryTableAndLeavesTheSourceEmpty) {
    TranslationContext source;
    source.add_dependency("*");
    source.sections.resize(2);
    source.rom = {1, 2, 3};
    source.skip_symbol_checks = false;
    source.trace = true;
    TranslationContext target;
    target.functions.resize(5);
    target = std::move(source);
    EXPECT_EQ(target.sections.size(), 2u);
    EXPECT_EQ(target.rom.size(), 3u);
    EXPECT_TRUE(target.functions.empty());
    EXPECT_FALSE(target.skip_symbol_checks);
    EXPECT_TRUE(target.trace);
    // The source is as newly constructed, and usable again.
    EXPECT_TRUE(source.sections.empty());
    EXPECT_TRUE(source.dependencies.empty());
    EXPECT_TRUE(source.dependency_imports_by_name.empty());
    EXPECT_TRUE(source.rom.empty());
    EXPECT_TRUE(source.skip_symbol_checks);
    EXPECT_FALSE(source.trace);
    source.add_dependency("again");
    EXPECT_EQ(source.dependencies.size(), 1u);

    TranslationContext constructed(std::move(target));
    EXPECT_EQ(constructed.sections.size(), 2u);
    EXPECT_TRUE(target.sections.empty());
}

TEST(TranslationContext, MovingIntoItselfKeepsIt) {
    TranslationContext ctx;
    ctx.add_dependency("*");
    ctx.sections.resize(1);
    TranslationContext& alias = ctx;
    ctx = std::move(alias);
    EXPECT_EQ(ctx.dependencies.size(), 1u);
    EXPECT_EQ(ctx.sections.size(), 1u);
}

}  // namespace
