// Native mod libraries over fixture libraries built from one C file
// (native_mods/): opening them, the interface version, the code handle that
// takes a mod's functions from a library, and the libraries a manifest lists.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "n64zephr/context.h"
#include "platform/dynamic_library.h"
#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_code_handle.h"
#include "zephr/mod_context.h"
#include "zephr/sections.h"

namespace {

namespace fs = std::filesystem;
using zephr::CodeModLoadError;
using zephr::mods::DynamicLibraryCodeHandle;
using zephr::mods::ModCodeHandleInputs;

fs::path fixture(const std::string& name) { return fs::path(VQ_NATIVE_MOD_DIR) / (name + ".so"); }

// Inputs whose every function is a distinct recognisable one.
void fake_trigger(uint8_t*, zephr_context*, uint32_t) {}
// The tests compare addresses, so each input has a function of its own; two inputs sharing one
// would hide a swap between the library's variables.
zephr_func_t* fake_get_function(int32_t) { return nullptr; }
void fake_status_write(zephr_context*, gpr) {}
gpr fake_status_read(zephr_context*) { return 0; }
void fake_switch_error(const char*, uint32_t, uint32_t) {}
void fake_do_break(uint32_t) {}
const uint32_t g_reference_addresses[3] = {0x80000400, 0x80100000, 0x80200000};

// Only the event index differs between tests. It is 37 where it is read back, because 0 would look
// the same as a variable that was never written.
ModCodeHandleInputs fake_inputs(uint32_t base_event_index) {
    ModCodeHandleInputs in;
    in.base_event_index = base_event_index;
    in.zephr_trigger_event = fake_trigger;
    in.get_function = fake_get_function;
    in.cop0_status_write = fake_status_write;
    in.cop0_status_read = fake_status_read;
    in.switch_error = fake_switch_error;
    in.do_break = fake_do_break;
    // Handed over as a pointer, which is compared as such later; the array has static storage and
    // so outlives every handle.
    in.reference_section_addresses = g_reference_addresses;
    return in;
}

// A context of eight functions: function 0 named, 1 to 7 without names.
const N64Zephr::TranslationContext& eight_functions() {
    static const N64Zephr::TranslationContext context = [] {
        N64Zephr::TranslationContext c;
        c.functions.resize(8);
        // A named function is looked up under its own name, an unnamed one as mod_func_ and its
        // index, so 0 is mod_named_entry and 7 is mod_func_7.
        c.functions[0].name = "mod_named_entry";
        return c;
    }();
    return context;
}

// A second reference to a fixture library, to read back what the loader
// wrote into it (the loader's handle and this one share one loaded copy).
class LibraryView {
public:
    // The error text is dropped: the tests open a view only on a path that a code handle has just
    // loaded, so the values read are those the handle wrote.
    explicit LibraryView(const fs::path& path) {
        std::string error;
        handle_ = platform::load_library(path, error);
    }
    // Gives back this view's reference only. In the tests the handle is declared first and
    // destroyed last, so the library stays loaded after the view is gone.
    ~LibraryView() { platform::free_library(handle_); }
    template <typename T>
    T& variable(const char* name) const {
        // The symbol's address is that of the variable itself, so this is a live reference into
        // the library. The name must exist there with type T, because the address is dereferenced
        // as found.
        return *static_cast<T*>(platform::find_library_symbol(handle_, name));
    }
    void* symbol(const char* name) const { return platform::find_library_symbol(handle_, name); }

private:
    platform::LibraryHandle handle_ = nullptr;
};

class NativeLibraries : public testbench::GuestTest {};

// Opening reports a version but does not judge it. A library without one reads as 0xFFFFFFFF, the
// value check_library_api_version turns into LibraryApiVersionMissing. A file that is not there
// still gives an object, with loaded() false and a message.
TEST_F(NativeLibraries, OpeningReadsTheInterfaceVersion) {
    auto good = zephr::mods::open_dynamic_library(fixture("good_code"));
    ASSERT_TRUE(good->loaded()) << good->load_error();
    EXPECT_EQ(good->api_version(), 1u);
    EXPECT_EQ(zephr::mods::open_dynamic_library(fixture("version_two"))->api_version(), 2u);
    EXPECT_EQ(zephr::mods::open_dynamic_library(fixture("no_version"))->api_version(), 0xFFFFFFFFu);

    auto missing = zephr::mods::open_dynamic_library(fixture("nowhere"));
    EXPECT_FALSE(missing->loaded());
    EXPECT_NE(missing->load_error(), "");
}

TEST_F(NativeLibraries, ARelativePathIsTakenFromTheWorkingFolder) {
    const fs::path before = fs::current_path();
    // dlopen searches the library paths for a name without a slash, not the working folder, so the
    // bare name has to be made into a path before it is opened.
    fs::current_path(VQ_NATIVE_MOD_DIR);
    auto library = zephr::mods::open_dynamic_library("good_code.so");
    // The working folder belongs to the whole process, so it is put back before the check; the
    // library is already open by then.
    fs::current_path(before);
    EXPECT_TRUE(library->loaded()) << library->load_error();
}

struct VersionCase {
    uint32_t version;
    CodeModLoadError error;
    const char* detail;
};
class LibraryVersions : public testing::TestWithParam<VersionCase> {};
// The detail starts as "untouched" to tell a check that leaves it alone from one that writes to
// it. Only an unsupported version writes.
TEST_P(LibraryVersions, OnlyVersionOneIsAccepted) {
    std::string detail = "untouched";
    EXPECT_EQ(zephr::mods::check_library_api_version(GetParam().version, detail), GetParam().error);
    EXPECT_EQ(detail, GetParam().detail);
}
// All ones means no version, while 0 counts as a real but unsupported one. The unsupported number
// is printed as a signed 32-bit value: 2 gives "2" and 0x80000000 gives "-2147483648".
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryVersions,
    testing::Values(VersionCase{1, CodeModLoadError::Good, "untouched"},
                    VersionCase{0xFFFFFFFFu, CodeModLoadError::LibraryApiVersionMissing, "untouched"},
                    VersionCase{2, CodeModLoadError::LibraryApiVersionUnsupported, "2"},
                    VersionCase{0, CodeModLoadError::LibraryApiVersionUnsupported, "0"},
                    VersionCase{0x80000000u, CodeModLoadError::LibraryApiVersionUnsupported, "-2147483648"}));

