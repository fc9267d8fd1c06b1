#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/family/family_follower.hpp"
#include "game/player/skin_graphic_source.hpp"

class CharacterPickSlot;

// Dresses a follower in the skin the player shows: once initialised it puts the skin's graphic
// under the follower's graphic root (one skin graphic at a time), binds the pick slot to the
// graphic's pick bone and switches the animator to the skin's avatar and controller, then follows
// every change of the shown skin. A skin without a graphic logs an error naming it and leaves the
// follower's look as it was; without a skin source the authored model stays.
class FamilySkin : public eng::Component, public IFamilyInitializable {
  public:
    using SkinType = ISkinGraphicSource::SkinType;
    static constexpr const char* kMissingGraphic = "FamilySkin graphicPrefab for {0} is not found";

    void Initialize() override;
    void OnDestroy() override;
    void UpdateSkin(SkinType type);
    void OnGraphicSkinChanged(SkinType type) { UpdateSkin(type); }
    void ClearGraphicInstances(eng::GameObject* keep);
    bool IsInitialized() const { return isInitialized; }

  private:
    eng::Ref<eng::Animator> animator;
    eng::AvatarPtr defaultAvatar;
    eng::AnimatorControllerPtr defaultAnimatorController;
    eng::Ref<FamilyFollower> follower;
    eng::Ref<CharacterPickSlot> pickSlot;
    eng::Connection skinChanged;
    bool isInitialized = false;
};
