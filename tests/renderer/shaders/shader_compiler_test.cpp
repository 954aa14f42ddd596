// The shader compiler's pieces as they build here: the compiler arguments,
// the error texts, the walk that loads the compiler libraries (with an
// injected module path and loader), SPIR-V compiles through libshaderc, and
// DXIL reported as unavailable.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lumbrix/shader_compiler.h"

namespace {

using namespace Lumbrix;
using torvid::RenderShaderFormat;

// Tests the parts around shader compilation one by one: argument lists and error texts as pure
// functions, library loading through injected callbacks, and whole compiles through
// ShaderCompiler. Loads supplies the callbacks: it gives a fixed module path, notes each path
// tried and fails the chosen ones, so no real library is needed. Messages on the error stream are
// part of the expected behaviour, so several tests capture it before the call and compare
// afterwards.
TEST(CompilerArguments, ALibraryForDxilStripsDebugAndReflection) {
    EXPECT_EQ(compilerArguments(L"lib_6_3", RenderShaderFormat::DXIL),
              (std::vector<std::wstring>{L"-Qstrip_debug", L"-Qstrip_reflect"}));
}

TEST(CompilerArguments, ALibraryForSpirvTargetsVulkanWithRayTracing) {
    // The reflection switch of the DXIL list is absent here, and the order counts because whole
    // vectors are compared.
    EXPECT_EQ(compilerArguments(L"lib_6_3", RenderShaderFormat::SPIRV),
              (std::vector<std::wstring>{L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout",
                                         L"-fspv-target-env=vulkan1.1spirv1.4",
                                         L"-fspv-extension=SPV_KHR_ray_tracing"}));
}

TEST(CompilerArguments, AVertexProfileForSpirvInvertsY) {
    EXPECT_EQ(compilerArguments(L"vs_6_3", RenderShaderFormat::SPIRV),
              (std::vector<std::wstring>{L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout", L"-fvk-invert-y"}));
    // A pixel profile gets one argument fewer than the four of the vertex profile above.
    EXPECT_EQ(compilerArguments(L"ps_6_3", RenderShaderFormat::SPIRV).size(), 3u);
    // A format that is neither DXIL nor SPIR-V gets no arguments at all, not even the strip
    // switch.
    EXPECT_TRUE(compilerArguments(L"vs_6_3", RenderShaderFormat::UNKNOWN).empty());
}

TEST(CompilerErrors, AFailureCarriesTheCompilersTextOrSaysItHasNone) {
    // The three values are success, whether an error text could be had, and the text itself.
    EXPECT_NO_THROW(checkDxcResult({true, true, ""}));
    try {
        checkDxcResult({false, true, "line 3: unexpected token"});
        // Ends the test as failed if nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Shader compilation error: line 3: unexpected token");
    }
    try {
        // With the second value false the text is not used and a fixed message takes its place.
        checkDxcResult({false, false, ""});
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to get shader compiler error");
    }
}

struct Loads {
    // Every path tried, in order, including those that failed.
    std::vector<std::wstring> paths;
    // Paths that must fail; they are compared in full, folder included.
    std::vector<std::wstring> failing;

    // The returned loader holds a pointer to this object, so the Loads must outlive the Platform.
    // The module path is copied into its callback.
    DynamicLibraries::Platform platform(std::wstring modulePath) {
        return {[modulePath](std::uint32_t&, const char*&) -> std::optional<std::wstring> { return modulePath; },
                [this](const std::wstring& path, std::uint32_t& error) {
                    // Noted before the failure check, so that a failed attempt counts as tried.
                    paths.push_back(path);
                    for (const std::wstring& f : failing)
                        if (path == f) {
                            // The walk prints this code in its message, in hexadecimal.
                            error = 0x7E;
                            return false;
                        }
                    return true;
                }};
    }
};

const std::vector<DynamicLibraries::Entry> compilerLibraries{{"dxil.dll", true}, {"dxcompiler.dll", true}};

// The folder is the module path up to and including its last slash of either kind, and the
// library's name is appended. The slashes come back as they were given, which the two expected
// lists show.
TEST(DynamicLibraryWalk, BackAndForwardSlashesGiveTheSameFolder) {
    Loads back, forward;
    EXPECT_TRUE(DynamicLibraries::load(compilerLibraries, back.platform(L"C:\\Games\\Velquora\\renderer.dll")));
    EXPECT_TRUE(DynamicLibraries::load(compilerLibraries, forward.platform(L"C:/Games/Velquora/renderer.dll")));
    EXPECT_EQ(back.paths, (std::vector<std::wstring>{L"C:\\Games\\Velquora\\dxil.dll",
                                                     L"C:\\Games\\Velquora\\dxcompiler.dll"}));
    EXPECT_EQ(forward.paths,
              (std::vector<std::wstring>{L"C:/Games/Velquora/dxil.dll", L"C:/Games/Velquora/dxcompiler.dll"}));
}

TEST(DynamicLibraryWalk, AFirstRequiredFailurePrintsItsPathAndStops) {
    Loads loads;
    loads.failing = {L"C:\\Games\\dxil.dll"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DynamicLibraries::load(compilerLibraries, loads.platform(L"C:\\Games\\renderer.dll")));
    // The whole output is compared, line end included, so a second message would fail too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "LoadLibraryW with path C:\\Games\\dxil.dll failed with error code 0x7E\n");
    // The second library is never tried once a required one has failed.
    EXPECT_EQ(loads.paths.size(), 1u);
}

// The module's path cannot be had: the failing call is named with its
// error code, and nothing is loaded.
TEST(DynamicLibraryWalk, AModulePathFailureNamesTheFailingCallAndLoadsNothing) {
    // Either call can fail, and the message has to name the one the callback reported.
    for (const char* call : {"GetModuleHandleExW", "GetModuleFileNameW"}) {
        bool loaded = false;
        const DynamicLibraries::Platform failing{
            [call](std::uint32_t& error, const char*& failedCall) -> std::optional<std::wstring> {
                error = 0x57;
                failedCall = call;
                // An empty optional is the sign of failure; the error code and the call's name
                // travel through the two reference parameters.
                return std::nullopt;
            },
            [&loaded](const std::wstring&, std::uint32_t&) { return loaded = true; }};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DynamicLibraries::load(compilerLibraries, failing));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(call) + " failed with error code 0x57\n");
        // Without a folder there is nothing to build paths from, so the loader must not be
        // reached.
        EXPECT_FALSE(loaded);
    }
}

TEST(DynamicLibraryWalk, AnOptionalFailureIsSkipped) {
    Loads loads;
    loads.failing = {L"/opt/a.so"};
    // The first entry is not required, so its failure lets the walk go on to the second and the
    // result is still true.
    EXPECT_TRUE(DynamicLibraries::load({{"a.so", false}, {"b.so", true}}, loads.platform(L"/opt/renderer")));
    EXPECT_EQ(loads.paths, (std::vector<std::wstring>{L"/opt/a.so", L"/opt/b.so"}));
}

// The list is the DirectX compiler's two, both required; this build has no
// Direct3D 12, so the set-up's step loads neither and goes on.
TEST(DynamicLibraryWalk, TheDirectXCompilersTwoAreListedAndThisBuildLoadsNone) {
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(DynamicLibraries::libraries().size(), 2u);
    EXPECT_EQ(DynamicLibraries::libraries()[0].name, "dxil.dll");
    EXPECT_TRUE(DynamicLibraries::libraries()[0].required);
    EXPECT_EQ(DynamicLibraries::libraries()[1].name, "dxcompiler.dll");
    EXPECT_TRUE(DynamicLibraries::libraries()[1].required);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadDynamicLibraries());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ShaderCompiler, SpirvCompilesGoThroughShaderc) {
    ShaderCompiler compiler;
    const std::string source = "float4 PSMain(float4 c : COLOR0) : SV_Target { return c * 0.5; }\n";
    const std::vector<std::uint8_t> code = compiler.compile(source, L"PSMain", L"ps_6_3", RenderShaderFormat::SPIRV);
    // 20 bytes are the five 32-bit words of a SPIR-V header; the check also keeps the reads of the
    // first four bytes in range.
    ASSERT_GE(code.size(), 20u);
    // Puts the first word together with its low byte first and compares it with SPIR-V's magic
    // number, so the bytes 03 02 23 07 are expected.
    EXPECT_EQ(code[0] | (code[1] << 8) | (code[2] << 16) | (code[3] << 24), 0x07230203);
}

TEST(ShaderCompiler, ASyntaxErrorIsAShaderCompilationError) {
    ShaderCompiler compiler;
    try {
        compiler.compile("float4 PSMain( : SV_Target {", L"PSMain", L"ps_6_3", RenderShaderFormat::SPIRV);
        FAIL();
    } catch (const std::runtime_error& error) {
        // A search from the end that may start no later than position 0 finds the text just at the
        // beginning, so this is a prefix check. What follows the prefix is the compiler's own
        // wording and is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Shader compilation error: ", 0), 0u) << error.what();
    }
}

TEST(ShaderCompiler, DxilIsNotAvailable) {
    ShaderCompiler compiler;
    testing::internal::CaptureStderr();
    // DXIL gives empty code and a printed message, not an exception as a syntax error does.
    EXPECT_TRUE(compiler.compile("float4 PSMain() : SV_Target { return 0; }", L"PSMain", L"lib_6_3",
                                 RenderShaderFormat::DXIL)
                    .empty());
    // The blobs are empty: linking is refused as a whole, and the test expects an empty result for
    // them.
    const ShaderBlob libraries[2] = {};
    const wchar_t* names[2] = {L"RasterVSEntry", L"RasterVSLibrary"};
    EXPECT_TRUE(compiler.link(L"VSMain", L"vs_6_3", libraries, names, 2).empty());
    // One capture spans both calls, so the text must hold the compile message and the link
    // message.
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("DXIL is not available"), std::string::npos);
    EXPECT_NE(printed.find("nothing is linked"), std::string::npos);
}

}  // namespace