TEST_F(NativeLibraries, AGoodLibraryGetsTheInputsAndGivesTheModsFunctions) {
    DynamicLibraryCodeHandle handle(fixture("good_code"), eight_functions(), fake_inputs(37));
    ASSERT_TRUE(handle.is_good());
    EXPECT_EQ(handle.api_version(), 1u);
    EXPECT_EQ(handle.first_event_index(), 37u);

    LibraryView view(fixture("good_code"));
    EXPECT_EQ(view.variable<uint32_t>("base_event_index"), 37u);
    EXPECT_EQ(view.variable<void*>("zephr_trigger_event"), reinterpret_cast<void*>(fake_trigger));
    EXPECT_EQ(view.variable<void*>("get_function"), reinterpret_cast<void*>(fake_get_function));
    EXPECT_EQ(view.variable<void*>("cop0_status_write"), reinterpret_cast<void*>(fake_status_write));
    EXPECT_EQ(view.variable<void*>("cop0_status_read"), reinterpret_cast<void*>(fake_status_read));
    EXPECT_EQ(view.variable<void*>("switch_error"), reinterpret_cast<void*>(fake_switch_error));
    EXPECT_EQ(view.variable<void*>("do_break"), reinterpret_cast<void*>(fake_do_break));
    EXPECT_EQ(view.variable<const uint32_t*>("reference_section_addresses"), g_reference_addresses);

    // The unnamed function 7 is the library's mod_func_7.
    EXPECT_EQ(reinterpret_cast<void*>(handle.function_at(7)), view.symbol("mod_func_7"));
    EXPECT_EQ(reinterpret_cast<void*>(handle.function_at(0)), view.symbol("mod_named_entry"));
    handle.function_at(7)(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 7u);

    handle.set_section_address(2, 0x80400000u);
    // section_addresses is an array: variable() yields its first element, and taking that
    // element's address gives the base to index from.
    EXPECT_EQ((&view.variable<uint32_t>("section_addresses"))[2], 0x80400000u);

    // An import bound through the library's table is what the mod calls.
    handle.set_import(0, +[](uint8_t*, zephr_context* c) { c->r2 += 0x11; });
    handle.function_at(0)(rdram(), &ctx);
    // The import adds 0x11 to r2, so the other 0x100 comes from function 0 itself; the 7 left by
    // the earlier call does not show.
    EXPECT_EQ(ctx.r2, 0x111u);
}

