#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"

class ManagerBase;

// A floating-point characteristic with a start value. (Modifier levels are added on top of it.)
class ModChar {
  public:
    explicit ModChar(float startValue = 0.0f) : startValue_(startValue), value_(startValue) {}
    float StartValue() const { return startValue_; }
    float Value() const { return value_; }
    // Old value, new value.
    eng::Signal<float, float> Changed;

  private:
    float startValue_;
    float value_;
};

// Every characteristic held by the registered managers, by the name of the field that holds it.
class ModCharRegistry {
  public:
    static void Initialize(const std::vector<ManagerBase*>& owners);
    static void Clear();
    static ModChar* Find(const std::string& id);
    static const std::map<std::string, ModChar*>& All();
};
