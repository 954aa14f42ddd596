// A started engine with one context, and a listener that records what it
// hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rml/Core.h"
#include "rml/RenderInterface.h"

namespace uitest {

// Keeps the engine's log lines instead of printing them, the cursors it
// asks for, and a clipboard of its own.
class RecordingSystemInterface : public Rml::SystemInterface {
public:
    // The message type is dropped, so checks on the number of lines count messages of every
    // severity alike.
    bool LogMessage(Rml::Log::Type, const Rml::String& message) override {
        lines.push_back(message);
        return true;
    }
    void SetMouseCursor(const Rml::String& cursor_name) override { cursors.push_back(cursor_name); }
    void SetClipboardText(const Rml::String& text) override { clipboard = text; }
    void GetClipboardText(Rml::String& text) override { text = clipboard; }
    std::vector<std::string> lines;
    std::vector<std::string> cursors;
    std::string clipboard;
};

// Gives "thumb.png" as a 64 x 32 texture (handle 7), numbers generated
// textures from 100, and records every draw, scissor and transform call.
class RecordingRenderInterface : public Rml::RenderInterface {
public:
    // One RenderGeometry call, with the scissor state in force at that moment. The region is the
    // last one set, even when scissor is false.
    struct Draw {
        std::vector<Rml::Vertex> vertices;
        std::vector<int> indices;
        Rml::TextureHandle texture;
        Rml::Vector2f translation;
        bool scissor;
        int scissor_region[4];
    };
    bool LoadTexture(Rml::TextureHandle& handle, Rml::Vector2i& dimensions, const Rml::String& source) override {
        if (source != "thumb.png") return false;
        handle = 7;
        dimensions = {64, 32};
        return true;
    }
    bool GenerateTexture(Rml::TextureHandle& handle, const uint8_t* pixels, Rml::Vector2i dimensions) override {
        // The handle is taken from the count before the new entry is added, so the first texture
        // gets 100 and the next 101. Handle minus 100 is therefore the index into both generated
        // and sizes, which must grow together.
        handle = static_cast<Rml::TextureHandle>(100 + generated.size());
        // Copies the pixels at four bytes each; a 64 x 32 texture would give 8192 bytes.
        generated.emplace_back(pixels, pixels + dimensions.x * dimensions.y * 4);
        sizes.push_back(dimensions);
        return true;
    }
    // Only notes the handle. Nothing is erased from generated, so a released handle is never given
    // out again.
    void ReleaseTexture(Rml::TextureHandle handle) override { released.push_back(handle); }
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override {
        // Copies the geometry into vectors, so a test can inspect it after the engine's buffers
        // have changed or gone. The braces fill Draw in member order, so reordering its fields
        // means reordering this list.
        draws.push_back({{vertices, vertices + num_vertices},
                         {indices, indices + num_indices},
                         texture,
                         translation,
                         scissor_on,
                         {scissor[0], scissor[1], scissor[2], scissor[3]}});
    }
    void EnableScissorRegion(bool enable) override { scissor_on = enable; }
    void SetScissorRegion(int x, int y, int width, int height) override {
        scissor[0] = x;
        scissor[1] = y;
        scissor[2] = width;
        scissor[3] = height;
    }
    // Keeps only whether a matrix was given: true for a transform, false for the null that clears
    // it.
    void SetTransform(const Rml::Matrix4f* transform) override { transforms.push_back(transform != nullptr); }

    std::vector<std::vector<uint8_t>> generated;
    std::vector<Rml::Vector2i> sizes;
    std::vector<Rml::TextureHandle> released;
    std::vector<Draw> draws;
    std::vector<bool> transforms;
    bool scissor_on = false;
    int scissor[4] = {0, 0, 0, 0};
};

// Runs one engine per test. The system interface is set before Initialise so that startup messages
// are recorded too, and the context comes last because it cannot be created until the engine has
// started.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        ASSERT_TRUE(Rml::Initialise());
        context = Rml::CreateContext("main", {1280, 720});
        ASSERT_NE(context, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the recorder, and listeners held as
    // members of derived fixtures, are still alive while documents are torn down.
    void TearDown() override { Rml::Shutdown(); }

    // Pastes both parts in unescaped, so they must already be valid markup. The document returned
    // is still hidden, and context keeps it.
    Rml::ElementDocument* Load(const std::string& body, const std::string& head = {}) {
        return context->LoadDocumentFromMemory("<rml><head>" + head + "</head><body>" + body + "</body></rml>",
                                               "test.rml");
    }

    RecordingSystemInterface system;
    Rml::Context* context = nullptr;
};

// Records "<id>:<phase>" for every event it is given.
class PhaseRecorder : public Rml::EventListener {
public:
    // Keeps a reference to the caller's vector, which must outlive the recorder.
    explicit PhaseRecorder(std::vector<std::string>& log) : log_(log) {}
    void ProcessEvent(Rml::Event& event) override {
        const char* phase = event.GetPhase() == Rml::EventPhase::Capture  ? "capture"
                            : event.GetPhase() == Rml::EventPhase::Target ? "target"
                                                                          : "bubble";
        log_.push_back(event.GetCurrentElement()->GetId() + ":" + phase);
        // The entry is logged before the stop, so the element that stops an event still appears in
        // the log.
        if (stop_at == event.GetCurrentElement()->GetId()) event.StopPropagation();
    }
    std::string stop_at;

private:
    std::vector<std::string>& log_;
};

}  // namespace uitest
