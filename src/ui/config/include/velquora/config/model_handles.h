// The handles of the configuration menu's five data models. Every setter and
// menu operation marks a changed variable dirty through the handle of its
// model, so the menu redraws it; while a handle is empty (before the menu
// has built its models) marking does nothing. The data binding sets each
// handle once, on the UI thread, and the models last for the whole process.
#pragma once

#include <string_view>

namespace velquora::config {

// What a data model offers its handle.
class DataModel {
public:
    virtual ~DataModel() = default;
    virtual void dirty_variable(std::string_view name) = 0;
    virtual void dirty_all_variables() = 0;
};

class DataModelHandle {
public:
    DataModelHandle() = default;
    explicit DataModelHandle(DataModel* model) : model_(model) {}

    explicit operator bool() const { return model_ != nullptr; }
    void dirty_variable(std::string_view name) const {
        if (model_ != nullptr) model_->dirty_variable(name);
    }
    void dirty_all_variables() const {
        if (model_ != nullptr) model_->dirty_all_variables();
    }

private:
    DataModel* model_ = nullptr;
};

extern DataModelHandle nav_help_model_handle;
extern DataModelHandle general_model_handle;   // "general_model"
extern DataModelHandle controls_model_handle;
extern DataModelHandle graphics_model_handle;
extern DataModelHandle sound_model_handle;     // "sound_options_model"

}  // namespace velquora::config
