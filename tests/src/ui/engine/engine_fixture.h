// A started engine with one context, and a listener that records what it
// hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rml/Core.h"

namespace uitest {

// Keeps the engine's log lines instead of printing them.
class RecordingSystemInterface : public Rml::SystemInterface {
public:
    bool LogMessage(Rml::Log::Type, const Rml::String& message) override {
        lines.push_back(message);
        return true;
    }
    std::vector<std::string> lines;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        ASSERT_TRUE(Rml::Initialise());
        context = Rml::CreateContext("main", {1280, 720});
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override { Rml::Shutdown(); }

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
    explicit PhaseRecorder(std::vector<std::string>& log) : log_(log) {}
    void ProcessEvent(Rml::Event& event) override {
        const char* phase = event.GetPhase() == Rml::EventPhase::Capture  ? "capture"
                            : event.GetPhase() == Rml::EventPhase::Target ? "target"
                                                                          : "bubble";
        log_.push_back(event.GetCurrentElement()->GetId() + ":" + phase);
        if (stop_at == event.GetCurrentElement()->GetId()) event.StopPropagation();
    }
    std::string stop_at;

private:
    std::vector<std::string>& log_;
};

}  // namespace uitest
