/*
 * Makes Animator available to authored data under its component name and hands the animation
 * system to the engine. Plain settings bind straight to members, while the controller and avatar
 * go through setters.
 */
#include "engine/anim/register.hpp"

#include "engine/anim/anim_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/scene/component_registry.hpp"

namespace eng {

void RegisterAnimComponents() {
    ComponentRegistry::Get()
        .Register<Animator>("Animator")
        .Custom("controller", FieldTraits<AnimatorControllerPtr>::TypeName(), "",
                [](Animator& a, const Json& j, std::string& err) {
                    AnimatorControllerPtr c;
                    if (!FieldTraits<AnimatorControllerPtr>::Read(j, c, err)) return false;
                    // Reached only after a successful read, so a bad value leaves the animator's
                    // controller as it was and reports the reason in `err`.
                    a.SetRuntimeAnimatorController(std::move(c));
                    return true;
                })
        .Custom("avatar", FieldTraits<AvatarPtr>::TypeName(), "",
                [](Animator& a, const Json& j, std::string& err) {
                    AvatarPtr v;
                    if (!FieldTraits<AvatarPtr>::Read(j, v, err)) return false;
                    // Uses the setter because changing the avatar has to rebind the animator.
                    a.SetAvatar(std::move(v));
                    return true;
                })
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Field("updateMode", &Animator::updateMode)
        .Field("cullingMode", &Animator::cullingMode);
    RegisterSystem(&AnimSystem::Get());
}

}  // namespace eng
