#pragma once

#include <functional>
#include <memory>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class Transform;
}

namespace eng::ui {

class CanvasGroup;

// Value tweens on the game clock (they stand still while the clock is stopped, unless made
// unscaled). A tween bound to an owner stops when the owner is destroyed.
class Tween {
  public:
    void Kill() { killed_ = true; }
    bool IsActive() const { return !killed_ && !done_; }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& SetUnscaled(bool v = true) {
        unscaled_ = v;
        return *this;
    }
    Tween& SetOwner(Object* owner);

  private:
    friend class Tweens;
    std::function<void(float)> apply_;  // with the eased progress 0..1
    std::function<void()> onComplete_;
    float duration_ = 0, elapsed_ = 0;
    bool unscaled_ = false, killed_ = false, done_ = false, owned_ = false;
    ObjectTokenPtr owner_;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
  public:
    // A float from `from` to `to` over `duration`, written through `setter`.
    static TweenHandle Float(float from, float to, float duration,
                             std::function<void(float)> setter);
    // A canvas group's alpha to `to`.
    static TweenHandle Fade(CanvasGroup* group, float to, float duration);
    // The transform's scale punched by `punch` and back to its scale, with `vibrato` swings.
    static TweenHandle PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10);
    // `fn` after `delay` seconds.
    static TweenHandle DelayedCall(float delay, std::function<void()> fn);

    static void Update();
    static void Clear();
    static size_t ActiveCount();

  private:
    static TweenHandle Add(float duration, std::function<void(float)> apply);
};

}  // namespace eng::ui
