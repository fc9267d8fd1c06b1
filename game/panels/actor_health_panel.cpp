/*
 * Ties a bar to a damage taker through two signal connections that last from binding to Unspawn.
 * The bar is looked up on demand, and without one the updates do nothing.
 */
#include "game/panels/actor_health_panel.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/ui/bar.hpp"

Tolmek::UI::Bar* ActorHealthPanel::Bar() {
    if (!bar) bar = gameObject()->GetComponentInChildren<Tolmek::UI::Bar>(true);
    return bar.Get();
}

void ActorHealthPanel::Spawn(DamageTaker* taker) {
    if (bound_) {
        eng::Log::Error(kRebindError);
        // Drops the old taker's connections first, so a null taker leaves the panel unbound.
        Unspawn();
    }
    if (!taker) return;
    bound_ = true;
    damageTaker_ = taker;
    damaged_ =
        taker->DamageTaken.Connect([this](DamageTaker& t, const DamageTaker::DamageTakenArgs&) {
            if (auto* b = Bar()) b->SetValue(t.CurHealth(), t.MaxHealth());
        });
    restored_ = taker->HealthRestored.Connect([this](DamageTaker& t) {
        if (auto* b = Bar()) b->SetValue(t.CurHealth(), t.MaxHealth());
    });
    // Connecting shows nothing until the next damage or healing, so the current health is set
    // here.
    SetInstantly();
}

void ActorHealthPanel::Unspawn() {
    damaged_.Disconnect();
    restored_.Disconnect();
    damageTaker_.Reset();
    bound_ = false;
}

void ActorHealthPanel::OnEnable() {
    if (bound_) SetInstantly();
}

void ActorHealthPanel::SetInstantly() {
    DamageTaker* t = damageTaker_.Get();
    if (auto* b = Bar(); b && t) b->SetValueInstantly(t->CurHealth(), t->MaxHealth());
}
