#pragma once

#include "engine/routine/task.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

// The slot carried items hang from, on a mouse or one of its children. While bound to a bone of
// the current skin graphic it takes the bone's world position and rotation at once on binding
// and at the end of every frame; unbound (or once the bone is gone) it stays where it was.
class CharacterPickSlot : public eng::Component {
  public:
    void OnEnable() override;

    void BindPickSlot(eng::Transform* nextPickSlot);
    void UnbindPickSlot();
    void ApplyPickSlotPose();
    eng::Transform* PickSlot() const { return pickSlot.Get(); }

  private:
    eng::Task<void> FollowAtEndOfFrames();

    eng::Ref<eng::Transform> pickSlot;
};