struct BadLibraryCase {
    const char* name;
    const char* library;
};
class BadCodeLibraries : public testing::TestWithParam<BadLibraryCase> {};
// A failed load does not throw: the constructor finishes and is_good() answers false, so a caller
// has to ask before using the functions.
TEST_P(BadCodeLibraries, AreNotGood) {
    DynamicLibraryCodeHandle handle(fixture(GetParam().library), eight_functions(), fake_inputs(0));
    EXPECT_FALSE(handle.is_good());
}
INSTANTIATE_TEST_SUITE_P(Table, BadCodeLibraries,
                         testing::Values(BadLibraryCase{"missing_file", "nowhere"},
                                         BadLibraryCase{"only_section_addresses_missing", "no_section_addresses"},
                                         BadLibraryCase{"a_function_missing", "no_func_7"},
                                         BadLibraryCase{"no_mod_code", "exports_ab"}),
                         [](const testing::TestParamInfo<BadLibraryCase>& p) { return std::string(p.param.name); });

// is_good() covers opening and symbols, not the version, so version 2 passes here. The caller has
// to hand api_version() to check_library_api_version, which refuses both libraries' values.
TEST_F(NativeLibraries, TheVersionIsTheLoadersToCheck) {
    DynamicLibraryCodeHandle two(fixture("version_two"), eight_functions(), fake_inputs(0));
    EXPECT_TRUE(two.is_good());
    EXPECT_EQ(two.api_version(), 2u);
    DynamicLibraryCodeHandle none(fixture("no_version"), eight_functions(), fake_inputs(0));
    EXPECT_EQ(none.api_version(), 0xFFFFFFFFu);
}

// --- reference calls into the game ----------------------------------------

int g_reference_target_runs = 0;
void reference_target(uint8_t*, zephr_context*) { ++g_reference_target_runs; }
SectionFunction g_game_functions[] = {{reference_target, 0x40, 0x20}};

class ReferenceBinding : public testbench::GuestTest {
protected:
    void SetUp() override {
        // The section registry is shared by the whole process, so it is emptied first, then given
        // the table, and only then initialised.
        zephr::reset_section_registry_for_tests();
        table_[0] = CodeSection{0x1000, 0x80000400, 0x100, g_game_functions, 1, nullptr, 0, 3};
        zephr::register_section_tables(table_, 1, 4);
        zephr::init_section_registry();
        // add_reloc() indexes the sections without growing the list, so its section must be 0 or
        // 1.
        context.sections.resize(2);
    }
    // table_ was registered by pointer and is a member, so the registry is reset before the
    // fixture object is destroyed.
    void TearDown() override { zephr::reset_section_registry_for_tests(); }
    // type is the MIPS relocation number: 4 is a jump or call target, 5 the high half of an
    // address. reference is false for a target inside the mod itself.
    void add_reloc(std::size_t section, uint8_t type, bool reference, uint16_t target, uint32_t offset) {
        N64Zephr::Reloc reloc;
        reloc.type = type;
        reloc.reference_symbol = reference;
        reloc.target_section = target;
        reloc.target_section_offset = offset;
        context.sections[section].relocs.push_back(reloc);
    }
    CodeSection table_[1];
    N64Zephr::TranslationContext context;
};

