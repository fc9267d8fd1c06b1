/*
 * Keeps the latest sort data per target, keyed by instance ID, and passes the entries of live
 * targets to the spawner on each LateUpdate. Clearing also reaches the spawner at once, since
 * LateUpdate sends no removals.
 */
#include "game/panels/external_panel_director.hpp"

#include "engine/scene/game_object.hpp"

void ExternalPanelDirector::SetSortData(Target* target, ExternalPanelSortData data) {
    if (target) targetToSortData_[target->GetInstanceID()] = Entry{target, data};
}

void ExternalPanelDirector::ClearSortData(Target* target) {
    if (!target) return;
    targetToSortData_.erase(target->GetInstanceID());
    if (ExternalPanelSpawner* s = _spawner.Get()) s->ClearSortData(target);
}

void ExternalPanelDirector::LateUpdate() {
    ExternalPanelSpawner* spawner = _spawner.Get();
    // Without a spawner the entries simply wait.
    if (!spawner) return;
    for (auto it = targetToSortData_.begin(); it != targetToSortData_.end();) {
        Target* t = it->second.target.Get();
        if (!t || t->IsDestroyRequested() || t->gameObject()->IsDestroyRequested()) {
            it = targetToSortData_.erase(it);
            continue;
        }
        spawner->SetSortData(t, it->second.data);
        ++it;
    }
}
