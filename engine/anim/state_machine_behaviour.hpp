#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_types.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

class Animator;

// Script attached to a state of an authored controller. Each animator gets its own instances,
// made when the controller is bound (and again at every rebind). Calls, from the animator's
// update: OnStateEnter when the layer starts evaluating the state (at the start of a transition
// into it, or at once for a direct switch), OnStateUpdate every update while it is evaluated
// (after the frame's enters), OnStateExit when the layer stops evaluating it (at the end of a
// transition out of it, or at once for a direct switch). A rebind or a disabled animator ends
// a state without OnStateExit.
class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}

    const std::string& TypeName() const { return typeName_; }

  private:
    friend class StateBehaviourRegistry;
    std::string typeName_;
};

// Behaviour types by the name controllers use for them, each with its authored fields.
class StateBehaviourRegistry {
  public:
    struct TypeInfo {
        std::function<std::unique_ptr<StateMachineBehaviour>()> make;
        std::map<std::string,
                 std::function<bool(StateMachineBehaviour&, const Json&, std::string&)>>
            fields;
    };

    template <class T>
    class Builder {
      public:
        explicit Builder(TypeInfo& info) : info_(info) {}
        template <class V>
        Builder& Field(const std::string& name, V T::*member) {
            info_.fields[name] = [member](StateMachineBehaviour& b, const Json& j, std::string& e) {
                V v{};
                if (!FieldTraits<V>::Read(j, v, e)) return false;
                static_cast<T&>(b).*member = std::move(v);
                return true;
            };
            return *this;
        }

      private:
        TypeInfo& info_;
    };

    static StateBehaviourRegistry& Get();

    // Registers (or re-registers) T under `name`.
    template <class T>
    Builder<T> Register(const std::string& name) {
        TypeInfo& info = types_[name];
        info = TypeInfo{};
        info.make = [] { return std::make_unique<T>(); };
        return Builder<T>(info);
    }
    bool Has(const std::string& name) const { return types_.count(name) != 0; }
    // A new behaviour with its fields assigned; null with a reason for an unknown type, an
    // unknown field or a value that does not fit.
    std::unique_ptr<StateMachineBehaviour> Create(const std::string& type, const Json& fields,
                                                  std::string& error) const;

  private:
    std::map<std::string, TypeInfo> types_;
};

}  // namespace eng
