#pragma once

#include <functional>
#include <memory>
#include <optional>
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

// A field whose value was refused on writing, or corrected by its check on reading or writing.
struct FieldWriteError {
    std::string field;
    std::string message;
};

// The outcome of applying one module object. A module is applied completely only when the
// document holds it and every field present in it was applied as saved; refused and corrected
// fields make it partial.
struct ModuleReadResult {
    bool found = false;
    std::vector<std::string> appliedFields;
    std::vector<FieldLoadError> failedFields;
    std::vector<FieldWriteError> correctedFields;  // applied, but changed by the field's check
    bool IsComplete() const { return found && failedFields.empty() && correctedFields.empty(); }
    bool IsPartial() const { return found && !IsComplete(); }
};

// The outcome of writing one module object: a field that cannot be converted is left out; a
// corrected field is written with the value its check made.
struct ModuleWriteResult {
    std::vector<std::string> writtenFields;
    std::vector<FieldWriteError> failedFields;
    std::vector<FieldWriteError> correctedFields;
    bool IsComplete() const { return failedFields.empty(); }
};

// The range check of one saved field, run on the value read (before it is applied) and on the
// value to write. It may correct the value in place and return the error that says so, or throw
// SaveJsonException to refuse it: refused on reading, the field keeps its value; on writing, it
// is left out.
template <class F>
using SaveValueCheck = std::function<std::optional<std::string>(F& value)>;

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
    SaveModuleSchema& Field(std::string name, F T::*member, SaveValueCheck<F> check = {}) {
        return Add<F>(
            std::move(name),
            [member, check](const T& module, std::optional<std::string>& corrected) {
                if (!check) return SaveJsonSerializer::SerializeValue<F>(module.*member);
                F value = module.*member;
                corrected = check(value);
                return SaveJsonSerializer::SerializeValue<F>(value);
            },
            [member, check](const T& module, SaveJsonWriter& writer,
                            std::optional<std::string>& corrected) {
                if (!check) return WriteSaveText<F>(writer, module.*member, Settings());
                F value = module.*member;
                corrected = check(value);
                WriteSaveText<F>(writer, value, Settings());
            },
            [member, check](const JsonValue& json, T& module) {
                F value = ReadSaveValue<F>(json, SaveJsonSerializer::Settings());
                std::optional<std::string> corrected;
                if (check) corrected = check(value);
                module.*member = std::move(value);
                return corrected;
            },
            [member](const T& module) { return SaveValueTraits<F>::Describe(module.*member); });
    }

    // A field reached through accessors instead of a member.
    template <class F>
    SaveModuleSchema& Field(std::string name, std::function<F(const T&)> get,
                            std::function<void(T&, F)> set) {
        return Add<F>(
            std::move(name),
            [get](const T& module, std::optional<std::string>&) {
                return SaveJsonSerializer::SerializeValue<F>(get(module));
            },
            [get](const T& module, SaveJsonWriter& writer, std::optional<std::string>&) {
                WriteSaveText<F>(writer, get(module), Settings());
            },
            [set](const JsonValue& json, T& module) {
                set(module, ReadSaveValue<F>(json, SaveJsonSerializer::Settings()));
                return std::optional<std::string>();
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
                std::optional<std::string> corrected;
                moduleObject[field.name] = field.write(module, corrected);
                result.writtenFields.push_back(field.name);
                if (corrected) result.correctedFields.push_back({field.name, *corrected});
            } catch (const std::exception& e) {
                result.failedFields.push_back({field.name, e.what()});
            }
        }
        return result;
    }

    ModuleWriteResult Write(const T& module, SaveRoot& root) const {
        return WriteFields(module, root.GetOrCreateModule(moduleName_));
    }

    // The module object as text, the same bytes as WriteFields gives in a new document: a field
    // that cannot be converted is taken back whole.
    ModuleWriteResult WriteFieldsText(const T& module, SaveJsonWriter& writer) const {
        ModuleWriteResult result;
        writer.BeginObject();
        for (const auto& field : fields_) {
            const SaveJsonWriter::Mark mark = writer.Position();
            try {
                std::optional<std::string> corrected;
                writer.Key(field.name);
                field.writeText(module, writer, corrected);
                result.writtenFields.push_back(field.name);
                if (corrected) result.correctedFields.push_back({field.name, *corrected});
            } catch (const std::exception& e) {
                writer.Rewind(mark);
                result.failedFields.push_back({field.name, e.what()});
            }
        }
        writer.EndObject();
        return result;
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
                std::optional<std::string> corrected = field.read(*it, module);
                result.appliedFields.push_back(field.name);
                if (corrected) result.correctedFields.push_back({field.name, *corrected});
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
    static const SaveJsonSettings& Settings() { return SaveJsonSerializer::Settings(); }

    template <class F, class W, class X, class R, class D>
    SaveModuleSchema& Add(std::string name, W write, X writeText, R read, D describe) {
        Binding binding;
        binding.name = std::move(name);
        binding.type = &SaveValueTraits<F>::TypeInfo;
        binding.nullable = SaveValueTraits<F>::kNullable;
        binding.write = std::move(write);
        binding.writeText = std::move(writeText);
        binding.read = std::move(read);
        binding.describe = std::move(describe);
        fields_.push_back(std::move(binding));
        return *this;
    }

    struct Binding {
        std::string name;
        SaveTypeInfoFn type = nullptr;
        bool nullable = false;
        std::function<JsonValue(const T&, std::optional<std::string>& corrected)> write;
        std::function<void(const T&, SaveJsonWriter&, std::optional<std::string>& corrected)>
            writeText;
        std::function<std::optional<std::string>(const JsonValue&, T&)> read;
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
    // The module object alone, as text (SaveModuleSchema::WriteFieldsText).
    virtual ModuleWriteResult WriteText(SaveJsonWriter& writer) const = 0;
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
    ModuleWriteResult WriteText(SaveJsonWriter& writer) const override {
        return schema_.WriteFieldsText(data_, writer);
    }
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
