#include "game/player/ruinable_item.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

namespace {
// Steps of a fixed time add up with rounding: a duration that is a whole number of steps must
// end on its last step.
constexpr float kCountTolerance = 1e-4f;
}  // namespace

void RuinItem::Ruining(float duration, SuccessCallback onSuccess) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    ruining_ = StartRoutine(RuiningRoutine(duration, std::move(onSuccess)));
}

eng::Task<void> RuinItem::RuiningRoutine(float duration, SuccessCallback onSuccess) {
    if (isRuined_) co_return;
    SetCollider(false);
    isStopped_ = false;
    float count = 0.0f;
    while (count < duration - kCountTolerance) {
        co_await eng::WaitForFixedUpdate();
        if (isStopped_) {
            isStopped_ = false;
            SetCollider(true);
            co_return;
        }
        count += eng::Time::fixedDeltaTime();
    }
    if (onSuccess) onSuccess(*this);
    isRuined_ = true;
    ShowLooks(true);
    SetCollider(true);
    co_await eng::WaitForSeconds(ruinedUnspawnInterval);
    Despawn();
}

void RuinItem::UndoRuining() {
    SetCollider(true);
    isStopped_ = true;
    isRuined_ = false;
}

void RuinItem::OnRespawn() {
    // A pending disappearance belongs to the ruin that is being undone.
    ruining_.Stop();
    isRuined_ = false;
    isStopped_ = false;
    ShowLooks(false);
    SetCollider(true);
}

void RuinItem::Despawn() {
    gameObject()->SetActive(false);
}

void RuinItem::SetCollider(bool enabled) {
    if (eng::Collider* c = Col.Get()) c->SetEnabled(enabled);
}

void RuinItem::ShowLooks(bool ruined) {
    if (eng::GameObject* good = GoodObj.Get()) good->SetActive(!ruined);
    if (eng::GameObject* bad = RuinedObj.Get()) bad->SetActive(ruined);
}