TEST_F(ReferenceBinding, EachReferenceCallIsBoundInOrderAndOthersAreSkipped) {
    DynamicLibraryCodeHandle handle(fixture("good_code"), eight_functions(), fake_inputs(0));
    ASSERT_TRUE(handle.is_good());
    add_reloc(0, 5, true, 0, 0x40);                        // %hi: not a call
    add_reloc(0, 4, false, 0, 0x40);                       // a call inside the mod
    add_reloc(0, 4, true, N64Zephr::section_import, 0);    // an import
    add_reloc(1, 4, true, N64Zephr::section_event, 0);     // an event
    add_reloc(1, 4, true, 0, 0x40);                        // the one reference call
    std::string detail;
    ASSERT_EQ(handle.bind_reference_symbols(context, detail, {}), CodeModLoadError::Good);

    LibraryView view(fixture("good_code"));
    zephr_func_t** bound = &view.variable<zephr_func_t*>("reference_symbol_funcs");
    EXPECT_EQ(bound[0], reference_target);
    // Skipped relocations take no slot: the reference call is the fifth relocation added, yet it
    // lands in slot 0 and slot 1 stays null.
    EXPECT_EQ(bound[1], nullptr);
    bound[0](rdram(), &ctx);
    EXPECT_EQ(g_reference_target_runs, 1);
}

// The first relocation can be bound, so the error comes from the second, whose section 0x1f is not
// in the registered table. Both numbers are given in hex, the section without a prefix.
TEST_F(ReferenceBinding, AGameFunctionTheRuntimeLacksIsNamed) {
    DynamicLibraryCodeHandle handle(fixture("good_code"), eight_functions(), fake_inputs(0));
    add_reloc(0, 4, true, 0, 0x40);
    add_reloc(1, 4, true, 0x1f, 0x1a0);
    std::string detail;
    EXPECT_EQ(handle.bind_reference_symbols(context, detail, {}), CodeModLoadError::ReferenceSymbolMissing);
    EXPECT_EQ(detail, "section: 1f func offset: 0x1a0");
}

// --- the native libraries a manifest lists ---------------------------------

class ListedLibraries : public testbench::GuestTest {
protected:
    ListedLibraries()
        : mod({}, zephr::ModManifest(), {}, {}, {}, {}) {
        // The package file is never created; its path only says which folder the libraries are
        // looked for in.
        mod.manifest.mod_root_path = folder / "a_mod.zpm";
    }
    // Ships the fixture `library` beside the package as `name`.so.
    void ship(const std::string& library, const std::string& name) {
        fs::copy_file(fixture(library), folder / (name + ".so"));
    }
    // Clears the detail first, so text left by an earlier load in the same test cannot satisfy a
    // check on this one.
    CodeModLoadError load(const std::string& name, std::vector<std::string> exports) {
        detail.clear();
        return mod.load_native_library({name, std::move(exports)}, detail);
    }
    // Declared before mod and so destroyed after it: the mod is gone, with the libraries it holds,
    // before their folder is removed.
    testbench::TempFolder folder;
    zephr::ModHandle mod;
    std::string detail;
};

TEST_F(ListedLibraries, ALibrarysListedExportsAreTheModsExports) {
    ship("exports_ab", "lib");
    ASSERT_EQ(load("lib", {"export_a", "export_b"}), CodeModLoadError::Good) << detail;
    zephr_func_t* function = nullptr;
    ASSERT_TRUE(mod.get_export_function("export_b", function));
    function(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0xBu);
    EXPECT_FALSE(mod.get_export_function("export_c", function));
}

