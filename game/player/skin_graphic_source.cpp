/*
 * Swaps the avatar and controller of a live animator while carrying its parameter values across,
 * and turns skin types into names.
 */
#include "game/player/skin_graphic_source.hpp"

#include <vector>

namespace {

using ParamType = eng::AnimatorControllerParameterType;

struct KeptParameter {
    int32_t hash = 0;
    ParamType type = ParamType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
};

std::vector<KeptParameter> KeepParameters(const eng::Animator& animator) {
    std::vector<KeptParameter> kept;
    if (!animator.isInitialized()) return kept;
    for (const auto& p : animator.parameters()) {
        // Just the field that matches the type is filled; a trigger reaches the last branch and is
        // not stored.
        KeptParameter k{p.nameHash, p.type};
        if (p.type == ParamType::Float)
            k.f = animator.GetFloat(p.nameHash);
        else if (p.type == ParamType::Int)
            k.i = animator.GetInteger(p.nameHash);
        else if (p.type == ParamType::Bool)
            k.b = animator.GetBool(p.nameHash);
        else
            continue;
        kept.push_back(k);
    }
    return kept;
}

void RestoreParameters(eng::Animator& animator, const std::vector<KeptParameter>& kept) {
    for (const KeptParameter& k : kept) {
        // A controller without that parameter simply does not take it.
        if (!animator.HasParameter(k.hash, k.type)) continue;
        // The last branch can only be a bool, because KeepParameters stores nothing but floats,
        // integers and bools.
        if (k.type == ParamType::Float)
            animator.SetFloat(k.hash, k.f);
        else if (k.type == ParamType::Int)
            animator.SetInteger(k.hash, k.i);
        else
            animator.SetBool(k.hash, k.b);
    }
}

}  // namespace

std::string SkinTypeName(ISkinGraphicSource::SkinType type) {
    using Names = Tolmek::SaveSystem::Json::SaveEnumNames<ISkinGraphicSource::SkinType>;
    // A linear search of the member table; a value of 99 with no entry there comes back as "99".
    for (const auto& [member, name] : Names::members)
        if (member == type) return std::string(name);
    return std::to_string(static_cast<int>(type));
}

void ApplySkinAnimator(eng::Animator& animator, const SkinGraphicSetup& skin,
                       const eng::AvatarPtr& defaultAvatar,
                       const eng::AnimatorControllerPtr& defaultController) {
    // Must be read first, while the animator still has the old controller whose values are to be
    // carried over.
    const std::vector<KeptParameter> kept = KeepParameters(animator);
    const eng::AvatarPtr& avatar = skin.avatar ? skin.avatar : defaultAvatar;
    const eng::AnimatorControllerPtr& controller =
        skin.animatorController ? skin.animatorController : defaultController;
    if (animator.avatar() != avatar) animator.SetAvatar(avatar);
    if (animator.runtimeAnimatorController() != controller)
        animator.SetRuntimeAnimatorController(controller);
    animator.Rebind();
    // Runs after the rebind, so the values go into the controller now in place, and before the
    // zero-time update, so that evaluation already uses them.
    RestoreParameters(animator, kept);
    animator.Update(0.0f);
}
