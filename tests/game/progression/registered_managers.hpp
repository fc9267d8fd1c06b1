#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"

// Managers made and registered for one test, unregistered (last first) by Clear together with
// the characteristics they registered.
class RegisteredManagers {
  public:
    template <class M>
    M* Add(const char* name) {
        M* m = eng::GameObject::Create(name)->AddComponent<M>();
        EXPECT_TRUE(ManagerSingleton<M>::TryRegisterInstance(m)) << name;
        clear_.push_back([] { ManagerSingleton<M>::ClearRegistration(); });
        return m;
    }
    void Clear() {
        for (auto it = clear_.rbegin(); it != clear_.rend(); ++it)
            (*it)();
        clear_.clear();
        ModCharRegistry::Clear();
    }

  private:
    std::vector<std::function<void()>> clear_;
};