struct ListedCase {
    const char* name;
    const char* library;  // shipped as lib.so; null: nothing shipped
    std::vector<std::string> exports;
    CodeModLoadError error;
    const char* detail;
};
// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the one from ListedLibraries.
class ListedLibraryErrors : public ListedLibraries, public testing::WithParamInterface<ListedCase> {};
TEST_P(ListedLibraryErrors, GiveTheirCodeAndDetail) {
    const ListedCase& c = GetParam();
    if (c.library != nullptr) ship(c.library, "lib");
    EXPECT_EQ(load("lib", c.exports), c.error);
    EXPECT_EQ(detail, c.detail);
    // Kept, loaded or not, as long as the mod is.
    EXPECT_EQ(mod.native_libraries.size(), 1u);
}
// The detail depends on the error: the file name when loading fails or no version is found, file
// and version as "lib.so:2", library name without suffix and export as "lib:export_z", and the
// export name alone for a duplicate, which one library can cause by listing a name twice.
INSTANTIATE_TEST_SUITE_P(
    Table, ListedLibraryErrors,
    testing::Values(
        ListedCase{"missing", nullptr, {}, CodeModLoadError::LibraryLoadFailed, "lib.so"},
        ListedCase{"version_two", "version_two", {}, CodeModLoadError::LibraryApiVersionUnsupported, "lib.so:2"},
        ListedCase{"no_version", "no_version", {}, CodeModLoadError::LibraryApiVersionMissing, "lib.so"},
        ListedCase{"export_missing", "exports_ab", {"export_a", "export_z"}, CodeModLoadError::NativeExportNotFound,
                   "lib:export_z"},
        ListedCase{"export_listed_twice", "exports_ab", {"export_a", "export_a"}, CodeModLoadError::DuplicateExports,
                   "export_a"}),
    [](const testing::TestParamInfo<ListedCase>& p) { return std::string(p.param.name); });

// A file that exists but cannot be loaded gives the same code and detail as a missing one.
TEST_F(ListedLibraries, AFileThatIsNoLibraryIsNotLoaded) {
    testbench::write_text_file(folder / "lib.so", "not a library");
    EXPECT_EQ(load("lib", {}), CodeModLoadError::LibraryLoadFailed);
    EXPECT_EQ(detail, "lib.so");
}

// Exports share one set of names across a mod's libraries. export_c is new to the mod, so the
// clash comes from the second name listed, export_b.
TEST_F(ListedLibraries, TheSameExportInTwoLibrariesIsADuplicate) {
    ship("exports_ab", "first");
    ship("exports_bc", "second");
    ASSERT_EQ(load("first", {"export_a", "export_b"}), CodeModLoadError::Good);
    EXPECT_EQ(load("second", {"export_c", "export_b"}), CodeModLoadError::DuplicateExports);
    EXPECT_EQ(detail, "export_b");
    // The first library's exports stay.
    zephr_func_t* function = nullptr;
    EXPECT_TRUE(mod.get_export_function("export_a", function));
}

TEST_F(ListedLibraries, ALibraryFindsItsDependenciesBesideIt) {
    ship("uses_helper", "uses_helper");
    // The helper keeps its file name because the dynamic loader looks for dependencies by name,
    // and it must be in place before uses_helper is loaded.
    fs::copy_file(fs::path(VQ_NATIVE_MOD_DIR) / "libnative_mod_helper.so", folder / "libnative_mod_helper.so");
    ASSERT_EQ(load("uses_helper", {"export_helped"}), CodeModLoadError::Good) << detail;
    zephr_func_t* function = nullptr;
    ASSERT_TRUE(mod.get_export_function("export_helped", function));
    function(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0x4E4Cu);
}

// The suffix is appended, not swapped in for an extension: replacing would turn "name.offline"
// into "name.so".
TEST(NativeLibraryNames, UseThePlatformsSuffix) {
    EXPECT_EQ(zephr::mods::native_library_file_name("name.offline"), fs::path("name.offline.so"));
    EXPECT_EQ(zephr::mods::native_library_file_name("lib"), fs::path("lib.so"));
}

}  // namespace
