/*
 * Runs timed changes to interface values from one shared list. The helpers wrap their work in a
 * function and pass it to Add; Update then advances each live tween, calls that function with
 * progress up to 1, calls the completion function at the end and drops finished tweens.
 */
#include "engine/ui/tween.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
namespace {
std::vector<TweenHandle>& All() {
    static std::vector<TweenHandle> v;
    return v;
}
}  // namespace

TweenHandle Tweens::Add(float duration, std::function<void(float)> apply) {
    auto t = std::make_shared<Tween>();
    t->duration_ = std::max(0.0f, duration);
    t->apply_ = std::move(apply);
    All().push_back(t);
    return t;
}

Tween& Tween::SetOwner(Object* owner) {
    // owned_ tells a tween that has no owner from one whose owner was null or is gone; Update
    // kills the latter without calling onComplete_.
    owner_ = owner ? owner->Token() : nullptr;
    owned_ = true;
    return *this;
}

TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Add(duration, [=](float p) { setter(from + (to - from) * p); });
}

TweenHandle Tweens::Fade(CanvasGroup* group, float to, float duration) {
    Ref<CanvasGroup> g(group);
    const float from = group ? group->alpha : to;
    auto t = Add(duration, [=](float p) {
        if (CanvasGroup* cg = g.Get()) cg->alpha = from + (to - from) * p;
    });
    t->SetOwner(group);
    return t;
}

TweenHandle Tweens::PunchScale(Transform* tr, Vec3 punch, float duration, int vibrato) {
    Ref<Transform> r(tr);
    const Vec3 base = tr ? tr->localScale() : Vec3::One();
    // This counts half-waves: with 2, k is 0.75 at p = 0.25 and -0.25 at p = 0.75. Zero would give
    // no movement.
    const int swings = std::max(1, vibrato);
    auto t = Add(duration, [=](float p) {
        Transform* x = r.Get();
        if (!x) return;
        // A decaying oscillation that ends exactly at the base scale.
        const float k = p >= 1 ? 0 : std::sin(p * 3.14159265f * swings) * (1 - p);
        x->SetLocalScale({base.x + punch.x * k, base.y + punch.y * k, base.z + punch.z * k});
    });
    t->SetOwner(tr);
    return t;
}

TweenHandle Tweens::DelayedCall(float delay, std::function<void()> fn) {
    auto t = Add(delay, [](float) {});
    t->OnComplete(std::move(fn));
    return t;
}

void Tweens::Update() {
    // Tweens started by callbacks run from the next frame.
    auto current = All();
    // The loop walks a copy because a callback may add to the shared list and move its storage;
    // the copied handles also keep the tweens alive.
    for (auto& t : current) {
        if (t->killed_ || t->done_) continue;
        if (t->owned_ && (!t->owner_ || !t->owner_->alive)) {
            t->killed_ = true;
            continue;
        }
        t->elapsed_ += t->unscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
        // A zero duration finishes on the first update, with no division by zero.
        const float p = t->duration_ <= 0 ? 1 : std::min(1.0f, t->elapsed_ / t->duration_);
        t->apply_(p);
        if (p >= 1) {
            t->done_ = true;
            if (t->onComplete_) t->onComplete_();
        }
    }
    auto& all = All();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const TweenHandle& t) { return t->killed_ || t->done_; }),
              all.end());
}

void Tweens::Clear() {
    All().clear();
}
// Called from a callback, this still counts tweens finished in the same Update, as removal follows
// the loop.
size_t Tweens::ActiveCount() {
    return All().size();
}

}  // namespace eng::ui
