#pragma once

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/mod_char_modifier_applier.hpp"
#include "game/player/skin_graphic_source.hpp"

// The authored configuration of one skin, placed under the skin manager: the graphic the mice
// show in it, optionally its own avatar and animation controller, and the characteristic
// modifiers and gameplay effects the skin grants while it is worn.
class SkinConfig : public eng::Component {
  public:
    using SkinType = ISkinGraphicSource::SkinType;

    // Authored.
    SkinType _type = SkinType::Simple;
    eng::PrefabRef _graphicTemplate;
    eng::AvatarPtr _avatar;
    eng::AnimatorControllerPtr _animatorController;
    int32_t _requiredLevel = 0;
    std::vector<ModCharModifier> modifiers;
    std::vector<GameplayEffectType> _effects;

    SkinType Type() const { return _type; }
    const eng::PrefabRef& GraphicTemplate() const { return _graphicTemplate; }
    const eng::AvatarPtr& Avatar() const { return _avatar; }
    const eng::AnimatorControllerPtr& AnimatorController() const { return _animatorController; }
    int32_t RequiredLevel() const { return _requiredLevel; }
    const std::vector<ModCharModifier>& Modifiers() const { return modifiers; }
    const std::vector<GameplayEffectType>& Effects() const { return _effects; }
    SkinGraphicSetup GraphicSetup() const {
        return {_graphicTemplate, _avatar, _animatorController};
    }

    // The skin's avatar and controller (or the defaults where it has none) on the animator,
    // keeping the float, integer and bool parameters.
    void ApplyAnimator(eng::Animator& animator, const eng::AvatarPtr& defaultAvatar,
                       const eng::AnimatorControllerPtr& defaultController) const {
        ApplySkinAnimator(animator, GraphicSetup(), defaultAvatar, defaultController);
    }
};
