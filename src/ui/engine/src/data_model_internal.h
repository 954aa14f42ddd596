// A data model: its variables, event callbacks, dirty marks and views.
#pragma once

#include <unordered_set>

#include "data_expression.h"
#include "rml/DataModel.h"
#include "rml/StyleSheet.h"

namespace Rml {

class DataView;
class ElementDocument;

class DataModel {
public:
    DataModel(String name, DataTypeRegister* type_register);
    ~DataModel();

    const String& GetName() const { return name_; }
    DataTypeRegister* GetDataTypeRegister() const { return type_register_; }

    bool BindVariable(const String& name, DataVariable variable);
    bool BindEvent(const String& name, DataEventFunc function);
    // Definitions made for this model's function variables.
    VariableDefinition* Own(std::unique_ptr<VariableDefinition> definition);

    bool HasVariable(const String& name) const { return variables_.count(name) != 0; }
    const DataEventFunc* GetEvent(const String& name) const;
    // Resolves the address step by step; invalid when a step is.
    DataVariable GetVariable(const DataAddress& address) const;

    void DirtyVariable(const String& name);
    void DirtyAllVariables() { all_dirty_ = true; }
    bool IsVariableDirty(const String& name) const { return all_dirty_ || dirty_.count(name) != 0; }

    // Binds the views and controllers of `element` and its descendants
    // (a nested data-model hands its subtree to that model). Unknown names
    // and data attributes go to `diagnostics`.
    void BindElement(Element* element, const DataAliasMap& aliases, std::vector<Diagnostic>& diagnostics);
    // Refreshes the views of dirty variables and the new views, then clears
    // the marks.
    void Update();

private:
    String name_;
    DataTypeRegister* type_register_;
    std::unordered_map<String, DataVariable> variables_;
    std::unordered_map<String, DataEventFunc> events_;
    std::vector<std::unique_ptr<VariableDefinition>> owned_;
    std::unordered_set<String> dirty_;
    bool all_dirty_ = false;
    std::vector<std::unique_ptr<DataView>> views_;
    size_t new_views_ = 0;
};

// Binds every data-model subtree of a document to the context's models.
void BindDocumentDataModels(ElementDocument* document, const std::unordered_map<String, std::unique_ptr<DataModel>>& models,
                            std::vector<Diagnostic>& diagnostics);

}  // namespace Rml
