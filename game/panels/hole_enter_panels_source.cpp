/*
 * Chooses the one hole entrance that gets a panel and keeps the spawner in step with that choice.
 * OnInitializeUI connects to player spawns and scene changes; BindPlayer then follows the current
 * player's teleporter, whose events lead to Recalculate. Recalculate scans the entrances gathered
 * by FindHoleEnters and hands the nearest, or null, to Synchronize, the one place that registers
 * and unregisters targets. registered_ mirrors what the spawner was last told, so it must be reset
 * whenever the spawner forgets its targets by itself.
 */
#include "game/panels/hole_enter_panels_source.hpp"

#include <limits>

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/place_panels.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

HoleEnterPanel* HoleEnterPanelsSource::Template() const {
    eng::GameObject* holder = holeEnterPanelTemplate.Get();
    // The search includes inactive objects, so the template may be kept switched off.
    return holder ? holder->GetComponentInChildren<HoleEnterPanel>(true) : nullptr;
}

void HoleEnterPanelsSource::OnInitializeUI() {
    // A repeated call would connect every handler a second time.
    if (initialized_) return;
    initialized_ = true;
    if (ManagerSingleton<PlayerManager>::IsRegistered())
        connections_ += ManagerSingleton<PlayerManager>::Instance()->PlayerSpawned.Connect(
            [this](eng::GameObject* player) { BindPlayer(player); });
    if (SceneTransitionCoordinator* c = SceneTransitionCoordinator::Instance())
        connections_ += c->SceneChangeCompleted.Connect([this] { OnSceneChangeCompleted(); });
    // The player may have spawned before the connection above was made, in which case no signal
    // would arrive for it.
    if (eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer()) BindPlayer(player);
}

void HoleEnterPanelsSource::OnDestroy() {
    connections_.Clear();
    teleporterConnections_.Clear();
    // Unregisters the remaining entrance, so the spawner keeps no target on behalf of this source.
    Synchronize(nullptr);
}

void HoleEnterPanelsSource::BindPlayer(eng::GameObject* player) {
    // Connections to the previous player's teleporter go first, so that only the current player
    // drives the panel.
    teleporterConnections_.Clear();
    teleporter_ = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    if (PlayerTeleporter* t = teleporter_.Get()) {
        teleporterConnections_ +=
            t->NearTeleportEvent.Connect([this](Teleport* near) { OnNearTeleport(near); });
        teleporterConnections_ +=
            t->ChangeLocationEvent.Connect([this](LocationType, LocationType) { Recalculate(); });
    }
    // A player placed inside an entrance's trigger may have entered it before this binding.
    nearHoleEnter_.Reset();
    if (PlayerTeleporter* t = teleporter_.Get()) OnNearTeleport(t->NearTeleport());
    // The list is rebuilt before the final Recalculate, because the one triggered through
    // OnNearTeleport still used the old list.
    FindHoleEnters();
    Recalculate();
}

void HoleEnterPanelsSource::FindHoleEnters() {
    holeEnters_.clear();
    holeEnterRefs_.clear();
    // Every root tagged "Hole" counts; a scene may keep its entrances under more than one.
    eng::ForEachGameObject(
        [this](eng::GameObject* go) {
            if (!go->CompareTag(kHoleTag)) return;
            // Inactive entrances are collected as well; Recalculate skips them while they are
            // inactive, so one switched on later needs no new search.
            for (Teleport* t : go->GetComponentsInChildren<Teleport>(true))
                if (t->gameObject()->CompareTag(kHoleEnterTag)) {
                    holeEnters_.push_back(t);
                    holeEnterRefs_.emplace_back(t);
                }
        },
        true);
}

bool HoleEnterPanelsSource::IsShowingAllowed() const {
    if (!Template() || !spawner || !ManagerSingleton<PlayerManager>::IsRegistered()) return false;
    const LocationType at = ManagerSingleton<PlayerManager>::Instance()->CurLocation();
    // Standing at an entrance hides the panel for all entrances, not just for that one.
    return (at == LocationType::Forest || at == LocationType::House) && !nearHoleEnter_;
}

void HoleEnterPanelsSource::Recalculate() {
    if (!teleporter_ || !IsShowingAllowed()) {
        curNearest_.Reset();
        recalcCooldown_ = 0;
        Synchronize(nullptr);
        return;
    }
    // Any recalculation restarts the interval: with 2 seconds, an event 1.5 seconds in moves the
    // next periodic pass to 3.5 seconds.
    recalcCooldown_ = 0;
    const eng::Vec3 from = teleporter_->transform()->position();
    Teleport* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const eng::Ref<Teleport>& t : holeEnterRefs_) {
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        // Squared distances give the same order as real ones without a square root; on a tie the
        // entrance found first wins.
        const float d = (t->transform()->position() - from).SqrLength();
        if (d < best) best = d, nearest = t.Get();
    }
    curNearest_ = nearest;
    Synchronize(nearest);
}

void HoleEnterPanelsSource::Update() {
    if (!teleporter_ || !IsShowingAllowed()) {
        // Hides the panel on the next frame when showing stops being allowed, without waiting for
        // the interval.
        Synchronize(nullptr);
        return;
    }
    if (recalcCooldown_ < recalcInterval) recalcCooldown_ += eng::Time::deltaTime();
    if (recalcCooldown_ >= recalcInterval) Recalculate();
}

void HoleEnterPanelsSource::OnNearTeleport(Teleport* teleport) {
    // Teleports without the entrance tag count as none, so being near them does not hide the
    // panel.
    nearHoleEnter_ =
        teleport && teleport->gameObject()->CompareTag(kHoleEnterTag) ? teleport : nullptr;
    Recalculate();
}

void HoleEnterPanelsSource::OnSceneChangeCompleted() {
    // The spawner forgot every target when the scene change started.
    registered_.Reset();
    curNearest_.Reset();
    nearHoleEnter_.Reset();
    FindHoleEnters();
    Recalculate();
}

void HoleEnterPanelsSource::Synchronize(Teleport* entrance) {
    // An unchanged choice returns here, so periodic passes do not unregister and respawn the same
    // panel.
    if (!spawner || registered_.Get() == entrance) return;
    if (Teleport* old = registered_.Get()) spawner->UnregisterTarget(old);
    registered_ = entrance;
    HoleEnterPanel* templ = Template();
    if (!entrance || !templ) return;
    spawner->RegisterTarget(entrance, templ);
    // Updates the new target at once instead of leaving it to the spawner's next update.
    spawner->UpdateTargetImmediately(entrance);
}
