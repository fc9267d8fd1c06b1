/*
 * Steps the animators once per frame with the clock their update mode asks for, and empties the
 * controller and clip caches at shutdown.
 */
#include "engine/anim/anim_system.hpp"

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/exception.hpp"
#include "engine/core/log.hpp"
#include "engine/time/time.hpp"

namespace eng {

AnimSystem& AnimSystem::Get() {
    static AnimSystem s;
    return s;
}

void AnimSystem::PreLateUpdate(float delta) {
    Animator::ForEach([delta](Animator& a) {
        if (!a.isActiveAndEnabled()) return;
        float dt =
            a.updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : delta;
        try {
            a.Update(dt);
        } catch (const EngineException& e) {
            // This exception type carries its own stack; for other standard exceptions the stack
            // is taken here, where they are caught.
            Log::Exception(e.Describe() + " (in a state behaviour of " + a.ToString() + ")",
                           e.Stack());
        } catch (const std::exception& e) {
            Log::Exception(
                std::string(e.what()) + " (in a state behaviour of " + a.ToString() + ")",
                CaptureStack(1));
        }
    });
}

void AnimSystem::Shutdown() {
    // Controllers go first because their states refer to clips.
    AnimatorControllers::ClearCache();
    AnimationClips::ClearCache();
}

}  // namespace eng
