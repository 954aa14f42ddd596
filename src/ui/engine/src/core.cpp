// Start and stop, the contexts, the system interface and logging.
#include "rml/Core.h"
#include "rml/Debugger.h"

#include "rml/FontEngine.h"
#include "rml/RenderInterface.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "style_internal.h"

namespace Rml {

namespace {

std::vector<std::unique_ptr<Context>>& Contexts() {
    static std::vector<std::unique_ptr<Context>> contexts;
    return contexts;
}

SystemInterface& DefaultSystemInterface() {
    static SystemInterface instance;
    return instance;
}

}  // namespace

EngineState& Engine() {
    static EngineState state;
    return state;
}

double SystemInterface::GetElapsedTime() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int SystemInterface::TranslateString(String& translated, const String& input) {
    translated = input;
    return 0;
}

void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path) {
    if (!path.empty() && path[0] == '/') {
        translated_path = path;
        return;
    }
    const size_t slash = document_path.find_last_of("/\\");
    translated_path = slash == String::npos ? path : document_path.substr(0, slash + 1) + path;
}

bool SystemInterface::LogMessage(Log::Type, const String& message) {
    std::fprintf(stderr, "[ui] %s\n", message.c_str());
    return true;
}

void SystemInterface::SetMouseCursor(const String&) {}
void SystemInterface::SetClipboardText(const String&) {}
void SystemInterface::GetClipboardText(String& text) { text.clear(); }
void SystemInterface::ActivateKeyboard(Vector2f, float) {}
void SystemInterface::DeactivateKeyboard() {}

void Log::Message(Type type, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    GetSystemInterface()->LogMessage(type, buffer);
}

void SetSystemInterface(SystemInterface* system_interface) { Engine().system_interface = system_interface; }

SystemInterface* GetSystemInterface() {
    SystemInterface* installed = Engine().system_interface;
    return installed ? installed : &DefaultSystemInterface();
}

bool Initialise() {
    StyleSheetSpecification::GetProperty(PropertyId::Display);  // builds the property table
    Engine().initialised = true;
    return true;
}

namespace {
RenderInterface* g_render_interface = nullptr;
}  // namespace

void SetRenderInterface(RenderInterface* render_interface) { g_render_interface = render_interface; }
RenderInterface* GetRenderInterface() { return g_render_interface; }

void Shutdown() {
    Debugger::Shutdown();
    Contexts().clear();
    FontEngine::Release();
    g_render_interface = nullptr;
    Factory::Reset();
    Engine().system_interface = nullptr;
    Engine().initialised = false;
}

Context* CreateContext(const String& name, Vector2i dimensions) {
    if (!Engine().initialised) {
        Log::Message(Log::LT_ERROR, "cannot create context '%s' before the engine is started", name.c_str());
        return nullptr;
    }
    if (GetContext(name)) {
        Log::Message(Log::LT_ERROR, "a context named '%s' exists already", name.c_str());
        return nullptr;
    }
    Contexts().push_back(std::make_unique<Context>(name));
    Contexts().back()->SetDimensions(dimensions);
    return Contexts().back().get();
}

Context* GetContext(const String& name) {
    for (const auto& context : Contexts())
        if (context->GetName() == name) return context.get();
    return nullptr;
}

bool RemoveContext(const String& name) {
    auto& contexts = Contexts();
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
        if ((*it)->GetName() == name) {
            contexts.erase(it);
            return true;
        }
    return false;
}

namespace {
void ReleaseImages(Element& e, const String& source) {
    e.ReleaseImageTexture(source);
    for (int i = 0; i < e.GetNumChildren(); ++i) ReleaseImages(*e.GetChild(i), source);
}
}  // namespace

void ReleaseTexture(const String& source) {
    for (const auto& context : Contexts())
        for (int i = 0; i < context->GetNumDocuments(); ++i) ReleaseImages(*context->GetDocument(i), source);
}

}  // namespace Rml
