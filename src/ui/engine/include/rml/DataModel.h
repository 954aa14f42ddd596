// Data binding: named data models in a context whose variables documents
// show and edit.
//
// A model's variables are bound by pointer (bool, int, string, list of
// strings), as getter/setter functions, or through custom variable
// definitions. A document attaches its elements to a model with
// `data-model="name"`; inside it, expressions over the variables drive
// views (`{{ }}` in text, `data-if`, `data-visible`, `data-class-*`,
// `data-attr-*`, `data-style-*`, `data-for`) and controllers (`data-value`,
// `data-checked`, `data-event-*`). Code marks variables dirty through the
// model's handle; the context's Update refreshes only the views that read a
// dirty variable, so a frame with nothing dirty reads no variable at all.
// A controller or an assignment in an event expression that writes a
// variable marks that variable itself.
#pragma once

#include <functional>
#include <memory>

#include "rml/Types.h"

namespace Rml {

class DataModel;
class Event;
class VariableDefinition;

using VariantList = std::vector<Variant>;

enum class DataVariableType { Scalar, Array, Struct, Function };

// One step of a variable's address: a member name, or an element index.
struct DataAddressEntry {
    DataAddressEntry(String n) : name(std::move(n)) {}
    DataAddressEntry(const char* n) : name(n) {}
    DataAddressEntry(int i) : index(i) {}
    String name;
    int index = -1;
};
using DataAddress = std::vector<DataAddressEntry>;

// A definition and the pointer it reads through. The pointer is whatever
// the definition makes of it: an address, or a plain number.
class DataVariable {
public:
    DataVariable() = default;
    DataVariable(VariableDefinition* definition, void* ptr) : definition_(definition), ptr_(ptr) {}

    explicit operator bool() const { return definition_ != nullptr; }
    DataVariableType Type() const;
    bool Get(Variant& variant) const;
    bool Set(const Variant& variant) const;
    int Size() const;
    DataVariable Child(const DataAddressEntry& entry) const;

private:
    VariableDefinition* definition_ = nullptr;
    void* ptr_ = nullptr;
};

// How a kind of variable is read, written and walked. The base versions
// report an error and fail.
class VariableDefinition {
public:
    virtual ~VariableDefinition() = default;
    DataVariableType Type() const { return type_; }
    virtual bool Get(void* ptr, Variant& variant);
    virtual bool Set(void* ptr, const Variant& variant);
    virtual int Size(void* ptr);
    virtual DataVariable Child(void* ptr, const DataAddressEntry& entry);

protected:
    explicit VariableDefinition(DataVariableType type) : type_(type) {}

private:
    DataVariableType type_;
};

class DataModelHandle {
public:
    DataModelHandle() = default;
    explicit DataModelHandle(DataModel* model) : model_(model) {}

    explicit operator bool() const { return model_ != nullptr; }
    bool IsVariableDirty(const String& name) const;
    void DirtyVariable(const String& name);
    void DirtyAllVariables();

private:
    DataModel* model_ = nullptr;
};

using DataGetFunc = std::function<void(Variant&)>;
using DataSetFunc = std::function<void(const Variant&)>;
// Gets the piped value first, then the arguments written after the name.
using DataTransformFunc = std::function<Variant(const VariantList&)>;
using DataEventFunc = std::function<void(DataModelHandle, Event&, const VariantList&)>;

// Types and transform functions shared by the models built on it, and the
// owner of definitions handed to it.
class DataTypeRegister {
public:
    DataTypeRegister();
    ~DataTypeRegister();
    DataTypeRegister(const DataTypeRegister&) = delete;
    DataTypeRegister& operator=(const DataTypeRegister&) = delete;

    // A later registration under the same name replaces the earlier one.
    void RegisterTransformFunc(const String& name, DataTransformFunc function);
    const DataTransformFunc* GetTransformFunc(const String& name) const;

    // Lists of strings may be bound once this is registered.
    template <typename T>
    bool RegisterArray();
    bool IsStringListRegistered() const { return string_list_registered_; }

    // Takes ownership; the definition lives as long as the register.
    VariableDefinition* AddDefinition(std::unique_ptr<VariableDefinition> definition);

private:
    std::unordered_map<String, DataTransformFunc> transforms_;
    std::vector<std::unique_ptr<VariableDefinition>> definitions_;
    bool string_list_registered_ = false;
};

template <>
inline bool DataTypeRegister::RegisterArray<StringList>() {
    string_list_registered_ = true;
    return true;
}

// Binds a model's variables while it is built. Every Bind fails (false,
// with one log line) on an invalid constructor or a name already bound.
class DataModelConstructor {
public:
    DataModelConstructor() = default;
    DataModelConstructor(DataModel* model, DataTypeRegister* type_register)
        : model_(model), type_register_(type_register) {}

    explicit operator bool() const { return model_ != nullptr; }

    bool Bind(const String& name, bool* ptr);
    bool Bind(const String& name, int* ptr);
    bool Bind(const String& name, String* ptr);
    // Needs the list type registered (RegisterArray<StringList>).
    bool Bind(const String& name, StringList* ptr);
    bool BindFunc(const String& name, DataGetFunc get, DataSetFunc set = {});
    bool BindEventCallback(const String& name, DataEventFunc function);
    bool BindCustomDataVariable(const String& name, DataVariable variable);

    bool RegisterTransformFunc(const String& name, DataTransformFunc function);
    template <typename T>
    bool RegisterArray() {
        return type_register_ && type_register_->RegisterArray<T>();
    }
    DataTypeRegister* GetDataTypeRegister() const { return type_register_; }
    DataModelHandle GetModelHandle() const { return DataModelHandle(model_); }

private:
    DataModel* model_ = nullptr;
    DataTypeRegister* type_register_ = nullptr;
};

// How many times a data variable was read through its definition, over the
// process: tests and benchmarks count the reads a refresh makes.
uint64_t DataVariableGetCount();

}  // namespace Rml
