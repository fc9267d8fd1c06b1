#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/reference_scope.hpp"

namespace eng {

// One authored field of a component type.
struct FieldInfo {
    std::string name;
    std::string typeName;
    Json defaultValue;
    // Writes the JSON value into the component; false with a reason when it does not fit.
    std::function<bool(Component&, const Json&, std::string&)> assign;
    // The declared range of a number field, shown in the documentation.
    std::optional<FieldLimits> limits = std::nullopt;
};

struct ComponentTypeInfo {
    std::string name;
    std::function<Component*(GameObject&)> add;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

// Component types by their authored name, each with its authored fields (name, type, default).
// The same table loads scene files, validates them and documents the tuning values.
class ComponentRegistry {
  public:
    template <class T>
    class Builder {
      public:
        explicit Builder(ComponentTypeInfo& info) : info_(info), proto_(std::make_unique<T>()) {}
        // An authored field bound to a member; its default is the member's initial value.
        template <class V>
        Builder& Field(const std::string& name, V T::*member) {
            return Bind(name, member, std::nullopt);
        }
        // A number field (or vector or list of numbers) refused outside `limits`.
        template <class V>
        Builder& Field(const std::string& name, V T::*member, FieldLimits limits) {
            static_assert(detail::Limitable<V>(), "limits apply to numbers, vectors and lists");
            return Bind(name, member, limits);
        }
        // An authored field read by a custom function. References it reads (through their
        // FieldTraits, into storage that stays put) resolve with the rest of the load.
        Builder& Custom(const std::string& name, const std::string& typeName, Json defaultValue,
                        std::function<bool(T&, const Json&, std::string&)> read) {
            info_.fields.push_back({name, typeName, std::move(defaultValue),
                                    [read = std::move(read), name, typeName](
                                        Component& c, const Json& j, std::string& e) {
                                        ReferenceScope::Cancel(c, name);
                                        FieldReadContext ctx(c, name, typeName);
                                        if (read(static_cast<T&>(c), j, e)) return true;
                                        ReferenceScope::Cancel(c, name);
                                        return false;
                                    }});
            return *this;
        }

      private:
        template <class V>
        Builder& Bind(const std::string& name, V T::*member, std::optional<FieldLimits> limits) {
            FieldInfo f;
            f.name = name;
            f.typeName = FieldTraits<V>::TypeName();
            f.defaultValue = FieldTraits<V>::Write(proto_.get()->*member);
            f.limits = limits;
            f.assign = [member, name, limits, typeName = f.typeName](Component& c, const Json& j,
                                                                     std::string& err) {
                FieldReadContext ctx(c, name, typeName);
                (void)limits;  // unused where V takes no limits
                if constexpr (HoldsReferences<V>()) {
                    // Authored again (a prefab override): only the last value resolves.
                    ReferenceScope::Cancel(c, name);
                    if (FieldTraits<V>::Read(j, static_cast<T&>(c).*member, err)) return true;
                    ReferenceScope::Cancel(c, name);
                    return false;
                } else {
                    V v{};
                    if (!FieldTraits<V>::Read(j, v, err)) return false;
                    if constexpr (detail::Limitable<V>())
                        if (limits && !detail::CheckLimits(v, *limits, err)) return false;
                    static_cast<T&>(c).*member = std::move(v);
                    return true;
                }
            };
            info_.fields.push_back(std::move(f));
            return *this;
        }

        ComponentTypeInfo& info_;
        std::unique_ptr<T> proto_;
    };

    static ComponentRegistry& Get();

    // Registers (or re-registers) T under `name`.
    template <class T>
    Builder<T> Register(const std::string& name) {
        auto& info = types_[name];
        info = ComponentTypeInfo{};
        info.name = name;
        info.add = [name](GameObject& go) -> Component* {
            auto* c = go.AddComponent<T>();
            c->SetTypeNameOverride(name);
            return c;
        };
        return Builder<T>(info);
    }
    const ComponentTypeInfo* Find(const std::string& name) const;
    std::vector<std::string> TypeNames() const;
    // A Markdown table of every registered type and its authored fields with their defaults.
    std::string Describe() const;

  private:
    std::map<std::string, ComponentTypeInfo> types_;
};

}  // namespace eng
