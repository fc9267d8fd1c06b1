#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root.hpp"
#include "game/save/json/schema_dump/schema_dump_field.hpp"

namespace Tolmek::SaveSystem::Json {

// Why one saved field was not applied.
struct FieldLoadError {
    enum class Kind {
        InvalidValue,      // the value cannot be converted to the field's type
        NullForValueType,  // JSON null for a field that cannot be none
    };
    std::string field;
    Kind kind = Kind::InvalidValue;
    std::string typeName;  // the field's declared type
    std::string message;   // the conversion failure (InvalidValue)
};

// The outcome of applying one module object. A module is loaded completely only when the
// document holds it and every field present in it was applied; a partly applied module is never
// reported as complete.
struct ModuleReadResult {
    bool found = false;
    std::vector<std::string> appliedFields;
    std::vector<FieldLoadError> failedFields;
    bool IsComplete() const { return found && failedFields.empty(); }
    bool IsPartial() const { return found && !failedFields.empty(); }
};

struct FieldWriteError {
    std::string field;
    std::string message;
};

// The outcome of writing one module object: a field that cannot be converted is left out.
struct ModuleWriteResult {
    std::vector<std::string> writtenFields;
    std::vector<FieldWriteError> failedFields;
    bool IsComplete() const { return failedFields.empty(); }
};

// The declared saved fields of one module type T, in declaration order, under the module's name.
// Write puts every field into the module object (default values and JSON null included); Read
// takes only the fields present: a missing field keeps its value, JSON null sets a nullable field
// to none and is refused for any other, a value that cannot be converted is refused and the field
// keeps its value; the other fields still apply.
template <class T>
class SaveModuleSchema {
  public:
    explicit SaveModuleSchema(std::string moduleName) : moduleName_(std::move(moduleName)) {}

    template <class F>
    SaveModuleSchema& Field(std::string name, F T::*member) {
        return Add<F>(
            std::move(name),
            [member](const T& module) {
                return SaveJsonSerializer::SerializeValue<F>(module.*member);
            },
            [member](const JsonValue& json, T& module) {
                module.*member = ReadSaveValue<F>(json, SaveJsonSerializer::Settings());
            },
            [member](const T& module) { return SaveValueTraits<F>::Describe(module.*member); });
    }

    // A field reached through accessors instead of a member.
    template <class F>
    SaveModuleSchema& Field(std::string name, std::function<F(const T&)> get,
                            std::function<void(T&, F)> set) {
        return Add<F>(
            std::move(name),
            [get](const T& module) { return SaveJsonSerializer::SerializeValue<F>(get(module)); },
            [set](const JsonValue& json, T& module) {
                set(module, ReadSaveValue<F>(json, SaveJsonSerializer::Settings()));
            },
            [get](const T& module) { return SaveValueTraits<F>::Describe(get(module)); });
    }

    const std::string& ModuleName() const { return moduleName_; }
    size_t FieldCount() const { return fields_.size(); }
    std::vector<std::string> FieldNames() const {
        std::vector<std::string> names;
        for (const auto& field : fields_)
            names.push_back(field.name);
        return names;
    }

    ModuleWriteResult WriteFields(const T& module, JsonValue& moduleObject) const {
        ModuleWriteResult result;
        if (!moduleObject.is_object()) moduleObject = JsonValue::object();
        for (const auto& field : fields_) {
            try {
                moduleObject[field.name] = field.write(module);
                result.writtenFields.push_back(field.name);
            } catch (const std::exception& e) {
                result.failedFields.push_back({field.name, e.what()});
            }
        }
        return result;
    }

    ModuleWriteResult Write(const T& module, SaveRoot& root) const {
        return WriteFields(module, root.GetOrCreateModule(moduleName_));
    }

    ModuleReadResult ReadFields(const JsonValue& moduleObject, T& module) const {
        ModuleReadResult result;
        result.found = moduleObject.is_object();
        if (!result.found) return result;
        for (const auto& field : fields_) {
            auto it = moduleObject.find(field.name);
            if (it == moduleObject.end()) continue;
            try {
                if (it->is_null() && !field.nullable) {
                    result.failedFields.push_back({field.name,
                                                   FieldLoadError::Kind::NullForValueType,
                                                   field.type().name,
                                                   {}});
                    continue;
                }
                field.read(*it, module);
                result.appliedFields.push_back(field.name);
            } catch (const std::exception& e) {
                result.failedFields.push_back(
                    {field.name, FieldLoadError::Kind::InvalidValue, field.type().name, e.what()});
            }
        }
        return result;
    }

    ModuleReadResult Read(const SaveRoot& root, T& module) const {
        const JsonValue* moduleObject = root.TryGetModule(moduleName_);
        if (!moduleObject) return {};
        return ReadFields(*moduleObject, module);
    }

    std::vector<SchemaDumpField> DescribeFields(const T& module) const {
        std::vector<SchemaDumpField> described;
        for (const auto& field : fields_) {
            auto describe = field.describe;
            described.push_back(
                {field.name, field.type, [describe, &module] { return describe(module); }});
        }
        return described;
    }

  private:
    template <class F, class W, class R, class D>
    SaveModuleSchema& Add(std::string name, W write, R read, D describe) {
        Binding binding;
        binding.name = std::move(name);
        binding.type = &SaveValueTraits<F>::TypeInfo;
        binding.nullable = SaveValueTraits<F>::kNullable;
        binding.write = std::move(write);
        binding.read = std::move(read);
        binding.describe = std::move(describe);
        fields_.push_back(std::move(binding));
        return *this;
    }

    struct Binding {
        std::string name;
        SaveTypeInfoFn type = nullptr;
        bool nullable = false;
        std::function<JsonValue(const T&)> write;
        std::function<void(const JsonValue&, T&)> read;
        std::function<std::string(const T&)> describe;
    };

    std::string moduleName_;
    std::vector<Binding> fields_;
};

// A saved module as the save manager handles it: a schema bound to the module's data.
class ISaveModuleBinding {
  public:
    virtual ~ISaveModuleBinding() = default;
    virtual const std::string& ModuleName() const = 0;
    virtual size_t FieldCount() const = 0;
    virtual ModuleWriteResult Write(SaveRoot& root) const = 0;
    virtual ModuleReadResult Read(const SaveRoot& root) = 0;
    virtual std::vector<SchemaDumpField> DescribeFields() const = 0;
};

template <class T>
class SaveModuleBinding final : public ISaveModuleBinding {
  public:
    // Both must outlive the binding.
    SaveModuleBinding(const SaveModuleSchema<T>& schema, T& data) : schema_(schema), data_(data) {}
    const std::string& ModuleName() const override { return schema_.ModuleName(); }
    size_t FieldCount() const override { return schema_.FieldCount(); }
    ModuleWriteResult Write(SaveRoot& root) const override { return schema_.Write(data_, root); }
    ModuleReadResult Read(const SaveRoot& root) override { return schema_.Read(root, data_); }
    std::vector<SchemaDumpField> DescribeFields() const override {
        return schema_.DescribeFields(data_);
    }

  private:
    const SaveModuleSchema<T>& schema_;
    T& data_;
};

template <class T>
std::unique_ptr<ISaveModuleBinding> BindSaveModule(const SaveModuleSchema<T>& schema, T& data) {
    return std::make_unique<SaveModuleBinding<T>>(schema, data);
}

}  // namespace Tolmek::SaveSystem::Json
