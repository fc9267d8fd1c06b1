#pragma once

#include <cstdint>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

// Relays trigger entries and exits of colliders whose object's layer is in `layerMask`.
class Trigger : public eng::Component {
  public:
    uint32_t layerMask = 0;

    eng::Signal<> TriggerEnterEvent;
    eng::Signal<> TriggerExitEvent;

    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

  private:
    bool Accepts(const eng::Collider* other) const;
};
