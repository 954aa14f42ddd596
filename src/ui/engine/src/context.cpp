/*
 * Owns a set of documents and data models and drives them frame by frame. Documents enter through
 * Adopt, whether created empty or loaded, and leave through UnloadDocument or the destructor. Size
 * and ratio changes only mark layouts dirty; the work waits for Update. Event listeners can
 * re-enter these methods, so the load and unload paths guard against a document vanishing or being
 * unloaded twice.
 */
#include "rml/Context.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data_model_internal.h"
#include "document_loader.h"
#include "rml/Debugger.h"
#include "rml/FontEngine.h"
#include "rml/SystemInterface.h"

namespace Rml {

Context::Context(const String& name) : name_(name), type_register_(std::make_unique<DataTypeRegister>()) {}

void Context::SetDimensions(Vector2i dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    for (auto& document : documents_) document->layout_dirty_ = true;
}

void Context::SetDensityIndependentPixelRatio(float ratio) {
    if (ratio == dp_ratio_) return;
    dp_ratio_ = ratio;
    for (auto& document : documents_) document->layout_dirty_ = true;
}

// The order matters: what the models change is laid out in the same call, textures follow the
// layout, and hover is refreshed against the new boxes.
void Context::Update() {
    for (auto& [name, model] : data_models_) model->Update();
    for (auto& document : documents_) document->UpdateLayout();
    FontEngine::UpdateTextures();
    RefreshHover();
}

// The documents go without "unload" events: at shut-down their listeners'
// owners may be half gone.
Context::~Context() {
    if (Debugger::GetContext() == this) Debugger::Shutdown();
    // Cleared first, so it never points into a destroyed document.
    focus_ = nullptr;
    // Documents may be bound to the models, so they go while the models still exist.
    documents_.clear();
    data_models_.clear();
}

DataModelConstructor Context::CreateDataModel(const String& name, DataTypeRegister* type_register) {
    if (data_models_.count(name)) {
        Log::Message(Log::LT_ERROR, "data model %s exists already", name.c_str());
        return {};
    }
    // A register passed in stays the caller's and must outlive the model; without one the
    // context's own serves.
    DataTypeRegister* types = type_register ? type_register : type_register_.get();
    auto& model = data_models_[name] = std::make_unique<DataModel>(name, types);
    return DataModelConstructor(model.get(), types);
}

DataModelConstructor Context::GetDataModel(const String& name) {
    auto it = data_models_.find(name);
    return it == data_models_.end() ? DataModelConstructor() : DataModelConstructor(it->second.get(), it->second->GetDataTypeRegister());
}

bool Context::RemoveDataModel(const String& name) { return data_models_.erase(name) != 0; }

// Null passes through, so a failed load needs no check before. The returned pointer survives
// growth of the list, which holds owning pointers rather than the documents themselves.
ElementDocument* Context::Adopt(std::unique_ptr<ElementDocument> document) {
    if (!document) return nullptr;
    document->context_ = this;
    documents_.push_back(std::move(document));
    return documents_.back().get();
}

ElementDocument* Context::CreateDocument(const String& tag) { return Adopt(std::make_unique<ElementDocument>(tag)); }

ElementDocument* Context::LoadDocument(const String& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Message(Log::LT_ERROR, "cannot read document %s", path.c_str());
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return LoadDocumentFromMemory(text.str(), path);
}

ElementDocument* Context::LoadDocumentFromMemory(const String& rml, const String& source_url) {
    ElementDocument* document = Adopt(LoadRmlDocument(rml, source_url));
    if (!document) return nullptr;
    // Bound before the load event, so its listeners meet a document already tied to its models.
    BindDocumentDataModels(document, data_models_, document->data_diagnostics_);
    // A load listener may unload the document. The token, taken beforehand, reveals this without
    // touching the freed object, and the caller then gets null.
    const std::weak_ptr<int> alive = document->AliveToken();
    document->DispatchEvent(EventId::Load);
    return alive.expired() ? nullptr : document;
}

void Context::UnloadDocument(ElementDocument* document) {
    // Compares addresses only, so null or an already unloaded document is simply ignored.
    auto it = std::find_if(documents_.begin(), documents_.end(), [document](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return;
    if (focus_ && focus_->GetOwnerDocument() == document) focus_ = nullptr;
    // Listeners of the document may run during the unload event; the
    // document goes once they are done.
    std::unique_ptr<ElementDocument> owned = std::move(*it);
    // Off the list before the event: a listener that unloads the same document again finds nothing
    // and returns.
    documents_.erase(it);
    owned->DispatchEvent(EventId::Unload);
}

void Context::UnloadAllDocuments() {
    while (!documents_.empty()) UnloadDocument(documents_.back().get());
}

ElementDocument* Context::GetDocument(int index) const {
    return index >= 0 && index < GetNumDocuments() ? documents_[static_cast<size_t>(index)].get() : nullptr;
}

// With duplicate ids the earliest added document wins.
ElementDocument* Context::GetDocument(const String& id) const {
    for (const auto& document : documents_)
        if (document->GetId() == id) return document.get();
    return nullptr;
}

}  // namespace Rml
