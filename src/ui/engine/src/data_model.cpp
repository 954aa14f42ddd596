// Data variables, their built-in definitions, the type register, model
// handles and constructors, and a model's variables and dirty marks.
#include <atomic>

#include "data_model_internal.h"
#include "rml/Core.h"

namespace Rml {

namespace {

// Gives data bindings one way to read and write C++ values of different kinds. A DataVariable
// pairs a definition with an untyped pointer and forwards to the definition, which knows the
// pointer's real type. DataModelConstructor picks the definition and stores the pair in the
// DataModel under a name; GetVariable later starts from that name and follows the address through
// Child. The bound values are not owned here, so they must outlive their use.
std::atomic<uint64_t> get_count{0};

// Works directly on the value behind ptr, which must really be a T, since the cast cannot check
// it. Size and Child stay those of the base class.
template <typename T>
class ScalarDefinition final : public VariableDefinition {
public:
    ScalarDefinition() : VariableDefinition(DataVariableType::Scalar) {}
    bool Get(void* ptr, Variant& variant) override {
        variant = Variant(*static_cast<T*>(ptr));
        return true;
    }
    bool Set(void* ptr, const Variant& variant) override {
        *static_cast<T*>(ptr) = variant.Get<T>();
        return true;
    }
};

template <typename T>
ScalarDefinition<T>& ScalarOf() {
    // One definition serves every variable of type T: it holds no state, and the pointer tells the
    // variables apart.
    static ScalarDefinition<T> definition;
    return definition;
}

class StringListDefinition final : public VariableDefinition {
public:
    StringListDefinition() : VariableDefinition(DataVariableType::Array) {}
    int Size(void* ptr) override { return static_cast<int>(static_cast<StringList*>(ptr)->size()); }
    DataVariable Child(void* ptr, const DataAddressEntry& entry) override {
        auto& list = *static_cast<StringList*>(ptr);
        // With 3 strings, index 2 gives the last one and 3 an invalid variable. The result points
        // into the list's storage, so it must not be kept across a change of the list's size;
        // GetVariable resolves it anew on each call.
        if (entry.index < 0 || entry.index >= static_cast<int>(list.size())) return {};
        return DataVariable(&ScalarOf<String>(), &list[static_cast<size_t>(entry.index)]);
    }
};

// Ignores the pointer, which BindFunc leaves null, and calls the stored functions. BindFunc
// insists on a getter but accepts an empty setter; Set then returns false, which makes the
// variable read-only.
class FuncDefinition final : public VariableDefinition {
public:
    FuncDefinition(DataGetFunc get, DataSetFunc set)
        : VariableDefinition(DataVariableType::Function), get_(std::move(get)), set_(std::move(set)) {}
    bool Get(void*, Variant& variant) override {
        if (!get_) return false;
        get_(variant);
        return true;
    }
    bool Set(void*, const Variant& variant) override {
        if (!set_) return false;
        set_(variant);
        return true;
    }

private:
    DataGetFunc get_;
    DataSetFunc set_;
};

}  // namespace

uint64_t DataVariableGetCount() { return get_count.load(std::memory_order_relaxed); }

// Variables -----------------------------------------------------------------

DataVariableType DataVariable::Type() const { return definition_ ? definition_->Type() : DataVariableType::Scalar; }
bool DataVariable::Get(Variant& variant) const {
    if (!definition_) return false;
    // Counts reads that reach a definition, whether or not they succeed. Relaxed order is enough
    // because the number guards no other data.
    get_count.fetch_add(1, std::memory_order_relaxed);
    return definition_->Get(ptr_, variant);
}
bool DataVariable::Set(const Variant& variant) const { return definition_ && definition_->Set(ptr_, variant); }
int DataVariable::Size() const { return definition_ ? definition_->Size(ptr_) : 0; }
DataVariable DataVariable::Child(const DataAddressEntry& entry) const {
    return definition_ ? definition_->Child(ptr_, entry) : DataVariable();
}

// Fallback for definitions that do not override it, like the three below. Reading a string list as
// a whole ends here, and asking a scalar for its size logs and gives 0.
bool VariableDefinition::Get(void*, Variant&) {
    Log::Message(Log::LT_WARNING, "data variable cannot be read");
    return false;
}
bool VariableDefinition::Set(void*, const Variant&) {
    Log::Message(Log::LT_WARNING, "data variable cannot be written");
    return false;
}
int VariableDefinition::Size(void*) {
    Log::Message(Log::LT_WARNING, "data variable has no size");
    return 0;
}
DataVariable VariableDefinition::Child(void*, const DataAddressEntry& entry) {
    Log::Message(Log::LT_WARNING, "data variable has no member %s", entry.name.c_str());
    return {};
}

// Type register -------------------------------------------------------------

DataTypeRegister::DataTypeRegister() = default;
DataTypeRegister::~DataTypeRegister() = default;

// A second registration under the same name replaces the first, whereas a model refuses duplicate
// names.
void DataTypeRegister::RegisterTransformFunc(const String& name, DataTransformFunc function) {
    transforms_[name] = std::move(function);
}

const DataTransformFunc* DataTypeRegister::GetTransformFunc(const String& name) const {
    auto it = transforms_.find(name);
    return it == transforms_.end() ? nullptr : &it->second;
}

// The returned pointer stays good while the container grows, because the container holds pointers
// and the definition itself does not move.
VariableDefinition* DataTypeRegister::AddDefinition(std::unique_ptr<VariableDefinition> definition) {
    definitions_.push_back(std::move(definition));
    return definitions_.back().get();
}

// Handles and constructors ----------------------------------------------------

bool DataModelHandle::IsVariableDirty(const String& name) const { return model_ && model_->IsVariableDirty(name); }
void DataModelHandle::DirtyVariable(const String& name) {
    if (model_) model_->DirtyVariable(name);
}
void DataModelHandle::DirtyAllVariables() {
    if (model_) model_->DirtyAllVariables();
}

bool DataModelConstructor::Bind(const String& name, bool* ptr) {
    return model_ && ptr && model_->BindVariable(name, DataVariable(&ScalarOf<bool>(), ptr));
}
bool DataModelConstructor::Bind(const String& name, int* ptr) {
    return model_ && ptr && model_->BindVariable(name, DataVariable(&ScalarOf<int>(), ptr));
}
bool DataModelConstructor::Bind(const String& name, String* ptr) {
    return model_ && ptr && model_->BindVariable(name, DataVariable(&ScalarOf<String>(), ptr));
}
bool DataModelConstructor::Bind(const String& name, StringList* ptr) {
    if (!model_ || !ptr) return false;
    // The list type must be registered before the first bind of a list. This failure is logged,
    // while a null model or pointer just returns false.
    if (!type_register_ || !type_register_->IsStringListRegistered()) {
        Log::Message(Log::LT_ERROR, "data variable %s: the list type is not registered", name.c_str());
        return false;
    }
    static StringListDefinition definition;
    return model_->BindVariable(name, DataVariable(&definition, ptr));
}
bool DataModelConstructor::BindFunc(const String& name, DataGetFunc get, DataSetFunc set) {
    if (!model_ || !get) return false;
    // Tested before Own, so that a name already used by a variable adds no definition to the
    // model. BindVariable looks for duplicates before it looks at the variable, so the empty one
    // passed here still reaches the log.
    if (model_->HasVariable(name)) return model_->BindVariable(name, {});  // logs the duplicate
    VariableDefinition* definition = model_->Own(std::make_unique<FuncDefinition>(std::move(get), std::move(set)));
    return model_->BindVariable(name, DataVariable(definition, nullptr));
}
bool DataModelConstructor::BindEventCallback(const String& name, DataEventFunc function) {
    return model_ && function && model_->BindEvent(name, std::move(function));
}
bool DataModelConstructor::BindCustomDataVariable(const String& name, DataVariable variable) {
    return model_ && variable && model_->BindVariable(name, variable);
}
bool DataModelConstructor::RegisterTransformFunc(const String& name, DataTransformFunc function) {
    if (!type_register_ || !function) return false;
    type_register_->RegisterTransformFunc(name, std::move(function));
    return true;
}

// Models ----------------------------------------------------------------------

bool DataModel::BindVariable(const String& name, DataVariable variable) {
    // Variables and event callbacks share one set of names: a name taken by either is refused and
    // the first binding stays.
    if (variables_.count(name) || events_.count(name)) {
        Log::Message(Log::LT_ERROR, "data model %s: %s is bound already", name_.c_str(), name.c_str());
        return false;
    }
    if (!variable) return false;
    variables_.emplace(name, variable);
    return true;
}

bool DataModel::BindEvent(const String& name, DataEventFunc function) {
    if (variables_.count(name) || events_.count(name)) {
        Log::Message(Log::LT_ERROR, "data model %s: %s is bound already", name_.c_str(), name.c_str());
        return false;
    }
    events_.emplace(name, std::move(function));
    return true;
}

VariableDefinition* DataModel::Own(std::unique_ptr<VariableDefinition> definition) {
    owned_.push_back(std::move(definition));
    return owned_.back().get();
}

const DataEventFunc* DataModel::GetEvent(const String& name) const {
    auto it = events_.find(name);
    return it == events_.end() ? nullptr : &it->second;
}

DataVariable DataModel::GetVariable(const DataAddress& address) const {
    if (address.empty()) return {};
    auto it = variables_.find(address.front().name);
    if (it == variables_.end()) return {};
    DataVariable variable = it->second;
    // Stops at the first step that fails. For the steps "items" and 2, the lookup finds items and
    // Child gives its third string, or an invalid variable when the list has two.
    for (size_t i = 1; i < address.size() && variable; ++i) variable = variable.Child(address[i]);
    return variable;
}

void DataModel::DirtyVariable(const String& name) {
    // While everything is marked, a single name would add nothing; Update clears both kinds of
    // mark together.
    if (!all_dirty_) dirty_.insert(name);
}

}  // namespace Rml
