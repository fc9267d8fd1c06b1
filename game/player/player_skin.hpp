#pragma once

#include <optional>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/player/skin_graphic_source.hpp"

class PlayerGraphicRoot;
class CharacterPickSlot;

// Shows the skin the player wears: on the player's "Init" it replaces the model under the graphic
// root with the shown skin's graphic (placed where the template's model stood), binds the pick
// slot to the graphic's pick-slot bone and switches the animator to the skin's avatar and
// controller keeping the animation parameters; afterwards it follows every change of the shown
// skin. A skin without a graphic leaves the model and the animator as they are and logs an error
// naming the skin. Without a skin source the placed model stays.
class PlayerSkin : public eng::Component {
  public:
    using SkinType = ISkinGraphicSource::SkinType;
    static constexpr const char* kRespawnTrigger = "Respawn";

    void OnMessage(const std::string& message) override;
    void OnDestroy() override;

    void Init();
    void UpdateSkin(SkinType type);
    void OnGraphicSkinChanged(SkinType type) { UpdateSkin(type); }
    void ClearGraphicInstances();
    bool IsInited() const { return isInited; }
    // The skin whose graphic is shown, once one was.
    const std::optional<SkinType>& ShownSkin() const { return shownSkin; }

  private:
    eng::Ref<eng::Animator> animator;
    eng::AvatarPtr defaultAvatar;
    eng::AnimatorControllerPtr defaultAnimatorController;
    eng::Ref<PlayerGraphicRoot> playerGraphicRoot;
    eng::Ref<CharacterPickSlot> playerPickSlot;
    eng::Vec3 graphicLocalPosition{};
    std::optional<SkinType> shownSkin;
    eng::Connection skinChanged;
    bool isInited = false;
};
