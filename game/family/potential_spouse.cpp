/*
 * Shows or hides a candidate spouse by the player's distance and turns the visible figure towards
 * the player. Start connects to the player manager and picks up a player who has already spawned;
 * spawns, location changes, enabling and a timer in Update then lead to CheckDisable, which passes
 * its decision to Show. LateUpdate does the turning and relies on the shown_ flag set there. With
 * no known player the candidate stays hidden.
 */
#include "game/family/potential_spouse.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_manager.hpp"

void PotentialSpouse::Start() {
    if (PlayerManager* pm = PlayerManager::IsRegistered() ? Managers::player() : nullptr) {
        connections_ += pm->PlayerSpawned.Connect([this](eng::GameObject* player) {
            playerObj_ = player;
            // The timer counts up, so a full value makes the next Update check again without
            // waiting.
            checkCooldown_ = checkInterval;
            CheckDisable();
        });
        connections_ += pm->PlayerDestroyEvent.Connect([this](eng::GameObject* player) {
            // Ignores the end of any other player object, for instance an old one destroyed after
            // its successor has spawned.
            if (player != playerObj_.Get()) return;
            playerObj_.Reset();
            Show(false);
        });
        connections_ += pm->LocationChanged.Connect(
            [this](PlayerManager&, const LocationChangedArgs&) { CheckDisable(); });
    }
    subscribed_ = true;
    if (eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer()) {
        playerObj_ = player;
        checkCooldown_ = checkInterval;
    }
    CheckDisable();
}

void PotentialSpouse::OnEnable() {
    // Enabling can come before Start, when no player has been looked up yet; Start does its own
    // check.
    if (subscribed_) CheckDisable();
}

void PotentialSpouse::OnDestroy() {
    connections_.Clear();
}

bool PotentialSpouse::IsPlayerInHole() const {
    if (!PlayerManager::IsRegistered()) return false;
    const LocationType l = Managers::player()->CurLocation();
    // Every location other than exactly Forest or House counts as a hole.
    return l != LocationType::Forest && l != LocationType::House;
}

void PotentialSpouse::CheckDisable() {
    FamilyManager* family = FamilyManager::Loaded();
    const float range = family ? family->potentialSpouseGraphicRange : 60.0f;
    eng::GameObject* player = playerObj_.Get();
    // The comparison is strict: at the default of 60, a player exactly 60 away does not see the
    // candidate.
    Show(player && (player->transform()->position() - transform()->position()).Length() < range);
}

void PotentialSpouse::Show(bool visible) {
    shown_ = visible;
    // Only the graphic and the collider are switched, so Update keeps running and can show the
    // candidate again. For that, graphicRoot must not contain this component's own object.
    if (graphicRoot.Get()) graphicRoot->SetActive(visible);
    if (auto* collider = GetComponent<eng::Collider>()) collider->SetEnabled(visible);
}

void PotentialSpouse::Update() {
    if (!playerObj_.Get()) return;
    // The check falls on the frame after the interval is reached. With an interval of 2 and 0.5 s
    // frames, four frames fill the timer and the fifth checks.
    if (checkCooldown_ < checkInterval) {
        checkCooldown_ += eng::Time::deltaTime();
        return;
    }
    checkCooldown_ = 0;
    CheckDisable();
}

void PotentialSpouse::LateUpdate() {
    eng::GameObject* player = playerObj_.Get();
    eng::GameObject* root = graphicRoot.Get();
    if (!player || !root || !shown_ || IsPlayerInHole()) return;
    eng::Vec3 to = player->transform()->position() - root->transform()->position();
    // The radius is measured with height included; only afterwards is the height dropped, so the
    // figure turns without tilting.
    if (to.Length() > lookAtPlayerRadius) return;
    to.y = 0;
    // A player directly above or below leaves no horizontal direction to normalise, so the
    // rotation is kept.
    if (to.SqrLength() <= 1e-10f) return;
    const eng::Quat target = eng::Quat::LookRotation(to.Normalized(), eng::Vec3::Up());
    // The step is limited by time: a speed of 180 and a 0.02 s frame allow at most 3.6 per frame.
    root->transform()->SetRotation(eng::Quat::RotateTowards(
        root->transform()->rotation(), target, rotationSpeed * eng::Time::deltaTime()));
}
