// The shader compiler of the raster build, and the compiler libraries the
// renderer loads at start. On Direct3D 12 the DirectX shader compiler turns
// the generated HLSL wrappers into DXIL libraries and links them with the
// prebuilt raster libraries. This build has no DirectX compiler: SPIR-V
// compiles go through libshaderc, DXIL compiles and links report that DXIL
// is not available. The libraries listed are the DirectX compiler's two;
// the renderer's set-up loads them beside its module on Windows only
// (loadDynamicLibraries).
//
// A compiler instance has no lock: each compile worker owns its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumbrix/shader_blob.h"
#include "torvid/render_enums.h"

namespace Lumbrix {

// The compiler's arguments for a target profile and shader format, in order.
std::vector<std::wstring> compilerArguments(const std::wstring& targetProfile, torvid::RenderShaderFormat format);

// What a compile or link operation reported.
struct CompilerStatus {
    bool succeeded = true;
    bool errorBufferAvailable = true;
    std::string errors;
};

// Raises the failure of an operation as a runtime error: "Shader compilation
// error: " and the compiler's text, or "Failed to get shader compiler error"
// when its text cannot be had. A success returns.
void checkDxcResult(const CompilerStatus& status);

class DynamicLibraries {
public:
    struct Entry {
        std::string name;  // UTF-8 file name
        bool required = false;
    };

    // How the libraries are found and loaded: the full path of the module
    // that holds the renderer (none on failure, with `error` and the name of
    // the call that failed set), and the loader (false on failure, `error`
    // set).
    struct Platform {
        std::function<std::optional<std::wstring>(std::uint32_t& error, const char*& failedCall)> modulePath;
        std::function<bool(const std::wstring& path, std::uint32_t& error)> loadLibrary;
    };

    // The DirectX compiler's two libraries, both required.
    static const std::vector<Entry>& libraries();
    // Loads every listed library from the folder of the renderer's module;
    // true when every required one loaded.
    static bool load();
    // The same over `entries` with the given platform. A required library
    // that fails prints its path and stops the walk.
    static bool load(const std::vector<Entry>& entries, const Platform& platform);
};

// The first step of the renderer's set-up: loads the shader compiler's
// libraries (DynamicLibraries::load) where the build has Direct3D 12; false
// when a required one is missing.
bool loadDynamicLibraries();

class ShaderCompiler {
public:
    ShaderCompiler();
    ~ShaderCompiler();
    ShaderCompiler(const ShaderCompiler&) = delete;
    ShaderCompiler& operator=(const ShaderCompiler&) = delete;

    // Compiles one HLSL text. Empty when nothing could be compiled (printed);
    // compile errors are raised by checkDxcResult.
    std::vector<std::uint8_t> compile(const std::string& source, const std::wstring& entryPoint,
                                      const std::wstring& targetProfile, torvid::RenderShaderFormat format);
    // Links DXIL libraries into one shader. Empty when nothing could be linked (printed).
    std::vector<std::uint8_t> link(const std::wstring& entryPoint, const std::wstring& targetProfile,
                                   const ShaderBlob* libraries, const wchar_t* const* names, std::size_t count);

private:
    void* compiler = nullptr;  // the libshaderc compiler
};

}  // namespace Lumbrix
