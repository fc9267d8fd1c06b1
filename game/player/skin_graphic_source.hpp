#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/save/json/modules/saved_kinds.hpp"

// What a skin brings to the look of a mouse: the graphic to instantiate and, optionally, its own
// avatar and animation controller in place of the defaults.
struct SkinGraphicSetup {
    eng::PrefabRef graphicTemplate;
    eng::AvatarPtr avatar;
    eng::AnimatorControllerPtr animatorController;
};

// What the mice's presentation asks of the skins, which sit above the player: the skin whose
// graphic is shown now, each skin's graphic set-up, and a signal raised with the skin to show
// when the shown graphic must change. The player reaches it as `Contract<ISkinGraphicSource>`,
// which the session binds to the skin manager; without one the placed model stays as authored.
// (It stands here rather than among the other contracts because it speaks of the engine's
// prefabs and animators.)
class ISkinGraphicSource {
  public:
    using SkinType = ::SkinType;
    virtual ~ISkinGraphicSource() = default;

    // False while no skins are known (no skin manager is registered).
    virtual bool IsAvailable() const = 0;
    virtual SkinType AppliedGraphicSkin() const = 0;
    // False when the skin has no configuration.
    virtual bool GetSkinGraphic(SkinType type, SkinGraphicSetup& out) const = 0;
    virtual eng::Signal<SkinType>& GraphicSkinChanged() = 0;
    // Around a respawn of the player: a change of the shown skin asked between the two is held
    // back and shown at the end, only when the worn skin then differs from the one shown.
    virtual void BeginRespawn() {}
    virtual void CompleteRespawn() {}
};

// The skin's member name ("White"), or its number when it is not a member.
std::string SkinTypeName(ISkinGraphicSource::SkinType type);

// Switches the animator to the skin's avatar and controller (or the given defaults where the skin
// has none), each only when it differs from the current one, keeping the value of every float,
// integer and bool parameter (triggers are not kept), and evaluates it once with zero time.
void ApplySkinAnimator(eng::Animator& animator, const SkinGraphicSetup& skin,
                       const eng::AvatarPtr& defaultAvatar,
                       const eng::AnimatorControllerPtr& defaultController);
