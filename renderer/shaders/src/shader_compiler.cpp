/*
 * Turns HLSL source into SPIR-V bytes through libshaderc. compile() answers other formats with an
 * empty result, maps part of the list from compilerArguments() onto shaderc options, runs the
 * compiler and records the outcome in a CompilerStatus, which checkDxcResult() turns into an
 * exception on failure. Callers therefore meet two kinds of failure: an empty vector when no
 * compile was attempted, and std::runtime_error when one failed. The compiler handle is made once
 * in the constructor and reused by compile() until the destructor releases it.
 */
#include "lumbrix/shader_compiler.h"

#include <shaderc/shaderc.h>

#include <cstdio>
#include <stdexcept>

namespace Lumbrix {

using torvid::RenderShaderFormat;

// For SPIRV, "vs_6_0" gives -Qstrip_debug, -spirv, -fvk-use-dx-layout and -fvk-invert-y, while
// "ps_6_0" stops after the third. The text is searched for anywhere in the profile, and vs is
// tested before lib.
std::vector<std::wstring> compilerArguments(const std::wstring& profile, RenderShaderFormat format) {
    std::vector<std::wstring> arguments{L"-Qstrip_debug"};
    if (format == RenderShaderFormat::DXIL) {
        arguments.push_back(L"-Qstrip_reflect");
    } else if (format == RenderShaderFormat::SPIRV) {
        arguments.push_back(L"-spirv");
        arguments.push_back(L"-fvk-use-dx-layout");
        if (profile.find(L"vs") != std::wstring::npos) {
            arguments.push_back(L"-fvk-invert-y");
        } else if (profile.find(L"lib") != std::wstring::npos) {
            arguments.push_back(L"-fspv-target-env=vulkan1.1spirv1.4");
            arguments.push_back(L"-fspv-extension=SPV_KHR_ray_tracing");
        }
    } else {
        // An unknown format gets no arguments at all, not even the debug strip added above.
        arguments.clear();
    }
    return arguments;
}

void checkDxcResult(const CompilerStatus& status) {
    if (status.succeeded) return;
    if (!status.errorBufferAvailable) throw std::runtime_error("Failed to get shader compiler error");
    throw std::runtime_error("Shader compilation error: " + status.errors);
}

// A failed start is only logged; compile() checks for the null handle and returns empty bytes.
ShaderCompiler::ShaderCompiler() : compiler(shaderc_compiler_initialize()) {
    if (compiler == nullptr) std::fprintf(stderr, "shaderc_compiler_initialize failed.\n");
}

ShaderCompiler::~ShaderCompiler() {
    if (compiler != nullptr) shaderc_compiler_release(static_cast<shaderc_compiler_t>(compiler));
}

std::vector<std::uint8_t> ShaderCompiler::compile(const std::string& source, const std::wstring& entryPoint,
                                                  const std::wstring& targetProfile, RenderShaderFormat format) {
    if (format != RenderShaderFormat::SPIRV) {
        if (format == RenderShaderFormat::DXIL) std::fprintf(stderr, "DXIL is not available in this build.\n");
        return {};
    }
    if (compiler == nullptr) return {};
    shaderc_compile_options_t options = shaderc_compile_options_initialize();
    shaderc_compile_options_set_source_language(options, shaderc_source_language_hlsl);
    shaderc_compile_options_set_target_env(options, shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_1);
    // The compiler arguments, as libshaderc's options: the DirectX layout of
    // buffers, and Y inverted for vertex shaders.
    for (const std::wstring& argument : compilerArguments(targetProfile, format)) {
        if (argument == L"-fvk-use-dx-layout") shaderc_compile_options_set_hlsl_offsets(options, true);
        if (argument == L"-fvk-invert-y") shaderc_compile_options_set_invert_y(options, true);
    }
    shaderc_shader_kind kind = shaderc_fragment_shader;
    if (targetProfile.rfind(L"vs", 0) == 0) kind = shaderc_vertex_shader;
    if (targetProfile.rfind(L"cs", 0) == 0) kind = shaderc_compute_shader;
    // Narrows each wide character separately, so an entry point name must be ASCII to arrive
    // unchanged.
    const std::string entry(entryPoint.begin(), entryPoint.end());
    shaderc_compilation_result_t result = shaderc_compile_into_spv(static_cast<shaderc_compiler_t>(compiler),
                                                                   source.data(), source.size(), kind, "wrapper.hlsl",
                                                                   entry.c_str(), options);
    shaderc_compile_options_release(options);
    CompilerStatus status;
    status.succeeded = result != nullptr && shaderc_result_get_compilation_status(result) ==
                                                shaderc_compilation_status_success;
    status.errorBufferAvailable = result != nullptr;
    // Copied into a std::string because the message belongs to the result, which is released
    // before the status is checked.
    if (result != nullptr) status.errors = shaderc_result_get_error_message(result);
    std::vector<std::uint8_t> code;
    if (status.succeeded) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(shaderc_result_get_bytes(result));
        code.assign(bytes, bytes + shaderc_result_get_length(result));
    }
    // Released before checkDxcResult(), which may throw and would then skip the release and leak
    // the result.
    if (result != nullptr) shaderc_result_release(result);
    checkDxcResult(status);
    return code;
}

std::vector<std::uint8_t> ShaderCompiler::link(const std::wstring&, const std::wstring&, const ShaderBlob*,
                                               const wchar_t* const*, std::size_t) {
    std::fprintf(stderr, "DXIL is not available in this build: nothing is linked.\n");
    return {};
}

}  // namespace Lumbrix
