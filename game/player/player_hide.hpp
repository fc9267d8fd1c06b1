#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class Collider;
}

// Whether the mouse is inside a hiding place: a trigger collider on the layer
// "PlayerHideTrigger" that the player's own trigger volume overlaps. Each hiding collider is
// counted once however often it is reported; colliders on other layers are ignored. `HideEvent`
// is raised with true when the first hiding place is entered and with false when the last one
// is left. A hiding place that is disabled or destroyed while the mouse is inside counts as left
// (the physics reports its exit then). A new player starts not hidden.
class PlayerHide : public eng::Component {
  public:
    static constexpr const char* kHideLayerName = "PlayerHideTrigger";

    eng::Signal<bool> HideEvent;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    bool IsHidden() const { return !hideCols.empty(); }
    size_t HideCollidersCount() const { return hideCols.size(); }

  private:
    int HideLayer();
    bool Contains(const eng::Collider* c) const;

    std::vector<eng::Ref<eng::Collider>> hideCols;
    int hideLayer = -1;
    bool hideLayerResolved = false;
};
